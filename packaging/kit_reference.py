#!/usr/bin/env python3
"""The kit's reference, made from the headers' own comments.

Every routine, global and type of the kit (kit/device, kit/raster), and the
console services of the seam that a program calls, with the comment just
above it: the manual page velmora-kit(3) and an HTML page for the site.

    kit_reference.py SOURCE --man OUT.3 --html OUT.html [--version V] [--strict]

With --strict a routine without a comment is an error (status 1, one line
naming each); without it the entry says so and the files are still written.
"""
import argparse
import html
import re
import sys
from pathlib import Path

# The headers in the order a student meets them, the device layer first.
HEADERS = [
    "kit/device/display.hpp",
    "kit/device/palette.hpp",
    "kit/device/animation.hpp",
    "kit/device/mouse.hpp",
    "kit/device/console.hpp",
    "kit/raster/lines.hpp",
    "kit/raster/circles.hpp",
    "kit/raster/antialias.hpp",
    "kit/raster/fills.hpp",
    "kit/raster/surfaces.hpp",
]
SEAM = "platform/include/velmora/seam.hpp"
GRAPHICS = "platform/include/velmora/graphics.hpp"
# Of the seam, what a program calls itself; the rest is how the kit reaches
# the machine.
SEAM_NAMES = ["clrscr", "getch", "kbhit", "waitms", "rand", "Routine", "PixelBlock"]
MISSING = "(no description in the header)"


class Entry:
    def __init__(self, name, kind, synopsis, comment, header):
        self.name, self.kind, self.synopsis, self.comment, self.header = name, kind, synopsis, comment, header


def squeeze(text):
    return re.sub(r"\s+", " ", text).strip()


def parse(path, header, only=None):
    """The file's opening comment and its entries at namespace level."""
    lines = path.read_text(encoding="utf-8").splitlines()
    intro, i = [], 0
    while i < len(lines) and lines[i].startswith("//"):
        intro.append(lines[i][2:].strip())
        i += 1
    entries, comment, depth, skip_depth, pending = [], [], 0, None, ""
    group = ""  # a comment above a run of constants serves them all
    while i < len(lines):
        line = lines[i]
        stripped = line.strip()
        i += 1
        if skip_depth is not None:
            depth += line.count("{") - line.count("}")
            if depth <= skip_depth:
                skip_depth = None
            continue
        if stripped.startswith("//"):
            text = stripped[2:].strip()
            if not text.startswith("----"):
                comment.append(text)
            continue
        if not stripped or stripped.startswith("#"):
            if not stripped:
                comment, group = [], ""
            continue
        if re.match(r"namespace\s+velmora\s*\{", stripped):
            depth += 1
            comment = []
            continue
        if stripped.startswith("}"):
            depth -= 1
            comment = []
            continue
        if depth != 1:
            continue
        if re.match(r"namespace\s+\w+\s*\{", stripped):  # the kit's own helpers
            skip_depth = depth
            depth += 1
            comment = []
            continue
        if stripped.startswith("template"):
            pending = stripped + " "
            continue
        if stripped.startswith("using "):
            comment = []
            continue
        # Gather the declaration up to its body, its ';' or its initialiser.
        decl = stripped
        while not re.search(r"[{;]", decl) and i < len(lines):
            decl += " " + lines[i].strip()
            i += 1
        entry = None
        m = re.match(r"(?:enum\s+class|class|struct)\s+(\w+)", decl)
        if m:
            kind = "type"
            name = m.group(1)
            synopsis = squeeze(re.split(r"[{;]", decl)[0])
            if "enum" in decl and "{" in decl and "}" in decl:
                synopsis = squeeze(decl.split(";")[0].split("//")[0])
            entry = (name, kind, synopsis)
        else:
            before_paren = decl.split("(")[0]
            if "=" in before_paren or "[" in before_paren or "(" not in decl:
                m = re.search(r"(\w+)\s*(?:\[[^\]]*\])?\s*(?:=|;)", decl)
                if m:
                    synopsis = squeeze(re.split(r"\s*=\s*|;", decl)[0]) if "=" in decl else squeeze(decl.split(";")[0])
                    entry = (m.group(1), "global", synopsis)
            else:
                m = re.search(r"(\w+)\s*\($", before_paren + "(")
                if m:
                    # The signature ends at the parenthesis that closes the arguments.
                    sig, level = "", 0
                    for ch in decl:
                        sig += ch
                        if ch == "(":
                            level += 1
                        elif ch == ")":
                            level -= 1
                            if level == 0:
                                break
                    tail = decl[len(sig):].split("{")[0].split(";")[0]
                    tail = re.sub(r"VELMORA_LIBC_NOEXCEPT", "", tail)
                    synopsis = squeeze(pending + sig + tail)
                    entry = (m.group(1), "routine", synopsis)
        pending = ""
        if entry:
            name, kind, synopsis = entry
            synopsis = re.sub(r"^(?:extern\s+\"C\"\s+|extern\s+|inline\s+)+", "", synopsis)
            synopsis = re.sub(r"(template <[^>]*>) inline ", r"\1 ", synopsis)
            synopsis = synopsis.replace("[[maybe_unused]] ", "")
            said = " ".join(comment)
            trailing = decl.split("//", 1)[1].strip() if "//" in decl and kind != "type" else ""
            if kind == "global":
                said = said or group
                group = said
                if trailing:
                    said = (said + " " if said else "") + trailing[0].upper() + trailing[1:] + "."
            if only is None or name in only:
                entries.append(Entry(name, kind, synopsis, said, header))
        comment = []
        # Skip a body that opens on this declaration's lines.
        opened = decl.count("{") - decl.count("}")
        if opened > 0:
            skip_depth = depth
            depth += opened
    return " ".join(intro), entries


