#!/usr/bin/python3
"""The web page in headless Chromium against vorlith-render: the canvas's bytes,
files dropped on the page, F12's files, the address's fragment, damaged files,
the console. One case a run:  page_test.py CASE --page build/web --render
.../vorlith-render --tmp FOLDER [--no-isolation]"""
import argparse
import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import SOURCE, Browser, Failure, PageServer  # noqa: E402

SNAPSHOTS = os.path.join(SOURCE, 'tests', 'fuzz', 'corpus', 'snapshot_reader')


class Session:
    def __init__(self, args, isolation):
        self.args = args
        self.isolation = isolation
        self.server = PageServer(args.page, isolation)
        self.browser = Browser(args.tmp)

    def open(self, width, height, scale=1, fragment=''):
        self.browser.viewport(width, height, scale)
        # A query of its own each time: a new page, never a move within the last one.
        self.opened = getattr(self, 'opened', 0) + 1
        self.browser.navigate(f'{self.server.address}index.html?{self.opened}' + ('#' + fragment if fragment else ''))
        self.browser.wait_for('self.vorlithPage !== undefined && vorlithPage.ready !== null', 30, 'the page')
        self.browser.evaluate('vorlithPage.ready')
        isolated = self.browser.evaluate('vorlithPage.isolated')
        if isolated != self.isolation:
            raise Failure(f'the page says cross-origin isolated is {isolated}, served with isolation {self.isolation}')
        return self.frame()

    def frame(self):
        """Waits for a frame drawn after every earlier request; its state."""
        return self.browser.evaluate('vorlithPage.request("frame")')

    def apply(self, fragment, fresh=True):
        ok = self.browser.evaluate(f'vorlithPage.apply({repr(fragment)}, {"true" if fresh else "false"})')
        if not ok:
            raise Failure(f'the page refused {fragment}: {self.browser.evaluate("vorlithPage.message")}')
        return self.frame()

    def canvas(self):
        r = self.browser.evaluate('vorlithPage.frameRGB()')
        return r['width'], r['height'], base64.b64decode(r['rgb'])

    def bare(self):
        """The frame last drawn, without the explorer's overlay."""
        r = self.browser.evaluate('vorlithPage.bareRGB()')
        return base64.b64decode(r['rgb'])

    def view(self):
        return self.browser.evaluate('vorlithPage.state.view')

    # Input as a person gives it, in the page's CSS pixels.
    def mouse(self, kind, x, y, button='none', buttons=0):
        self.browser.send('Input.dispatchMouseEvent', {'type': kind, 'x': x, 'y': y, 'button': button,
                                                       'buttons': buttons, 'clickCount': 1})

    def drag(self, start, end, button):
        held = {'left': 1, 'right': 2}[button]
        self.mouse('mouseMoved', *start)
        self.mouse('mousePressed', *start, button, held)
        for t in (0.25, 0.5, 0.75, 1):
            self.mouse('mouseMoved', start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t,
                       button, held)
        self.mouse('mouseReleased', *end, button, 0)
        return self.frame()

    def wheel(self, x, y, delta_y):
        self.browser.send('Input.dispatchMouseEvent', {'type': 'mouseWheel', 'x': x, 'y': y, 'deltaX': 0,
                                                       'deltaY': delta_y})
        return self.frame()

    def key(self, key, code, virtual):
        down = {'type': 'keyDown', 'key': key, 'code': code, 'windowsVirtualKeyCode': virtual}
        if len(key) == 1:
            down['text'] = key
        self.browser.send('Input.dispatchKeyEvent', down)
        self.browser.send('Input.dispatchKeyEvent', {'type': 'keyUp', 'key': key, 'code': code,
                                                     'windowsVirtualKeyCode': virtual})
        return self.frame()

    def drop(self, name, data):
        """A file dropped on the page, as a person drags one from a file manager."""
        encoded = base64.b64encode(data).decode()
        self.browser.evaluate(f'''(async () => {{
          const before = vorlithPage.filesRead || 0;
          const bytes = Uint8Array.from(atob("{encoded}"), (c) => c.charCodeAt(0));
          const dt = new DataTransfer();
          dt.items.add(new File([bytes], {repr(name)}));
          document.dispatchEvent(new DragEvent('drop', {{ dataTransfer: dt, bubbles: true, cancelable: true }}));
          while ((vorlithPage.filesRead || 0) === before) await new Promise((r) => setTimeout(r, 10));
        }})()''')
        return self.frame()

    def message(self):
        return self.browser.evaluate('vorlithPage.message')

    def message_shown(self):
        return self.browser.evaluate('!document.getElementById("message").hidden')

    def fragment(self):
        return self.browser.evaluate('vorlithPage.state.fragment')

    def check_console(self):
        # Chromium's hint about repeated getImageData comes from the tests' own readbacks.
        errors = [e for e in self.browser.errors() if 'willReadFrequently' not in e]
        if errors:
            raise Failure('the console has errors or warnings: ' + ' | '.join(errors))

    def close(self):
        self.browser.close()
        self.server.stop()


