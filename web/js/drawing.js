// Drawing: each frame reaches the drawer (drawer.js) as one array of words. The drawer runs in
// a worker on the canvas handed over to it, so the page's main thread spends a frame on the
// game's step and one message, and the worker draws while the page waits for the next frame.
// The worker draws the newest frame at each of the display's frames and passes over older ones
// (a slow phone draws fewer frames, the game keeps its pace); past a few frames on their way the
// newest waits here in place of older ones.
// Where the browser cannot hand a canvas over, for reading the canvas's pixels (?draw=page)
// and for the engine's plan (?draw=engine: every frame of it must be drawn, in
// order, as it brings the sprites later frames copy), the drawer runs on the page itself.

mergeInto(LibraryManager.library, {
  $CFDraw: {
    engineDraw: false,   // ?draw=engine: the engine's plan of the frame (canvas_plan.h)
    worker: null,        // the drawer's worker, or null when it draws on the page
    local: null,         // the drawer on the page, once its script is in
    ready: false,        // the drawer is set up
    inFlight: 0,         // frames handed to the worker and not answered yet
    maxInFlight: 3,
    spare: [],           // buffers the worker gave back, for the next frames: [words, bytes]
    drawMs: 0,           // the drawer's time for the last frame drawn
    pictureCount: 0,     // pictures baked so far (?draw=engine: sprites taken)
    bakeMsMax: 0,        // the longest a frame spent baking them
    drawErrors: 0,
    last: null,          // the last list frame handed over, to skip one that repeats it
    lastBytes: null,
    lastW: 0, lastH: 0,
    fonts: [{family: 'DejaVu Sans', url: 'dejavusans-bold.woff2', weight: 'bold'},
            {family: 'DejaVu Sans', url: 'dejavusans.woff2', weight: 'normal'}],
    setUp: function(c) {
      var query = new URLSearchParams(window.location.search);
      var draw = query.get('draw');
      CF.engineDraw = draw === 'engine';
      // The frame's texts come back only where someone reads them (the hook).
      var options = {copies: draw !== 'paths', texts: query.has('debug') || window.cubefallTestHooks === true};
      var onPage = draw === 'page' || CF.engineDraw || typeof c.transferControlToOffscreen !== 'function' ||
        typeof Worker !== 'function' || typeof OffscreenCanvas !== 'function';
      var early = window.cubefallDrawer || null;  // the page's loader started it
      window.cubefallDrawer = null;
      if (onPage && early) early.terminate();
      if (!onPage) {
        try {
          CF.worker = early || new Worker('drawer.js');
          var off = c.transferControlToOffscreen();
          CF.worker.onmessage = CF.drawn;
          CF.worker.onerror = function(e) {
            CF.stopped('the drawing worker failed: ' + (e.message || 'drawer.js did not load'));
          };
          CF.worker.postMessage({canvas: off, options: options, fonts: CF.fonts}, [off]);
          CF.ready = true;
          CF.flush();
          return;
        } catch (e) {
          // A canvas already handed over cannot come back: only a failure before that draws here.
          if (CF.worker) CF.worker.terminate();
          CF.worker = null;
          console.warn('cubefall: drawing on the page (' + e + ')');
        }
      }
      var script = document.createElement('script');
      script.src = 'drawer.js';
      script.onload = function() {
        CF.local = window.CFDrawer;
        CF.local.setUp(c, options);
        CF.ready = true;
        CF.flush();
      };
      script.onerror = function() { CF.stopped('drawer.js did not load'); };
      document.head.appendChild(script);
    },
    // The page cannot draw: the loading screen comes back with the reason.
    stopped: function(why) {
      console.error('cubefall: ' + why);
      var loading = document.getElementById('loading'), note = document.getElementById('note');
      if (loading) loading.style.zIndex = '';
      if (note) note.textContent = 'The game stopped: ' + why;
    },
    // The drawer's answer to a frame: its figures, the texts drawn, the buffers for reuse.
    drawn: function(e) {
      var m = e.data;
      if (m.warning) {
        console.warn('cubefall: ' + m.warning);
        return;
      }
      CF.spare.push([m.words, m.bytes]);
      --CF.inFlight;
      if (!m.passed) CF.took(m);
      CF.flush();
    },
    took: function(r) {
      var hook = CF.hook || (CF.hook = {});
      hook.drawn = (hook.drawn || 0) + 1;
      if (r.error) {
        if (CF.drawErrors++ < 3) console.error('cubefall: a frame was not drawn: ' + r.error);
        return;
      }
      CF.drawMs = r.drawMs;
      // When each frame was drawn, in the page's time, for the frame figures (bench/frames.mjs).
      if (hook.drawTimes && hook.drawTimes.length < 100000) hook.drawTimes.push(r.at - performance.timeOrigin);
      CF.pictureCount = r.pictures;
      CF.bakeMsMax = r.bakeMsMax;
      if (!r.texts) return;
      CF.shown = r.texts;
      var now = performance.now();
      for (var i = 0; i < r.texts.length && CF.firstSeen.size < 2000; ++i)
        if (!CF.firstSeen.has(r.texts[i][0])) CF.firstSeen.set(r.texts[i][0], now);
    },
    // Frames the drawer could not take yet, as copies: a list frame stands for the ones before
    // it, a plan's frames all count (each may bring sprites the next ones copy).
    held: [],
    hold: function(f) {
      while (!f.plan && CF.held.length && !CF.held[CF.held.length - 1].plan) CF.held.pop();
      CF.held.push({plan: f.plan, I: new Int32Array(f.I), U8: new Uint8Array(f.U8), cw: f.cw, ch: f.ch});
    },
    flush: function() {
      while (CF.held.length && CF.ready && !(CF.worker && CF.inFlight >= CF.maxInFlight)) CF.send(CF.held.shift());
    },
    send: function(f) {
      if (CF.worker) {
        var spare = CF.spare.pop() || [null, null];
        var wb = CF.into(spare[0], f.I, 4), bb = CF.into(spare[1], f.U8, 1);
        ++CF.inFlight;
        CF.worker.postMessage({plan: f.plan, words: wb, count: f.I.length, bytes: bb, byteCount: f.U8.length,
          canvasW: f.cw, canvasH: f.ch}, [wb, bb]);
        return;
      }
      var D = CF.local;
      D.textBoxes = !!(CF.hook && CF.hook.textBoxes);
      try {
        D.frame(f.plan, f.I, new Float32Array(f.I.buffer, f.I.byteOffset, f.I.length), f.U8, f.cw, f.ch);
        CF.took(D.report(true));
      } catch (e) {
        CF.took({error: String(e && e.stack || e)});
      }
    },
    // `from` copied into `buf` (a larger new one when it is too small).
    into: function(buf, from, bytesEach) {
      var n = from.length;
      if (!buf || buf.byteLength < n * bytesEach) buf = new ArrayBuffer(Math.max(1024, Math.ceil(n * 1.25)) * bytesEach);
      (bytesEach === 4 ? new Int32Array(buf, 0, n) : new Uint8Array(buf, 0, n)).set(from);
      return buf;
    },
    same: function(a, b) {
      if (!a || a.length !== b.length) return false;
      for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
      return true;
    },
  },

  // One frame: `count` words at `words` pointing into `byteCount` bytes at `bytes`; plan: 1 for
  // the engine's plan, 0 for the draw list. The screen (w x h) sits at (vx, vy), vw canvas
  // pixels wide; `commands`: the draw list's length (for the figures).
  cf_frame__deps: ['$CF'],
  cf_frame: function(plan, words, count, bytes, byteCount, commands, w, h, vx, vy, vw) {
    CF.place(w, h, vx, vy, vw);
    var hook = CF.hook || (CF.hook = {});
    hook.frames = (hook.frames || 0) + 1;
    CF.shownCommands = commands;
    var f = {plan: plan, I: HEAP32.subarray(words >> 2, (words >> 2) + count), U8: HEAPU8.subarray(bytes, bytes + byteCount),
      cw: Math.max(1, Math.round(CF.canvas.clientWidth * CF.dpr)), ch: Math.max(1, Math.round(CF.canvas.clientHeight * CF.dpr))};
    if (!plan) {
      // A still picture (a menu nobody touches) is drawn once: the canvas shows it already.
      if (f.cw === CF.lastW && f.ch === CF.lastH && CF.same(CF.last, f.I) && CF.same(CF.lastBytes, f.U8)) {
        hook.drawn = (hook.drawn || 0) + 1;
        if (hook.drawTimes && hook.drawTimes.length < 100000) hook.drawTimes.push(performance.now());
        return;
      }
      CF.last = CF.last && CF.last.buffer.byteLength >= count * 4 ? new Int32Array(CF.last.buffer, 0, count) : new Int32Array(count);
      CF.last.set(f.I);
      CF.lastBytes = new Uint8Array(f.U8);
      CF.lastW = f.cw;
      CF.lastH = f.ch;
    }
    if (!CF.ready || CF.held.length || (CF.worker && CF.inFlight >= CF.maxInFlight)) CF.hold(f);
    else CF.send(f);
  },
});
