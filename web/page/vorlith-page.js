// The page: hands its canvas to the engine's worker (vorlith-engine.js), sizes
// it at the display's physical pixels, and turns the page's input, files,
// address and storage into the worker's requests. Nothing here waits for a frame.
'use strict';

(() => {
  const isolated = self.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function';
  // One render thread per processor, the engine worker's own counted (at most 16 in all).
  const threads = isolated ? Math.max(1, Math.min(navigator.hardwareConcurrency || 1, 16)) : 1;
  const storageKey = 'vorlith.settings';
  const counterKey = 'vorlith.snapshotCounter';
  const idleMs = 4000;

  // RunEventKind and RunKey of core/saver_run.h.
  const Kind = { Key: 0, ButtonPress: 1, ButtonRelease: 2, Motion: 3, Wheel: 4 };
  const Keys = { Escape: 1, q: 2, Q: 2, F12: 3, ' ': 4, ArrowLeft: 5, ArrowRight: 6, ArrowUp: 7, ArrowDown: 8,
    PageUp: 9, PageDown: 10, Home: 11, Backspace: 12, '+': 13, '-': 14, m: 15, M: 15, c: 16, C: 16, g: 17, G: 17,
    h: 18, H: 18, i: 19, I: 19, Tab: 20, '=': 13 };
  // Keys the page keeps from the browser (scrolling, going back) for the explorer.
  const explorerKeys = new Set([' ', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'PageUp', 'PageDown', 'Home',
    'Backspace', 'Tab']);
  // UiKey of ui/ui_input.h, and the UiModifier bits.
  const UiKeys = { Tab: 1, Enter: 2, Escape: 3, ArrowLeft: 4, ArrowRight: 5, ArrowUp: 6, ArrowDown: 7, Home: 8,
    End: 9, PageUp: 10, PageDown: 11, Backspace: 12, Delete: 13, ' ': 14 };
  const Answer = { None: 0, End: 1, Snapshot: 2 };

  const canvas = document.getElementById('picture');
  const overlay = document.getElementById('overlay');
  const panel = document.getElementById('panel');
  const status = document.getElementById('status');
  const messageBox = document.getElementById('message');
  const fileInput = document.getElementById('file-input');
  const settingsBox = document.getElementById('settings');
  const settingsCanvas = document.getElementById('settings-canvas');

  // What the tests and the curious read: the last state the engine reported.
  const page = { ready: null, isolated, threads, message: '', state: null, saved: 0 };
  self.vorlithPage = page;

  const engine = new Worker('vorlith-engine.js');
  let nextId = 0;
  const waiting = new Map();
  function request(op, fields = {}, transfer = []) {
    const id = ++nextId;
    return new Promise((resolve, reject) => {
      waiting.set(id, { resolve, reject });
      engine.postMessage({ op, id, ...fields }, transfer);
    });
  }
  engine.onmessage = (e) => {
    const m = e.data;
    if (m.op === 'state') { stateChanged(m); return; }
    if (m.op !== 'reply') return;
    const w = waiting.get(m.id);
    if (w === undefined) return;  // a message sent without waiting for its answer
    waiting.delete(m.id);
    if (m.failure !== undefined) w.reject(new Error(m.failure)); else w.resolve(m.reply);
  };
  engine.onerror = (e) => showMessage('The engine stopped: ' + e.message);

  function showMessage(text) {
    page.message = text;
    messageBox.textContent = text;
    messageBox.hidden = text === '';
    clearTimeout(showMessage.timer);
    if (text !== '') showMessage.timer = setTimeout(() => { messageBox.hidden = true; }, 8000);
  }

  function stateChanged(s) {
    const previous = page.state;
    page.state = s;
    if (s.fragment !== null && (previous === null || previous.fragment !== s.fragment)) {
      history.replaceState(null, '', '#' + s.fragment);
      try { localStorage.setItem(storageKey, s.fragment); } catch (e) { /* storage may be off */ }
    }
    if (!overlay.classList.contains('hidden')) fillPanel();
  }

  function fillPanel() {
    const s = page.state;
    if (s === null || s.fragment === null) return;
    const params = new URLSearchParams(s.fragment.replace(/\+/g, '%2B'));
    for (const name of ['model', 'iterations', 'zoom', 're-speed', 'im-speed', 're-amplitude', 'im-amplitude']) {
      const field = panel.elements[name];
      if (document.activeElement !== field) field.value = params.get(name);
    }
    panel.elements.gradient.value = s.gradient === null ? '' : s.gradient;
    status.textContent = (isolated
      ? `${s.threadsMost} threads (Web Workers with shared memory), ${s.threadsDrawing} drawing now`
      : 'One thread: the page is not cross-origin isolated (its server sends no COOP/COEP headers), so it has no shared memory')
      + `. ${s.width}x${s.height} pixels.` + (s.fixedC ? ` c = ${s.re.toPrecision(7)}, ${s.im.toPrecision(7)}.` : '');
  }

  async function apply(fragment, fresh) {
    const { error } = await request('apply', { fragment, fresh });
    if (error !== null) showMessage('This page cannot use the setting: ' + error);
    return error === null;
  }

  // The canvas at the display's physical pixels.
  let deviceSize = null;
  let shownSize = [0, 0];
  function canvasSize() {
    const dpr = self.devicePixelRatio || 1;
    const rounded = [Math.round(canvas.clientWidth * dpr), Math.round(canvas.clientHeight * dpr)];
    // The device pixel box is exact where the ratio is fractional; an emulated
    // ratio (DevTools) leaves it at the real one, which the product then shows.
    const near = deviceSize && Math.abs(deviceSize[0] - rounded[0]) <= 1 && Math.abs(deviceSize[1] - rounded[1]) <= 1;
    return near ? deviceSize : rounded;
  }
  function reshape() {
    const [w, h] = canvasSize();
    if (w === shownSize[0] && h === shownSize[1]) return;
    shownSize = [w, h];
    engine.postMessage({ op: 'size', width: w, height: h });
  }

  // Files: F12's pair, the gradient in both forms.
  function download(name, blob) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  let fallbackCounter = 0;
  async function saveFrame() {
    const r = await request('snapshot');
    if (r.error) { showMessage('Nothing to save yet: ' + r.error); return; }
    let n;
    try {
      n = Number(localStorage.getItem(counterKey) || 0);
      localStorage.setItem(counterKey, String(n + 1));
    } catch (e) { n = fallbackCounter++; }
    download(`scr${n}.kwv`, new Blob([r.record], { type: 'application/octet-stream' }));
    download(`scr${n}.png`, r.png);
    page.saved++;
  }

  async function saveGradient(asRecord) {
    const r = await request('gradient', { record: asRecord });
    if (r.error) { showMessage(r.error); return; }
    if (asRecord) download('vorlith.rec', new Blob([r.bytes], { type: 'application/octet-stream' }));
    else download('vorlith.gradient', new Blob([r.text], { type: 'text/plain' }));
  }

  // A snapshot (magic "KWV\0", or a .kwv name) shows its frame; anything else is read as a gradient.
  async function openFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const magic = bytes.length >= 4 && bytes[0] === 75 && bytes[1] === 87 && bytes[2] === 86 && bytes[3] === 0;
    const snapshot = magic || /\.kwv$/i.test(file.name);
    const { error } = await request('file', { snapshot, bytes }, [bytes.buffer]);
    if (error === null) showMessage('');
    else showMessage(snapshot ? `${file.name} is not a snapshot: ${error}` : `${file.name}: ${error}`);
    page.filesRead = (page.filesRead || 0) + 1;
  }

  // Full screen is the saver: the screen kept awake while it shows, any key or button ends it.
  let wakeLock = null;
  async function enterFullscreen() {
    try { await document.documentElement.requestFullscreen(); } catch (e) { return; }
    overlay.classList.add('hidden');
    try { if (navigator.wakeLock) wakeLock = await navigator.wakeLock.request('screen'); } catch (e) { wakeLock = null; }
    page.wakeLock = wakeLock !== null;
  }
  function inFullscreen() { return document.fullscreenElement != null; }
  document.addEventListener('fullscreenchange', () => {
    engine.postMessage({ op: 'saver', hidden: inFullscreen() });
    if (!inFullscreen() && wakeLock) { wakeLock.release().catch(() => {}); wakeLock = null; }
    page.wakeLock = wakeLock !== null;
  });
  document.addEventListener('visibilitychange', async () => {
    // The browser lets a wake lock go while the page is hidden; it comes back with the page.
    if (document.visibilityState === 'visible' && inFullscreen() && navigator.wakeLock && !wakeLock) {
      try { wakeLock = await navigator.wakeLock.request('screen'); } catch (e) { wakeLock = null; }
    }
  });

  // The panel and help appear on input and hide after a few idle seconds.
  let idleTimer = 0;
  function woken() {
    if (inFullscreen()) return;
    overlay.classList.remove('hidden');
    document.body.classList.remove('idle');
    fillPanel();
    clearTimeout(idleTimer);
    idleTimer = setTimeout(function idle() {
      if (overlay.matches(':hover') || overlay.contains(document.activeElement)) { idleTimer = setTimeout(idle, idleMs); return; }
      overlay.classList.add('hidden');
      document.body.classList.add('idle');
    }, idleMs);
  }

  function canvasPoint(e) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * shownSize[0] / r.width),
      Math.floor((e.clientY - r.top) * shownSize[1] / r.height)];
  }

  // Input the run (and the explorer on it) takes.
  async function toRun(kind, key, button, x, y, wheel) {
    const { answer } = await request('event', { kind, key, button, x, y, wheel });
    if (answer === Answer.Snapshot) saveFrame();
  }

  // The settings window of ui/ over the picture: its canvas shows what the
  // engine's worker draws, and gets the pointer and keys while it is open.
  let settingsOpen = false;
  let settingsScale = 1;
  function settingsRoom() { return [Math.max(innerWidth - 16, 1), Math.max(innerHeight - 16, 1)]; }
  function settingsShown(r) {
    if (r.width !== undefined) {
      settingsCanvas.width = r.width;
      settingsCanvas.height = r.height;
      settingsCanvas.style.width = r.width / r.scale + 'px';
      settingsCanvas.style.height = r.height / r.scale + 'px';
    }
    if (r.pixels) {
      const c = settingsCanvas.getContext('2d', { alpha: false });
      c.putImageData(new ImageData(new Uint8ClampedArray(r.pixels.buffer), settingsCanvas.width, settingsCanvas.height), 0, 0);
    }
    if (r.download) download(r.download.name, new Blob([r.download.bytes], { type: 'text/plain' }));
    if (r.closed) {
      settingsOpen = false;
      settingsBox.hidden = true;
      page.settingsClosed = (page.settingsClosed || 0) + 1;
    }
  }
  async function openSettings() {
    if (settingsOpen) return;
    settingsOpen = true;
    settingsScale = Math.max(1, Math.round(self.devicePixelRatio || 1));
    settingsBox.hidden = false;
    settingsShown(await request('ui-open', { scale: settingsScale, room: settingsRoom() }));
    settingsCanvas.focus();
  }
  function settingsPoint(e) {
    const r = settingsCanvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * settingsCanvas.width / r.width),
      Math.floor((e.clientY - r.top) * settingsCanvas.height / r.height)];
  }
  // The buttons held, as ui/'s bits (left 1, middle 2, right 4; the DOM's right 2, middle 4).
  function heldButtons(e) { return (e.buttons & 1) | (e.buttons & 2 ? 4 : 0) | (e.buttons & 4 ? 2 : 0); }
  async function toSettings(op, fields) {
    if (!settingsOpen) return;
    settingsShown(await request(op, fields));
  }
  function settingsKey(e) {
    e.preventDefault();
    const modifiers = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
    toSettings('ui-key', { key: UiKeys[e.key] || 0, modifiers, text: e.key.length === 1 ? e.key : '' });
  }

  // Input the explorer on the run takes.
  async function toRun(kind, key, button, x, y, wheel) {
    const { answer } = await request('event', { kind, key, button, x, y, wheel });
    if (answer === Answer.Snapshot) saveFrame();
  }

  let wheelSum = 0;
  function bindInput() {
    document.addEventListener('keydown', (e) => {
      if (settingsOpen) { settingsKey(e); return; }
      if (e.target instanceof HTMLInputElement || e.target instanceof HTMLSelectElement) return;
      if (e.key === 'F12') { e.preventDefault(); saveFrame(); return; }
      // The saver: any key ends full screen.
      if (inFullscreen()) { e.preventDefault(); document.exitFullscreen(); return; }
      if (e.ctrlKey || e.altKey || e.metaKey) return;
      woken();
      if (e.key === 'f' || e.key === 'F') { enterFullscreen(); return; }
      if (explorerKeys.has(e.key)) e.preventDefault();
      toRun(Kind.Key, Keys[e.key] || 0, 0, 0, 0, 0);
    });
    canvas.addEventListener('pointerdown', (e) => {
      // The saver: any button ends full screen.
      if (inFullscreen()) { document.exitFullscreen(); return; }
      canvas.setPointerCapture(e.pointerId);
      const [x, y] = canvasPoint(e);
      toRun(Kind.ButtonPress, 0, e.button === 1 ? 2 : e.button === 2 ? 3 : 1, x, y, 0);
    });
    canvas.addEventListener('pointerup', (e) => {
      const [x, y] = canvasPoint(e);
      toRun(Kind.ButtonRelease, 0, e.button === 1 ? 2 : e.button === 2 ? 3 : 1, x, y, 0);
    });
    document.addEventListener('pointermove', (e) => {
      if (e.movementX === 0 && e.movementY === 0) return;
      woken();
      if (e.target === canvas) {
        const [x, y] = canvasPoint(e);
        engine.postMessage({ op: 'event', kind: Kind.Motion, key: 0, button: 0, x, y, wheel: 0 });
      }
    });
    canvas.addEventListener('wheel', (e) => {
      e.preventDefault();
      if (inFullscreen()) return;
      // A notch of a mouse wheel is one step (50 to 125 physical pixels, by
      // browser and system); a touchpad's small deltas add up to one.
      wheelSum += e.deltaMode === 0 ? e.deltaY * (self.devicePixelRatio || 1) : Math.sign(e.deltaY) * 50;
      if (Math.abs(wheelSum) < 50) return;
      const steps = wheelSum < 0 ? 1 : -1;
      wheelSum = 0;
      const [x, y] = canvasPoint(e);
      toRun(Kind.Wheel, 0, 0, x, y, steps);
    }, { passive: false });
    canvas.addEventListener('dblclick', () => { if (!inFullscreen()) enterFullscreen(); });
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());

    settingsCanvas.addEventListener('pointerdown', (e) => {
      settingsCanvas.setPointerCapture(e.pointerId);
      const [x, y] = settingsPoint(e);
      toSettings('ui-pointer', { kind: 0, x, y, button: e.button === 1 ? 2 : e.button === 2 ? 3 : 1, held: heldButtons(e),
        timeMs: e.timeStamp });
    });
    settingsCanvas.addEventListener('pointerup', (e) => {
      const [x, y] = settingsPoint(e);
      toSettings('ui-pointer', { kind: 1, x, y, button: e.button === 1 ? 2 : e.button === 2 ? 3 : 1, held: heldButtons(e),
        timeMs: e.timeStamp });
    });
    settingsCanvas.addEventListener('pointermove', (e) => {
      const [x, y] = settingsPoint(e);
      toSettings('ui-pointer', { kind: 2, x, y, button: 0, held: heldButtons(e), timeMs: e.timeStamp });
    });
    settingsCanvas.addEventListener('contextmenu', (e) => e.preventDefault());
    document.getElementById('open-settings').addEventListener('click', openSettings);
    addEventListener('resize', () => {
      if (settingsOpen) toSettings('ui-resize', { scale: settingsScale, room: settingsRoom() });
    });

    document.addEventListener('dragover', (e) => { e.preventDefault(); e.dataTransfer.dropEffect = 'copy'; });
    document.addEventListener('drop', (e) => {
      e.preventDefault();
      const file = e.dataTransfer.files[0];
      if (file) openFile(file);
    });
    document.getElementById('open-file').addEventListener('click', () => fileInput.click());
    fileInput.addEventListener('change', () => {
      if (fileInput.files[0]) openFile(fileInput.files[0]);
      fileInput.value = '';
    });
    document.getElementById('gradient-text').addEventListener('click', () => saveGradient(false));
    document.getElementById('gradient-record').addEventListener('click', () => saveGradient(true));
    document.getElementById('save-frame').addEventListener('click', saveFrame);
    document.getElementById('go-fullscreen').addEventListener('click', enterFullscreen);
    document.getElementById('follow-path').addEventListener('click', () => apply('c=path&view=zoom', false));
    panel.addEventListener('change', (e) => {
      const field = e.target;
      if (!field.name || field.value === '') return;
      apply(`${field.name}=${encodeURIComponent(field.value)}`, false);
    });
    panel.addEventListener('submit', (e) => e.preventDefault());
    addEventListener('hashchange', () => {
      const wanted = location.hash.slice(1);
      if (page.state === null || wanted !== page.state.fragment) apply(wanted, true);
    });
    if ('ResizeObserver' in self) {
      const watcher = new ResizeObserver((entries) => {
        const box = entries[0].devicePixelContentBoxSize;
        deviceSize = box ? [box[0].inlineSize, box[0].blockSize] : null;
        reshape();
      });
      try { watcher.observe(canvas, { box: 'device-pixel-content-box' }); } catch (e) { watcher.observe(canvas); }
    }
    addEventListener('resize', reshape);
  }

  async function start() {
    let stored = null;
    try { stored = localStorage.getItem(storageKey); } catch (e) { stored = null; }
    // The stored settings without their seed: each visit starts the path anew.
    if (stored) stored = stored.split('&').filter((pair) => !pair.startsWith('seed=')).join('&');
    shownSize = canvasSize();
    const offscreen = canvas.transferControlToOffscreen();
    const r = await request('start', {
      canvas: offscreen, isolated, threads, width: shownSize[0], height: shownSize[1],
      address: location.hash.slice(1), stored, seedNow: (Date.now() % 4294967296) >>> 0,
    }, [offscreen]);
    const select = panel.elements.gradient;
    for (const name of r.presets) select.add(new Option(name, name));
    select.add(new Option('(from a file)', ''));
    if (r.addressError) showMessage('The address holds a setting this page cannot use: ' + r.addressError);
    bindInput();
    reshape();
  }

  // For tests: the canvas as RGB bytes (base64) once the engine has drawn it.
  page.frameRGB = async () => {
    const { rgb, width, height } = await request('rgb');
    let s = '';
    for (let i = 0; i < rgb.length; i += 0x8000) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
    return { width, height, rgb: btoa(s) };
  };
  // The frame without the explorer's overlay.
  page.bareRGB = async () => {
    const { rgb, width, height } = await request('rgb', { bare: true });
    let s = '';
    for (let i = 0; i < rgb.length; i += 0x8000) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
    return { width, height, rgb: btoa(s) };
  };
  page.apply = apply;
  page.request = request;
  page.openSettings = openSettings;

  page.ready = start().catch((e) => { showMessage('The page cannot start: ' + e.message); throw e; });
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('offline.js').catch(() => {});
  }
})();
