#!/usr/bin/python3
"""Writes the package's copyright file from packaging/copyright.in and the build system's own
copyright file of SDL, whose library meshsolo carries.

usage: packaged_copyright.py TEMPLATE SDL_COPYRIGHT GCC_VERSION OUT

  TEMPLATE       packaging/copyright.in: the header and the paragraphs of the mesh sources, the
                 fonts and GCC's run-time libraries, with @gcc@ for GCC's major version
  SDL_COPYRIGHT  Debian's copyright file of the SDL that meshsolo links
                 (/usr/share/doc/libsdl2-dev/copyright)
  GCC_VERSION    the major version of the GCC whose libstdc++.a and libgcc.a meshsolo links

Debian's SDL paragraphs follow the template's Files paragraphs, as they are on this system, with
their files under libsdl2/ and the licence Expat renamed (check_copyright.py says which are left
out and why); the licence paragraphs they use follow the template's own.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_copyright import SDL_LEFT_OUT, SDL_PREFIX, SDL_RENAMED, licence_names  # noqa: E402


def blocks(text):
    """The paragraphs of a deb822 file as their text."""
    return [b for b in re.split(r'\n(?:[ \t]*\n)+', text.strip('\n')) if b.strip()]


def first_field(block):
    return block.split(':', 1)[0]


def field_lines(block, name):
    """The lines of a field: its first line and its continuation lines, and where they stand."""
    lines = block.split('\n')
    start = next(i for i, line in enumerate(lines) if line.startswith(name + ':'))
    end = start + 1
    while end < len(lines) and lines[end].startswith((' ', '\t')):
        end += 1
    return lines, start, end


def renamed(names_line):
    return re.sub(r'[^\s,]+', lambda m: SDL_RENAMED.get(m.group(0), m.group(0)), names_line)


def sdl_files(block):
    """Debian's Files paragraph with its files under libsdl2/ and its licence names renamed, or
    None for one of those left out."""
    lines, start, end = field_lines(block, 'Files')
    files = ' '.join(lines[start:end])[len('Files:'):].split()
    if any(SDL_LEFT_OUT.match(f) for f in files):
        return None, []
    lines[start:end] = ['Files: ' + SDL_PREFIX + files[0]] + ['       ' + SDL_PREFIX + f for f in files[1:]]
    _, at, _ = field_lines('\n'.join(lines), 'License')
    first = lines[at][len('License:'):]
    lines[at] = 'License:' + renamed(first)
    return '\n'.join(lines), [SDL_RENAMED.get(n, n) for n in licence_names(first)]


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__)
    template_path, sdl_path, gcc, out_path = argv[1:]
    with open(template_path, encoding='utf-8') as f:
        template = blocks(f.read().replace('@gcc@', gcc))
    with open(sdl_path, encoding='utf-8') as f:
        sdl = blocks(f.read())[1:]
    ours_files = [b for b in template if first_field(b) in ('Format', 'Files')]
    ours_licences = [b for b in template if first_field(b) == 'License']
    sdl_paragraphs, used = [], []
    for b in sdl:
        if first_field(b) == 'Files':
            paragraph, names = sdl_files(b)
            if paragraph:
                sdl_paragraphs.append(paragraph)
                used += [n for n in names if n not in used]
    sdl_licences = []
    for b in sdl:
        if first_field(b) != 'License':
            continue
        lines = b.split('\n')
        name = SDL_RENAMED.get(lines[0][len('License:'):].strip(), lines[0][len('License:'):].strip())
        if name in used:
            sdl_licences.append('\n'.join(['License: ' + name] + lines[1:]))
    with open(out_path, 'w', encoding='utf-8') as f:
        f.write('\n\n'.join(ours_files + sdl_paragraphs + ours_licences + sdl_licences) + '\n')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