def render(args, options, width, height):
    folder = tempfile.mkdtemp(prefix='render-', dir=args.tmp)
    out = os.path.join(folder, 'frame.rgb')
    try:
        subprocess.run([args.render, *options, '--size', f'{width}x{height}', '--rgb', out, '--quiet'], check=True)
        with open(out, 'rb') as f:
            return f.read()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def first_difference(a, b, width):
    for i in range(min(len(a), len(b))):
        if a[i] != b[i]:
            p = i // 3
            return f'pixel ({p % width}, {p // width}): {tuple(a[p * 3:p * 3 + 3])} against {tuple(b[p * 3:p * 3 + 3])}'
    return f'{len(a)} bytes against {len(b)}'


def expect_frame(session, options, what, screenshot=False):
    width, height, got = session.canvas()
    expected = render(session.args, options, width, height)
    if got != expected:
        raise Failure(f'{what}: the canvas ({width}x{height}) differs from vorlith-render {" ".join(options)}: '
                      + first_difference(got, expected, width))
    if screenshot:
        # What the page shows: the canvas fills the page at its physical pixels.
        shown = session.browser.screenshot_rgb()
        if shown != expected:
            raise Failure(f'{what}: the screenshot differs from the frame: ' + first_difference(shown, expected, width))


# Every model at several sizes (one at twice the pixel density) and values of
# c, with the limit, zoom, gradient and threads varied along.
SIZES = [(320, 240, 1), (257, 131, 1), (300, 200, 2)]
C_VALUES = ['0.1,0.15', '-0.523,0.3125', '0.38,-0.09']
ZOOMS = [40, 90, 0]
LIMITS = [32, 100, 255]
GRADIENTS = ['ember', 'ice', 'mono', 'neon']


