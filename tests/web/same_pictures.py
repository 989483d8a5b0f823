#!/usr/bin/python3
"""meshsolo's pictures in WebAssembly are the native program's: meshsolo_pictures, built
natively and for the web (run with node), prints a checksum for each of its pictures, the twelve
demonstrations at the defaults and at the largest densities and the answers where the extended
precision moves pixels, and the two must print the same.

usage: same_pictures.py NATIVE WEB_JS

Exit status 77 (skipped) without node or the web build's program.
"""
import shutil
import subprocess
import sys

SKIP = 77


def main():
    native, web = sys.argv[1], sys.argv[2]
    node = shutil.which('node') or shutil.which('nodejs')
    if node is None:
        print("skipped: no node (it comes with Debian's emscripten)")
        return SKIP
    try:
        open(web).close()
    except OSError:
        print(f'skipped: no {web} (cmake --preset web && cmake --build --preset web)')
        return SKIP
    here = subprocess.run([native], capture_output=True, text=True, check=True).stdout.splitlines()
    there = subprocess.run([node, web], capture_output=True, text=True, check=True).stdout.splitlines()
    differ = [f'  native: {a}\n  web:    {b}' for a, b in zip(here, there) if a != b]
    if len(here) != len(there) or differ or not here:
        print(f'{len(differ)} of {len(here)} pictures differ ({len(there)} in the web build):')
        print('\n'.join(differ))
        return 1
    print(f'{len(here)} pictures, the same in WebAssembly as natively')
    return 0


if __name__ == '__main__':
    sys.exit(main())
