#!/usr/bin/env python3
"""Links a program of the Asyncify build with Asyncify's rewriting kept to the
functions that can be on the stack when the program waits for the page.

CMake's linker launcher for the WebAssembly build:
  asyncify_link.py LINKER ARGUMENTS...
A link without -sASYNCIFY runs as it is. Otherwise the program is linked a
first time with its function names and only main rewritten: the module as
the real link optimises it before rewriting (main aside); asyncify_list.py
reads that and lists the functions from which a wait can be reached; the
real link then rewrites only those. Were the two links to differ, Binaryen
would name a listed function it cannot find: the link fails then, rather
than leave a function unrewritten.
"""
import os
import re
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.dont_write_bytecode = True  # nothing written into the source tree
import asyncify_list  # noqa: E402

# What emscripten itself suspends at, besides the program's own waits
# (-sASYNCIFY_IMPORTS); absent ones are left out.
EMSCRIPTEN_WAITS = ['emscripten_sleep', 'emscripten_wget', 'emscripten_wget_data', 'emscripten_idb_load',
                    'emscripten_idb_store', 'emscripten_idb_delete', 'emscripten_idb_exists',
                    'emscripten_idb_load_blob', 'emscripten_idb_store_blob', 'emscripten_scan_registers',
                    'emscripten_lazy_load_code', 'emscripten_fiber_swap', 'SDL_Delay']


def run(command):
    done = subprocess.run(command, capture_output=True, text=True)
    sys.stdout.write(done.stdout)
    return done


def main():
    command = sys.argv[1:]
    if not any(a == '-sASYNCIFY' or a.startswith('-sASYNCIFY=') and a != '-sASYNCIFY=0' for a in command):
        os.execvp(command[0], command)
    out = command[command.index('-o') + 1]
    base = os.path.splitext(out)[0]
    waits = []
    for arg in command:
        m = re.match(r'-sASYNCIFY_IMPORTS=\[(.*)\]$', arg)
        if m:
            waits += [w.strip().strip('\'"') for w in m.group(1).split(',') if w.strip()]
    if not waits:
        sys.exit('asyncify_link: no -sASYNCIFY_IMPORTS: which calls wait?')

    # emcc keeps the function names for Binaryen only when it is given a
    # list of its own: main, which is on the stack at every wait.
    keep_names = "-sASYNCIFY_ONLY=['main']"
    # The first link stops where Asyncify would start: passes meant for
    # after it (-sBINARYEN_EXTRA_PASSES) would change what it reads.
    probe = base + '.probe.js'
    first = [a for a in command if not a.startswith('-sBINARYEN_EXTRA_PASSES=')]
    first[first.index('-o') + 1] = probe
    done = run(first + [keep_names, '--profiling-funcs'])
    if done.returncode:
        sys.stderr.write(done.stderr)
        sys.exit(done.returncode)
    listed = base + '.asyncify-only'
    asyncify_list.write_only_list(asyncify_list.only_list_of(base + '.probe.wasm', waits, EMSCRIPTEN_WAITS), listed)
    for f in (probe, base + '.probe.wasm', base + '.probe.data'):
        if os.path.exists(f):
            os.remove(f)

    # The list goes to Binaryen as it is, past emcc's reading of names (it
    # takes a '.' for a blank); Binaryen's comes last and is the one it uses.
    extra = '--pass-arg=asyncify-onlylist@@' + os.path.abspath(listed)
    final = []
    for arg in command:
        if arg.startswith('-sBINARYEN_EXTRA_PASSES='):
            extra = arg.split('=', 1)[1] + ',' + extra
        else:
            final.append(arg)
    done = run(final + [keep_names, '-sBINARYEN_EXTRA_PASSES=' + extra])
    sys.stderr.write(done.stderr)
    if done.returncode:
        sys.exit(done.returncode)
    if re.search(r'Asyncify onlylist contained a non-(existing function name|matching pattern)', done.stderr):
        for f in (out, base + '.wasm'):
            if os.path.exists(f):
                os.remove(f)
        sys.exit('asyncify_link: the real link does not have every function the first one listed')


if __name__ == '__main__':
    main()