def case_frames(args):
    s = Session(args, not args.no_isolation)
    try:
        s.open(*SIZES[0])
        most = s.browser.evaluate('vorlithPage.threads')
        threads = [1, 3, most] if s.isolation else [1]
        n = 0
        for width, height, scale in SIZES:
            s.open(width, height, scale)
            for model in range(8):
                c = C_VALUES[n % len(C_VALUES)]
                zoom, limit = ZOOMS[n % len(ZOOMS)], LIMITS[(n // 2) % len(LIMITS)]
                gradient = GRADIENTS[n % len(GRADIENTS)]
                t = threads[n % len(threads)]
                state = s.apply(f'model={model}&iterations={limit}&zoom={zoom}&c={c}&gradient={gradient}&threads={t}')
                if (state['width'], state['height']) != (width * scale, height * scale):
                    raise Failure(f'the canvas is {state["width"]}x{state["height"]}, the page '
                                  f'{width}x{height} at {scale}x')
                drawing = s.browser.evaluate('vorlithPage.state.threadsDrawing')
                if drawing != min(t, most):
                    raise Failure(f'threads={t}: the frame was drawn on {drawing} threads')
                options = ['--model', str(model), '--it', str(limit), '--zoom', str(zoom), '--c', c,
                           '--gradient', gradient]
                expect_frame(s, options, f'model {model} at {width * scale}x{height * scale}, c {c}, {t} threads',
                             screenshot=model == 0)
                n += 1
        # A resized page draws the same settings at its new size.
        s.browser.viewport(333, 222, 1)
        s.browser.wait_for('vorlithPage.state.width === 333 && vorlithPage.state.height === 222', 20, 'the resize')
        s.frame()
        expect_frame(s, options, 'after a resize to 333x222')
        s.check_console()
    finally:
        s.close()


def snapshot_files():
    return [f for f in sorted(os.listdir(SNAPSHOTS)) if f.startswith('model')]


def case_snapshot(args):
    """A .kwv written by the native snapshot writer, dropped on the page, shows
    its frame exactly; F12 then saves a pair that vorlith-render replays."""
    s = Session(args, not args.no_isolation)
    downloads = tempfile.mkdtemp(prefix='downloads-', dir=args.tmp)
    try:
        s.open(400, 250)
        s.browser.send('Page.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': downloads})
        for name in snapshot_files():
            path = os.path.join(SNAPSHOTS, name)
            with open(path, 'rb') as f:
                s.drop(name + '.kwv', f.read())
            if s.message() != '':
                raise Failure(f'{name}: the page says {s.message()}')
            expect_frame(s, ['--snapshot', path], f'the dropped {name}')
        # F12 of the frame shown: scrN.kwv and scrN.png, the same frame.
        s.apply('model=5&iterations=80&zoom=60&c=-0.2,0.31&gradient=sunset&view=-0.9,0.7,-0.55,0.4', True)
        width, height, shown = s.canvas()
        s.browser.send('Input.dispatchKeyEvent', {'type': 'keyDown', 'key': 'F12', 'code': 'F12',
                                                  'windowsVirtualKeyCode': 123})
        s.browser.send('Input.dispatchKeyEvent', {'type': 'keyUp', 'key': 'F12', 'code': 'F12',
                                                  'windowsVirtualKeyCode': 123})
        s.browser.wait_for('vorlithPage.saved === 1', 20, 'F12 to save')
        deadline = time.time() + 20
        while time.time() < deadline and sorted(os.listdir(downloads)) != ['scr0.kwv', 'scr0.png']:
            time.sleep(0.1)
        files = sorted(os.listdir(downloads))
        if files != ['scr0.kwv', 'scr0.png']:
            raise Failure(f'F12 downloaded {files}, not scr0.kwv and scr0.png')
        replayed = render(args, ['--snapshot', os.path.join(downloads, 'scr0.kwv')], width, height)
        if replayed != shown:
            raise Failure('vorlith-render --snapshot scr0.kwv differs from the frame shown: '
                          + first_difference(replayed, shown, width))
        picture = subprocess.run(['convert', os.path.join(downloads, 'scr0.png'), '-depth', '8', 'rgb:-'],
                                 capture_output=True, check=True).stdout
        if picture != shown:
            raise Failure('scr0.png is not the frame shown: ' + first_difference(picture, shown, width))
        s.check_console()
    finally:
        s.close()


def damaged_snapshot_cases():
    with open(os.path.join(SNAPSHOTS, 'model5-three-stops'), 'rb') as f:
        good = f.read()
    with open(os.path.join(SNAPSHOTS, 'power2-family9'), 'rb') as f:
        wrong_model = f.read()
    return [
        ('short.kwv', good[:100], 'is not a snapshot: too short'),
        ('magic.kwv', b'KWX\0' + good[4:], 'is not a snapshot: not a snapshot: the magic is not KWV'),
        ('model.kwv', wrong_model, 'is not a snapshot: no model has power 2 with family 9'),
        ('length.kwv', good + b'\0' * 8, 'disagrees with the file size'),
        ('colors.gradient', b'start #000000\nend #ffffff\n0.5 #12345\n', 'colors.gradient: line 3: bad color'),
        ('order.gradient', b'start #000000\nend #ffffff\n0.5 #123456\n0.25 #123456\n', 'order.gradient: line 4'),
        ('short.rec', bytes(2059), 'short.rec: '),
    ]


def case_damaged(args):
    """A damaged file gives one message on the page and changes nothing: the
    state, the address and the canvas stay as they were."""
    s = Session(args, not args.no_isolation)
    try:
        s.open(320, 200)
        s.apply('model=4&iterations=60&c=0.3,-0.2&gradient=forest', True)
        _, _, before = s.canvas()
        fragment = s.fragment()
        for name, data, expected in damaged_snapshot_cases():
            s.drop(name, data)
            message = s.message()
            if expected not in message or '\n' in message or not message.startswith(name):
                raise Failure(f'{name}: the page says "{message}", not one line naming the file with "{expected}"')
            if not s.message_shown():
                raise Failure(f'{name}: the message is not shown')
            if s.fragment() != fragment:
                raise Failure(f'{name} changed the state: {s.fragment()}')
            if s.browser.evaluate('location.hash.slice(1)') != fragment:
                raise Failure(f'{name} changed the address')
            if s.canvas()[2] != before:
                raise Failure(f'{name} changed the picture')
        # A good file after them is taken, and the message goes.
        with open(os.path.join(SNAPSHOTS, 'model3-no-stops'), 'rb') as f:
            s.drop('good.kwv', f.read())
        if s.message() != '':
            raise Failure(f'a good snapshot after damaged ones: the page still says {s.message()}')
        # A bad address is refused as a whole, with a message.
        ok = s.browser.evaluate('vorlithPage.apply("model=9&zoom=20", false)')
        if ok or 'model' not in s.message():
            raise Failure(f'model=9 was not refused with a message: {s.message()}')
        s.check_console()
    finally:
        s.close()


def case_address(args):
    """The fragment round-trips: the page writes back what it was given (in its
    canonical form), and the same address in a new page gives the same frame."""
    s = Session(args, not args.no_isolation)
    try:
        gradient = 'start #000010\nend #fff0a0\ninterpolation sinusoidal\n0.25 #3010a0\n0.5 #e02060\n'
        quoted = ''.join(c if c.isalnum() or c in '-._~,' else '%%%02X' % ord(c) for c in gradient)
        fragments = [
            'model=6&iterations=77&zoom=120&re-speed=5&im-speed=999&re-amplitude=0&im-amplitude=100&c=0.125,-0.5'
            '&seed=12345&view=zoom&gradient=ocean&threads=2',
            f'model=1&iterations=200&zoom=40&re-speed=50&im-speed=70&re-amplitude=20&im-amplitude=20&c=-0.3,0.41'
            f'&seed=7&view=-0.1,0.35,-0.2,0.15&gradient={quoted}&threads=0',
            'model=3&iterations=32&zoom=40&re-speed=50&im-speed=70&re-amplitude=20&im-amplitude=20&c=path'
            '&seed=4000000000&view=zoom&gradient=mono&threads=1',
        ]
        for fragment in fragments:
            s.open(300, 180, 1, fragment)
            if s.fragment() != fragment:
                raise Failure(f'the page turned #{fragment} into #{s.fragment()}')
            if s.browser.evaluate('location.hash.slice(1)') != fragment:
                raise Failure(f'the address of #{fragment} became {s.browser.evaluate("location.hash")}')
            if 'c=path' in fragment:
                continue
            _, _, first = s.canvas()
            s.open(300, 180, 1, s.fragment())
            if s.canvas()[2] != first:
                raise Failure(f'#{fragment} in a new page shows another frame')
        # A fixed c and a view rectangle are the frame vorlith-render draws of a
        # snapshot with them; the short form of the example in the README.
        s.open(320, 240, 1, 'model=3&iterations=64&zoom=40&c=0.1,0.15&gradient=ember')
        expect_frame(s, ['--model', '3', '--it', '64', '--zoom', '40', '--c', '0.1,0.15', '--gradient', 'ember'],
                     'the README\'s address')
        # The last settings come back in a page without a fragment.
        s.apply('model=2&iterations=50&c=0.2,0.2&gradient=neon', True)
        kept = s.fragment()
        s.open(320, 240)
        if not s.fragment().startswith(kept.split('&seed=')[0]):
            raise Failure(f'a page without a fragment shows #{s.fragment()}, not the last settings #{kept}')
        s.check_console()
    finally:
        s.close()


def case_screenshot(args):
    """The README's picture of the page, from the page in the browser."""
    s = Session(args, True)
    try:
        s.open(960, 540, 1, 'model=3&iterations=64&zoom=40&c=0.1,0.15&gradient=ember')
        s.browser.evaluate('document.dispatchEvent(new KeyboardEvent("keydown", { key: "Shift" }))')
        s.browser.send('Input.dispatchMouseEvent', {'type': 'mouseMoved', 'x': 500, 'y': 300})
        s.browser.send('Input.dispatchMouseEvent', {'type': 'mouseMoved', 'x': 510, 'y': 305})
        s.browser.wait_for('!document.getElementById("overlay").classList.contains("hidden")', 10, 'the panel')
        time.sleep(0.3)
        png = base64.b64decode(s.browser.send('Page.captureScreenshot', {'format': 'png'})['data'])
        with open(args.out, 'wb') as f:
            f.write(png)
        s.check_console()
    finally:
        s.close()


def case_program(args):
    """A test program built for the browser (GoogleTest), run in a page of its own."""
    s = Session(args, True)
    try:
        s.browser.navigate(s.server.address + args.program)
        s.browser.wait_for('self.testExit !== undefined', 600, 'the program to end')
        code = s.browser.evaluate('self.testExit')
        s.browser.pump(0.2)
        print('\n'.join(s.browser.evaluate('self.testOutput')))
        if code != 0:
            raise Failure(f'{args.program} exited with {code}')
    finally:
        s.close()


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def plane_point(view, width, height, column, row):
    """The point the engine counts at a pixel of the canvas: column k at
    xMin + k dx, row r (from the top) at yMin + r dy, with f32 spacings."""
    dx = f32((view[1] - view[0]) / width)
    dy = f32((view[3] - view[2]) / height)
    return view[0] + column * dx, view[2] + row * dy, dx, dy


class Saves:
    """F12's pairs, downloaded into a folder of the test's."""

    def __init__(self, session):
        self.session = session
        self.folder = tempfile.mkdtemp(prefix='downloads-', dir=session.args.tmp)
        session.browser.send('Page.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': self.folder})
        self.count = 0

    def save(self):
        s = self.session
        n = self.count
        s.key('F12', 'F12', 123)
        self.count += 1
        s.browser.wait_for(f'vorlithPage.saved === {self.count}', 20, 'F12 to save')
        names = [f'scr{n}.kwv', f'scr{n}.png']
        deadline = time.time() + 20
        while time.time() < deadline and not all(os.path.exists(os.path.join(self.folder, f)) for f in names):
            time.sleep(0.1)
        time.sleep(0.2)  # a download is renamed into place once complete
        return [os.path.join(self.folder, f) for f in names]


