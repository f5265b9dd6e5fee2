// The page's engine, in a worker of its own: the module (with its render
// threads on Web Workers where the page is cross-origin isolated, else one
// thread), the saver run it keeps, and the canvas it draws into, handed over
// by the page. The page's thread never waits for a frame; this one may.
'use strict';

let M = null;        // the module
let host = 0;        // its WebHost
let canvas = null;   // the page's canvas, as an OffscreenCanvas
let context = null;
let image = null;    // ImageData of the canvas's size
let width = 0, height = 0;
let isolated = false;
let seed = 0, startMs = 0;
let dirty = true;
let framesDrawn = 0;
let lastStatus = '';
let stateVersion = 0;
let uiSize = [0, 0];    // the settings window's canvas, while it is open  // the module's count of the explorer's changes to the state
let frameWaiters = [];  // requests that wait for the next frame

function heap() { return new Uint8Array(M.wasmMemory ? M.wasmMemory.buffer : M.HEAPU8.buffer); }
function text(p) { return p === 0 ? null : M.UTF8ToString(p); }
function nowMs() { return (seed + Math.floor(performance.now() - startMs)) >>> 0; }
function nowUs() { return performance.now() * 1000; }
function moduleMessage() { return text(M._web_message(host)); }
function fragment() { return text(M._web_fragment(host)); }
function params() { return new URLSearchParams((fragment() || '').replace(/\+/g, '%2B')); }

function withString(value, use) {
  const size = M.lengthBytesUTF8(value) + 1;
  const p = M._malloc(size);
  M.stringToUTF8(value, p, size);
  try { return use(p); } finally { M._free(p); }
}

function withBytes(bytes, use) {
  const p = M._malloc(Math.max(bytes.length, 1));
  heap().set(bytes, p);
  try { return use(p, bytes.length); } finally { M._free(p); }
}

// What the page shows beside the picture: the fragment and the numbers.
function state() {
  const drawing = M._web_threads_drawing(host), most = M._web_threads_most(host);
  const f = fragment();
  const view = [0, 1, 2, 3].map((i) => M._web_view(host, i));
  return {
    op: 'state', fragment: f, gradient: text(M._web_gradient_name(host)), framesDrawn, width, height,
    threadsMost: most, threadsDrawing: drawing, fixedC: f !== null && !/(^|&)c=path(&|$)/.test(f),
    re: M._web_shown_re(host), im: M._web_shown_im(host), view,
  };
}

// The explorer changed the state (its view, c, settings): the page writes the address again.
// The view it asked for is drawn with the next frame, which tells it again.
let tellAfterFrame = false;
function stateMoved() {
  const v = M._web_state_version(host);
  if (v === stateVersion) return;
  stateVersion = v;
  tellAfterFrame = true;
  postMessage(state());
}

// After every change of the run: the page learns the new state.
function changed(fresh) {
  const p = params();
  const s = Number(p.get('seed'));
  // The run's clock starts again at the seed: a link replays its animation from the start.
  if (fresh || s !== seed) { seed = s; startMs = performance.now(); }
  M._web_reshape(host, width, height);
  dirty = true;
  stateVersion = M._web_state_version(host);
  postMessage(state());
}

function apply(value, fresh) {
  if (!withString(value, (p) => M._web_apply(host, p, fresh ? 1 : 0, nowMs(), nowUs()))) return moduleMessage();
  changed(fresh);
  return null;
}

function resize(w, h) {
  if (w === width && h === height) return;
  width = w;
  height = h;
  canvas.width = w;
  canvas.height = h;
  image = w > 0 && h > 0 && isolated ? new ImageData(w, h) : null;
  M._web_reshape(host, w, h);
  dirty = true;
  stateMoved();
}

const frame = self.requestAnimationFrame ? (f) => self.requestAnimationFrame(f) : (f) => setTimeout(f, 16);

