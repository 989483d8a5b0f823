#!/usr/bin/env python3
"""Writes a page of the documents that the package installs: the README or a page of docs/,
without what points into the source tree, as the package holds none of it.

usage: packaged_readme.py SOURCE_DIR PAGE OUT [INSTALLED...]

PAGE is the page's path in SOURCE_DIR (README.md, docs/using.md), and INSTALLED the paths in
SOURCE_DIR of every page the package installs, PAGE among them; all of them go into one folder
under their file names.
- Lines from one reading `<!-- pictures -->` to one reading `<!-- /pictures -->` are left out:
  text about the pictures that means nothing without them.
- Every <img> tag is removed; a table column or row left with empty cells only goes with it.
- A link to another installed page, [text](docs/using.md#keys), points to it in that folder,
  [text](using.md#keys); a link to anything else inside the sources becomes its text. Links with
  a scheme (https:, mailto:) stay.
"""
import os
import re
import sys

IMG = re.compile(r'<img\b[^>]*>')
RELATIVE_LINK = re.compile(r'\[([^\]]*)\]\((?![a-z][a-z0-9+.-]*:)([^)#]*)(#[^)]*)?\)')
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


def links_to(page, installed):
    """The substitution of a relative link on `page`: to an installed page by its file name, to
    anything else by the link's text. A link to a place on the page itself (#anchor) stays."""
    here = os.path.dirname(page)

    def substitute(match):
        text, target, anchor = match.group(1), match.group(2), match.group(3) or ''
        if not target:
            return match.group(0)
        path = os.path.normpath(os.path.join(here, target))
        return f'[{text}]({os.path.basename(path)}{anchor})' if path in installed else text
    return substitute


def packaged(text, page='README.md', installed=()):
    installed = {os.path.normpath(p) for p in installed}
    link = links_to(os.path.normpath(page), installed)
    lines, skipping = [], False
    for line in text.split('\n'):
        if line.strip() == '<!-- pictures -->':
            skipping = True
        elif line.strip() == '<!-- /pictures -->':
            skipping = False
        elif not skipping:
            lines.append(RELATIVE_LINK.sub(link, IMG.sub('', line)))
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
    if len(argv) < 4:
        sys.exit(__doc__)
    source_dir, page, out, installed = argv[1], argv[2], argv[3], argv[4:]
    path = os.path.join(source_dir, page)
    with open(path, encoding='utf-8') as f:
        text = f.read()
    try:
        result = packaged(text, page, installed)
    except ValueError as e:
        sys.exit(f'{path}: {e}')
    with open(out, 'w', encoding='utf-8') as f:
        f.write(result)


if __name__ == '__main__':
    main(sys.argv)
