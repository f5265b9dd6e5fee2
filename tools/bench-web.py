#!/usr/bin/python3
"""Runs the web page's benchmark (build/web/bench.html) in headless Chromium,
cross-origin isolated, and vorlith-bench's native SSE2 frame-points cases on
the same machine right after; prints both and their ratios. Not a test."""
import json
import os
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, 'tests', 'web'))
from cdp import Browser, PageServer  # noqa: E402


def main():
    tmp = tempfile.mkdtemp(prefix='bench-web-', dir=os.path.join(root, 'build'))
    server = PageServer(os.path.join(root, 'build', 'web'), True)
    browser = Browser(tmp)
    try:
        browser.navigate(server.address + 'bench.html')
        browser.wait_for('self.benchResults !== undefined && self.benchResults !== null', 900, 'the benchmark')
        web = browser.evaluate('self.benchResults')
    finally:
        browser.close()
        server.stop()
    bench = os.path.join(root, 'build', 'native', 'tools', 'bench', 'vorlith-bench')
    out = subprocess.run([bench, '--benchmark_filter=frame-points/.*/form:sse2', '--benchmark_format=json'],
                         capture_output=True, text=True, check=True).stdout
    native = {int(b['name'].split('model:')[1].split('/')[0]): b['lane-it/s'] for b in json.loads(out)['benchmarks']}
    print('model  wasm-simd M lane-it/s  native sse2 M lane-it/s  ratio')
    for r in web['lanes']:
        if r['form'] == 'wasm_simd':
            m = r['model']
            print(f'{m:5}  {r["laneItPerSecond"] / 1e6:21.1f}  {native[m] / 1e6:23.1f}  {r["laneItPerSecond"] / native[m]:5.2f}')
    one = web['frames'][0]['fps']
    for f in web['frames']:
        print(f'3840x2160, {f["threads"]} threads: {f["fps"]:.2f} frames/s, {f["fps"] / one:.2f}x one thread')


if __name__ == '__main__':
    main()