def gather(source):
    sections = []
    for header in HEADERS:
        intro, entries = parse(source / header, header)
        sections.append((header, intro, entries))
    intro, entries = parse(source / SEAM, "velmora/seam.hpp", only=set(SEAM_NAMES))
    intro = ("The console and run-time services a program calls itself, and the Routine that "
             "lets a routine of your own show its variables while it draws.")
    entries.sort(key=lambda e: SEAM_NAMES.index(e.name))
    sections.append(("velmora/seam.hpp", intro, entries))
    if (source / GRAPHICS).exists():
        intro, entries = parse(source / GRAPHICS, "velmora/graphics.hpp")
        sections.append(("velmora/graphics.hpp", intro, entries))
    return sections


# ---- the manual page ----

def roman(text):
    """Plain text for troff: backslashes and hyphens escaped, no line starting with a control character."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return text


def man_page(sections, version):
    out = [
        f'.TH VELMORA-KIT 3 "" "Velmora {version}" "Velmora kit"',
        ".SH NAME",
        "velmora-kit \\- the raster kit of Velmora: display, colour registers, mouse, console, lines, circles, "
        "antialiasing, surfaces",
        ".SH SYNOPSIS",
        '\\fB#include "kit/raster/raster.hpp"\\fR',
        ".br",
        '\\fB#include "kit/device/device.hpp"\\fR',
        ".PP",
        "Link",
        ".B velmora::kit",
        "(CMake:",
        ".BR find_package(Velmora) )",
        "or",
        ".BR \"pkg\\-config \\-\\-cflags \\-\\-libs velmora\" .",
        ".SH DESCRIPTION",
        "The kit draws by writing bytes into the 65536\\-byte video window of the 320x200 256\\-colour mode "
        "(mode 13h): pixel (x, y) is the byte at offset (x + 320*y) mod 65536, and offsets 0..63999 are shown. "
        "Nothing is clipped: a point off the screen wraps round inside the window. Coordinates are signed "
        "16\\-bit, colour indices 8\\-bit (wider colour arguments keep their low 8 bits), colour components "
        "6\\-bit (0..63). Everything is in the namespace",
        ".BR velmora .",
        "Each routine is listed with its declaration as the header has it, and the header's own comment.",
    ]
    for header, intro, entries in sections:
        out.append(".SH " + roman(header))
        if intro:
            out.append(roman(intro))
        for e in entries:
            out.append(".TP")
            out.append("\\fB" + roman(e.synopsis) + "\\fR")
            out.append(roman(e.comment or MISSING))
    out += [
        ".SH SEE ALSO",
        ".BR velmora\\-new (1),",
        ".BR velmora\\-examples (1),",
        ".BR velmora\\-lessons (1)",
    ]
    # No line may begin with a dot or a quote that troff would take as a request.
    fixed = []
    for line in out:
        if not line.startswith(".") and line[:1] in ("'", "."):
            line = "\\&" + line
        fixed.append(line)
    return "\n".join(fixed) + "\n"


# ---- the HTML page ----

def anchor(e):
    return "routine-" + e.name


def html_page(sections, version):
    esc = html.escape
    body = []
    toc = []
    seen = set()
    for header, intro, entries in sections:
        sid = "header-" + re.sub(r"[^a-z0-9]+", "-", header.lower()).strip("-")
        toc.append(f'<li><a href="#{sid}">{esc(header)}</a>: ' + ", ".join(
            f'<a href="#{anchor(e)}"><code>{esc(e.name)}</code></a>'
            for e in entries if not (e.name in seen or seen.add(e.name))) + "</li>")
        body.append(f'<section aria-labelledby="{sid}">')
        body.append(f'<h2 id="{sid}"><code>{esc(header)}</code></h2>')
        if intro:
            body.append(f"<p>{esc(intro)}</p>")
        body.append("<dl>")
        named = set()
        for e in entries:
            ident = "" if e.name in named else f' id="{anchor(e)}"'
            named.add(e.name)
            body.append(f"<dt{ident}><code>{esc(e.synopsis)}</code></dt>")
            body.append(f"<dd>{esc(e.comment or MISSING)}</dd>")
        body.append("</dl>")
        body.append("</section>")
    return f"""<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>The Velmora kit: reference</title>
