#!/usr/bin/env python3
"""Serves the built site as static files.

A file with a precompressed copy beside it (name.br, name.gz) is sent as that copy when the
browser's Accept-Encoding takes it, with its Content-Encoding; wasm goes out as
application/wasm. Every response asks the browser to check back (no-cache): offline play comes
from the service worker's cache, and a new build must reach the browser on the next visit.
The check is by a strong ETag, a hash of the bytes sent, never by file times: a rollback to an
older build has older files, and must still count as changed. HTTP/1.1, so a visit's files
share one connection. Each response is logged on stderr as: "PATH STATUS BYTES CODING".

    serve.py SITE [--port N] [--bind ADDRESS] [--cert FILE --key FILE [--ca FILE]]
        (--port 0 takes a free port; --cert and --key serve https; --ca serves that
        authority's certificate at /ca.crt, for a phone to install)
"""
import argparse
import hashlib
import http.server
import os
import ssl
import sys
import threading

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
    '.woff2': 'font/woff2',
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


_tags = {}
_tags_lock = threading.Lock()


def etag(path, st):
    """The strong ETag of a file's bytes, remembered while its size, time and inode stay."""
    key = (path, st.st_size, st.st_mtime_ns, st.st_ino)
    with _tags_lock:
        tag = _tags.get(path)
        if tag and tag[0] == key:
            return tag[1]
    h = hashlib.sha256()
    with open(path, 'rb') as f:
        for block in iter(lambda: f.read(1 << 20), b''):
            h.update(block)
    value = '"%s"' % h.hexdigest()[:32]
    with _tags_lock:
        _tags[path] = (key, value)
    return value


def matches(header, tag):
    """Whether an If-None-Match header names `tag` (weak comparison, as the header asks)."""
    for item in header.split(','):
        item = item.strip()
        if item == '*' or item.removeprefix('W/') == tag:
            return True
    return False


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    sent = '-'
    ca = None

    def not_found(self):
        # Not send_error: that closes the connection, and a visit's other files would wait.
        body = b'not found\n'
        self.sent = '%d -' % len(body)
        self.send_response(404)
        self.send_header('Content-Type', 'text/plain; charset=utf-8')
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        if self.command != 'HEAD':
            self.wfile.write(body)
        return None

    def send_head(self):
        self.sent = '-'
        if self.ca and self.path.split('?', 1)[0] == '/ca.crt':
            f = open(self.ca, 'rb')
            size = os.fstat(f.fileno()).st_size
            self.sent = '%d identity' % size
            self.send_response(200)
            self.send_header('Content-Type', 'application/x-x509-ca-cert')
            self.send_header('Content-Length', str(size))
            self.send_header('Cache-Control', 'no-cache')
            self.end_headers()
            return f
        path = self.translate_path(self.path)  # drops '..' and stays inside the site
        if os.path.isdir(path):
            if not self.path.split('?', 1)[0].endswith('/'):
                return super().send_head()  # the standard redirect to DIR/
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            return self.not_found()
        body, coding = path, None
        taken = accepted(self.headers.get('Accept-Encoding', ''))
        for name, ext in CODINGS:
            if name in taken and os.path.isfile(path + ext):
                body, coding = path + ext, name
                break
        try:
            f = open(body, 'rb')
        except OSError:
            return self.not_found()
        st = os.fstat(f.fileno())
        size = st.st_size
        tag = etag(body, st)
        # No Last-Modified: If-Modified-Since is left unanswered, so only the bytes decide.
        wanted = self.headers.get('If-None-Match')
        if wanted and matches(wanted, tag):
            f.close()
            self.sent = '0 -'
            self.send_response(304)
            self.send_header('ETag', tag)
            self.send_header('Vary', 'Accept-Encoding')
            self.send_header('Cache-Control', 'no-cache')
            self.end_headers()
            return None
        self.sent = '%d %s' % (size, coding or 'identity')
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(path)[1], 'application/octet-stream'))
        if coding:
            self.send_header('Content-Encoding', coding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(size))
        self.send_header('ETag', tag)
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
    parser.add_argument('--cert', help='certificate chain (PEM) to serve https with')
    parser.add_argument('--key', help="the certificate's private key (PEM)")
    parser.add_argument('--ca', help='a certificate to offer at /ca.crt')
    args = parser.parse_args()
    if bool(args.cert) != bool(args.key):
        parser.error('--cert and --key go together')
    if not 0 <= args.port <= 65535:
        parser.error('--port wants a number from 0 to 65535')
    if not os.path.isfile(os.path.join(args.site, 'index.html')):
        parser.error('%s holds no index.html: build the site first' % args.site)
    site = os.path.abspath(args.site)

    Handler.ca = os.path.abspath(args.ca) if args.ca else None

    def handler(*a, **kw):
        return Handler(*a, directory=site, **kw)

    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    server.daemon_threads = True  # kept-alive connections do not hold the server open at exit
    scheme = 'http'
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.minimum_version = ssl.TLSVersion.TLSv1_2
        try:
            context.load_cert_chain(args.cert, args.key)
        except (OSError, ssl.SSLError) as e:
            parser.error('cannot use the certificate %s: %s' % (args.cert, e))
        # The handshake in the connection's own thread, so one slow client holds up no other.
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
        scheme = 'https'
    host, port = server.server_address[:2]
    print('serving %s on %s://%s:%d/ (Ctrl-C stops)' % (site, scheme, host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