def expect_replayed(session, saves, what, overlay_shown=False):
    """F12 of the explored frame: vorlith-render --snapshot of its .kwv is the
    frame, its .png the frame's own picture (never the overlay), and the canvas
    the frame where nothing is drawn over it."""
    record, png = saves.save()
    width, height, shown = session.canvas()
    frame = session.bare()
    replayed = render(session.args, ['--snapshot', record], width, height)
    if replayed != frame:
        raise Failure(f'{what}: vorlith-render --snapshot differs from the frame: '
                      + first_difference(replayed, frame, width))
    picture = subprocess.run(['convert', png, '-depth', '8', 'rgb:-'], capture_output=True, check=True).stdout
    if picture != frame:
        raise Failure(f'{what}: the saved picture is not the frame: ' + first_difference(picture, frame, width))
    if overlay_shown and shown == frame:
        raise Failure(f'{what}: nothing is drawn over the frame')
    if not overlay_shown and shown != frame:
        raise Failure(f'{what}: the canvas is not the frame: ' + first_difference(shown, frame, width))
    return record


def case_explorer(args):
    """The explorer's wheel, box, pan and map in the page: each view is what
    the input asked for, and F12's .kwv replays in vorlith-render byte for byte;
    the address then reproduces the frame."""
    s = Session(args, not args.no_isolation)
    # One thread at twice the pixel density: the pointer's CSS pixels become canvas pixels.
    scale = 1 if s.isolation else 2
    try:
        s.open(640, 400, scale, 'model=2&iterations=96&zoom=40&c=-0.4,0.55&gradient=ember')
        width, height = 640 * scale, 400 * scale
        saves = Saves(s)
        # The wheel zooms in at the pointer: the point under it stays.
        before = s.view()
        column, row = 470 * scale, 110 * scale
        s.wheel(470, 110, -100)
        after = s.view()
        x0, y0, _, _ = plane_point(before, width, height, column, row)
        x1, y1, dx, dy = plane_point(after, width, height, column, row)
        ratio = (before[1] - before[0]) / (after[1] - after[0])
        if abs(ratio - 2 ** (1 / 3)) > 1e-3 or abs(x1 - x0) > dx or abs(y1 - y0) > dy:
            raise Failure(f'the wheel at ({column}, {row}) went from {before} to {after}')
        expect_replayed(s, saves, 'after the wheel')
        # A right drag zooms into the box: its middle becomes the canvas's.
        before = s.view()
        c0, r0, c1, r1 = 330 * scale, 40 * scale, 570 * scale, 190 * scale
        s.drag((330, 40), (570, 190), 'right')
        after = s.view()
        bx, by, _, _ = plane_point(before, width, height, (c0 + c1 + 1) / 2, (r0 + r1 + 1) / 2)
        cx, cy, dx, dy = plane_point(after, width, height, width / 2, height / 2)
        across = (after[1] - after[0]) / ((before[1] - before[0]) * (c1 - c0 + 1) / width)
        if abs(cx - bx) > dx or abs(cy - by) > dy or not 0.999 < across < 1.6:
            raise Failure(f'the box ({c0}, {r0})-({c1}, {r1}) went from {before} to {after}')
        expect_replayed(s, saves, 'after the box')
        # A left drag pans by whole groups of pixels (4 columns, 2 rows), exactly.
        before = s.view()
        s.drag((400, 150), (400 + 37 / scale, 150 - 22 / scale), 'left')
        after = s.view()
        _, _, dx, dy = plane_point(before, width, height, 0, 0)
        columns, rows = 36, -22  # 37 and -22 pixels, to whole groups
        expected = [before[0] - columns * dx, before[1] - columns * dx, before[2] - rows * dy, before[3] - rows * dy]
        if any(abs(a - b) > 1e-9 * (before[1] - before[0]) for a, b in zip(after, expected)):
            raise Failure(f'the pan went from {before} to {after}, not {expected}')
        expect_replayed(s, saves, 'after the pan')
        # The map of c in the corner; a click on it fixes c there.
        c_before = s.fragment().split('&c=')[1].split('&')[0]
        s.key('c', 'KeyC', 67)
        side = min(width, height) // 3
        mx, my = width - side - 8, height - side - 8
        s.mouse('mouseMoved', (mx + side * 0.3) / scale, (my + side * 0.6) / scale)
        s.mouse('mousePressed', (mx + side * 0.3) / scale, (my + side * 0.6) / scale, 'left', 1)
        s.mouse('mouseReleased', (mx + side * 0.3) / scale, (my + side * 0.6) / scale, 'left', 0)
        s.frame()
        c_after = s.fragment().split('&c=')[1].split('&')[0]
        if c_after == c_before or c_after == 'path':
            raise Failure(f'a click on the map left c at {c_after}')
        expect_replayed(s, saves, 'with the map shown', overlay_shown=True)
        # C twice more: full size, then no map.
        s.key('c', 'KeyC', 67)
        s.key('c', 'KeyC', 67)
        record = expect_replayed(s, saves, 'after the map')
        # The address holds the view and c: a new page shows the same frame.
        fragment = s.fragment()
        frame = s.bare()
        if 'view=zoom' in fragment:
            raise Failure(f'the explored view is not in the address: {fragment}')
        s.open(640, 400, scale, fragment)
        if s.fragment() != fragment or s.bare() != frame:
            raise Failure(f'#{fragment} in a new page shows another frame')
        expect_frame(s, ['--snapshot', record], 'the explored address in a new page')
        s.check_console()
    finally:
        s.close()


