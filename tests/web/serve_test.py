#!/usr/bin/env python3
"""The site server: which copy goes to which Accept-Encoding, the types it sends, its answers
to conditional requests (by content, so a rollback is a change), keep-alive and https."""
import http.client
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import time
import unittest

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web', 'serve.py')


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(dir=os.environ.get('CUBEFALL_TEST_TMP'))
        site = cls.tmp.name
        for name, body in [('index.html', b'<p>page'), ('g.wasm', b'plain wasm'), ('g.wasm.gz', b'gz copy'),
                           ('g.wasm.br', b'br copy'), ('only.js', b'plain js'), ('only.js.gz', b'gz js'),
                           ('icon.png', b'png')]:
            with open(os.path.join(site, name), 'wb') as f:
                f.write(body)
        cls.site = site
        cls.server, cls.port = cls.start([])

    @classmethod
    def start(cls, extra):
        server = subprocess.Popen([sys.executable, SERVE, cls.site, '--port', '0'] + extra, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True)
        line = server.stdout.readline()
        return server, int(line.rsplit(':', 1)[1].split('/')[0])

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        cls.tmp.cleanup()

    def get(self, path, accept=None, headers=None):
        c = http.client.HTTPConnection('127.0.0.1', self.port, timeout=10)
        h = dict(headers or {})
        if accept is not None:
            h['Accept-Encoding'] = accept
        c.request('GET', path, headers=h)
        r = c.getresponse()
        body = r.read()
        c.close()
        return r.status, r.getheader('Content-Encoding'), r.getheader('Content-Type'), body, r

    def test_conditional_requests_go_by_the_bytes(self):
        path = os.path.join(self.site, 'sw.js')
        with open(path, 'wb') as f:
            f.write(b'build two')
        *_, first = self.get('/sw.js')
        tag = first.getheader('ETag')
        self.assertRegex(tag or '', r'^"[0-9a-f]{32}"$')  # strong
        self.assertIsNone(first.getheader('Last-Modified'))
        status, *_, same = self.get('/sw.js', headers={'If-None-Match': tag})
        self.assertEqual((status, same.getheader('ETag')), (304, tag))
        self.assertEqual(self.get('/sw.js', headers={'If-None-Match': '"other", ' + tag})[0], 304)
        # A rollback: older bytes with an older file time, asked with a later If-Modified-Since.
        with open(path, 'wb') as f:
            f.write(b'build one')
        os.utime(path, (time.time() - 86400, time.time() - 86400))
        status, _, _, body, back = self.get('/sw.js', headers={'If-None-Match': tag,
                                                                'If-Modified-Since': 'Fri, 01 Jan 2100 00:00:00 GMT'})
        self.assertEqual((status, body), (200, b'build one'))
        self.assertNotEqual(back.getheader('ETag'), tag)
        # Each coded copy is its own representation, with its own tag.
        tags = {self.get('/g.wasm', accept)[4].getheader('ETag') for accept in ('br', 'gzip', '')}
        self.assertEqual(len(tags), 3)

    def test_one_connection_serves_a_whole_visit(self):
        c = http.client.HTTPConnection('127.0.0.1', self.port, timeout=10)
        for path in ['/', '/g.wasm', '/missing.js', '/only.js']:
            c.request('GET', path)
            r = c.getresponse()
            r.read()
            self.assertEqual(r.version, 11)
            self.assertFalse(r.will_close, path)
        c.close()

    @unittest.skipUnless(shutil.which('openssl'), 'openssl is not installed')
    def test_https_with_a_certificate_made_here(self):
        cert, key = os.path.join(self.site, 'c.pem'), os.path.join(self.site, 'k.pem')
        subprocess.run(['openssl', 'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1',
                        '-nodes', '-days', '2', '-subj', '/CN=localhost', '-addext', 'subjectAltName=IP:127.0.0.1',
                        '-keyout', key, '-out', cert], check=True, capture_output=True)
        server, port = self.start(['--cert', cert, '--key', key])
        try:
            context = ssl.create_default_context(cafile=cert)
            c = http.client.HTTPSConnection('127.0.0.1', port, timeout=10, context=context)
            c.request('GET', '/g.wasm', headers={'Accept-Encoding': 'br'})
            r = c.getresponse()
            self.assertEqual((r.status, r.read()), (200, b'br copy'))
            c.close()
            with self.assertRaises(ssl.SSLError):  # a browser that was not told to trust it
                c = http.client.HTTPSConnection('127.0.0.1', port, timeout=10, context=ssl.create_default_context())
                c.request('GET', '/')
        finally:
            server.terminate()
            server.wait()

    def test_the_best_copy_the_browser_takes(self):
        cases = [
            ('/g.wasm', 'gzip, deflate, br', 'br', b'br copy'),
            ('/g.wasm', 'gzip', 'gzip', b'gz copy'),
            ('/g.wasm', 'br;q=0, gzip;q=0.5', 'gzip', b'gz copy'),
            ('/g.wasm', 'gzip;q=0', None, b'plain wasm'),
            ('/g.wasm', '', None, b'plain wasm'),
            ('/g.wasm', None, None, b'plain wasm'),
            ('/only.js', 'br', None, b'plain js'),       # no .br copy: the file itself
            ('/only.js', 'br, gzip', 'gzip', b'gz js'),
            ('/icon.png', 'br, gzip', None, b'png'),
        ]
        for path, accept, coding, body in cases:
            with self.subTest(path=path, accept=accept):
                status, got_coding, _, got_body, _ = self.get(path, accept)
                self.assertEqual((status, got_coding, got_body), (200, coding, body))

    def test_types_and_the_page_at_the_root(self):
        self.assertEqual(self.get('/g.wasm', 'br')[2], 'application/wasm')
        self.assertTrue(self.get('/only.js')[2].startswith('text/javascript'))
        status, _, kind, body, _ = self.get('/?seed=7')
        self.assertEqual((status, body), (200, b'<p>page'))
        self.assertTrue(kind.startswith('text/html'))

    def test_nothing_outside_the_site(self):
        for path in ['/../serve_test.py', '/%2e%2e/%2e%2e/etc/passwd', '/missing.js']:
            with self.subTest(path=path):
                self.assertEqual(self.get(path)[0], 404)


if __name__ == '__main__':
    unittest.main()
