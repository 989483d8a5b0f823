#!/usr/bin/python3
"""The page's Save picture writes meshshot's PNG file of every screen, byte for byte: meshshot
saves the entry and choice screens of the twelve demonstrations of each program, and web/save.js,
run with node and the page's pako, makes the file of each of those screens from its pixels.
(The browser tests save one screen a program from the page itself.)

usage: save_file.py MESHSHOT SAVE_JS PAKO_JS

Exit status 77 (skipped) without node or pako.
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

SKIP = 77

# The twelve demonstrations at their defaults, then E.
KEYS = ''.join('\\n' * (2 if 8 <= demo <= 11 else 3) + 'x' + ('N' if demo < 12 else 'E') for demo in range(1, 13))

# Loads save.js as the page does, with what it needs of the page, and writes the file of each
# screen listed in the job: [{pixels, width, height, palette, out}].
NODE = r'''
const fs = require('fs');
const [pakoFile, saveFile, jobFile] = process.argv.slice(1);
globalThis.pako = require(pakoFile);
globalThis.mesh = {addControl: () => ({addEventListener() {}})};
require(saveFile);
(async () => {
  for (const s of JSON.parse(fs.readFileSync(jobFile, 'utf8'))) {
    const pixels = new Uint8Array(fs.readFileSync(s.pixels));
    const blob = globalThis.mesh.save.indexedPng(s.width, s.height, pixels, s.palette);
    fs.writeFileSync(s.out, new Uint8Array(await blob.arrayBuffer()));
  }
})();
'''


def chunk(path, kind):
    """The data of the file's first chunk of that type."""
    data = open(path, 'rb').read()
    at = 8
    while at + 8 <= len(data):
        length = struct.unpack('>I', data[at:at + 4])[0]
        if data[at + 4:at + 8] == kind:
            return data[at + 8:at + 8 + length]
        at += 12 + length
    raise SystemExit(f'{path} has no {kind.decode()} chunk')


def main():
    meshshot, save_js, pako_js = (os.path.abspath(a) for a in sys.argv[1:4])
    node = shutil.which('node') or shutil.which('nodejs')
    if node is None:
        print("skipped: no node (it comes with Debian's emscripten)")
        return SKIP
    if not os.path.exists(pako_js):
        print(f'skipped: no {pako_js} (apt-get install node-pako)')
        return SKIP
    work = tempfile.mkdtemp(prefix='mesh-save-')
    try:
        job, expected = [], []
        for program in ('mesh200', 'mesh350', 'meshsolo'):
            shots = os.path.join(work, program)
            subprocess.run([meshshot, '--build', program, '--keys', KEYS, '--out', shots],
                           check=True, stdout=subprocess.DEVNULL)
            for name in sorted(n for n in os.listdir(shots) if n.endswith('.png')):
                path = os.path.join(shots, name)
                image = Image.open(path)
                raw = path + '.pixels'
                np.asarray(image, dtype=np.uint8).tofile(raw)
                palette = list(chunk(path, b'PLTE'))
                job.append({'pixels': raw, 'width': image.width, 'height': image.height, 'out': path + '.saved',
                            'palette': [palette[i:i + 3] for i in range(0, len(palette), 3)]})
                expected.append(path)
        with open(os.path.join(work, 'job.json'), 'w') as f:
            json.dump(job, f)
        subprocess.run([node, '-e', NODE, pako_js, save_js, os.path.join(work, 'job.json')], check=True)
        differ = [os.path.relpath(p, work) for p in expected
                  if open(p, 'rb').read() != open(p + '.saved', 'rb').read()]
        if differ:
            print(f'{len(differ)} of {len(expected)} saved files are not meshshot\'s: {", ".join(differ)}')
            return 1
        print(f'{len(expected)} screens of the three programs: the page saves meshshot\'s files byte for byte')
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
