#!/usr/bin/env python3
"""Build the 8x16 code page 437 text-mode font of the virtual PC.

Reads a Terminus Font bitmap font in PCF format with Unicode encoding
(Debian package xfonts-terminus: ter-u16n_unicode.pcf.gz) and writes

  cp437_8x16.inc   256 glyphs x 16 bytes, top row first, bit 7 = leftmost
  cp437_unicode.inc  the Unicode code point of every CP437 code

next to this script's parent folder (platform/fonts/).  Each CP437 code is
drawn with the glyph of its Unicode character; codes 0x00, 0x20 and 0xFF
are blank.  Python 3 standard library only.

Usage: gen_cp437.py [--font PATH] [--out-dir DIR]
"""

import argparse
import gzip
import os
import struct
import sys

DEFAULT_FONT = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz"

# Graphic interpretations of the control codes 0x01..0x1F, as shown by the
# VGA character generator.
CONTROL_GRAPHICS = [
    0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  # 01..07
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  # 08..0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  # 10..17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  # 18..1F
]

HIGH_HALF = [
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  # 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  # 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  # A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  # B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  # C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  # D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  # E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  # F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
]

# Code 0 has no character of its own; it shows as a blank cell.
CP437 = [0x0020] + CONTROL_GRAPHICS + list(range(0x20, 0x7F)) + [0x2302] + HIGH_HALF

BLANK_CODES = (0x00, 0x20, 0xFF)

# Characters a font might lack, with look-alikes to try in order.  When none
# of them is present either, the glyph of '?' is used.
FALLBACKS = {
    0x2022: [0x00B7, 0x2219],
    0x2219: [0x00B7, 0x2022],
    0x25D8: [0x2588],
    0x25D9: [0x25D8, 0x2588],
    0x25CB: [0x25E6, 0x006F],
    0x263C: [0x00A4, 0x002A],
    0x25BA: [0x25B6, 0x003E],
    0x25C4: [0x25C0, 0x003C],
    0x25AC: [0x2584],
    0x21A8: [0x2195],
    0x221F: [0x2514],
    0x2310: [0x00AC],
    0x20A7: [0x0050],
    0x2320: [0x222B],
    0x2321: [0x222B],
    0x03B5: [0x2208, 0x0065],
    0x03A6: [0x00D8],
}


def load_pcf(path):
    """Return (ascent, descent, glyphs, encoding) of a PCF font.

    glyphs[i] = (lsb, rsb, ascent, descent, rows) with rows a list of lists
    of 0/1 pixels; encoding maps a code point to a glyph index.
    """
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x01fcp":
        sys.exit("%s: not a PCF font" % path)
    (count,) = struct.unpack_from("<i", data, 4)
    tables = {}
    for i in range(count):
        kind, fmt, size, offset = struct.unpack_from("<4i", data, 8 + 16 * i)
        tables[kind] = offset

    def table(kind):
        offset = tables[kind]
        (fmt,) = struct.unpack_from("<i", data, offset)
        return fmt, offset + 4, (">" if fmt & 4 else "<")

    PROPERTIES_ACCEL, METRICS, BITMAPS, ENCODINGS, BDF_ACCEL = 2, 4, 8, 32, 256

    fmt, pos, endian = table(METRICS)
    metrics = []
    if fmt & 0x100:  # compressed metrics: five biased bytes each
        (n,) = struct.unpack_from(endian + "h", data, pos)
        pos += 2
        for _ in range(n):
            metrics.append(tuple(b - 0x80 for b in data[pos:pos + 5]))
            pos += 5
    else:
        (n,) = struct.unpack_from(endian + "i", data, pos)
        pos += 4
        for _ in range(n):
            metrics.append(struct.unpack_from(endian + "5h", data, pos))
            pos += 12

    fmt, pos, endian = table(BDF_ACCEL if BDF_ACCEL in tables else PROPERTIES_ACCEL)
    font_ascent, font_descent = struct.unpack_from(endian + "2i", data, pos + 8)

    fmt, pos, endian = table(BITMAPS)
    (n,) = struct.unpack_from(endian + "i", data, pos)
    pos += 4
    offsets = struct.unpack_from(endian + "%di" % n, data, pos)
    pos += 4 * n + 16  # skip the four bitmap sizes
    pad = 1 << (fmt & 3)
    unit = 1 << ((fmt >> 4) & 3)
    msb_byte, msb_bit = bool(fmt & 4), bool(fmt & 8)
    glyphs = []
    for i in range(n):
        lsb, rsb, _width, ascent, descent = metrics[i]
        bits_wide = rsb - lsb
        row_bytes = (bits_wide + 8 * pad - 1) // (8 * pad) * pad
        rows = []
        for y in range(ascent + descent):
            start = pos + offsets[i] + y * row_bytes
            row = bytearray(data[start:start + row_bytes])
            if msb_byte != msb_bit:
                for k in range(0, row_bytes, unit):
                    row[k:k + unit] = row[k:k + unit][::-1]
            if not msb_bit:
                row = bytearray(int("{:08b}".format(b)[::-1], 2) for b in row)
            value = int.from_bytes(row, "big")
            rows.append([(value >> (row_bytes * 8 - 1 - x)) & 1 for x in range(bits_wide)])
        glyphs.append((lsb, rsb, ascent, descent, rows))

    fmt, pos, endian = table(ENCODINGS)
    min2, max2, min1, max1, _default = struct.unpack_from(endian + "5h", data, pos)
    pos += 10
    per_row = max2 - min2 + 1
    indices = struct.unpack_from(endian + "%dH" % (per_row * (max1 - min1 + 1)), data, pos)
    encoding = {}
    for b1 in range(min1, max1 + 1):
        for b2 in range(min2, max2 + 1):
            index = indices[(b1 - min1) * per_row + (b2 - min2)]
            if index != 0xFFFF:
                encoding[(b1 << 8) | b2] = index
    return font_ascent, font_descent, glyphs, encoding


