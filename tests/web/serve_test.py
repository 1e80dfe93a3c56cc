#!/usr/bin/env python3
"""The site server: which copy goes to which Accept-Encoding, and the types it sends."""
import http.client
import os
import subprocess
import sys
import tempfile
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
        cls.server = subprocess.Popen([sys.executable, SERVE, site, '--port', '0'], stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True)
        line = cls.server.stdout.readline()
        cls.port = int(line.rsplit(':', 1)[1].split('/')[0])

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        cls.tmp.cleanup()

    def get(self, path, accept=None):
        c = http.client.HTTPConnection('127.0.0.1', self.port, timeout=10)
        c.request('GET', path, headers={'Accept-Encoding': accept} if accept is not None else {})
        r = c.getresponse()
        body = r.read()
        c.close()
        return r.status, r.getheader('Content-Encoding'), r.getheader('Content-Type'), body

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
                status, got_coding, _, got_body = self.get(path, accept)
                self.assertEqual((status, got_coding, got_body), (200, coding, body))

    def test_types_and_the_page_at_the_root(self):
        self.assertEqual(self.get('/g.wasm', 'br')[2], 'application/wasm')
        self.assertTrue(self.get('/only.js')[2].startswith('text/javascript'))
        status, _, kind, body = self.get('/?seed=7')
        self.assertEqual((status, body), (200, b'<p>page'))
        self.assertTrue(kind.startswith('text/html'))

    def test_nothing_outside_the_site(self):
        for path in ['/../serve_test.py', '/%2e%2e/%2e%2e/etc/passwd', '/missing.js']:
            with self.subTest(path=path):
                self.assertEqual(self.get(path)[0], 404)


if __name__ == '__main__':
    unittest.main()
