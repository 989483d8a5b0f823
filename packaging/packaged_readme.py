#!/usr/bin/env python3
"""Writes the README that the package installs: the README of the sources without what points
into the source tree, as the package holds none of it.

usage: packaged_readme.py README OUT

- Lines from one reading `<!-- pictures -->` to one reading `<!-- /pictures -->` are left out:
  text about the pictures that means nothing without them.
- Every <img> tag is removed; a table column or row left with empty cells only goes with it.
- A link to a path inside the sources, [text](docs/...), becomes its text; links with a scheme
  (https:, mailto:) stay.
"""
import re
import sys

IMG = re.compile(r'<img\b[^>]*>')
RELATIVE_LINK = re.compile(r'\[([^\]]*)\]\((?![a-z][a-z0-9+.-]*:)[^)]*\)')
TABLE_RULE = re.compile(r'^\|(\s*:?-+:?\s*\|)+$')


def cells(row):
    return [c.strip() for c in row.strip()[1:-1].split('|')]


def table(rows):
    """A markdown table without its empty columns and rows (none at all when only the header is
    left); rows[1] is the rule under the header."""
    body = [cells(r) for r in rows[:1] + rows[2:]]
    rule = cells(rows[1])
    keep = [i for i in range(len(rule)) if any(row[i] for row in body[1:] if i < len(row))]
    out = []
    for n, row in enumerate([body[0], rule] + body[1:]):
        kept = [row[i] if i < len(row) else '' for i in keep]
        if n >= 2 and not any(kept):
            continue
        out.append('| ' + ' | '.join(kept) + ' |')
    if len(out) == len(rows) and len(keep) == len(rule):
        return rows  # nothing left out: the table as it was written
    return out if len(out) > 2 else []


def packaged(text):
    lines, skipping = [], False
    for line in text.split('\n'):
        if line.strip() == '<!-- pictures -->':
            skipping = True
        elif line.strip() == '<!-- /pictures -->':
            skipping = False
        elif not skipping:
            lines.append(RELATIVE_LINK.sub(r'\1', IMG.sub('', line)))
    if skipping:
        raise ValueError('a <!-- pictures --> line with no <!-- /pictures --> after it')

    out, i = [], 0
    while i < len(lines):
        if lines[i].startswith('|') and i + 1 < len(lines) and TABLE_RULE.match(lines[i + 1].strip()):
            end = i + 2
            while end < len(lines) and lines[end].startswith('|'):
                end += 1
            out += table(lines[i:end])
            i = end
        else:
            out.append(lines[i].rstrip())
            i += 1
    return re.sub(r'\n{3,}', '\n\n', '\n'.join(out)).strip('\n') + '\n'


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    with open(argv[1], encoding='utf-8') as f:
        text = f.read()
    try:
        result = packaged(text)
    except ValueError as e:
        sys.exit(f'{argv[1]}: {e}')
    with open(argv[2], 'w', encoding='utf-8') as f:
        f.write(result)


if __name__ == '__main__':
    main(sys.argv)