function draw() {
  frame(draw);
  if (width === 0 || height === 0) return;
  const still = M._web_still(host, nowMs()) !== 0;
  if (!dirty && still) return;
  const p = M._web_draw(host, nowMs(), nowUs());
  const bytes = width * height * 4;
  if (isolated) {
    // Shared memory cannot back an ImageData: the frame is copied out.
    image.data.set(heap().subarray(p, p + bytes));
    context.putImageData(image, 0, 0);
  } else {
    context.putImageData(new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer, p, bytes), width, height), 0, 0);
  }
  framesDrawn++;
  dirty = false;
  const waiters = frameWaiters;
  frameWaiters = [];
  for (const w of waiters) w();
  stateMoved();
  if (tellAfterFrame) {
    tellAfterFrame = false;
    postMessage(state());
  } else if (framesDrawn % 15 === 1 || still) {
    const s = state();
    const key = JSON.stringify([s.threadsDrawing, s.re, s.im, s.width, s.height]);
    if (key !== lastStatus) { lastStatus = key; postMessage(s); }
  }
}

// The frame drawn last, without the explorer's overlay, as an ImageData.
function frameImage() {
  const p = M._web_frame_pixels(host);
  const picture = new ImageData(width, height);
  picture.data.set(heap().subarray(p, p + width * height * 4));
  return picture;
}

// The frame on the canvas as RGB bytes (for the tests); `bare`: the frame
// without the overlay.
function canvasRGB(bare) {
  const rgba = bare ? frameImage().data : context.getImageData(0, 0, width, height).data;
  const rgb = new Uint8Array(width * height * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2];
  }
  return rgb;
}

async function start(m) {
  isolated = m.isolated;
  canvas = m.canvas;
  context = canvas.getContext('2d', { alpha: false });
  const script = new URL(isolated ? 'vorlith.js' : 'vorlith-single.js', self.location.href).href;
  importScripts(script);
  M = await self.createVorlith({
    vorlithWorkers: m.threads - 1,
    mainScriptUrlOrBlob: script,
    printErr: (t) => console.warn(t),
  });
  host = M._web_create(m.threads);
  const presets = [];
  for (let i = 0; i < M._web_preset_count(); i++) presets.push(text(M._web_preset_name(i)));
  width = m.width;
  height = m.height;
  canvas.width = width;
  canvas.height = height;
  image = width > 0 && height > 0 && isolated ? new ImageData(width, height) : null;
  startMs = performance.now();
  // A fragment without a seed starts the path at this moment, as the savers do.
  const seeded = (f) => (new URLSearchParams(f).has('seed') ? f : (f === '' ? '' : f + '&') + 'seed=' + m.seedNow);
  let error = apply(seeded(''), true);
  let addressError = null;
  if (m.address !== '') {
    addressError = apply(seeded(m.address), true);
    if (addressError !== null && m.stored) apply(seeded(m.stored), true);
  } else if (m.stored) {
    error = apply(seeded(m.stored), true);
  }
  frame(draw);
  return { presets, addressError, error };
}