<link rel="stylesheet" href="velmora.css">
<link rel="icon" href="data:,">
</head>
<body class="reference">
<header><h1><a href="index.html">Velmora</a>: the kit, a reference (Velmora {esc(version)})</h1></header>
<main>
<p>Every routine of the raster kit, with its declaration (the widths of its arguments) and the comment the
header has above it. Include <code>kit/raster/raster.hpp</code> for the whole kit and link
<code>velmora::kit</code>. The kit writes bytes into the 65536-byte video window of the 320x200 256-colour mode:
pixel (x, y) is the byte at offset (x + 320&middot;y) mod 65536, offsets 0..63999 are shown, and nothing is
clipped, so a point off the screen wraps round inside the window. The same reference is the manual page
<code>velmora-kit(3)</code>.</p>
<nav aria-label="Headers"><ul>
{chr(10).join(toc)}
</ul></nav>
{chr(10).join(body)}
</main>
</body>
</html>
"""


def main():
    ap = argparse.ArgumentParser(description="The kit's reference from the headers' comments.")
    ap.add_argument("source", type=Path, help="Velmora's source tree")
    ap.add_argument("--man", type=Path, help="write the manual page here")
    ap.add_argument("--html", type=Path, help="write the HTML page here")
    ap.add_argument("--list", action="store_true", help="print the entries' names, one a line")
    ap.add_argument("--version", default="")
    ap.add_argument("--strict", action="store_true", help="a routine without a comment is an error")
    args = ap.parse_args()
    sections = gather(args.source)
    if args.man:
        args.man.write_text(man_page(sections, args.version), encoding="utf-8")
    if args.html:
        args.html.write_text(html_page(sections, args.version), encoding="utf-8")
    if args.list:
        for _, _, entries in sections:
            for e in entries:
                print(e.name)
    bare = [f"{e.header}: {e.name}" for _, _, entries in sections for e in entries
            if not e.comment and e.kind == "routine"]
    if args.strict and bare:
        for b in bare:
            print(f"kit_reference: no comment above {b}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
