// The benchmark page: in the page, starts itself as a worker (where waiting
// for the render threads is allowed) and prints what the worker measures.
'use strict';

if (typeof document !== 'undefined') {
  const out = document.getElementById('out');
  const worker = new Worker('bench.js');
  self.benchResults = null;
  worker.onmessage = (e) => {
    if (e.data.line) out.textContent = (out.textContent === 'running…' ? '' : out.textContent) + e.data.line + '\n';
    if (e.data.done) self.benchResults = e.data.results;
  };
  worker.postMessage({ threads: Math.max(1, Math.min(navigator.hardwareConcurrency || 1, 16)),
    isolated: self.crossOriginIsolated === true });
} else {
  self.onmessage = async (e) => {
    const { threads, isolated } = e.data;
    const script = new URL(isolated ? 'vorlith.js' : 'vorlith-single.js', self.location.href).href;
    importScripts(script);
    const M = await self.createVorlith({ vorlithWorkers: threads - 1, mainScriptUrlOrBlob: script });
    const say = (line) => postMessage({ line });
    const results = { lanes: [], frames: [] };
    // Lane-iterations a second: the best of five runs of enough passes to take about a second.
    for (let model = 0; model < 8; model++) {
      for (const [form, name] of [[4, 'wasm_simd'], [0, 'portable']]) {
        let best = 0;
        for (let run = 0; run < 5; run++) {
          const start = performance.now();
          const iterates = M._web_bench_frame_points(model, form, 2);
          const seconds = (performance.now() - start) / 1000;
          best = Math.max(best, iterates / seconds);
        }
        results.lanes.push({ model, form: name, laneItPerSecond: best });
        say(`frame-points/model:${model}/it:255/form:${name}  ${(best / 1e6).toFixed(1)} M lane-it/s`);
      }
    }
    // Frames of 3840x2160 on T threads at a setting one thread cannot hold at 60 frames/s.
    const host = M._web_create(threads);
    const frag = (t) => `model=7&iterations=255&zoom=100&c=0.1,0.15&gradient=ember&threads=${t}`;
    const tries = [1, 2, 4, 8].filter((t) => t <= threads);
    let one = 0;
    for (const t of tries) {
      const text = frag(t);
      const size = M.lengthBytesUTF8(text) + 1;
      const p = M._malloc(size);
      M.stringToUTF8(text, p, size);
      M._web_apply(host, p, 1, 0, performance.now() * 1000);
      M._free(p);
      M._web_reshape(host, 3840, 2160);
      M._web_draw(host, 0, performance.now() * 1000);
      let best = 0;
      for (let run = 0; run < 3; run++) {
        const frames = 10;
        const start = performance.now();
        for (let f = 0; f < frames; f++) M._web_draw(host, 0, performance.now() * 1000);
        best = Math.max(best, frames / ((performance.now() - start) / 1000));
      }
      if (t === 1) one = best;
      results.frames.push({ threads: t, fps: best });
      say(`3840x2160 on ${t} thread${t > 1 ? 's' : ''}: ${best.toFixed(2)} frames/s` + (t > 1 ? `, ${(best / one).toFixed(2)}x one thread` : ''));
    }
    postMessage({ done: true, results });
  };
}