async function answer(m) {
  switch (m.op) {
    case 'start': return start(m);
    case 'apply': return { error: apply(m.fragment, m.fresh) };
    case 'size': resize(m.width, m.height); return {};
    case 'saver':
      // Full screen: the picture alone.
      M._web_overlay_hidden(host, m.hidden ? 1 : 0);
      dirty = true;
      return {};
    case 'event': {
      const a = M._web_event(host, m.kind, m.key, m.button, m.x, m.y, m.wheel, nowMs());
      dirty = true;
      stateMoved();
      return { answer: a };
    }
    case 'ui-open':
    case 'ui-resize': {
      // The settings window at its best size where the page has room (room: CSS
      // pixels), never below its least.
      const scale = m.scale;
      const least = [M._web_ui_size(scale, 0), M._web_ui_size(scale, 1)];
      const best = [M._web_ui_size(scale, 2), M._web_ui_size(scale, 3)];
      uiSize = [Math.max(least[0], Math.min(best[0], m.room[0] * scale)),
        Math.max(least[1], Math.min(best[1], m.room[1] * scale))];
      if (m.op === 'ui-open') M._web_ui_open(host, uiSize[0], uiSize[1], scale);
      else M._web_ui_resize(host, uiSize[0], uiSize[1], scale);
      return { width: uiSize[0], height: uiSize[1], scale, ...uiAnswer() };
    }
    case 'ui-pointer':
      M._web_ui_pointer(host, m.kind, m.x, m.y, m.button, m.held, m.timeMs >>> 0);
      return uiAnswer();
    case 'ui-key':
      withString(m.text, (p) => M._web_ui_key(host, m.key, m.modifiers, p));
      return uiAnswer();
    case 'ui-where': {
      const p = M._web_ui_where(host, m.what) >> 2;
      const words = new Int32Array(heap().buffer, 0);
      return { rect: [words[p], words[p + 1], words[p + 2], words[p + 3]] };
    }
    case 'ui-close': M._web_ui_close(host); return {};
    case 'file': {
      const call = m.snapshot ? M._web_load_snapshot : M._web_load_gradient;
      if (!withBytes(m.bytes, (p, n) => call(host, p, n, nowMs(), nowUs()))) return { error: moduleMessage() };
      changed(false);
      return { error: null };
    }
    case 'snapshot': {
      // The record and the picture of the frame on the canvas, taken before the next draw.
      const p = M._web_snapshot(host);
      if (p === 0) return { error: moduleMessage() };
      const record = heap().slice(p, p + M._web_snapshot_size(host));
      // The picture is the frame's own, never the overlay over it.
      const picture = new OffscreenCanvas(width, height);
      picture.getContext('2d', { alpha: false }).putImageData(frameImage(), 0, 0);
      const png = await picture.convertToBlob({ type: 'image/png' });
      return { record, png };
    }
    case 'gradient': {
      if (m.record) {
        const p = M._web_gradient_record(host);
        return { bytes: heap().slice(p, p + 2060) };
      }
      const t = text(M._web_gradient_text(host));
      return t === null ? { error: moduleMessage() } : { text: t };
    }
    case 'rgb': return { rgb: canvasRGB(m.bare), width, height };
    case 'frame':
      // Resolves once a frame drawn after every earlier request is on the canvas.
      dirty = true;
      await new Promise((resolve) => frameWaiters.push(resolve));
      return { framesDrawn, width, height, fragment: fragment() };
    default: return { error: 'unknown request ' + m.op };
  }
}

// After a call of the settings window: its pixels where they changed, whether
// it closed (2 Cancel, 3 Save: the page runs its settings now), a gradient
// file it saved.
function uiAnswer() {
  const answer = { closed: 0, pixels: null, download: null };
  const p = M._web_ui_draw(host);
  if (p !== 0) answer.pixels = heap().slice(p, p + uiSize[0] * uiSize[1] * 4);
  const name = text(M._web_ui_download(host));
  if (name !== null) {
    const b = M._web_ui_download_bytes(host);
    answer.download = { name, bytes: heap().slice(b, b + M._web_ui_download_size(host)) };
  }
  const s = M._web_ui_state(host, nowMs(), nowUs());
  if (s >= 2) {
    M._web_ui_close(host);
    answer.closed = s;
    if (s === 3) changed(false);
  }
  return answer;
}

// Requests come one at a time, in order; a snapshot's picture waits for its blob
// while later requests wait for it.
let queue = Promise.resolve();
self.onmessage = (e) => {
  const m = e.data;
  queue = queue.then(() => answer(m)).then(
    (reply) => postMessage({ op: 'reply', id: m.id, reply }),
    (error) => postMessage({ op: 'reply', id: m.id, failure: String(error && error.stack || error) }));
};