def cell(font, code_point):
    """The 8x16 cell of a character as 16 row bytes, or None if absent."""
    font_ascent, _, glyphs, encoding = font
    index = encoding.get(code_point)
    if index is None:
        return None
    lsb, _rsb, ascent, _descent, rows = glyphs[index]
    out = [0] * 16
    for y, row in enumerate(rows):
        cy = font_ascent - ascent + y
        for x, bit in enumerate(row):
            cx = lsb + x
            if bit:
                if not (0 <= cy < 16 and 0 <= cx < 8):
                    sys.exit("U+%04X does not fit an 8x16 cell" % code_point)
                out[cy] |= 0x80 >> cx
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--font", default=DEFAULT_FONT)
    parser.add_argument("--out-dir", default=os.path.dirname(here))
    args = parser.parse_args()

    assert len(CP437) == 256
    for code in range(0x80, 0x100):  # cross-check with Python's own codec
        assert CP437[code] == ord(bytes([code]).decode("cp437")), hex(code)

    font = load_pcf(args.font)
    if font[0] + font[1] != 16:
        sys.exit("%s: cell is %d rows high, not 16" % (args.font, font[0] + font[1]))

    glyphs, notes = [], []
    for code, cp in enumerate(CP437):
        if code in BLANK_CODES:
            glyphs.append([0] * 16)
            continue
        rows = cell(font, cp)
        if rows is None:
            for alt in FALLBACKS.get(cp, []) + [ord("?")]:
                rows = cell(font, alt)
                if rows is not None:
                    notes.append("0x%02X U+%04X drawn with U+%04X" % (code, cp, alt))
                    break
        glyphs.append(rows)

    name = os.path.basename(args.font)
    header = [
        "/* Generated by tools/gen_cp437.py from %s; do not edit." % name,
        " * Glyph data derived from Terminus Font by Dimitar Toshkov Zhekov,",
        " * SIL Open Font License 1.1 (see LICENSE-Terminus.txt).",
    ]
    if notes:
        header.append(" * Characters missing from the font, drawn with look-alikes:")
        header += [" *   " + note for note in notes]
    else:
        header.append(" * Every character has its own glyph in the font (no look-alikes).")
    header[-1] += " */"
    with open(os.path.join(args.out_dir, "cp437_8x16.inc"), "w") as out:
        out.write("\n".join(header) + "\n")
        for code, rows in enumerate(glyphs):
            out.write("/* 0x%02X U+%04X */ {%s},\n"
                      % (code, CP437[code], ", ".join("0x%02X" % r for r in rows)))
    with open(os.path.join(args.out_dir, "cp437_unicode.inc"), "w") as out:
        out.write("/* Generated by tools/gen_cp437.py; do not edit. */\n")
        for row in range(0, 256, 8):
            out.write("/* 0x%02X */ %s,\n"
                      % (row, ", ".join("0x%04X" % c for c in CP437[row:row + 8])))
    for note in notes:
        print("fallback:", note)


if __name__ == "__main__":
    main()