def case_explorer_screenshot(args):
    """The README's picture of the explorer: the map of c in the corner with
    the path and c's mark, and the numbers."""
    s = Session(args, True)
    try:
        s.open(1280, 720, 1, 'model=3&iterations=64&zoom=40&c=path&seed=2000&gradient=ember')
        s.wheel(800, 330, -100)
        s.key('c', 'KeyC', 67)
        s.key('i', 'KeyI', 73)
        time.sleep(1.2)  # the numbers count frames over half a second
        s.frame()
        png = base64.b64decode(s.browser.send('Page.captureScreenshot', {'format': 'png'})['data'])
        with open(args.out, 'wb') as f:
            f.write(png)
        # Beside it, the settings window with its Colors editor over the picture.
        SettingsWindow(s)
        png = base64.b64decode(s.browser.send('Page.captureScreenshot', {'format': 'png'})['data'])
        with open(os.path.splitext(args.out)[0] + '-settings.png', 'wb') as f:
            f.write(png)
        s.check_console()
    finally:
        s.close()


class SettingsWindow:
    """The page's settings window, driven through its canvas with the pointer and keys."""

    def __init__(self, session):
        self.s = session
        session.browser.evaluate('vorlithPage.openSettings()')
        session.browser.wait_for('!document.getElementById("settings").hidden', 10, 'the settings window')
        self.box = session.browser.evaluate('(() => { const c = document.getElementById("settings-canvas"); '
                                            'const r = c.getBoundingClientRect(); '
                                            'return [r.left, r.top, r.width / c.width]; })()')
        self.scale = session.browser.evaluate('Math.max(1, Math.round(devicePixelRatio))')
        self.editor = self.where(0)
        self.last = None

    def where(self, what):
        return self.s.browser.evaluate(f'vorlithPage.request("ui-where", {{ what: {what} }})')['rect']

    def css(self, x, y):
        """A canvas pixel's middle in the page's CSS pixels."""
        return self.box[0] + (x + 0.5) * self.box[2], self.box[1] + (y + 0.5) * self.box[2]

    def at(self, ex, ey):
        """The editor's own point (ex, ey): a canvas pixel of that logical pixel."""
        return self.css(self.editor[0] + ex * self.scale + self.scale // 2,
                        self.editor[1] + ey * self.scale + self.scale // 2)

    def settle(self):
        self.where(0)

    def click(self, rect):
        x, y = self.css(rect[0] + rect[2] // 2, rect[1] + rect[3] // 2)
        self.s.mouse('mouseMoved', x, y)
        self.s.mouse('mousePressed', x, y, 'left', 1)
        self.s.mouse('mouseReleased', x, y, 'left', 0)
        self.settle()

    def key(self, key, code, virtual=0):
        down = {'type': 'keyDown', 'key': key, 'code': code, 'windowsVirtualKeyCode': virtual}
        if len(key) == 1:
            down['text'] = key
        self.s.browser.send('Input.dispatchKeyEvent', down)
        self.s.browser.send('Input.dispatchKeyEvent', {'type': 'keyUp', 'key': key, 'code': code,
                                                       'windowsVirtualKeyCode': virtual})

    def answer(self, color):
        """The open chooser answered: a color typed as rrggbb and OK, or Cancel."""
        if self.where(2) == [0, 0, 0, 0]:
            raise Failure('no color chooser opened')
        if color == 'cancel':
            self.click(self.where(3))
        else:
            self.click(self.where(1))
            self.key('End', 'End', 35)
            for _ in range(8):
                self.key('Backspace', 'Backspace', 8)
            for c in color:
                self.key(c, ('Key' + c.upper()) if c.isalpha() else ('Digit' + c))
            self.click(self.where(2))
        if self.where(2) != [0, 0, 0, 0]:
            raise Failure(f'the chooser stayed open after {color}')

    def run(self, step):
        """One step in editor_script's form."""
        p = step.split(':')
        if p[0] in ('press', 'double'):
            x, y = self.at(int(p[1]), int(p[2]))
            self.s.mouse('mouseMoved', x, y)
            self.s.mouse('mousePressed', x, y, 'left', 1)
            if p[0] == 'double':
                self.s.mouse('mouseReleased', x, y, 'left', 0)
                self.s.mouse('mousePressed', x, y, 'left', 1)
            self.settle()
            if len(p) == 4:
                # The button goes up over the chooser, which is then answered.
                self.s.mouse('mouseReleased', x, y, 'left', 0)
                self.answer(p[3])
            elif p[0] == 'double':
                self.s.mouse('mouseReleased', x, y, 'left', 0)
            self.last = (x, y)
        elif p[0] == 'release':
            self.s.mouse('mouseReleased', *self.last, 'left', 0)
        elif p[0] in ('move', 'up'):
            x, y = self.at(int(p[1]), 90)
            held = p[0] == 'move'
            self.s.mouse('mouseMoved', x, y, 'left' if held else 'none', 1 if held else 0)
            self.last = (x, y)
        self.settle()


EDITOR_START = 'start #000000\nend #ffffff\n0.2 #ff0000\n0.4 #00ff00\n0.6 #0000ff\n'
# Scripts like the editor's action cases (tests/editor/editor_action_cases.h), in editor_script's form.
EDITOR_SCRIPTS = [
    ('a stop at x = 38 gives 0.066, before the others', ['press:38:40:ff8000', 'release']),
    ('a drag past both neighbours and beyond the ends',
     ['press:102:90', 'move:300', 'move:600', 'move:0', 'move:255', 'release', 'move:400']),
    ('a double-click recolors the marker', ['double:202:88:808080']),
    ('a cancelled chooser adds nothing, then a stop near the end',
     ['press:200:40:cancel', 'release', 'press:503:60:123456', 'release']),
]


def case_editor(args):
    """The settings window's Colors editor in the page: the record its actions
    leave is the editor model's for the same actions (editor_script), and Save
    makes it the page's gradient."""
    s = Session(args, not args.no_isolation)
    try:
        quoted = ''.join(c if c.isalnum() or c in '-._~,' else '%%%02X' % ord(c) for c in EDITOR_START)
        for name, steps in EDITOR_SCRIPTS:
            s.open(1000, 640, 1 if s.isolation else 2, f'model=1&iterations=60&c=0.2,0.1&gradient={quoted}')
            expected = subprocess.run([args.editor_script, EDITOR_START, *steps], capture_output=True, text=True,
                                      check=True).stdout.strip()
            w = SettingsWindow(s)
            for step in steps:
                w.run(step)
            closed = s.browser.evaluate('vorlithPage.settingsClosed || 0')
            w.click(w.where(4))
            s.browser.wait_for(f'(vorlithPage.settingsClosed || 0) > {closed}', 10, 'Save to close the window')
            s.frame()
            got = s.browser.evaluate('vorlithPage.request("gradient", { record: true })'
                                     '.then((r) => Array.from(r.bytes, (b) => b.toString(16).padStart(2, "0")).join(""))')
            if got != expected:
                first = next(i for i in range(len(got)) if got[i] != expected[i]) // 2
                raise Failure(f"{name}: the page's record differs from the model's from byte {first}: "
                              f'{got[first * 2:first * 2 + 16]} against {expected[first * 2:first * 2 + 16]}')
        s.check_console()
    finally:
        s.close()


def case_gradient_text(args):
    """A gradient with small and odd positions, dropped on the page as a
    record, is written as text exactly as the native vorlith-render
    --write-gradient writes it."""
    s = Session(args, not args.no_isolation)
    folder = tempfile.mkdtemp(prefix='gradient-', dir=args.tmp)
    try:
        s.open(320, 200)
        positions = sorted({f32(p) for p in [0.0, 1.4e-45, 1e-7, 1.5e-5, 3.0517578125e-05, 1e-4, 0.0001234,
                                            2 ** -12, 0.000244140625 + 2 ** -36, 0.001, 0.066, 0.1, 1 / 3,
                                            0.5, 0.998, 0.99999994]})
        stops = [(0x102030 + 0x010203 * i, p) for i, p in enumerate(positions)]
        record = struct.pack('<HHII', len(stops), 1, 0x000010, 0xfff0a0)
        record += b''.join(struct.pack('<If', c, p) for c, p in stops)
        record += bytes(2060 - len(record))
        path = os.path.join(folder, 'odd.rec')
        with open(path, 'wb') as f:
            f.write(record)
        s.drop('odd.rec', record)
        if s.message() != '':
            raise Failure(f'the record was refused: {s.message()}')
        got = s.browser.evaluate('vorlithPage.request("gradient", { record: false }).then((r) => r.text || r.error)')
        expected = subprocess.run([args.render, '--gradient', path, '--write-gradient', '-'], capture_output=True,
                                  text=True, check=True).stdout
        if got != expected:
            lines = [(a, b) for a, b in zip(got.split('\n'), expected.split('\n')) if a != b]
            raise Failure(f'the page writes the gradient otherwise than vorlith-render: {lines[:3]}')
        s.check_console()
    finally:
        s.close()


def case_saver(args):
    """The saver: F goes full screen with the screen kept awake and the picture
    alone (no map or text over it); any key or button ends it. Then offline
    use: the page loads again from its service worker with the server stopped."""
    s = Session(args, not args.no_isolation)
    try:
        s.open(640, 400, 1, 'model=4&iterations=70&c=0.3,-0.2&gradient=forest')
        origin = s.server.address.rstrip('/')
        s.browser.send('Browser.grantPermissions', {'origin': origin, 'permissions': ['wakeLockScreen']})
        s.key('c', 'KeyC', 67)
        if s.canvas()[2] == s.bare():
            raise Failure('the map is not shown')
        for end in ('key', 'button'):
            s.key('f', 'KeyF', 70)
            s.browser.wait_for('document.fullscreenElement !== null', 10, 'full screen')
            s.browser.wait_for('vorlithPage.wakeLock === true', 10, 'the wake lock')
            s.frame()
            if s.canvas()[2] != s.bare():
                raise Failure('full screen shows more than the picture')
            if end == 'key':
                s.key('x', 'KeyX', 88)
            else:
                s.mouse('mousePressed', 100, 100, 'left', 1)
                s.mouse('mouseReleased', 100, 100, 'left', 0)
            s.browser.wait_for('document.fullscreenElement === null', 10, f'a {end} to end full screen')
            s.browser.wait_for('vorlithPage.wakeLock === false', 10, 'the wake lock to go')
        s.frame()
        if s.canvas()[2] == s.bare():
            raise Failure('the map is gone after full screen')
        s.check_console()
        # Offline: once the service worker controls the page, a stopped server changes nothing.
        s.browser.wait_for('navigator.serviceWorker.controller !== null', 20, 'the service worker')
        fragment = s.fragment()
        frame = s.bare()
        s.server.stop()
        s.browser.navigate(f'{s.server.address}index.html?offline#{fragment}')
        s.browser.wait_for('self.vorlithPage !== undefined && vorlithPage.ready !== null', 30, 'the page offline')
        s.browser.evaluate('vorlithPage.ready')
        s.frame()
        if s.bare() != frame:
            raise Failure('the page offline shows another frame')
        if s.browser.evaluate('vorlithPage.isolated') != s.isolation:
            raise Failure('the page offline lost its cross-origin isolation')
    finally:
        s.close()


CASES = {'saver': case_saver, 'explorer': case_explorer, 'editor': case_editor, 'gradient_text': case_gradient_text, 'explorer_screenshot': case_explorer_screenshot, 'frames': case_frames, 'snapshot': case_snapshot, 'damaged': case_damaged, 'address': case_address,
         'screenshot': case_screenshot, 'program': case_program}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('case', choices=sorted(CASES))
    parser.add_argument('--page', required=True)
    parser.add_argument('--render', default=None)
    parser.add_argument('--tmp', required=True)
    parser.add_argument('--no-isolation', action='store_true')
    parser.add_argument('--program', default=None)
    parser.add_argument('--out', default=None)
    parser.add_argument('--editor-script', default=None)
    args = parser.parse_args()
    os.makedirs(args.tmp, exist_ok=True)
    try:
        CASES[args.case](args)
    except Failure as e:
        print(f'page_test {args.case}: {e}', file=sys.stderr)
        return 1
    print(f'page_test {args.case}: passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
