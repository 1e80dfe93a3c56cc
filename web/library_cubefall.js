// The browser side of the web front end: the canvas, pointer input, localStorage and the page's
// read-only window.cubefall hook. The C++ side (src/platform/web) calls these imports.
//
// Coordinates: the engine draws into a fixed screen of W x H device pixels (top-left, y down);
// that screen is scaled to fit the canvas and centred (letterboxed). Pointer positions go back
// to the engine as screen pixels from the bottom-left, y up.

mergeInto(LibraryManager.library, {
  $CF: {
    canvas: null,
    ctx: null,
    dpr: 1,
    W: 1, H: 1,          // engine screen in device pixels
    s: 1, ox: 0, oy: 0,  // screen -> canvas: scale and offset
    events: [],          // pointer events since the last frame: [kind, id, x, y]
    texts: [],           // texts of the frame being drawn
    shownCommands: 0,    // draw commands of the last finished frame
    shown: [],           // texts of the last finished frame
    firstSeen: null,     // Map: text -> performance.now() of the first frame that drew it
    font: '',
    widths: null,        // Map: "font|text" -> measured width
    resumed: true,
    mobile: false,       // touch-first device: held sideways, the game waits under a notice
    sideways: false,
    audio: null,         // the page's AudioContext, made at the first gesture
    audioAt: 0,          // context time at which the next pushed samples start
    // Canvas pixels per CSS pixel: the display's own, at most two. Past two the game's soft
    // shapes and large type look the same (a phone held at arm's length does not resolve a
    // third of a CSS pixel), while the canvas would hold 2.25 times the pixels of two, and
    // painting them, not the game, is what keeps a phone at a ratio of three from 60 frames a
    // second.
    maxRatio: 2,
    copies: true,        // small shapes copied from baked pictures (?draw=paths: all painted, to compare)
    sprites: null,       // Map: a shape's look -> {canvas, w, h}, baked at the canvas's scale
    drawStart: 0,
    drawMs: 0,           // time the last frame took to hand its commands to the canvas
    spriteScale: 0,      // the scale they were baked at
    ratio: function() { return Math.min(window.devicePixelRatio || 1, CF.maxRatio); },
    // A size as a key: quarters of a canvas pixel. A colour as a key: its 8-bit channels.
    q: function(v) { return Math.round(v * CF.s * 4); },
    c: function(r, g, b, a) {
      return (((r * 255 + 0.5) | 0) * 16777216 + ((g * 255 + 0.5) | 0) * 65536 + ((b * 255 + 0.5) | 0) * 256 +
        ((a * 255 + 0.5) | 0));
    },
    // Copies the picture `key` centred at (cx, cy) in screen pixels, painting it first when it is
    // new: paint(c2) draws the shape about the origin in screen pixels. hx, hy: its half
    // extents. False when the shape is too large to be worth a picture of its own.
    copy: function(key, cx, cy, hx, hy, paint) {
      var s = CF.s;
      if (hx * s > 160 || hy * s > 160 || !(hx > 0) || !(hy > 0)) return false;
      if (CF.spriteScale !== s || !CF.sprites || CF.sprites.size > 4000) {
        CF.sprites = new Map();
        CF.spriteScale = s;
      }
      var sp = CF.sprites.get(key);
      if (!sp) {
        var cw = Math.ceil(2 * hx * s) + 4, ch = Math.ceil(2 * hy * s) + 4;
        var cv = document.createElement('canvas');
        cv.width = cw;
        cv.height = ch;
        var c2 = cv.getContext('2d');
        c2.setTransform(s, 0, 0, s, cw / 2, ch / 2);
        paint(c2);
        sp = {canvas: cv, w: cw / s, h: ch / s};
        CF.sprites.set(key, sp);
      }
      CF.ctx.drawImage(sp.canvas, cx - sp.w / 2, cy - sp.h / 2, sp.w, sp.h);
      return true;
    },
    rect: function(ctx, x, y, w, h, radius, r, g, b, a, grad, r2, g2, b2, a2, sr, sg, sb, sa, sw) {
      if (grad) {
        var lg = ctx.createLinearGradient(0, y, 0, y + h);
        lg.addColorStop(0, CF.rgba(r, g, b, a));
        lg.addColorStop(1, CF.rgba(r2, g2, b2, a2));
        ctx.fillStyle = lg;
      } else {
        ctx.fillStyle = CF.rgba(r, g, b, a);
      }
      if (radius > 0 || (sa > 0 && sw > 0)) {
        CF.path(ctx, x, y, w, h, radius);
        if (a > 0 || grad) ctx.fill();
        if (sa > 0 && sw > 0) {
          // The outline lies inside the shape, as on the desktop.
          var i = Math.min(sw, w / 2, h / 2) / 2;
          CF.path(ctx, x + i, y + i, w - 2 * i, h - 2 * i, Math.max(0, Math.min(radius, w / 2, h / 2) - i));
          ctx.strokeStyle = CF.rgba(sr, sg, sb, sa);
          ctx.lineWidth = 2 * i;
          ctx.stroke();
        }
      } else {
        ctx.fillRect(x, y, w, h);
      }
    },
    circle: function(ctx, x, y, radius, r, g, b, a, sr, sg, sb, sa, sw) {
      ctx.beginPath();
      ctx.arc(x, y, Math.max(0, radius), 0, 2 * Math.PI);
      if (a > 0) {
        ctx.fillStyle = CF.rgba(r, g, b, a);
        ctx.fill();
      }
      if (sa > 0 && sw > 0) {
        var i = Math.min(sw, radius) / 2;
        ctx.beginPath();
        ctx.arc(x, y, Math.max(0, radius - i), 0, 2 * Math.PI);
        ctx.strokeStyle = CF.rgba(sr, sg, sb, sa);
        ctx.lineWidth = 2 * i;
        ctx.stroke();
      }
    },
    rgba: function(r, g, b, a) {
      return 'rgba(' + ((r * 255 + 0.5) | 0) + ',' + ((g * 255 + 0.5) | 0) + ',' + ((b * 255 + 0.5) | 0) + ',' + a + ')';
    },
    // Client (CSS) pixels to engine screen pixels, bottom-left origin.
    toScreen: function(cx, cy) {
      var x = (cx * CF.dpr - CF.ox) / CF.s;
      var y = (cy * CF.dpr - CF.oy) / CF.s;
      return [x, CF.H - y];
    },
    toClient: function(x, y) {
      return [(CF.ox + x * CF.s) / CF.dpr, (CF.oy + y * CF.s) / CF.dpr];
    },
    push: function(kind, id, cx, cy) {
      var p = CF.toScreen(cx, cy);
      CF.events.push(kind, id, p[0], p[1]);
    },
    fit: function() {
      var c = CF.canvas;
      CF.dpr = CF.ratio();
      var w = Math.max(1, Math.round(c.clientWidth * CF.dpr));
      var h = Math.max(1, Math.round(c.clientHeight * CF.dpr));
      if (c.width !== w || c.height !== h) {
        c.width = w;
        c.height = h;
        CF.font = '';  // a resize resets the context's state
      }
      CF.s = Math.min(w / CF.W, h / CF.H);
      CF.ox = (w - CF.W * CF.s) / 2;
      CF.oy = (h - CF.H * CF.s) / 2;
    },
    path: function(ctx, x, y, w, h, r) {
      ctx.beginPath();
      r = Math.max(0, Math.min(r, w / 2, h / 2));
      if (r <= 0) {
        ctx.rect(x, y, w, h);
        return;
      }
      ctx.moveTo(x + r, y);
      ctx.arcTo(x + w, y, x + w, y + h, r);
      ctx.arcTo(x + w, y + h, x, y + h, r);
      ctx.arcTo(x, y + h, x, y, r);
      ctx.arcTo(x, y, x + w, y, r);
      ctx.closePath();
    },
  },

  // Sets up the canvas and the listeners; returns 1 on a touch-first device.
  cf_init__deps: ['$CF'],
  cf_init: function() {
    var c = document.getElementById('canvas');
    CF.canvas = c;
    CF.firstSeen = new Map();
    CF.widths = new Map();
    CF.copies = new URLSearchParams(window.location.search).get('draw') !== 'paths';
    CF.ctx = c.getContext('2d', {alpha: false});
    var opts = {passive: false};
    // Fingers get small numbers, the lowest free one first (browsers' own identifiers can be
    // large enough to lose precision on the way into the engine).
    var fingers = new Map();
    function finger(identifier, starting) {
      if (fingers.has(identifier)) return fingers.get(identifier);
      if (!starting) return -1;
      var used = new Set(fingers.values()), n = 0;
      while (used.has(n)) ++n;
      fingers.set(identifier, n);
      return n;
    }
    function touches(kind) {
      return function(e) {
        e.preventDefault();  // no scrolling, zooming or emulated mouse events
        for (var i = 0; i < e.changedTouches.length; ++i) {
          var t = e.changedTouches[i];
          var id = finger(t.identifier, kind === 0);
          if (id < 0) continue;
          if (kind >= 2) fingers.delete(t.identifier);
          CF.push(kind, id, t.clientX, t.clientY);
        }
      };
    }
    c.addEventListener('touchstart', touches(0), opts);
    c.addEventListener('touchmove', touches(1), opts);
    c.addEventListener('touchend', touches(2), opts);
    c.addEventListener('touchcancel', touches(3), opts);
    c.addEventListener('mousedown', function(e) {
      if (e.button === 0) CF.push(4, 0, e.clientX, e.clientY);
    });
    window.addEventListener('mousemove', function(e) { CF.push(5, 0, e.clientX, e.clientY); });
    window.addEventListener('mouseup', function(e) {
      if (e.button === 0) CF.push(6, 0, e.clientX, e.clientY);
    });
    c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    window.addEventListener('keydown', function(e) {
      if (e.repeat || e.ctrlKey || e.metaKey || e.altKey) return;
      var k = e.key.toLowerCase();
      var code = k.length === 1 ? k.charCodeAt(0) : (k === 'escape' ? 27 : -1);
      if (code >= 0) CF.events.push(7, code, 0, 0);
    });
    // Sound may start only from a gesture: the first touch, click or key makes (or wakes) the
    // audio context.
    function unlock() {
      try {
        if (!CF.audio) {
          var AC = window.AudioContext || window.webkitAudioContext;
          if (!AC) return;
          CF.audio = new AC();
        }
        if (CF.audio.state !== 'running') CF.audio.resume();
      } catch (e) { /* no sound on this page */ }
    }
    ['touchend', 'mousedown', 'pointerup', 'keydown'].forEach(function(t) {
      window.addEventListener(t, unlock, {capture: true, passive: true});
    });
    // A tab coming back must not make one frame of all the time it was away.
    document.addEventListener('visibilitychange', function() { CF.resumed = true; });
    window.addEventListener('pageshow', function() { CF.resumed = true; });
    document.addEventListener('resume', function() { CF.resumed = true; });

    var hook = window.cubefall || (window.cubefall = {});
    hook.analytics = hook.analytics || [];
    hook.texts = function() {
      return CF.shown.map(function(t) {
        var p = CF.toClient(t[1], t[2]);
        return {text: t[0], x: p[0], y: p[1]};
      });
    };
    hook.firstDrawn = function(text) { return CF.firstSeen.has(text) ? CF.firstSeen.get(text) : null; };
    hook.screen = function() { return {width: CF.W, height: CF.H, dpr: CF.dpr}; };
    // Draw commands of the last finished frame, and the milliseconds it took to draw them.
    hook.commands = function() { return CF.shownCommands; };
    hook.drawMs = function() { return CF.drawMs; };
    // Client (CSS pixel) position of a named object: a widget's centre or a world object.
    hook.objectPosition = function(name) {
      var r = ccall('cubefall_object_screen', 'string', ['string'], [name]);
      if (!r) return null;
      var v = r.split(' ');
      var p = CF.toClient(+v[0], CF.H - +v[1]);
      return {x: p[0], y: p[1]};
    };
    hook.objectText = function(name) { return ccall('cubefall_object_text', 'string', ['string'], [name]); };
    // Seconds the game has run (unscaled): stands still while the page is hidden.
    hook.playTime = function() { return ccall('cubefall_play_time', 'number', [], []); };
    // 'none' before the first gesture, then the audio context's state.
    hook.audioState = function() { return CF.audio ? CF.audio.state : 'none'; };
    var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    var fine = window.matchMedia && window.matchMedia('(pointer: fine)').matches;
    CF.mobile = coarse || (navigator.maxTouchPoints > 0 && !fine);
    // A phone held sideways would squeeze the portrait game into a strip: a notice covers it
    // and no frames run (as for a hidden tab) until it is upright again.
    var turn = document.createElement('div');
    turn.id = 'turn';
    turn.setAttribute('role', 'alert');
    turn.innerHTML = '<div class="phone"></div><div>Turn your phone upright</div>';
    document.body.appendChild(turn);
    function orient() {
      var side = CF.mobile && window.innerWidth > window.innerHeight;
      if (side === CF.sideways) return;
      CF.sideways = side;
      turn.style.display = side ? 'flex' : 'none';
      if (!side) CF.resumed = true;  // the time held sideways is not play time
    }
    window.addEventListener('resize', orient);
    window.addEventListener('orientationchange', orient);
    orient();
    hook.sideways = function() { return CF.sideways; };
    return CF.mobile ? 1 : 0;
  },

  // The size a new screen would get now: the canvas in canvas pixels.
  cf_view_size__deps: ['$CF'],
  cf_view_size: function(outW, outH) {
    var dpr = CF.ratio();
    HEAP32[outW >> 2] = Math.max(1, Math.round(CF.canvas.clientWidth * dpr));
    HEAP32[outH >> 2] = Math.max(1, Math.round(CF.canvas.clientHeight * dpr));
  },

  // Returns 1 (and clears the flag) when the page came back from hidden since the last call.
  cf_take_resumed__deps: ['$CF'],
  cf_take_resumed: function() {
    var r = CF.resumed;
    CF.resumed = false;
    return r ? 1 : 0;
  },
  cf_hidden__deps: ['$CF'],
  cf_hidden: function() { return document.hidden || CF.sideways ? 1 : 0; },

  // How many samples the game should mix now to keep the sound a little ahead of the speakers;
  // -1 while there is no running audio context.
  cf_audio_need__deps: ['$CF'],
  cf_audio_need: function(dt) {
    var a = CF.audio;
    if (!a || a.state !== 'running') return -1;
    var now = a.currentTime;
    if (CF.audioAt < now) CF.audioAt = now + 0.02;  // late or new: start again a little ahead
    var want = Math.min(Math.max(dt, 0), 0.1) + 0.06;
    var ahead = CF.audioAt - now;
    return ahead >= want ? 0 : Math.round((want - ahead) * 44100);
  },

  // Queues `count` 16-bit mono samples (44.1 kHz) right after the ones queued before.
  cf_audio_push__deps: ['$CF'],
  cf_audio_push: function(samples, count) {
    var a = CF.audio;
    if (!a || count <= 0) return;
    var buf = a.createBuffer(1, count, 44100);
    var d = buf.getChannelData(0), h = HEAP16, i0 = samples >> 1;
    for (var i = 0; i < count; ++i) d[i] = h[i0 + i] / 32768;
    var src = a.createBufferSource();
    src.buffer = buf;
    src.connect(a.destination);
    src.start(CF.audioAt);
    CF.audioAt += count / 44100;
  },

  // Vibration: phones that have it (a desktop browser may know the call but has no motor).
  cf_can_vibrate: function() {
    var touch = (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) || navigator.maxTouchPoints > 0;
    return touch && typeof navigator.vibrate === 'function' ? 1 : 0;
  },
  cf_vibrate: function(ms) {
    try { navigator.vibrate(ms); } catch (e) { /* refused */ }
  },

  // Copies up to `max` pending pointer events (4 floats each) into `out`; returns the count.
  cf_take_events__deps: ['$CF'],
  cf_take_events: function(out, max) {
    var n = Math.min(max, CF.events.length / 4);
    for (var i = 0; i < n * 4; ++i) HEAPF32[(out >> 2) + i] = CF.events[i];
    CF.events.splice(0, n * 4);
    return n;
  },

  cf_begin__deps: ['$CF'],
  cf_begin: function(w, h, r, g, b) {
    CF.drawStart = performance.now();
    CF.W = Math.max(1, w);
    CF.H = Math.max(1, h);
    CF.fit();
    var ctx = CF.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, CF.canvas.width, CF.canvas.height);
    ctx.setTransform(CF.s, 0, 0, CF.s, CF.ox, CF.oy);
    ctx.fillStyle = CF.rgba(r, g, b, 1);
    ctx.fillRect(0, 0, CF.W, CF.H);
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, 0, CF.W, CF.H);
    ctx.clip();  // nothing of the game spills into the letterbox
    CF.texts = [];
  },

  // Glows add their light to what is below, as on the desktop.
  cf_blend__deps: ['$CF'],
  cf_blend: function(additive) {
    CF.ctx.globalCompositeOperation = additive ? 'lighter' : 'source-over';
  },

  cf_end__deps: ['$CF'],
  cf_end: function(commands) {
    CF.shownCommands = commands;
    CF.drawMs = performance.now() - CF.drawStart;
    CF.ctx.globalCompositeOperation = 'source-over';
    CF.ctx.restore();
    CF.shown = CF.texts;
    var now = performance.now();
    for (var i = 0; i < CF.texts.length && CF.firstSeen.size < 2000; ++i)
      if (!CF.firstSeen.has(CF.texts[i][0])) CF.firstSeen.set(CF.texts[i][0], now);
    var hook = window.cubefall;
    hook.frames = (hook.frames || 0) + 1;
  },

  // Shapes of the same look (bullets, cubes, stars, sparks: a few sizes, colours and turns)
  // are painted once into a small canvas and copied from there: a copy costs the canvas far
  // less than filling or stroking an antialiased path, and a late level has hundreds of them.
  // Larger shapes (panels, bars) are few and painted directly.
  cf_rect__deps: ['$CF'],
  cf_rect: function(x, y, w, h, radius, rot, r, g, b, a, grad, r2, g2, b2, a2, sr, sg, sb, sa, sw) {
    var plain = radius <= 0 && !(sa > 0 && sw > 0);
    if (CF.copies && !(plain && rot === 0)) {
      var k = 'r' + CF.q(w) + ',' + CF.q(h) + ',' + CF.q(radius) + ',' + Math.round(rot) + ',' + CF.c(r, g, b, a) +
        (grad ? ',' + CF.c(r2, g2, b2, a2) : '') + (sa > 0 && sw > 0 ? ',' + CF.c(sr, sg, sb, sa) + ',' + CF.q(sw) : '');
      var t = Math.abs(rot * Math.PI / 180), hx = (w * Math.abs(Math.cos(t)) + h * Math.abs(Math.sin(t))) / 2,
          hy = (w * Math.abs(Math.sin(t)) + h * Math.abs(Math.cos(t))) / 2;
      if (CF.copy(k, x + w / 2, y + h / 2, hx, hy, function(c2) {
        c2.rotate(Math.round(rot) * Math.PI / 180);
        CF.rect(c2, -w / 2, -h / 2, w, h, radius, r, g, b, a, grad, r2, g2, b2, a2, sr, sg, sb, sa, sw);
      })) return;
    }
    var ctx = CF.ctx;
    var turned = rot !== 0;
    if (turned) {
      ctx.save();
      ctx.translate(x + w / 2, y + h / 2);
      ctx.rotate(rot * Math.PI / 180);
      x = -w / 2;
      y = -h / 2;
    }
    CF.rect(ctx, x, y, w, h, radius, r, g, b, a, grad, r2, g2, b2, a2, sr, sg, sb, sa, sw);
    if (turned) ctx.restore();
  },

  cf_circle__deps: ['$CF'],
  cf_circle: function(x, y, radius, r, g, b, a, sr, sg, sb, sa, sw, inner, r2, g2, b2, a2) {
    var paint = function(c2, x, y) {
      CF.circle(c2, x, y, radius, r, g, b, a, sr, sg, sb, sa, sw);
      if (inner > 0) CF.circle(c2, x, y, radius * inner, r2, g2, b2, a2, 0, 0, 0, 0, 0);
    };
    if (CF.copies) {
      var k = 'c' + CF.q(radius) + ',' + CF.c(r, g, b, a) + (sa > 0 && sw > 0 ? ',' + CF.c(sr, sg, sb, sa) + ',' + CF.q(sw) : '') +
        (inner > 0 ? ',' + inner + ',' + CF.c(r2, g2, b2, a2) : '');
      if (CF.copy(k, x, y, radius, radius, function(c2) { paint(c2, 0, 0); })) return;
    }
    paint(CF.ctx, x, y);
  },

  // A round-capped line, with a second one `inner` times as thick over it when inner > 0.
  cf_line__deps: ['$CF'],
  cf_line: function(x0, y0, x1, y1, width, r, g, b, a, inner, r2, g2, b2, a2) {
    var dx = x1 - x0, dy = y1 - y0;
    var paint = function(c2, x0, y0, x1, y1) {
      c2.beginPath();
      c2.moveTo(x0, y0);
      c2.lineTo(x1, y1);
      c2.lineCap = 'round';
      c2.lineWidth = width;
      c2.strokeStyle = CF.rgba(r, g, b, a);
      c2.stroke();
      if (inner > 0) {
        c2.lineWidth = width * inner;
        c2.strokeStyle = CF.rgba(r2, g2, b2, a2);
        c2.stroke();
      }
    };
    if (CF.copies) {
      // The turn to a degree (a line is the same turned half round), the length as any size.
      var turn = Math.round(Math.atan2(dy, dx) * 180 / Math.PI);
      if (turn < 0) turn += 180;
      if (turn >= 180) turn -= 180;
      var len = Math.sqrt(dx * dx + dy * dy), t = turn * Math.PI / 180;
      var ex = Math.cos(t) * len / 2, ey = Math.sin(t) * len / 2;
      var k = 'l' + CF.q(len) + ',' + CF.q(width) + ',' + turn + ',' + CF.c(r, g, b, a) +
        (inner > 0 ? ',' + inner + ',' + CF.c(r2, g2, b2, a2) : '');
      if (CF.copy(k, (x0 + x1) / 2, (y0 + y1) / 2, Math.abs(ex) + width / 2, Math.abs(ey) + width / 2,
        function(c2) { paint(c2, -ex, -ey, ex, ey); })) return;
    }
    paint(CF.ctx, x0, y0, x1, y1);
  },

  // `pts` holds x, y floats, three points per triangle; all filled as one path.
  cf_triangles__deps: ['$CF'],
  cf_triangles: function(pts, count, r, g, b, a) {
    var ctx = CF.ctx;
    var f = HEAPF32, i0 = pts >> 2;
    ctx.beginPath();
    for (var i = 0; i + 2 < count; i += 3) {
      var k = i0 + i * 2;
      var ax = f[k], ay = f[k + 1], bx = f[k + 2], by = f[k + 3], cx = f[k + 4], cy = f[k + 5];
      // One winding for all, so overlapping triangles of one path never cancel out.
      if ((bx - ax) * (cy - ay) - (by - ay) * (cx - ax) < 0) {
        var tx = bx, ty = by;
        bx = cx; by = cy; cx = tx; cy = ty;
      }
      ctx.moveTo(ax, ay);
      ctx.lineTo(bx, by);
      ctx.lineTo(cx, cy);
      ctx.closePath();
    }
    ctx.fillStyle = CF.rgba(r, g, b, a);
    ctx.fill();
  },

  cf_text__deps: ['$CF'],
  cf_text: function(str, x, y, size, maxWidth, align, bold, rot, r, g, b, a, shr, shg, shb, sha) {
    var ctx = CF.ctx;
    var text = UTF8ToString(str);
    if (size < 1 || text.length === 0 || a <= 0) return;
    // What a person can read: drawn, and anchored on the screen.
    if (x >= 0 && x <= CF.W && y >= 0 && y <= CF.H) CF.texts.push([text, x, y]);
    var px = Math.round(size);
    var face = (bold ? 'bold ' : '');
    var font = face + px + 'px "DejaVu Sans", sans-serif';
    if (maxWidth > 0) {
      var key = font + '|' + text;
      var wd = CF.widths.get(key);
      if (wd === undefined) {
        if (CF.font !== font) { ctx.font = font; CF.font = font; }
        wd = ctx.measureText(text).width;
        if (CF.widths.size > 4000) CF.widths.clear();
        CF.widths.set(key, wd);
      }
      if (wd > maxWidth) {
        px = Math.floor(px * maxWidth / wd);
        if (px < 2) return;
        font = face + px + 'px "DejaVu Sans", sans-serif';
      }
    }
    if (CF.font !== font) { ctx.font = font; CF.font = font; }
    ctx.textAlign = align === 0 ? 'left' : (align === 2 ? 'right' : 'center');
    ctx.textBaseline = 'alphabetic';
    var turned = rot !== 0;
    if (turned) {
      ctx.save();
      ctx.translate(x, y);
      ctx.rotate(rot * Math.PI / 180);
      x = 0;
      y = 0;
    }
    // y is the middle of the capitals (DejaVu Sans's cap height is 0.73 em).
    var base = y + px * 0.365;
    if (sha > 0) {
      // Shadow sizes are in canvas pixels, outside the transform.
      var off = Math.max(1, px * 0.05) * CF.s;
      ctx.shadowColor = CF.rgba(shr, shg, shb, sha);
      ctx.shadowOffsetX = off * 0.4;
      ctx.shadowOffsetY = off;
      ctx.shadowBlur = Math.max(1, px / 14) * CF.s;
    }
    ctx.fillStyle = CF.rgba(r, g, b, a);
    ctx.fillText(text, x, base);
    if (sha > 0) {
      ctx.shadowColor = 'rgba(0,0,0,0)';
      ctx.shadowBlur = 0;
      ctx.shadowOffsetX = 0;
      ctx.shadowOffsetY = 0;
    }
    if (turned) ctx.restore();
  },

  // ---- localStorage; every call survives a browser that refuses storage ----
  // Values reach the game JSON-encoded: UTF8ToString would cut a NUL short.
  cf_store_get__deps: ['malloc'],
  cf_store_get: function(key) {
    try {
      var v = window.localStorage.getItem(UTF8ToString(key));
      if (v === null) return 0;
      var s = JSON.stringify(v);
      var n = lengthBytesUTF8(s) + 1;
      var p = _malloc(n);
      stringToUTF8(s, p, n);
      return p;
    } catch (e) {
      return 0;
    }
  },
  cf_store_set: function(key, value) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
      return 1;
    } catch (e) {
      return 0;
    }
  },
  cf_store_delete: function(key) {
    try {
      window.localStorage.removeItem(UTF8ToString(key));
      return 1;
    } catch (e) {
      return 0;
    }
  },
  // Copies a value aside as JSON.stringify of it, done here so that the copy is exact: a NUL or
  // a lone surrogate would not survive the trip through the game's UTF-8. JSON.parse of the
  // copy gives the original back. When storage refuses, the page keeps the copy in
  // window.cubefall.keptAside and the game leaves the original alone.
  cf_store_keep_aside: function(key, asideKey) {
    var k = UTF8ToString(key), a = UTF8ToString(asideKey), copy = null;
    try {
      var v = window.localStorage.getItem(k);
      if (v === null) return 0;
      copy = JSON.stringify(v);
      window.localStorage.setItem(a, copy);
      return 1;
    } catch (e) {
      window.cubefall = window.cubefall || {};
      window.cubefall.keptAside = window.cubefall.keptAside || {};
      if (copy !== null) window.cubefall.keptAside[a] = copy;
      return 0;
    }
  },

  // The value of ?name=value in the page's address ("" for a bare ?name), or null.
  cf_query__deps: ['malloc'],
  cf_query: function(name) {
    var v = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  },

  // Shows a message over the page: the game could not start.
  cf_fail: function(msg) {
    var text = UTF8ToString(msg);
    console.error(text);
    var note = document.getElementById('note');
    if (note) note.textContent = text;
  },

  // One analytics line (JSON text): to the console and to window.cubefall.analytics.
  cf_analytics: function(line) {
    var text = UTF8ToString(line);
    var hook = window.cubefall || (window.cubefall = {});
    hook.analytics = hook.analytics || [];
    try {
      hook.analytics.push(JSON.parse(text));
    } catch (e) {
      hook.analytics.push(text);
    }
    console.log('analytics ' + text);
  },
});
