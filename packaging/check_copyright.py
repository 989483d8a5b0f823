#!/usr/bin/python3
"""Checks the package's machine-readable copyright file, as the build writes it from
packaging/copyright.in and the system's own copyright file of SDL (packaged_copyright.py).

usage: check_copyright.py COPYRIGHT LICENSE SDL_COPYRIGHT FONTS_COPYRIGHT

  COPYRIGHT        the build's packaging/copyright
  LICENSE          the LICENSE file at the top of the sources
  SDL_COPYRIGHT    Debian's copyright file of the SDL that meshsolo links
                   (/usr/share/doc/libsdl2-dev/copyright)
  FONTS_COPYRIGHT  Debian's copyright file of the console fonts
                   (/usr/share/doc/console-setup-linux/copyright)

The file must be well formed (a header with the format's address; Copyright and License in
every Files paragraph; each licence named there given once, in the paragraph or in a licence
paragraph of its own, and no licence paragraph unused), the mesh sources' licence must be the
text of LICENSE, the fonts' must be what Debian's file of them says, and its SDL paragraphs
must be Debian's for SDL: each the same as one of Debian's, and each of Debian's there unless
it is one of those for code that libSDL2.a on Linux does not hold.
"""
import re
import sys

FORMAT = 'https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'
SDL_PREFIX = 'libsdl2/'
# Debian's SDL paragraphs for what libSDL2.a on Linux does not hold: SDL's tests and test
# library, and the code for Windows, WinRT and Haiku.
SDL_LEFT_OUT = re.compile(r'^(test/|debian/|src/test/|src/main/windows/|src/main/winrt/|src/video/haiku/'
                          r'|include/SDL_test_)')
# The licence names of Debian's SDL file that are different here, as the mesh sources use them.
SDL_RENAMED = {'Expat': 'Expat-including-next-paragraph'}
FONTS_STATEMENT = 'All console fonts are public domain by nature.'


def paragraphs(text):
    """The paragraphs of a deb822 file, each a dict of field name to value; a value keeps its
    continuation lines, with their leading space removed and the lone dots as empty lines."""
    result = []
    for block in re.split(r'\n(?:[ \t]*\n)+', text.strip('\n')):
        if not block.strip():
            continue
        fields, name = {}, None
        for line in block.split('\n'):
            if line.startswith((' ', '\t')):
                if name is None:
                    raise ValueError(f'a continuation line with no field: {line!r}')
                rest = line.strip()
                fields[name] += '\n' + ('' if rest == '.' else rest)
            else:
                name, colon, value = line.partition(':')
                if not colon or not name or ' ' in name:
                    raise ValueError(f'not a field: {line!r}')
                if name in fields:
                    raise ValueError(f'the field {name} twice in one paragraph')
                fields[name] = value.strip()
        result.append(fields)
    return result


def licence_names(expression):
    """The licence names of a License field's first line: 'A or B, and C' names A, B and C."""
    return [n for n in re.split(r',?\s+(?:and|or)\s+|,\s*', expression.strip()) if n]


def words(text):
    return ' '.join(text.split())


