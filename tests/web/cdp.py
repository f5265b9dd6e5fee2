"""A headless Chromium driven over the DevTools protocol (Debian's chromium and
python3-websocket), and the page's own server, for the web page's tests."""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

import atexit

import websocket

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Every server and browser a test started is ended when the test ends, however
# it ends: one left running would keep ctest waiting on its output.
_started = []


def _end_started():
    for process in _started:
        if process.poll() is None:
            process.kill()
            process.wait()


atexit.register(_end_started)


class Failure(Exception):
    pass


class PageServer:
    """web/serve.py on a free port of 127.0.0.1, with or without COOP/COEP."""

    def __init__(self, folder, isolation=True):
        command = [sys.executable, os.path.join(SOURCE, 'web', 'serve.py'), folder, '--port', '0', '--quiet']
        if not isolation:
            command.append('--no-isolation')
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        _started.append(self.process)
        self.address = self.process.stdout.readline().strip()
        if not self.address.startswith('http://127.0.0.1:'):
            self.process.kill()
            raise Failure('the page server did not start')

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


class Browser:
    """One headless Chromium with a profile of its own under `folder`, and its
    first page. Console messages, exceptions and log entries are kept."""

    def __init__(self, folder):
        self.folder = folder
        self.profile = tempfile.mkdtemp(prefix='chromium-', dir=folder)
        # Chromium makes its profile's singleton socket in the temporary
        # folder; the build folder's may lie too deep for a Unix socket's 107
        # bytes, so it gets a short private one of the system's, removed at close.
        self.sockets = tempfile.mkdtemp(prefix='vorlith-chromium-', dir='/tmp')
        environment = dict(os.environ, TMPDIR=self.sockets)
        self.process = subprocess.Popen(
            ['chromium', '--headless=new', '--no-sandbox', '--remote-debugging-port=0', '--remote-allow-origins=*',
             f'--user-data-dir={self.profile}', '--no-first-run', '--no-default-browser-check', '--mute-audio',
             '--disable-background-timer-throttling', '--disable-renderer-backgrounding', 'about:blank'],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=environment)
        _started.append(self.process)
        port = None
        deadline = time.time() + 60
        while time.time() < deadline:
            line = self.process.stderr.readline()
            if not line:
                break
            m = re.search(r'DevTools listening on ws://127\.0\.0\.1:(\d+)/', line)
            if m:
                port = int(m.group(1))
                break
        if port is None:
            self.process.kill()
            self.process.wait()
            shutil.rmtree(self.sockets, ignore_errors=True)
            raise Failure('chromium did not start its DevTools endpoint')
        # Its stderr is drained so that it never blocks on a full pipe.
        self.process.stderr = None
        targets = []
        for _ in range(100):
            targets = json.load(urllib.request.urlopen(f'http://127.0.0.1:{port}/json/list'))
            targets = [t for t in targets if t.get('type') == 'page']
            if targets:
                break
            time.sleep(0.1)
        self.socket = websocket.create_connection(targets[0]['webSocketDebuggerUrl'], timeout=120,
                                                  suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.send('Runtime.enable')
        self.send('Log.enable')
        self.send('Page.enable')

    def send(self, method, params=None):
        self.next_id += 1
        my_id = self.next_id
        self.socket.send(json.dumps({'id': my_id, 'method': method, 'params': params or {}}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get('id') == my_id:
                if 'error' in message:
                    raise Failure(f'{method}: {message["error"].get("message")}')
                return message.get('result', {})
            if 'method' in message:
                self.events.append(message)

    def evaluate(self, expression, timeout=120):
        result = self.send('Runtime.evaluate', {'expression': expression, 'awaitPromise': True,
                                                'returnByValue': True, 'timeout': timeout * 1000})
        if 'exceptionDetails' in result:
            details = result['exceptionDetails']
            text = details.get('exception', {}).get('description') or details.get('text')
            raise Failure(f'in the page: {text}')
        return result['result'].get('value')

    def wait_for(self, expression, timeout=60, what=None):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.evaluate(expression):
                return
            time.sleep(0.05)
        raise Failure(f'timed out waiting for {what or expression}')

    def viewport(self, width, height, scale=1):
        self.send('Emulation.setDeviceMetricsOverride',
                  {'width': width, 'height': height, 'deviceScaleFactor': scale, 'mobile': False})

    def navigate(self, url):
        self.send('Page.navigate', {'url': url})

    def screenshot_rgb(self):
        """The page as RGB bytes, through ImageMagick's PNG decoder."""
        png = base64.b64decode(self.send('Page.captureScreenshot', {'format': 'png'})['data'])
        return subprocess.run(['convert', 'png:-', '-depth', '8', 'rgb:-'], input=png, capture_output=True,
                              check=True).stdout

    def errors(self):
        """Console errors and warnings, exceptions and error log entries so far."""
        found = []
        for e in self.events:
            method, params = e['method'], e.get('params', {})
            if method == 'Runtime.exceptionThrown':
                d = params['exceptionDetails']
                found.append(d.get('exception', {}).get('description') or d.get('text'))
            elif method == 'Runtime.consoleAPICalled' and params.get('type') in ('error', 'warning', 'assert'):
                found.append(' '.join(str(a.get('value', a.get('description'))) for a in params.get('args', [])))
            elif method == 'Log.entryAdded' and params['entry'].get('level') in ('error', 'warning'):
                found.append(params['entry'].get('text'))
        return found

    def console_text(self):
        lines = []
        for e in self.events:
            if e['method'] == 'Runtime.consoleAPICalled':
                lines.append(' '.join(str(a.get('value', a.get('description'))) for a in e['params'].get('args', [])))
        return lines

    def pump(self, seconds):
        """Reads events for a while (console output of a running program)."""
        self.socket.settimeout(seconds)
        try:
            while True:
                message = json.loads(self.socket.recv())
                if 'method' in message:
                    self.events.append(message)
        except websocket.WebSocketTimeoutException:
            pass
        finally:
            self.socket.settimeout(120)

    def close(self):
        try:
            self.socket.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
        shutil.rmtree(self.sockets, ignore_errors=True)
