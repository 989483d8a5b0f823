#!/usr/bin/python3
"""Checks that the documents point only at what is there: the README, CONTRIBUTING.md and the
pages of docs/.

usage: docs/check_links.py SOURCE_DIR

- every relative link and picture, [text](path#anchor) and <img src="path">, names a file or
  folder of the sources, and its anchor a heading of the page it names (as GitHub makes an
  anchor of a heading: small letters, blanks as hyphens, no punctuation);
- every path in backticks that starts with a folder of the sources (`console/window/frame.cpp`,
  `tools/dev`) is there, so that a file that moves takes its mentions along.
Prints each broken one with its page and line, and exits with 1 if there is any.
"""
import os
import re
import sys

LINK = re.compile(r'\]\(([^)\s]+)\)')
IMG = re.compile(r'<img\b[^>]*\bsrc="([^"]+)"')
CODE = re.compile(r'`([^`\s]+)`')
HEADING = re.compile(r'^#+\s+(.*?)\s*$')
SCHEME = re.compile(r'^[a-z][a-z0-9+.-]*:')
FENCE = re.compile(r'^\s*```')


def pages(source):
    found = [p for p in ('README.md', 'CONTRIBUTING.md') if os.path.exists(os.path.join(source, p))]
    docs = os.path.join(source, 'docs')
    found += sorted(os.path.join('docs', n) for n in os.listdir(docs) if n.endswith('.md'))
    return found


def anchor(heading):
    text = re.sub(r'[^\w\- ]', '', heading.lower())
    return text.replace(' ', '-')


def anchors(path):
    with open(path, encoding='utf-8') as f:
        return {anchor(m.group(1)) for line in f if (m := HEADING.match(line))}


def prose(lines):
    """The lines outside fenced code blocks, with their numbers."""
    fenced = False
    for number, line in enumerate(lines, 1):
        if FENCE.match(line):
            fenced = not fenced
        elif not fenced:
            yield number, line


def check(source):
    tops = {n for n in os.listdir(source) if os.path.isdir(os.path.join(source, n)) and not n.startswith('build')}
    tops.discard('.git')
    problems = []
    for page in pages(source):
        here = os.path.dirname(page)
        with open(os.path.join(source, page), encoding='utf-8') as f:
            lines = f.read().split('\n')
        for number, line in prose(lines):
            where = f'{page}:{number}'
            for target in LINK.findall(line) + IMG.findall(line):
                if SCHEME.match(target):
                    continue
                path, _, fragment = target.partition('#')
                named = os.path.normpath(os.path.join(source, here, path)) if path else os.path.join(source, page)
                if not os.path.exists(named):
                    problems.append(f'{where}: {target} is not there')
                elif fragment and named.endswith('.md') and fragment not in anchors(named):
                    problems.append(f'{where}: {target}: no heading of {os.path.relpath(named, source)} has the anchor #{fragment}')
            for code in CODE.findall(line):
                first = code.split('/')[0]
                if '/' in code and first in tops and not os.path.exists(os.path.join(source, code)):
                    problems.append(f'{where}: `{code}` is not there')
    return problems


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    problems = check(argv[1])
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f'the links, pictures and paths of {len(pages(argv[1]))} pages are there')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
