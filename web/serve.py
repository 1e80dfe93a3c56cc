#!/usr/bin/env python3
"""Serves the built site as static files.

A file with a precompressed copy beside it (name.br, name.gz) is sent as that copy when the
browser's Accept-Encoding takes it, with its Content-Encoding; wasm goes out as
application/wasm. Every response asks the browser to check back (no-cache): offline play comes
from the service worker's cache, and a new build must reach the browser on the next visit.
Each response is logged on stderr as: "PATH STATUS BYTES CODING".

    serve.py SITE [--port N] [--bind ADDRESS]     (--port 0 takes a free port)
"""
import argparse
import email.utils
import http.server
import os
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
    '.txt': 'text/plain; charset=utf-8',
}
CODINGS = (('br', '.br'), ('gzip', '.gz'))  # the better first


def accepted(header):
    """The content codings an Accept-Encoding header allows (a q of 0 refuses one)."""
    taken = set()
    for item in header.split(','):
        name, *params = [p.strip() for p in item.split(';')]
        q = 1.0
        for p in params:
            key, _, value = p.partition('=')
            if key.strip() == 'q':
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            taken.add(name.lower())
    return taken


class Handler(http.server.SimpleHTTPRequestHandler):
    sent = '-'

    def send_head(self):
        self.sent = '-'
        path = self.translate_path(self.path)  # drops '..' and stays inside the site
        if os.path.isdir(path):
            if not self.path.split('?', 1)[0].endswith('/'):
                return super().send_head()  # the standard redirect to DIR/
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            self.send_error(404, 'not found')
            return None
        body, coding = path, None
        taken = accepted(self.headers.get('Accept-Encoding', ''))
        for name, ext in CODINGS:
            if name in taken and os.path.isfile(path + ext):
                body, coding = path + ext, name
                break
        try:
            f = open(body, 'rb')
        except OSError:
            self.send_error(404, 'not found')
            return None
        size = os.fstat(f.fileno()).st_size
        changed = int(os.stat(path).st_mtime)
        since = self.headers.get('If-Modified-Since')
        if since and 'If-None-Match' not in self.headers:
            try:
                if changed <= email.utils.parsedate_to_datetime(since).timestamp():
                    f.close()
                    self.sent = '0 -'
                    self.send_response(304)
                    self.send_header('Vary', 'Accept-Encoding')
                    self.send_header('Cache-Control', 'no-cache')
                    self.end_headers()
                    return None
            except (TypeError, ValueError, OverflowError):
                pass
        self.sent = '%d %s' % (size, coding or 'identity')
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(path)[1], 'application/octet-stream'))
        if coding:
            self.send_header('Content-Encoding', coding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(size))
        self.send_header('Last-Modified', self.date_time_string(changed))
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        return f

    def log_request(self, code='-', size='-'):
        path = self.path.split('?', 1)[0] if hasattr(self, 'path') else '-'
        sys.stderr.write('%s %s %s\n' % (path, code, self.sent))
        sys.stderr.flush()


def main():
    parser = argparse.ArgumentParser(description='Serves the built cubefall site.')
    parser.add_argument('site')
    parser.add_argument('--port', type=int, default=8080)
    parser.add_argument('--bind', default='127.0.0.1')
    args = parser.parse_args()
    if not 0 <= args.port <= 65535:
        parser.error('--port wants a number from 0 to 65535')
    if not os.path.isfile(os.path.join(args.site, 'index.html')):
        parser.error('%s holds no index.html: build the site first' % args.site)
    site = os.path.abspath(args.site)

    def handler(*a, **kw):
        return Handler(*a, directory=site, **kw)

    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    host, port = server.server_address[:2]
    print('serving %s on http://%s:%d/ (Ctrl-C stops)' % (site, host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