def check(copyright_text, licence_text, sdl_text, fonts_text):
    problems = []
    ours = paragraphs(copyright_text)
    header, body = ours[0], ours[1:]
    if header.get('Format') != FORMAT:
        problems.append(f'the header paragraph has no Format: {FORMAT}')

    files = [p for p in body if 'Files' in p]
    standalone = [p for p in body if 'Files' not in p]
    texts = {}
    for p in standalone:
        if set(p) - {'License', 'Comment'} or 'License' not in p:
            problems.append(f'a paragraph that is neither Files nor License: {sorted(p)}')
            continue
        name, _, text = p['License'].partition('\n')
        if name in texts:
            problems.append(f'the licence {name} has two paragraphs')
        if not text.strip():
            problems.append(f'the licence paragraph {name} has no text')
        texts[name] = text
    used = set()
    for p in files:
        where = p['Files'].split()[0]
        for field in ('Copyright', 'License'):
            if not p.get(field, '').strip():
                problems.append(f'Files: {where}... has no {field}')
        if 'License' not in p:
            continue
        first, _, text = p['License'].partition('\n')
        names = licence_names(first)
        if text.strip():
            if len(names) != 1:
                problems.append(f'Files: {where}...: a text for more than one licence ({first})')
            continue
        for name in names:
            used.add(name)
            if name not in texts:
                problems.append(f'Files: {where}...: no paragraph for the licence {name}')
    for name in texts:
        if name not in used:
            problems.append(f'the licence paragraph {name} is not used')

    # The mesh sources: LICENSE's permission and disclaimer, under the name Expat.
    everything = [p for p in files if p['Files'].split() == ['*']]
    if len(everything) != 1 or everything[0].get('License', '').strip() != 'Expat':
        problems.append('no Files: * paragraph with License: Expat')
    elif 'The mesh authors' not in everything[0].get('Copyright', ''):
        problems.append('Files: * does not name The mesh authors')
    permission = licence_text[licence_text.find('Permission is hereby granted'):]
    if not permission or words(texts.get('Expat', '')) != words(permission):
        problems.append('the licence Expat is not the text of LICENSE')

    # The fonts, as Debian states their terms.
    fonts = [p for p in files if 'consolefonts/Lat15-VGA8' in p['Files'] and 'consolefonts/Lat15-VGA14' in p['Files']]
    if FONTS_STATEMENT not in words(fonts_text):
        problems.append(f'Debian\'s copyright file of the fonts no longer says "{FONTS_STATEMENT}"')
    if len(fonts) != 1 or FONTS_STATEMENT not in words(fonts[0].get('License', '')):
        problems.append(f'no paragraph for Lat15-VGA8 and Lat15-VGA14 saying "{FONTS_STATEMENT}"')

    # SDL: Debian's paragraphs for libSDL2.a, with the files under libsdl2/.
    def renamed(first_line):
        return re.sub(r'[^\s,]+', lambda m: SDL_RENAMED.get(m.group(0), m.group(0)), first_line)

    debian = paragraphs(sdl_text)[1:]
    debian_files = {tuple(p['Files'].split()): p for p in debian if 'Files' in p}
    debian_texts = {p['License'].partition('\n')[0]: p['License'].partition('\n')[2] for p in debian
                    if 'Files' not in p}
    ours_sdl = {}
    for p in files:
        patterns = p['Files'].split()
        if not any(f.startswith(SDL_PREFIX) for f in patterns):
            continue
        if not all(f.startswith(SDL_PREFIX) for f in patterns):
            problems.append(f'Files: {patterns[0]}... mixes SDL\'s files with others')
            continue
        ours_sdl[tuple(f[len(SDL_PREFIX):] for f in patterns)] = p
    sdl_licences = set()
    for key, theirs in debian_files.items():
        left_out = any(SDL_LEFT_OUT.match(f) for f in key)
        mine = ours_sdl.get(key)
        if mine is None:
            if not left_out:
                problems.append(f'Debian\'s SDL paragraph Files: {" ".join(key)} is missing')
            continue
        if left_out:
            problems.append(f'Files: {SDL_PREFIX}{key[0]}... is for code that libSDL2.a does not hold')
        first, _, text = theirs['License'].partition('\n')
        want = {'Copyright': words(theirs.get('Copyright', '')), 'License': words(renamed(first) + '\n' + text),
                'Comment': words(theirs.get('Comment', ''))}
        have = {field: words(mine.get(field, '')) for field in want}
        for field in want:
            if have[field] != want[field]:
                problems.append(f'Files: {SDL_PREFIX}{key[0]}...: {field} is not Debian\'s:\n'
                                f'    {have[field]}\n  instead of\n    {want[field]}')
        sdl_licences.update(licence_names(first))
    for key in ours_sdl:
        if key not in debian_files:
            problems.append(f'Files: {SDL_PREFIX}{key[0]}... is not a paragraph of Debian\'s SDL file')
    for name in sdl_licences:
        if name not in debian_texts:
            continue  # a licence with its text in the Files paragraph, compared above
        mine = texts.get(SDL_RENAMED.get(name, name))
        if mine is None or words(mine) != words(debian_texts[name]):
            problems.append(f'the licence {SDL_RENAMED.get(name, name)} is not the text of Debian\'s SDL licence {name}')
    return problems


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__)
    texts = []
    for path in argv[1:]:
        with open(path, encoding='utf-8') as f:
            texts.append(f.read())
    try:
        problems = check(*texts)
    except ValueError as e:
        problems = [f'{argv[1]} is not a deb822 file: {e}']
    if problems:
        print(f'{argv[1]}:\n' + '\n'.join('  ' + p for p in problems))
        return 1
    print(f'{argv[1]}: well formed; the Expat licence of LICENSE, the fonts\' and SDL\'s terms as Debian states them')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
