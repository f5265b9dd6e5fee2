#!/usr/bin/env python3
"""Serves the web page's folder on 127.0.0.1 with the headers that make it
cross-origin isolated (COOP and COEP: its workers then share memory), and
prints the address. --no-isolation leaves them out: the page then draws on one
thread, as on a static host that cannot send headers."""
import argparse
import functools
import http.server
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    isolation = True
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript', '.kwv': 'application/octet-stream'}

    def end_headers(self):
        if self.isolation:
            self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
            self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('folder', help='the page folder (build/web)')
    parser.add_argument('--port', type=int, default=8000, help='0: any free port (default 8000)')
    parser.add_argument('--no-isolation', action='store_true', help='no COOP/COEP headers: one thread')
    parser.add_argument('--quiet', action='store_true', help='no line per request')
    args = parser.parse_args()
    handler = functools.partial(PageHandler, directory=args.folder)
    PageHandler.isolation = not args.no_isolation
    try:
        server = http.server.ThreadingHTTPServer(('127.0.0.1', args.port), handler)
    except OSError as e:
        print(f'serve.py: cannot listen on 127.0.0.1:{args.port}: {e.strerror}', file=sys.stderr)
        return 2
    server.verbose = not args.quiet
    print(f'http://127.0.0.1:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
