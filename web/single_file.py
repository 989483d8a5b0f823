"""Makes mesh.html, the page as one file that opens anywhere, even from a disk with no server:
the site's page (its style and scripts already inlined) with each program's script and its
WebAssembly put inside it, neither of them run or decoded until the page runs that program (see
load.js): the script as text in a <script type="text/plain" id="PROGRAM.js">, the WebAssembly
compressed (zlib's format, which browsers decompress themselves) and in base64 in a
<script type="application/octet-stream" id="PROGRAM.wasm">.

usage: single_file.py SITE_DIR OUTPUT PROGRAM...
"""
import base64
import os
import sys
import zlib


def main():
    site, output, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(os.path.join(site, 'index.html'), encoding='utf-8') as f:
        page = f.read()
    parts = []
    for program in programs:
        with open(os.path.join(site, program + '.js'), encoding='utf-8') as f:
            script = f.read()
        if '</script' in script.lower():
            sys.exit(f'{program}.js holds </script and cannot stand inside a script element')
        with open(os.path.join(site, program + '.wasm'), 'rb') as f:
            wasm = base64.b64encode(zlib.compress(f.read(), 9)).decode('ascii')
        parts.append(f'<script type="application/octet-stream" id="{program}.wasm">{wasm}</script>\n'
                     f'<script type="text/plain" id="{program}.js">\n{script}</script>\n')
    at = page.rfind('</body>')
    if at < 0:
        sys.exit(f'{site}/index.html has no </body>')
    page = page[:at] + ''.join(parts) + page[at:]
    with open(output + '.part', 'w', encoding='utf-8') as f:
        f.write(page)
    os.replace(output + '.part', output)


if __name__ == '__main__':
    main()
