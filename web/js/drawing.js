// Drawing: each frame reaches the drawer (drawer.js) as one array of words. The drawer runs in
// a worker on the canvas handed over to it, so the page's main thread spends a frame on the
// game's step and one message, and the worker draws while the page waits for the next frame.
// The picture is split into bands, one above the other, each a canvas of its own with a worker
// of its own: without a GPU the canvas's own painting of a late level's frame takes more than a
// display frame on one thread, and the bands paint theirs side by side. A band skips the ops
// that lie wholly outside it; one crossing the seam is drawn by both, clipped, to the same
// pixels. Each band's worker answers with its picture, and the page shows a frame once every
// band has drawn it, all bands at once. The page's canvas stays on top, empty, for the touches
// and the page's size.
// The worker draws the newest frame at each of the display's frames and passes over older ones
// (a slow phone draws fewer frames, the game keeps its pace); past a few frames on their way the
// newest waits here in place of older ones.
// Where the browser cannot hand a canvas over, for reading the canvas's pixels (?draw=page)
// and for the engine's plan (?draw=engine: every frame of it must be drawn, in
// order, as it brings the sprites later frames copy), the drawer runs on the page itself.

mergeInto(LibraryManager.library, {
  $CFDraw: {
    engineDraw: false,   // ?draw=engine: the engine's plan of the frame (canvas_plan.h)
    worker: null,        // the first band's worker, or null when it draws on the page
    bands: [],           // the drawing workers: {worker, el, inFlight, spare, top, rows, drawn}
    bandCount: 2,        // ?bands=N (1 to 4): one draws the whole canvas, as a peer to compare
    local: null,         // the drawer on the page, once its script is in
    ready: false,        // the drawer is set up
    maxInFlight: 3,      // frames handed to a band's worker and not answered yet, at most
    seq: 0,              // frames handed over so far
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
      var n = parseInt(query.get('bands') || '', 10);
      CF.bandCount = n >= 1 && n <= 4 ? n : CF.bandCount;
      // Bands are shown as pictures handed over; without that, one canvas for all.
      if (typeof ImageBitmapRenderingContext === 'undefined') CF.bandCount = 1;
      if (!onPage) {
        var made = [];
        try {
          for (var i = 0; i < CF.bandCount; ++i) {
            var worker = (i === 0 && early) || new Worker('drawer.js');
            made.push(worker);
            var el = c, shows = null;
            if (CF.bandCount > 1) {
              // Under the page's canvas, which takes the touches; placed at the first frame.
              el = document.createElement('canvas');
              el.className = 'band';
              el.style.pointerEvents = 'none';
              el.style.height = '0';
              shows = el.getContext('bitmaprenderer', {alpha: false});
              if (!shows) throw new Error('no bitmap canvas');
              c.parentNode.insertBefore(el, c);
            }
            CF.bands.push({worker: worker, el: el, shows: shows, inFlight: 0, spare: [], top: 0, rows: 0, css: '',
              drawn: null});
          }
          CF.bands.forEach(function(b, i) {
            b.worker.onmessage = function(e) { CF.drawn(b, e); };
            b.worker.onerror = function(e) {
              CF.stopped('the drawing worker failed: ' + (e.message || 'drawer.js did not load'));
            };
            // The first band answers with the frame's texts for all.
            var o = Object.assign({}, options, {texts: i === 0 && options.texts});
            if (b.shows) {
              b.worker.postMessage({options: o, fonts: CF.fonts});
              return;
            }
            var off = b.el.transferControlToOffscreen();
            b.worker.postMessage({canvas: off, options: o, fonts: CF.fonts}, [off]);
          });
          CF.worker = CF.bands[0].worker;
          CF.ready = true;
          CF.flush();
          return;
        } catch (e) {
          // A canvas already handed over cannot come back: only a failure before that draws here.
          made.forEach(function(w) { w.terminate(); });
          CF.bands.forEach(function(b) { if (b.el !== c && b.el.parentNode) b.el.parentNode.removeChild(b.el); });
          CF.bands = [];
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
    // A band's answer to a frame: its figures, the texts drawn, the buffers for reuse. A frame
    // is on the screen once every band drew it; the figures count only those.
    drawn: function(band, e) {
      var m = e.data;
      if (m.warning) {
        console.warn('cubefall: ' + m.warning);
        return;
      }
      band.spare.push([m.words, m.bytes]);
      --band.inFlight;
      if (m.error) CF.took(m);
      else if (!m.passed && !band.shows) CF.took(m);
      else if (!m.passed) {
        // The band's newest picture waits for the other bands' pictures of its frame.
        if (band.drawn && band.drawn.bitmap) band.drawn.bitmap.close();
        band.drawn = m;
        if (CF.bands.every(function(b) { return b.drawn && b.drawn.seq === m.seq; })) {
          var r = CF.merged();
          CF.bands.forEach(function(b) {
            b.shows.transferFromImageBitmap(b.drawn.bitmap);
            b.drawn = null;
          });
          r.at = performance.timeOrigin + performance.now();  // shown with the page's next frame
          CF.took(r);
        }
      }
      CF.flush();
    },
    // The bands' answers to one frame as one: texts from the first, the slowest band's time.
    merged: function() {
      var r = Object.assign({}, CF.bands[0].drawn);
      CF.bands.forEach(function(b) {
        var d = b.drawn;
        r.drawMs = Math.max(r.drawMs, d.drawMs);
        r.at = Math.max(r.at, d.at);
        r.bakeMsMax = Math.max(r.bakeMsMax, d.bakeMsMax);
        if (b !== CF.bands[0]) r.pictures += d.pictures;
      });
      return r;
    },
    // Where each band sits: the canvas's rows split at whole CSS pixels (at whole device pixels
    // where one is near, so no band's edge falls between two), cssH the canvas's CSS height and
    // ch its height in canvas pixels.
    placeBands: function(cssH, ch) {
      var n = CF.bands.length;
      if (n === 1) {
        CF.bands[0].top = 0;
        CF.bands[0].rows = ch;
        return;
      }
      var device = window.devicePixelRatio || 1, tops = [];
      for (var i = 0; i < n; ++i) {
        var base = Math.round(cssH * i / n), t = base;
        for (var d = 0; d <= 8 && i > 0; ++d) {
          if (Math.abs(base + d - Math.round((base + d) * device) / device) < 1e-6) { t = base + d; break; }
          if (Math.abs(base - d - Math.round((base - d) * device) / device) < 1e-6) { t = base - d; break; }
        }
        tops.push(t);
      }
      CF.bands.forEach(function(b, i) {
        b.top = Math.min(ch, Math.round(tops[i] * CF.dpr));
        b.rows = Math.max(1, (i + 1 < n ? Math.min(ch, Math.round(tops[i + 1] * CF.dpr)) : ch) - b.top);
        var css = tops[i] + 'px ' + ((i + 1 < n ? tops[i + 1] : cssH) - tops[i]) + 'px';
        if (css === b.css) return;
        b.css = css;
        b.el.style.top = tops[i] + 'px';
        b.el.style.height = (i + 1 < n ? tops[i + 1] : cssH) - tops[i] + 'px';
      });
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
      CF.held.push({plan: f.plan, I: new Int32Array(f.I), U8: new Uint8Array(f.U8), cw: f.cw, ch: f.ch, cssH: f.cssH});
    },
    // Every band gets every frame: a band that could not take one would show another frame.
    full: function() {
      return CF.bands.some(function(b) { return b.inFlight >= CF.maxInFlight; });
    },
    flush: function() {
      while (CF.held.length && CF.ready && !CF.full()) CF.send(CF.held.shift());
    },
    send: function(f) {
      if (CF.worker) {
        var seq = ++CF.seq;
        CF.placeBands(f.cssH, f.ch);
        CF.bands.forEach(function(b) {
          var spare = b.spare.pop() || [null, null];
          var wb = CF.into(spare[0], f.I, 4), bb = CF.into(spare[1], f.U8, 1);
          ++b.inFlight;
          b.worker.postMessage({plan: f.plan, words: wb, count: f.I.length, bytes: bb, byteCount: f.U8.length,
            canvasW: f.cw, canvasH: b.rows, top: b.top, banded: CF.bands.length > 1, seq: seq}, [wb, bb]);
        });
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
      cw: Math.max(1, Math.round(CF.canvas.clientWidth * CF.dpr)), ch: Math.max(1, Math.round(CF.canvas.clientHeight * CF.dpr)),
      cssH: CF.canvas.clientHeight};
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
    if (!CF.ready || CF.held.length || (CF.worker && CF.full())) CF.hold(f);
    else CF.send(f);
  },
});
