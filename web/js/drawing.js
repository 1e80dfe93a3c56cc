// The drawer: the engine's draw list on the page's 2D canvas. Shapes of the same look are
// painted once into a small picture and copied from there (?draw=paths paints every shape, to
// compare); texts are filled with the page's font. With ?draw=engine the page instead carries out
// the engine's plan of the frame (src/platform/canvas_plan.h): copies of the sprites the engine
// bakes, the same the desktop copies, kept here as canvases, each new sprite's pixels taken once.
// It is not the default: in late play it costs more a frame than the page's own pictures (the
// figures are in bench/frames.mjs's runs).

mergeInto(LibraryManager.library, {
  $CFDraw: {
    measure: null,       // a 2D context for measuring type
    widths: null,        // Map: "font|text" -> measured width
    copies: true,        // small shapes copied from baked pictures (?draw=paths: all painted, to compare)
    pictures: null,      // Map: a shape's look -> {image, w, h} (canvas pixels)
    seen: null,          // Set: looks drawn once so far
    lineLooks: [],       // lines' looks, keys and pictures by a hash of the look
    additive: 0,
    spriteScale: 0,      // the scale they were baked at
    scratch: null,       // an offscreen canvas to paint pictures in, where the browser has one
    scratchCtx: null,
    plain: false,        // the canvas's transform is the identity (copies), not the screen's
    // Milliseconds a frame may spend painting new pictures; further new shapes are painted
    // directly until the next frame. A volley of new looks (a new weapon grade, bullets bounced
    // to new turns) would otherwise paint hundreds of pictures in one frame.
    bakeBudgetMs: 1.5,
    bakeMs: 0,           // spent on pictures this frame
    bakeMsMax: 0,        // the most any frame spent
    drawStart: 0,
    drawMs: 0,           // time the last frame took to hand its commands to the canvas
    // The engine's own sprites (?draw=engine): the frame's plan, src/platform/canvas_plan.h.
    engineDraw: false,
    pages: [],           // the engine's sprite pages, as canvases
    uploads: 0,          // sprites taken so far
    uploadMsMax: 0,      // the longest a frame spent taking new sprites
    fillKey: -1,         // the packed colour the context's fillStyle holds (-1: something else)
    // A new sprite's RGBA rows into its page.
    upload: function(page, x, y, w, h, at, size) {
      var pg = CF.pages[page];
      if (!pg || pg.canvas.width !== size) {
        var cv = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(size, size) : document.createElement('canvas');
        cv.width = size;
        cv.height = size;
        pg = CF.pages[page] = {canvas: cv, ctx: cv.getContext('2d')};
      }
      pg.ctx.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, w * h * 4), w, h), x, y);
    },
    fill: function(ctx, r, g, b, a) {
      var key = ((r << 24) | (g << 16) | (b << 8) | a) >>> 0;
      if (key !== CF.fillKey) {
        CF.fillKey = key;
        ctx.fillStyle = 'rgba(' + r + ',' + g + ',' + b + ',' + a / 255 + ')';
      }
    },
    // The canvas's contexts and the drawer's switches from the address (?draw=paths or engine).
    setUp: function(c) {
      CF.widths = new Map();
      var draw = new URLSearchParams(window.location.search).get('draw');
      CF.copies = draw !== 'paths';
      CF.engineDraw = draw === 'engine';
      if (typeof OffscreenCanvas === 'function') {
        CF.scratch = new OffscreenCanvas(1, 1);
        CF.scratchCtx = CF.scratch.getContext('2d');
      }
      CF.ctx = c.getContext('2d', {alpha: false});
      CF.measure = CF.ctx;
    },
    // Back to the screen's transform after copies drawn pixel for pixel.
    unplain: function() {
      if (!CF.plain) return;
      CF.plain = false;
      CF.ctx.setTransform(CF.s, 0, 0, CF.s, CF.ox, CF.oy);
      CF.ctx.imageSmoothingEnabled = true;
    },
    // A size as a key: quarters of a canvas pixel. A colour as a key: its 8-bit channels.
    q: function(v) { return Math.round(v * CF.s * 4); },
    c: function(r, g, b, a) {
      return (((r * 255 + 0.5) | 0) * 16777216 + ((g * 255 + 0.5) | 0) * 65536 + ((b * 255 + 0.5) | 0) * 256 +
        ((a * 255 + 0.5) | 0));
    },
    // Copies the picture `key` centred at (cx, cy) in screen pixels, painting it first when it is
    // new: paint(c2) draws the shape about the origin in screen pixels. hx, hy: its half
    // extents. False when the shape is too large to be worth a picture of its own, or is not
    // baked (yet): the caller then paints the shape itself.
    // Each picture is a bitmap of its own: drawing into one shared canvas after copying from it
    // in the same frame makes the browser copy the whole shared canvas first, and a canvas as a
    // source is snapshotted at every copy.
    copy: function(key, cx, cy, hx, hy, paint) {
      var s = CF.s;
      if (hx * s > 160 || hy * s > 160 || !(hx > 0) || !(hy > 0)) return false;
      if (CF.spriteScale !== s || !CF.pictures || CF.pictures.size > 4000) {
        CF.pictures = new Map();
        CF.seen = new Set();
        CF.spriteScale = s;
      }
      var sp = CF.pictures.get(key);
      if (!sp) {
        // A look is baked the second time it is drawn: many are drawn once only (a bar at one
        // length, a spark at one step of its fade), and baking those would be wasted.
        if (!CF.seen.has(key)) {
          if (CF.seen.size > 4000) CF.seen.clear();
          CF.seen.add(key);
          return false;
        }
        if (CF.bakeMs >= CF.bakeBudgetMs) return false;
        var t0 = performance.now();
        var cw = Math.ceil(2 * hx * s) + 4, ch = Math.ceil(2 * hy * s) + 4;
        var cv = CF.scratch, c2 = CF.scratchCtx;
        if (!cv) {
          cv = document.createElement('canvas');
          c2 = cv.getContext('2d');
        }
        cv.width = cw;  // also clears it
        cv.height = ch;
        c2.setTransform(s, 0, 0, s, cw / 2, ch / 2);
        paint(c2);
        sp = {image: CF.scratch ? cv.transferToImageBitmap() : cv, w: cw, h: ch};
        CF.pictures.set(key, sp);
        CF.bakeMs += performance.now() - t0;
        if (CF.bakeMs > CF.bakeMsMax) CF.bakeMsMax = CF.bakeMs;
      }
      CF.place(sp, cx, cy);
      return true;
    },
    // Copies a picture centred at (cx, cy) in screen pixels, pixel for pixel at a whole canvas
    // pixel (at most half a pixel from the exact place): the canvas then copies rows instead of
    // filtering every pixel of every copy.
    place: function(sp, cx, cy) {
      var ctx = CF.ctx, s = CF.s;
      if (!CF.plain) {
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.imageSmoothingEnabled = false;
        CF.plain = true;
      }
      ctx.drawImage(sp.image, Math.round(CF.ox + cx * s - sp.w / 2), Math.round(CF.oy + cy * s - sp.h / 2));
    },
    // A line that missed the table (see cf_line): copied from its picture, or painted. Kept apart
    // so that the table's hits make no closures.
    line: function(x0, y0, x1, y1, width, r, g, b, a, inner, r2, g2, b2, a2, turn, len, ql, h) {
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
        var t = turn * Math.PI / 180;
        var ex = Math.cos(t) * len / 2, ey = Math.sin(t) * len / 2;
        var k = 'l' + ql + ',' + CF.q(width) + ',' + turn + ',' + CF.c(r, g, b, a) +
          (inner > 0 ? ',' + inner + ',' + CF.c(r2, g2, b2, a2) : '');
        if (CF.copy(k, (x0 + x1) / 2, (y0 + y1) / 2, Math.abs(ex) + width / 2, Math.abs(ey) + width / 2,
          function(c2) { paint(c2, -ex, -ey, ex, ey); })) {
          CF.lineLooks[h] = {sp: CF.pictures.get(k), key: k, ql: ql, turn: turn, width: width, r: r, g: g, b: b, a: a,
            additive: CF.additive, inner: inner, r2: r2, g2: g2, b2: b2, a2: a2};
          return;
        }
      }
      CF.unplain();
      paint(CF.ctx, x0, y0, x1, y1);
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
    // The type size a text is drawn at, fitted to maxWidth (0: no limit) as the engine's
    // FitText does: narrower first, down to 0.55 of its width, then smaller. CF.squeezeTo is
    // the width to squeeze the text into (0: none).
    fontSize: function(text, size, maxWidth, bold) {
      var px = Math.round(size);
      CF.squeezeTo = 0;
      if (maxWidth > 0) {
        var font = CF.face(bold, px);
        var key = font + '|' + text;
        var wd = CF.widths.get(key);
        if (wd === undefined) {
          var m = CF.measure;
          if (m.cfFont !== font) { m.font = font; m.cfFont = font; }
          wd = m.measureText(text).width;
          if (CF.widths.size > 4000) CF.widths.clear();
          CF.widths.set(key, wd);
        }
        if (wd > maxWidth && wd > 0) {
          var k = maxWidth / wd;
          if (k < 0.55) {
            px = Math.floor(px * k / 0.55);
            CF.squeezeTo = wd * (px / Math.round(size)) * 0.55;
          } else {
            CF.squeezeTo = maxWidth;
          }
        }
      }
      return px;
    },
    face: function(bold, px) { return (bold ? 'bold ' : '') + px + 'px "DejaVu Sans", sans-serif'; },
    // Fills a text with y the middle of its capitals (DejaVu Sans's cap height is 0.73 em).
    // scale: canvas pixels per unit of ctx's transform, for the shadow (sized outside it).
    // squeezeTo: a width to draw it narrower into (0 or absent: its own).
    paintText: function(ctx, text, x, y, px, align, bold, r, g, b, a, shr, shg, shb, sha, scale, squeezeTo) {
      var font = CF.face(bold, px);
      if (ctx.cfFont !== font) { ctx.font = font; ctx.cfFont = font; }
      ctx.textAlign = align === 0 ? 'left' : (align === 2 ? 'right' : 'center');
      ctx.textBaseline = 'alphabetic';
      var base = y + px * 0.365;
      if (sha > 0) {
        var off = Math.max(1, px * 0.05) * scale;
        ctx.shadowColor = CF.rgba(shr, shg, shb, sha);
        ctx.shadowOffsetX = off * 0.4;
        ctx.shadowOffsetY = off;
        ctx.shadowBlur = Math.max(1, px / 14) * scale;
      }
      ctx.fillStyle = CF.rgba(r, g, b, a);
      if (squeezeTo > 0) ctx.fillText(text, x, base, squeezeTo);
      else ctx.fillText(text, x, base);
      if (sha > 0) {
        ctx.shadowColor = 'rgba(0,0,0,0)';
        ctx.shadowBlur = 0;
        ctx.shadowOffsetX = 0;
        ctx.shadowOffsetY = 0;
      }
    },
    rgba: function(r, g, b, a) {
      return 'rgba(' + ((r * 255 + 0.5) | 0) + ',' + ((g * 255 + 0.5) | 0) + ',' + ((b * 255 + 0.5) | 0) + ',' + a + ')';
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
    // `n` points (x, y floats) from word k, three a triangle, filled as one path.
    planTriangles: function(ctx, F, k, n, r, g, b, a) {
      ctx.beginPath();
      for (var i = 0; i + 2 < n; i += 3, k += 6) {
        var ax = F[k], ay = F[k + 1], bx = F[k + 2], by = F[k + 3], cx = F[k + 4], cy = F[k + 5];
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
    // For comparing pictures without their type: the canvas pixels a text (and its shadow) may
    // touch, kept with the frame's texts.
    textBox: function(ctx, text, x, y, px, align) {
      var w = ctx.measureText(text).width, x0 = align === 0 ? x : align === 2 ? x - w : x - w / 2, m = px * 0.2 + 2;
      return [x0 - m, y - px * 0.65 - m, x0 + w + m, y + px * 0.55 + m];
    },
    begin: function(I, F, k) {
      CF.W = Math.max(1, I[k]);
      CF.H = Math.max(1, I[k + 1]);
      CF.fit(I[k + 2], I[k + 3], I[k + 4]);
      var ctx = CF.ctx;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalCompositeOperation = 'source-over';
      ctx.fillStyle = '#000';
      ctx.fillRect(0, 0, CF.canvas.width, CF.canvas.height);
      ctx.fillStyle = CF.rgba(F[k + 6], F[k + 7], F[k + 8], 1);
      ctx.fillRect(I[k + 2], I[k + 3], I[k + 4], I[k + 5]);
      CF.fillKey = -1;
      ctx.save();
      ctx.beginPath();
      ctx.rect(I[k + 2], I[k + 3], I[k + 4], I[k + 5]);
      ctx.clip();  // nothing of the game spills into the letterbox
      // Copies land on whole pixels; stretched rows and columns repeat their pixels.
      ctx.imageSmoothingEnabled = false;
    },
    text: function(I, F, k, bytes) {
      var text = UTF8ToString(bytes + I[k + 15], I[k + 16]);
      var sx = F[k + 17], sy = F[k + 18];
      // What a person can read: drawn, and anchored on the screen.
      var shown = sx >= 0 && sx <= CF.W && sy >= 0 && sy <= CF.H ? [text, sx, sy] : null;
      if (shown) CF.texts.push(shown);
      var bold = I[k + 5], px = CF.fontSize(text, F[k + 2], F[k + 3], bold);
      if (px < 2) return;
      var ctx = CF.ctx, x = F[k], y = F[k + 1], rot = F[k + 6];
      if (rot !== 0) {
        ctx.save();
        ctx.translate(x, y);
        ctx.rotate(rot * Math.PI / 180);
        x = 0;
        y = 0;
      }
      CF.paintText(ctx, text, x, y, px, I[k + 4], bold, F[k + 7], F[k + 8], F[k + 9], F[k + 10],
        F[k + 11], F[k + 12], F[k + 13], F[k + 14], 1);
      if (shown && CF.hook.textBoxes && rot === 0) shown[3] = CF.textBox(ctx, text, x, y, px, I[k + 4]);
      if (rot !== 0) ctx.restore();
      CF.fillKey = -1;
    },
  },

  cf_begin__deps: ['$CF'],
  // w x h: the engine's screen; vx, vy, vw, vh: where the engine's letterbox rule puts it in
  // the canvas (canvas pixels).
  cf_begin: function(w, h, r, g, b, vx, vy, vw, vh) {
    CF.drawStart = performance.now();
    CF.bakeMs = 0;
    CF.additive = 0;
    CF.W = Math.max(1, w);
    CF.H = Math.max(1, h);
    CF.fit(vx, vy, vw);
    CF.texts = [];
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
    CF.plain = false;
  },

  // Glows add their light to what is below, as on the desktop.
  cf_blend__deps: ['$CF'],
  cf_blend: function(additive) {
    CF.additive = additive ? 1 : 0;
    CF.ctx.globalCompositeOperation = additive ? 'lighter' : 'source-over';
  },

  cf_end__deps: ['$CF'],
  cf_end: function(commands) {
    CF.shownCommands = commands;
    CF.unplain();
    CF.ctx.globalCompositeOperation = 'source-over';
    CF.ctx.restore();
    CF.drawMs = performance.now() - CF.drawStart;
    CF.shown = CF.texts;
    var now = performance.now();
    for (var i = 0; i < CF.texts.length && CF.firstSeen.size < 2000; ++i)
      if (!CF.firstSeen.has(CF.texts[i][0])) CF.firstSeen.set(CF.texts[i][0], now);
    var hook = CF.hook || (CF.hook = {});
    hook.frames = (hook.frames || 0) + 1;
  },

  // Shapes of the same look (bullets, cubes, stars, sparks: a few sizes, colours and turns)
  // are painted once into a small picture and copied from there: a copy costs the canvas far
  // less than filling or stroking an antialiased path, and a late level has hundreds of them.
  // Larger shapes (panels, bars) are few and painted directly. (WebGL was measured as well:
  // without a GPU its software rasteriser holds a late level to about 20 frames a second.)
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
    CF.unplain();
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
    CF.unplain();
    paint(CF.ctx, x, y);
  },

  // A round-capped line, with a second one `inner` times as thick over it when inner > 0.
  cf_line__deps: ['$CF'],
  cf_line: function(x0, y0, x1, y1, width, r, g, b, a, inner, r2, g2, b2, a2) {
    var dx = x1 - x0, dy = y1 - y0, turn = 0, len = 0, ql = 0, h = 0;
    if (CF.copies) {
      // The turn to a degree (a line is the same turned half round), the length as any size.
      turn = Math.round(Math.atan2(dy, dx) * 180 / Math.PI);
      if (turn < 0) turn += 180;
      if (turn >= 180) turn -= 180;
      len = Math.sqrt(dx * dx + dy * dy);
      ql = CF.q(len);
      // Most lines are bullets of a few looks: a small table by a hash of the look finds the
      // picture without building its key.
      h = (ql * 73 + turn * 151 + ((r * 255) | 0) * 7 + ((g * 255) | 0) * 13 + ((b * 255) | 0) * 17 +
        ((a * 255) | 0) * 19 + CF.additive * 23) & 255;
      var L = CF.lineLooks[h];
      if (L && L.ql === ql && L.turn === turn && L.width === width && L.r === r && L.g === g && L.b === b &&
          L.a === a && L.additive === CF.additive && L.inner === inner &&
          (inner <= 0 || (L.r2 === r2 && L.g2 === g2 && L.b2 === b2 && L.a2 === a2)) &&
          CF.spriteScale === CF.s && CF.pictures.get(L.key) === L.sp) {
        CF.place(L.sp, (x0 + x1) / 2, (y0 + y1) / 2);
        return;
      }
    }
    CF.line(x0, y0, x1, y1, width, r, g, b, a, inner, r2, g2, b2, a2, turn, len, ql, h);
  },

  // `pts` holds x, y floats, three points per triangle; all filled as one path.
  cf_triangles__deps: ['$CF'],
  cf_triangles: function(pts, count, r, g, b, a) {
    CF.unplain();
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
    var text = UTF8ToString(str);
    if (size < 1 || text.length === 0 || a <= 0) return;
    // What a person can read: drawn, and anchored on the screen.
    if (x >= 0 && x <= CF.W && y >= 0 && y <= CF.H) CF.texts.push([text, x, y]);
    var px = CF.fontSize(text, size, maxWidth, bold);
    if (px < 2) return;
    CF.unplain();
    var ctx = CF.ctx;
    var turned = rot !== 0;
    if (turned) {
      ctx.save();
      ctx.translate(x, y);
      ctx.rotate(rot * Math.PI / 180);
      x = 0;
      y = 0;
    }
    CF.paintText(ctx, text, x, y, px, align, bold, r, g, b, a, shr, shg, shb, sha, CF.s, CF.squeezeTo);
    if (turned) ctx.restore();
  },

  // One frame: `count` words of the plan at `words`, pointing into `bytes`; `commands`: the
  // draw list's length (for the figures).
  cf_draw__deps: ['$CF'],
  cf_draw: function(words, count, bytes, commands) {
    var start = performance.now(), uploadMs = 0;
    CF.texts = [];
    var I = HEAP32, F = HEAPF32, ctx = CF.ctx, pages = CF.pages;
    var k = words >> 2, end = k + count, begun = false, alpha = 255;
    while (k < end) {
      var op = I[k];
      // Copies carry their opacity; everything else is drawn at full opacity.
      if (op !== 4 && op !== 2 && op !== 5 && alpha !== 255) {
        alpha = 255;
        ctx.globalAlpha = 1;
      }
      switch (op) {
        case 1:  // begin
          CF.begin(I, F, k + 1);
          begun = true;
          k += 10;
          break;
        case 2:  // blend: glows add their light to what is below, as on the desktop
          ctx.globalCompositeOperation = I[k + 1] ? 'lighter' : 'source-over';
          k += 2;
          break;
        case 3:  // fill
          CF.fill(ctx, I[k + 1], I[k + 2], I[k + 3], I[k + 4]);
          ctx.fillRect(F[k + 5], F[k + 6], F[k + 7], F[k + 8]);
          k += 9;
          break;
        case 4: {  // copy
          var x0 = F[k + 6], y0 = F[k + 7];
          if (I[k + 10] !== alpha) {
            alpha = I[k + 10];
            ctx.globalAlpha = alpha / 255;
          }
          ctx.drawImage(pages[I[k + 1]].canvas, I[k + 2], I[k + 3], I[k + 4], I[k + 5], x0, y0, F[k + 8] - x0, F[k + 9] - y0);
          k += 11;
          break;
        }
        case 5: {  // a new sprite's pixels
          var t0 = performance.now();
          CF.upload(I[k + 1], I[k + 2], I[k + 3], I[k + 4], I[k + 5], bytes + I[k + 6], I[k + 7]);
          pages = CF.pages;
          ++CF.uploads;
          uploadMs += performance.now() - t0;
          k += 8;
          break;
        }
        case 6: {  // a box too large for a sprite
          ctx.save();
          ctx.translate(F[k + 1], F[k + 2]);
          if (F[k + 6] !== 0) ctx.rotate(F[k + 6] * Math.PI / 180);
          var w = F[k + 3], h = F[k + 4];
          CF.rect(ctx, -w / 2, -h / 2, w, h, F[k + 5], F[k + 7], F[k + 8], F[k + 9], F[k + 10], I[k + 11],
            F[k + 12], F[k + 13], F[k + 14], F[k + 15], F[k + 16], F[k + 17], F[k + 18], F[k + 19], F[k + 20]);
          ctx.restore();
          CF.fillKey = -1;
          k += 21;
          break;
        }
        case 7:  // a disc too large for a sprite
          CF.circle(ctx, F[k + 1], F[k + 2], F[k + 3], F[k + 4], F[k + 5], F[k + 6], F[k + 7], F[k + 8], F[k + 9],
            F[k + 10], F[k + 11], F[k + 12]);
          CF.fillKey = -1;
          k += 13;
          break;
        case 8:  // a line too long for a sprite
          ctx.beginPath();
          ctx.moveTo(F[k + 1], F[k + 2]);
          ctx.lineTo(F[k + 3], F[k + 4]);
          ctx.lineCap = 'round';
          ctx.lineWidth = 2 * F[k + 5];
          ctx.strokeStyle = CF.rgba(F[k + 6], F[k + 7], F[k + 8], F[k + 9]);
          ctx.stroke();
          k += 10;
          break;
        case 9:  // triangles
          CF.planTriangles(ctx, F, k + 6, I[k + 5], F[k + 1], F[k + 2], F[k + 3], F[k + 4]);
          CF.fillKey = -1;
          k += 6 + 2 * I[k + 5];
          break;
        case 10:
          CF.text(I, F, k + 1, bytes);
          k += 20;
          break;
        default:
          console.error('cubefall: unknown draw op ' + I[k]);
          k = end;
      }
    }
    if (begun) {
      ctx.globalAlpha = 1;
      ctx.globalCompositeOperation = 'source-over';
      ctx.restore();
    }
    CF.shownCommands = commands;
    if (uploadMs > CF.uploadMsMax) CF.uploadMsMax = uploadMs;
    CF.drawMs = performance.now() - start;
    CF.shown = CF.texts;
    var now = performance.now();
    for (var i = 0; i < CF.texts.length && CF.firstSeen.size < 2000; ++i)
      if (!CF.firstSeen.has(CF.texts[i][0])) CF.firstSeen.set(CF.texts[i][0], now);
    var hook = CF.hook || (CF.hook = {});
    hook.frames = (hook.frames || 0) + 1;
  },

});
