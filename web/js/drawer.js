// The drawer: a frame of draw ops on a 2D canvas. It runs in a worker of its own on the page's
// canvas handed over as an OffscreenCanvas, so the page's main thread only runs the game's step
// and posts one array a frame; where a browser cannot hand a canvas over it runs on the page.
//
// A frame is 32-bit words (int fields and float fields share them) and a byte buffer the words
// point into (the UTF-8 of texts, the pixels of new sprites). Two kinds:
//  - the draw list (web_front_end.cpp): shapes of the same look are painted once into a small
//    picture and copied from there (?draw=paths paints every shape, to compare); texts are
//    filled with the page's font;
//  - the engine's plan (?draw=engine, src/platform/canvas_plan.h): copies of the sprites the
//    engine bakes, the same the desktop copies, kept here as canvases, each new sprite's pixels
//    taken once. Not the default: in late play it costs more a frame than the pictures.
'use strict';

var CFDrawer = (function() {
  var D = {
    canvas: null,
    ctx: null,
    widths: new Map(),   // "font|text" -> measured width
    copies: true,        // small shapes copied from baked pictures (false: all painted, to compare)
    textBoxes: false,    // keep each text's canvas box (for comparing pictures without their type)
    pictures: null,      // Map: a shape's look -> {image, w, h} (canvas pixels)
    seen: null,          // Set: looks drawn once so far
    lineLooks: [],       // lines' looks, keys and pictures by a hash of the look
    additive: 0,
    spriteScale: 0,      // the scale they were baked at
    scratch: null,       // an offscreen canvas to paint pictures in, where the browser has one
    scratchCtx: null,
    sheet: null,         // the frame's new pictures, side by side, cut out once the frame is drawn
    sheetSize: 512,
    sheetCtx: null,
    sheetX: 0, sheetY: 0, sheetRow: 0,  // the next free place in the sheet, the height of its row
    cuts: [],            // the pictures in the sheet: {key, x, y, w, h}
    baking: null,        // Set: looks painted in a sheet and not cut out yet
    generation: 0,       // pictures cut out for an older set (another scale) are dropped
    plain: false,        // the canvas's transform is the identity (copies), not the screen's
    W: 1, H: 1,          // engine screen in canvas pixels
    s: 1, ox: 0, oy: 0,  // screen -> canvas: scale and offset
    top: 0,              // the page's canvas row this canvas starts at (a band of it: see drawing.js)
    banded: false,       // this canvas holds a band of the picture, not all of it
    bandY0: -Infinity,   // the band in screen pixels: ops wholly above or below it are not drawn
    bandY1: Infinity,
    // Milliseconds a frame may spend painting new pictures; further new shapes are painted
    // directly until the next frame. A volley of new looks (a new weapon grade, bullets bounced
    // to new turns) would otherwise paint hundreds of pictures in one frame.
    bakeBudgetMs: 1.5,
    bakeMs: 0,           // spent on pictures this frame
    bakeMsMax: 0,        // the most any frame spent
    drawMs: 0,           // time the last frame took to hand its ops to the canvas
    texts: [],           // [text, x, y(, box)] of the frame: what a person can read
    pages: [],           // the engine's sprite pages, as canvases (?draw=engine)
    uploads: 0,          // sprites taken so far
    uploadMsMax: 0,      // the longest a frame spent taking new sprites
    fillKey: -1,         // the packed colour the context's fillStyle holds (-1: something else)
    capsuleLooks: 0,     // the word where the frame's capsule looks begin
    decoder: typeof TextDecoder === 'function' ? new TextDecoder() : null,
  };

  D.setUp = function(canvas, options) {
    D.canvas = canvas;
    D.copies = options.copies !== false;
    D.textBoxes = !!options.textBoxes;
    if (typeof OffscreenCanvas === 'function') {
      D.scratch = new OffscreenCanvas(1, 1);
      D.scratchCtx = D.scratch.getContext('2d');
      if (typeof createImageBitmap === 'function') {
        D.sheet = new OffscreenCanvas(D.sheetSize, D.sheetSize);
        D.sheetCtx = D.sheet.getContext('2d');
      }
    }
    D.ctx = canvas.getContext('2d', {alpha: false});
  };

  D.utf8 = function(U8, at, n) {
    var bytes = U8.subarray(at, at + n);
    if (D.decoder) return D.decoder.decode(bytes);
    var s = '';
    for (var i = 0; i < bytes.length; ++i) s += String.fromCharCode(bytes[i]);
    return decodeURIComponent(escape(s));
  };

  // The canvas's size in its pixels, set only when it changed (a resize clears it and resets
  // its context's state).
  D.size = function(w, h) {
    var c = D.canvas;
    if (c.width !== w || c.height !== h) {
      c.width = w;
      c.height = h;
      D.ctx.cfFont = '';
    }
  };

  // A restore puts back the font of its save too: the one noted as set is no longer known.
  // (Taken as set, a text's width was measured in another text's font, and kept: a title
  // squeezed to a sliver, in whichever drawer saw texts in that order.)
  D.restore = function(ctx) {
    ctx.restore();
    ctx.cfFont = '';
  };

  D.rgba = function(r, g, b, a) {
    return 'rgba(' + ((r * 255 + 0.5) | 0) + ',' + ((g * 255 + 0.5) | 0) + ',' + ((b * 255 + 0.5) | 0) + ',' + a + ')';
  };
  D.fill = function(ctx, r, g, b, a) {
    var key = ((r << 24) | (g << 16) | (b << 8) | a) >>> 0;
    if (key !== D.fillKey) {
      D.fillKey = key;
      ctx.fillStyle = 'rgba(' + r + ',' + g + ',' + b + ',' + a / 255 + ')';
    }
  };
  // Back to the screen's transform after copies drawn pixel for pixel.
  D.unplain = function() {
    if (!D.plain) return;
    D.plain = false;
    D.ctx.setTransform(D.s, 0, 0, D.s, D.ox, D.oy);
    D.ctx.imageSmoothingEnabled = true;
  };
  // A size as a key: quarters of a canvas pixel. A colour as a key: its 8-bit channels.
  D.q = function(v) { return Math.round(v * D.s * 4); };
  D.c = function(r, g, b, a) {
    return (((r * 255 + 0.5) | 0) * 16777216 + ((g * 255 + 0.5) | 0) * 65536 + ((b * 255 + 0.5) | 0) * 256 +
      ((a * 255 + 0.5) | 0));
  };

  // Copies the picture `key` centred at (cx, cy) in screen pixels, painting it first when it is
  // new: paint(c2) draws the shape about the origin in screen pixels. hx, hy: its half
  // extents. False when the shape is too large to be worth a picture of its own, or is not
  // baked (yet): the caller then paints the shape itself.
  // Each picture is a bitmap of its own: drawing into one shared canvas after copying from it
  // in the same frame makes the browser copy the whole shared canvas first, and a canvas as a
  // source is snapshotted at every copy.
  D.copy = function(key, cx, cy, hx, hy, paint) {
    var s = D.s;
    if (hx * s > 160 || hy * s > 160 || !(hx > 0) || !(hy > 0)) return false;
    if (D.spriteScale !== s || !D.pictures || D.pictures.size > 4000) {
      D.pictures = new Map();
      D.seen = new Set();
      D.baking = new Set();
      D.spriteScale = s;
      ++D.generation;
    }
    var sp = D.pictures.get(key);
    if (!sp) {
      // A look is baked the second time it is drawn: many are drawn once only (a bar at one
      // length, a spark at one step of its fade), and baking those would be wasted.
      if (!D.seen.has(key)) {
        if (D.seen.size > 4000) D.seen.clear();
        D.seen.add(key);
        return false;
      }
      if (D.bakeMs >= D.bakeBudgetMs || D.baking.has(key)) return false;
      var t0 = performance.now();
      var cw = Math.ceil(2 * hx * s) + 4, ch = Math.ceil(2 * hy * s) + 4;
      if (D.sheet) {
        // Painted beside the frame's other new pictures, and painted directly this time.
        var at = D.sheetPlace(cw, ch);
        if (at) {
          D.sheetCtx.setTransform(s, 0, 0, s, at[0] + cw / 2, at[1] + ch / 2);
          paint(D.sheetCtx);
          D.cuts.push({key: key, x: at[0], y: at[1], w: cw, h: ch});
          D.baking.add(key);
        }
        D.bakeMs += performance.now() - t0;
        if (D.bakeMs > D.bakeMsMax) D.bakeMsMax = D.bakeMs;
        return false;
      }
      var cv = D.scratch, c2 = D.scratchCtx;
      if (!cv) {
        cv = document.createElement('canvas');
        c2 = cv.getContext('2d');
      }
      cv.width = cw;  // also clears it
      cv.height = ch;
      c2.setTransform(s, 0, 0, s, cw / 2, ch / 2);
      paint(c2);
      sp = {image: D.scratch ? cv.transferToImageBitmap() : cv, w: cw, h: ch};
      D.pictures.set(key, sp);
      D.bakeMs += performance.now() - t0;
      if (D.bakeMs > D.bakeMsMax) D.bakeMsMax = D.bakeMs;
    }
    D.place(sp, cx, cy);
    return true;
  };
  // A picture's own canvas cost a new canvas surface, its painting and a bitmap taken from it:
  // 0.2-0.7 ms each, so that a volley of new looks (bullets bounced to new turns) was painted
  // directly, path by path, for seconds. The frame's new pictures share one sheet instead, cut
  // out into bitmaps of their own (a copy from a part of a larger bitmap costs more) after the
  // frame is drawn; they are copied from the next frames on.
  D.sheetPlace = function(w, h) {
    var n = D.sheetSize;
    if (w > n || h > n) return null;
    if (D.sheetX + w > n) {
      D.sheetX = 0;
      D.sheetY += D.sheetRow + 1;
      D.sheetRow = 0;
    }
    if (D.sheetY + h > n) {
      // Full: what is in it is cut out (each cut takes the sheet as it is now), then it starts over.
      D.cutSheet();
      if (!D.sheet) return null;
      D.sheetCtx.setTransform(1, 0, 0, 1, 0, 0);
      D.sheetCtx.clearRect(0, 0, n, n);
      D.sheetX = D.sheetY = D.sheetRow = 0;
    }
    var at = [D.sheetX, D.sheetY];
    D.sheetX += w + 1;  // a pixel apart, so that no picture takes its neighbour's edge
    if (h > D.sheetRow) D.sheetRow = h;
    return at;
  };
  // The sheet's new pictures cut out; each cut copies the sheet as it is at the call, so the
  // sheet can take the next pictures at once.
  D.cutSheet = function() {
    var cuts = D.cuts, gen = D.generation;
    if (!cuts.length) return;
    var t0 = performance.now();
    D.cuts = [];
    var took = function(c) {
      return function(image) {
        if (gen !== D.generation) return image.close();
        D.pictures.set(c.key, {image: image, w: c.w, h: c.h});
        D.baking.delete(c.key);
      };
    };
    // A browser that cannot cut from a canvas bakes each picture on a canvas of its own.
    var lost = function(c) {
      return function() {
        D.sheet = D.sheetCtx = null;
        if (gen === D.generation) D.baking.delete(c.key);
      };
    };
    try {
      for (var i = 0; i < cuts.length; ++i)
        createImageBitmap(D.sheet, cuts[i].x, cuts[i].y, cuts[i].w, cuts[i].h).then(took(cuts[i]), lost(cuts[i]));
    } catch (e) {
      D.sheet = D.sheetCtx = null;
      D.baking.clear();
    }
    D.bakeMs += performance.now() - t0;
    if (D.bakeMs > D.bakeMsMax) D.bakeMsMax = D.bakeMs;
  };
  // Copies a picture centred at (cx, cy) in screen pixels, pixel for pixel at a whole canvas
  // pixel (at most half a pixel from the exact place): the canvas then copies rows instead of
  // filtering every pixel of every copy.
  D.place = function(sp, cx, cy) {
    var ctx = D.ctx, s = D.s;
    if (!D.plain) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.imageSmoothingEnabled = false;
      D.plain = true;
    }
    ctx.drawImage(sp.image, Math.round(D.ox + cx * s - sp.w / 2), Math.round(D.oy + cy * s - sp.h / 2));
  };

  D.rect = function(ctx, x, y, w, h, radius, r, g, b, a, grad, r2, g2, b2, a2, sr, sg, sb, sa, sw) {
    if (grad) {
      var lg = ctx.createLinearGradient(0, y, 0, y + h);
      lg.addColorStop(0, D.rgba(r, g, b, a));
      lg.addColorStop(1, D.rgba(r2, g2, b2, a2));
      ctx.fillStyle = lg;
    } else {
      ctx.fillStyle = D.rgba(r, g, b, a);
    }
    if (radius > 0 || (sa > 0 && sw > 0)) {
      D.path(ctx, x, y, w, h, radius);
      if (a > 0 || grad) ctx.fill();
      if (sa > 0 && sw > 0) {
        // The outline lies inside the shape, as on the desktop.
        var i = Math.min(sw, w / 2, h / 2) / 2;
        D.path(ctx, x + i, y + i, w - 2 * i, h - 2 * i, Math.max(0, Math.min(radius, w / 2, h / 2) - i));
        ctx.strokeStyle = D.rgba(sr, sg, sb, sa);
        ctx.lineWidth = 2 * i;
        ctx.stroke();
      }
    } else {
      ctx.fillRect(x, y, w, h);
    }
  };
  D.circle = function(ctx, x, y, radius, r, g, b, a, sr, sg, sb, sa, sw) {
    ctx.beginPath();
    ctx.arc(x, y, Math.max(0, radius), 0, 2 * Math.PI);
    if (a > 0) {
      ctx.fillStyle = D.rgba(r, g, b, a);
      ctx.fill();
    }
    if (sa > 0 && sw > 0) {
      var i = Math.min(sw, radius) / 2;
      ctx.beginPath();
      ctx.arc(x, y, Math.max(0, radius - i), 0, 2 * Math.PI);
      ctx.strokeStyle = D.rgba(sr, sg, sb, sa);
      ctx.lineWidth = 2 * i;
      ctx.stroke();
    }
  };
  D.path = function(ctx, x, y, w, h, r) {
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
  };
  // `n` points (x, y floats) from word k, three a triangle, filled as one path.
  D.triangles = function(ctx, F, k, n, r, g, b, a) {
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
    ctx.fillStyle = D.rgba(r, g, b, a);
    ctx.fill();
  };

  // The type size a text is drawn at, fitted to maxWidth (0: no limit) as the engine's
  // FitText does: narrower first, down to 0.55 of its width, then smaller. D.squeezeTo is
  // the width to squeeze the text into (0: none).
  D.fontSize = function(text, size, maxWidth, bold) {
    var px = Math.round(size);
    D.squeezeTo = 0;
    if (maxWidth > 0) {
      var font = D.face(bold, px);
      var key = font + '|' + text;
      var wd = D.widths.get(key);
      if (wd === undefined) {
        var m = D.ctx;
        if (m.cfFont !== font) { m.font = font; m.cfFont = font; }
        wd = m.measureText(text).width;
        if (D.widths.size > 4000) D.widths.clear();
        D.widths.set(key, wd);
      }
      if (wd > maxWidth && wd > 0) {
        var k = maxWidth / wd;
        if (k < 0.55) {
          px = Math.floor(px * k / 0.55);
          D.squeezeTo = wd * (px / Math.round(size)) * 0.55;
        } else {
          D.squeezeTo = maxWidth;
        }
      }
    }
    return px;
  };
  D.face = function(bold, px) { return (bold ? 'bold ' : '') + px + 'px "DejaVu Sans", sans-serif'; };
  // Fills a text with y the middle of its capitals (DejaVu Sans's cap height is 0.73 em).
  // scale: canvas pixels per unit of ctx's transform, for the shadow (sized outside it).
  // squeezeTo: a width to draw it narrower into (0 or absent: its own).
  D.paintText = function(ctx, text, x, y, px, align, bold, r, g, b, a, shr, shg, shb, sha, scale, squeezeTo) {
    var font = D.face(bold, px);
    if (ctx.cfFont !== font) { ctx.font = font; ctx.cfFont = font; }
    ctx.textAlign = align === 0 ? 'left' : (align === 2 ? 'right' : 'center');
    ctx.textBaseline = 'alphabetic';
    var base = y + px * 0.365;
    if (sha > 0) {
      var off = Math.max(1, px * 0.05) * scale;
      ctx.shadowColor = D.rgba(shr, shg, shb, sha);
      ctx.shadowOffsetX = off * 0.4;
      ctx.shadowOffsetY = off;
      ctx.shadowBlur = Math.max(1, px / 14) * scale;
    }
    ctx.fillStyle = D.rgba(r, g, b, a);
    if (squeezeTo > 0) ctx.fillText(text, x, base, squeezeTo);
    else ctx.fillText(text, x, base);
    if (sha > 0) {
      ctx.shadowColor = 'rgba(0,0,0,0)';
      ctx.shadowBlur = 0;
      ctx.shadowOffsetX = 0;
      ctx.shadowOffsetY = 0;
    }
  };
  // The canvas pixels a text (and its shadow) may touch, kept with the frame's texts.
  D.textBox = function(ctx, text, x, y, px, align) {
    var w = ctx.measureText(text).width, x0 = align === 0 ? x : align === 2 ? x - w : x - w / 2, m = px * 0.2 + 2;
    return [x0 - m, y - px * 0.65 - m, x0 + w + m, y + px * 0.55 + m];
  };

  // ---- The draw list's ops (web_front_end.cpp writes them) ----

  // w x h: the engine's screen; vx, vy, vw: where the engine's letterbox rule puts it in the
  // canvas (canvas pixels).
  D.listBegin = function(w, h, r, g, b, vx, vy, vw) {
    D.bakeMs = 0;
    D.additive = 0;
    D.W = Math.max(1, w);
    D.H = Math.max(1, h);
    D.s = vw > 0 ? vw / D.W : 1;
    D.ox = vx;
    D.oy = vy - D.top;
    // What lies past the band's edges by more than a pixel cannot touch it.
    D.bandY0 = D.banded ? (-D.oy - 1) / D.s : -Infinity;
    D.bandY1 = D.banded ? (D.canvas.height - D.oy + 1) / D.s : Infinity;
    var ctx = D.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalCompositeOperation = 'source-over';
    ctx.globalAlpha = 1;
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, D.canvas.width, D.canvas.height);
    ctx.setTransform(D.s, 0, 0, D.s, D.ox, D.oy);
    ctx.fillStyle = D.rgba(r, g, b, 1);
    ctx.fillRect(0, 0, D.W, D.H);
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, 0, D.W, D.H);
    ctx.clip();  // nothing of the game spills into the letterbox
    D.plain = false;
  };

  // Shapes of the same look (bullets, cubes, stars, sparks: a few sizes, colours and turns)
  // are painted once into a small picture and copied from there: a copy costs the canvas far
  // less than filling or stroking an antialiased path, and a late level has hundreds of them.
  // Larger shapes (panels, bars) are few and painted directly.
  D.listRect = function(x, y, w, h, radius, rot, r, g, b, a, grad, r2, g2, b2, a2, sr, sg, sb, sa, sw) {
    var plain = radius <= 0 && !(sa > 0 && sw > 0);
    if (D.copies && !(plain && rot === 0)) {
      var k = 'r' + D.q(w) + ',' + D.q(h) + ',' + D.q(radius) + ',' + Math.round(rot) + ',' + D.c(r, g, b, a) +
        (grad ? ',' + D.c(r2, g2, b2, a2) : '') + (sa > 0 && sw > 0 ? ',' + D.c(sr, sg, sb, sa) + ',' + D.q(sw) : '');
      var t = Math.abs(rot * Math.PI / 180), hx = (w * Math.abs(Math.cos(t)) + h * Math.abs(Math.sin(t))) / 2,
          hy = (w * Math.abs(Math.sin(t)) + h * Math.abs(Math.cos(t))) / 2;
      if (D.copy(k, x + w / 2, y + h / 2, hx, hy, function(c2) {
        c2.rotate(Math.round(rot) * Math.PI / 180);
        D.rect(c2, -w / 2, -h / 2, w, h, radius, r, g, b, a, grad, r2, g2, b2, a2, sr, sg, sb, sa, sw);
      })) return;
    }
    D.unplain();
    var ctx = D.ctx;
    var turned = rot !== 0;
    if (turned) {
      ctx.save();
      ctx.translate(x + w / 2, y + h / 2);
      ctx.rotate(rot * Math.PI / 180);
      x = -w / 2;
      y = -h / 2;
    }
    D.rect(ctx, x, y, w, h, radius, r, g, b, a, grad, r2, g2, b2, a2, sr, sg, sb, sa, sw);
    if (turned) ctx.restore();
  };

  D.listCircle = function(x, y, radius, r, g, b, a, sr, sg, sb, sa, sw, inner, r2, g2, b2, a2) {
    var paint = function(c2, x, y) {
      D.circle(c2, x, y, radius, r, g, b, a, sr, sg, sb, sa, sw);
      if (inner > 0) D.circle(c2, x, y, radius * inner, r2, g2, b2, a2, 0, 0, 0, 0, 0);
    };
    if (D.copies) {
      var k = 'c' + D.q(radius) + ',' + D.c(r, g, b, a) + (sa > 0 && sw > 0 ? ',' + D.c(sr, sg, sb, sa) + ',' + D.q(sw) : '') +
        (inner > 0 ? ',' + inner + ',' + D.c(r2, g2, b2, a2) : '');
      if (D.copy(k, x, y, radius, radius, function(c2) { paint(c2, 0, 0); })) return;
    }
    D.unplain();
    paint(D.ctx, x, y);
  };

  // A round-capped line, with a second one `inner` times as thick over it when inner > 0.
  D.listLine = function(x0, y0, x1, y1, width, r, g, b, a, inner, r2, g2, b2, a2) {
    var dx = x1 - x0, dy = y1 - y0, turn = 0, len = 0, ql = 0, h = 0;
    if (D.copies) {
      // The turn to a degree (a line is the same turned half round), the length as any size.
      turn = Math.round(Math.atan2(dy, dx) * 180 / Math.PI);
      if (turn < 0) turn += 180;
      if (turn >= 180) turn -= 180;
      len = Math.sqrt(dx * dx + dy * dy);
      ql = D.q(len);
      // Most lines are bullets of a few looks: a small table by a hash of the look finds the
      // picture without building its key.
      h = (ql * 73 + turn * 151 + ((r * 255) | 0) * 7 + ((g * 255) | 0) * 13 + ((b * 255) | 0) * 17 +
        ((a * 255) | 0) * 19 + D.additive * 23) & 255;
      var L = D.lineLooks[h];
      if (L && L.ql === ql && L.turn === turn && L.width === width && L.r === r && L.g === g && L.b === b &&
          L.a === a && L.additive === D.additive && L.inner === inner &&
          (inner <= 0 || (L.r2 === r2 && L.g2 === g2 && L.b2 === b2 && L.a2 === a2)) &&
          D.spriteScale === D.s && D.pictures.get(L.key) === L.sp) {
        D.place(L.sp, (x0 + x1) / 2, (y0 + y1) / 2);
        return;
      }
    }
    D.line(x0, y0, x1, y1, width, r, g, b, a, inner, r2, g2, b2, a2, turn, len, ql, h);
  };
  // A line that missed the table: copied from its picture, or painted. Kept apart so that the
  // table's hits make no closures.
  D.line = function(x0, y0, x1, y1, width, r, g, b, a, inner, r2, g2, b2, a2, turn, len, ql, h) {
    var paint = function(c2, x0, y0, x1, y1) {
      c2.beginPath();
      c2.moveTo(x0, y0);
      c2.lineTo(x1, y1);
      c2.lineCap = 'round';
      c2.lineWidth = width;
      c2.strokeStyle = D.rgba(r, g, b, a);
      c2.stroke();
      if (inner > 0) {
        c2.lineWidth = width * inner;
        c2.strokeStyle = D.rgba(r2, g2, b2, a2);
        c2.stroke();
      }
    };
    if (D.copies) {
      var t = turn * Math.PI / 180;
      var ex = Math.cos(t) * len / 2, ey = Math.sin(t) * len / 2;
      var k = 'l' + ql + ',' + D.q(width) + ',' + turn + ',' + D.c(r, g, b, a) +
        (inner > 0 ? ',' + inner + ',' + D.c(r2, g2, b2, a2) : '');
      if (D.copy(k, (x0 + x1) / 2, (y0 + y1) / 2, Math.abs(ex) + width / 2, Math.abs(ey) + width / 2,
        function(c2) { paint(c2, -ex, -ey, ex, ey); })) {
        D.lineLooks[h] = {sp: D.pictures.get(k), key: k, ql: ql, turn: turn, width: width, r: r, g: g, b: b, a: a,
          additive: D.additive, inner: inner, r2: r2, g2: g2, b2: b2, a2: a2};
        return;
      }
    }
    D.unplain();
    paint(D.ctx, x0, y0, x1, y1);
  };

  // Capsule after capsule its glow, added to what is below, then its body over it; their ends
  // from word k, their looks where the frame's op 8 put them. Leaves the blend at covering.
  D.listCapsules = function(I, F, k, n) {
    var ctx = D.ctx;
    for (var i = 0; i < n; ++i, k += 5) {
      var L = D.capsuleLooks + 20 * I[k], x0 = F[k + 1], y0 = F[k + 2], x1 = F[k + 3], y1 = F[k + 4];
      var reach = Math.max(F[L], F[L + 10]) / 2;
      if (D.outside(Math.min(y0, y1) - reach, Math.max(y0, y1) + reach)) continue;
      D.additive = 1;
      ctx.globalCompositeOperation = 'lighter';
      D.listLine(x0, y0, x1, y1, F[L], F[L + 2], F[L + 3], F[L + 4], F[L + 5], F[L + 1], F[L + 6], F[L + 7], F[L + 8],
        F[L + 9]);
      D.additive = 0;
      ctx.globalCompositeOperation = 'source-over';
      D.listLine(x0, y0, x1, y1, F[L + 10], F[L + 12], F[L + 13], F[L + 14], F[L + 15], F[L + 11], F[L + 16], F[L + 17],
        F[L + 18], F[L + 19]);
    }
    D.additive = 0;
    ctx.globalCompositeOperation = 'source-over';
  };

  D.listText = function(text, x, y, size, maxWidth, align, bold, rot, r, g, b, a, shr, shg, shb, sha) {
    if (size < 1 || text.length === 0 || a <= 0) return;
    // What a person can read: drawn, and anchored on the screen.
    var shown = x >= 0 && x <= D.W && y >= 0 && y <= D.H ? [text, x, y] : null;
    if (shown) D.texts.push(shown);
    // A turned text may reach as far as its width; an upright one its size and its shadow.
    var reach = rot !== 0 ? Math.max(size, maxWidth > 0 ? maxWidth : size * text.length) : size * 1.5;
    if (D.outside(y - reach, y + reach)) return;
    var px = D.fontSize(text, size, maxWidth, bold);
    if (px < 2) return;
    D.unplain();
    var ctx = D.ctx;
    var turned = rot !== 0;
    if (turned) {
      ctx.save();
      ctx.translate(x, y);
      ctx.rotate(rot * Math.PI / 180);
      x = 0;
      y = 0;
    }
    D.paintText(ctx, text, x, y, px, align, bold, r, g, b, a, shr, shg, shb, sha, D.s, D.squeezeTo);
    if (shown && D.textBoxes && !turned) {
      // In canvas pixels, as the picture is taken.
      var box = D.textBox(ctx, text, x, y, px, align);
      shown[3] = [D.ox + box[0] * D.s, D.oy + box[1] * D.s, D.ox + box[2] * D.s, D.oy + box[3] * D.s];
    }
    if (turned) D.restore(ctx);
  };

  // True when screen rows y0..y1 lie wholly outside the band this canvas draws.
  D.outside = function(y0, y1) { return y1 < D.bandY0 || y0 > D.bandY1; };
  // Half the height a w x h box turned by rot degrees about its centre may take.
  D.reach = function(w, h, rot) { return rot === 0 ? h / 2 + 1 : Math.sqrt(w * w + h * h) / 2 + 1; };
  // True when all n points (y at every second float from word k) lie above or all below the band.
  D.outsideAll = function(F, k, n) {
    if (!D.banded) return false;
    var lo = Infinity, hi = -Infinity;
    for (var i = 0; i < n; ++i, k += 2) {
      if (F[k] < lo) lo = F[k];
      if (F[k] > hi) hi = F[k];
    }
    return n > 0 && D.outside(lo, hi);
  };

  // The ops of web_front_end.cpp's frame, from word k to end.
  D.list = function(I, F, k, end, U8) {
    var begun = false;
    while (k < end) {
      switch (I[k]) {
        case 1:  // begin: screen w, h; clear rgb; int view x, y, w
          D.listBegin(I[k + 1], I[k + 2], F[k + 3], F[k + 4], F[k + 5], I[k + 6], I[k + 7], I[k + 8]);
          begun = true;
          k += 9;
          break;
        case 2:  // blend: glows add their light to what is below, as on the desktop
          D.additive = I[k + 1] ? 1 : 0;
          D.ctx.globalCompositeOperation = D.additive ? 'lighter' : 'source-over';
          k += 2;
          break;
        case 3:  // rect: x, y, w, h; turned about its centre
          if (D.outside(F[k + 2] + F[k + 4] / 2 - D.reach(F[k + 3], F[k + 4], F[k + 6]),
                        F[k + 2] + F[k + 4] / 2 + D.reach(F[k + 3], F[k + 4], F[k + 6]))) {
            k += 21;
            break;
          }
          D.listRect(F[k + 1], F[k + 2], F[k + 3], F[k + 4], F[k + 5], F[k + 6], F[k + 7], F[k + 8], F[k + 9],
            F[k + 10], I[k + 11], F[k + 12], F[k + 13], F[k + 14], F[k + 15], F[k + 16], F[k + 17], F[k + 18],
            F[k + 19], F[k + 20]);
          k += 21;
          break;
        case 4:  // circle: x, y, radius (its outline lies inside)
          if (D.outside(F[k + 2] - F[k + 3] * Math.max(1, F[k + 13]), F[k + 2] + F[k + 3] * Math.max(1, F[k + 13]))) {
            k += 18;
            break;
          }
          D.listCircle(F[k + 1], F[k + 2], F[k + 3], F[k + 4], F[k + 5], F[k + 6], F[k + 7], F[k + 8], F[k + 9],
            F[k + 10], F[k + 11], F[k + 12], F[k + 13], F[k + 14], F[k + 15], F[k + 16], F[k + 17]);
          k += 18;
          break;
        case 5:  // line: x0, y0, x1, y1, width (round caps)
          if (D.outside(Math.min(F[k + 2], F[k + 4]) - F[k + 5] * Math.max(1, F[k + 10]) / 2,
                        Math.max(F[k + 2], F[k + 4]) + F[k + 5] * Math.max(1, F[k + 10]) / 2)) {
            k += 15;
            break;
          }
          D.listLine(F[k + 1], F[k + 2], F[k + 3], F[k + 4], F[k + 5], F[k + 6], F[k + 7], F[k + 8], F[k + 9],
            F[k + 10], F[k + 11], F[k + 12], F[k + 13], F[k + 14]);
          k += 15;
          break;
        case 6:  // triangles: rgba, int n, then n points
          if (!D.outsideAll(F, k + 7, I[k + 5])) {
            D.unplain();
            D.triangles(D.ctx, F, k + 6, I[k + 5], F[k + 1], F[k + 2], F[k + 3], F[k + 4]);
          }
          k += 6 + 2 * I[k + 5];
          break;
        case 7:  // text: ..., int byte offset, int byte length
          D.listText(D.utf8(U8, I[k + 16], I[k + 17]), F[k + 1], F[k + 2], F[k + 3], F[k + 4], I[k + 5], I[k + 6],
            F[k + 7], F[k + 8], F[k + 9], F[k + 10], F[k + 11], F[k + 12], F[k + 13], F[k + 14], F[k + 15]);
          k += 18;
          break;
        case 8:  // the frame's capsule looks: int n, then n times: glow width, middle share, rgba,
                 // middle rgba; body width, core share, rgba, core rgba
          D.capsuleLooks = k + 2;
          k += 2 + 20 * I[k + 1];
          break;
        case 9:  // capsules: int n, then n times: int look, ends x0, y0, x1, y1
          D.listCapsules(I, F, k + 2, I[k + 1]);
          k += 2 + 5 * I[k + 1];
          break;
        default:
          throw new Error('unknown draw op ' + I[k]);
      }
    }
    if (begun) {
      D.unplain();
      D.ctx.globalCompositeOperation = 'source-over';
      D.restore(D.ctx);
    }
  };

  // ---- The engine's plan (canvas_plan.h) ----

  // A new sprite's RGBA rows into its page.
  D.upload = function(page, x, y, w, h, U8, at, size) {
    var pg = D.pages[page];
    if (!pg || pg.canvas.width !== size) {
      var cv = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(size, size) : document.createElement('canvas');
      cv.width = size;
      cv.height = size;
      pg = D.pages[page] = {canvas: cv, ctx: cv.getContext('2d')};
    }
    pg.ctx.putImageData(new ImageData(new Uint8ClampedArray(U8.buffer, U8.byteOffset + at, w * h * 4), w, h), x, y);
  };
  D.planBegin = function(I, F, k) {
    D.W = Math.max(1, I[k]);
    D.H = Math.max(1, I[k + 1]);
    D.s = I[k + 4] > 0 ? I[k + 4] / D.W : 1;
    D.ox = I[k + 2];
    D.oy = I[k + 3];
    var ctx = D.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalCompositeOperation = 'source-over';
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, D.canvas.width, D.canvas.height);
    ctx.fillStyle = D.rgba(F[k + 6], F[k + 7], F[k + 8], 1);
    ctx.fillRect(I[k + 2], I[k + 3], I[k + 4], I[k + 5]);
    D.fillKey = -1;
    ctx.save();
    ctx.beginPath();
    ctx.rect(I[k + 2], I[k + 3], I[k + 4], I[k + 5]);
    ctx.clip();  // nothing of the game spills into the letterbox
    // Copies land on whole pixels; stretched rows and columns repeat their pixels.
    ctx.imageSmoothingEnabled = false;
  };
  D.planText = function(I, F, k, U8) {
    var text = D.utf8(U8, I[k + 15], I[k + 16]);
    var sx = F[k + 17], sy = F[k + 18];
    // What a person can read: drawn, and anchored on the screen.
    var shown = sx >= 0 && sx <= D.W && sy >= 0 && sy <= D.H ? [text, sx, sy] : null;
    if (shown) D.texts.push(shown);
    var bold = I[k + 5], px = D.fontSize(text, F[k + 2], F[k + 3], bold);
    if (px < 2) return;
    var ctx = D.ctx, x = F[k], y = F[k + 1], rot = F[k + 6];
    if (rot !== 0) {
      ctx.save();
      ctx.translate(x, y);
      ctx.rotate(rot * Math.PI / 180);
      x = 0;
      y = 0;
    }
    D.paintText(ctx, text, x, y, px, I[k + 4], bold, F[k + 7], F[k + 8], F[k + 9], F[k + 10],
      F[k + 11], F[k + 12], F[k + 13], F[k + 14], 1);
    if (shown && D.textBoxes && rot === 0) shown[3] = D.textBox(ctx, text, x, y, px, I[k + 4]);
    if (rot !== 0) D.restore(ctx);
    D.fillKey = -1;
  };
  D.plan = function(I, F, k, end, U8) {
    var uploadMs = 0, ctx = D.ctx, begun = false, alpha = 255;
    while (k < end) {
      var op = I[k];
      // Copies carry their opacity; everything else is drawn at full opacity.
      if (op !== 4 && op !== 2 && op !== 5 && alpha !== 255) {
        alpha = 255;
        ctx.globalAlpha = 1;
      }
      switch (op) {
        case 1:  // begin
          D.planBegin(I, F, k + 1);
          begun = true;
          k += 10;
          break;
        case 2:  // blend: glows add their light to what is below, as on the desktop
          ctx.globalCompositeOperation = I[k + 1] ? 'lighter' : 'source-over';
          k += 2;
          break;
        case 3:  // fill
          D.fill(ctx, I[k + 1], I[k + 2], I[k + 3], I[k + 4]);
          ctx.fillRect(F[k + 5], F[k + 6], F[k + 7], F[k + 8]);
          k += 9;
          break;
        case 4: {  // copy
          var x0 = F[k + 6], y0 = F[k + 7];
          if (I[k + 10] !== alpha) {
            alpha = I[k + 10];
            ctx.globalAlpha = alpha / 255;
          }
          ctx.drawImage(D.pages[I[k + 1]].canvas, I[k + 2], I[k + 3], I[k + 4], I[k + 5], x0, y0, F[k + 8] - x0, F[k + 9] - y0);
          k += 11;
          break;
        }
        case 5: {  // a new sprite's pixels
          var t0 = performance.now();
          D.upload(I[k + 1], I[k + 2], I[k + 3], I[k + 4], I[k + 5], U8, I[k + 6], I[k + 7]);
          ++D.uploads;
          uploadMs += performance.now() - t0;
          k += 8;
          break;
        }
        case 6: {  // a box too large for a sprite
          ctx.save();
          ctx.translate(F[k + 1], F[k + 2]);
          if (F[k + 6] !== 0) ctx.rotate(F[k + 6] * Math.PI / 180);
          var w = F[k + 3], h = F[k + 4];
          D.rect(ctx, -w / 2, -h / 2, w, h, F[k + 5], F[k + 7], F[k + 8], F[k + 9], F[k + 10], I[k + 11],
            F[k + 12], F[k + 13], F[k + 14], F[k + 15], F[k + 16], F[k + 17], F[k + 18], F[k + 19], F[k + 20]);
          ctx.restore();
          D.fillKey = -1;
          k += 21;
          break;
        }
        case 7:  // a disc too large for a sprite
          D.circle(ctx, F[k + 1], F[k + 2], F[k + 3], F[k + 4], F[k + 5], F[k + 6], F[k + 7], F[k + 8], F[k + 9],
            F[k + 10], F[k + 11], F[k + 12]);
          D.fillKey = -1;
          k += 13;
          break;
        case 8:  // a line too long for a sprite
          ctx.beginPath();
          ctx.moveTo(F[k + 1], F[k + 2]);
          ctx.lineTo(F[k + 3], F[k + 4]);
          ctx.lineCap = 'round';
          ctx.lineWidth = 2 * F[k + 5];
          ctx.strokeStyle = D.rgba(F[k + 6], F[k + 7], F[k + 8], F[k + 9]);
          ctx.stroke();
          k += 10;
          break;
        case 9:  // triangles
          D.triangles(ctx, F, k + 6, I[k + 5], F[k + 1], F[k + 2], F[k + 3], F[k + 4]);
          D.fillKey = -1;
          k += 6 + 2 * I[k + 5];
          break;
        case 10:
          D.planText(I, F, k + 1, U8);
          k += 20;
          break;
        default:
          throw new Error('unknown draw op ' + I[k]);
      }
    }
    if (begun) {
      ctx.globalAlpha = 1;
      ctx.globalCompositeOperation = 'source-over';
      D.restore(ctx);
    }
    if (uploadMs > D.uploadMsMax) D.uploadMsMax = uploadMs;
  };

  // One frame: `plan` tells the kind; words (Int32Array over the frame's words, the same bytes
  // seen as floats in F), U8 the bytes they point into; the canvas's size in its pixels; top:
  // the page's canvas row it starts at, when it is a band of the picture (a draw list only).
  D.frame = function(plan, I, F, U8, canvasW, canvasH, top, banded) {
    var start = performance.now();
    D.drawnAt = performance.timeOrigin + start;  // comparable across the page and its worker
    D.texts = [];
    D.top = plan ? 0 : top || 0;
    D.banded = !plan && !!banded;
    D.size(canvasW, canvasH);
    if (plan) D.plan(I, F, 0, I.length, U8);
    else D.list(I, F, 0, I.length, U8);
    if (D.sheet) D.cutSheet();
    D.drawMs = performance.now() - start;
  };

  // What the page's figures and tests read after a frame.
  D.report = function(texts) {
    return {drawMs: D.drawMs, at: D.drawnAt, texts: texts ? D.texts : null,
      pictures: D.pages.length ? D.uploads : (D.pictures ? D.pictures.size : 0),
      bakeMsMax: D.pages.length ? D.uploadMsMax : D.bakeMsMax};
  };
  return D;
})();

// In a worker: the page hands over its canvas and the faces of the game's type, then its frames
// as they come. The worker draws at the display's pace, in its own animation frames, the newest
// frame that came in since the last one; each frame is answered (with its buffers back, for
// reuse), drawn or passed over. A band of the picture (drawing.js) is not handed a canvas: the
// worker draws the newest frame as soon as it is free and answers with the picture, which the
// page shows once every band has drawn that frame, all in one go (bands shown as each was drawn
// would, whenever one is a display frame late, show two frames cut apart at the seam).
if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope) {
  (function() {
    var D = CFDrawer, ready = null, texts = false, pending = null, scheduled = false;
    var nextFrame = typeof self.requestAnimationFrame === 'function' ? self.requestAnimationFrame.bind(self) :
      function(fn) { return setTimeout(fn, 0); };
    var bitmaps = false, soon = null;
    function answer(m, reply) {
      reply.seq = m.seq;
      reply.words = m.words;
      reply.bytes = m.bytes;
      var moved = [m.words, m.bytes];
      if (reply.bitmap) moved.push(reply.bitmap);
      self.postMessage(reply, moved);
    }
    // A band's frames: drawn in a task of their own, after the messages already in, so that of
    // frames that came in together only the newest is drawn.
    function drawSoon() {
      var m = pending;
      pending = null;
      scheduled = false;
      if (m) paint(m);
    }
    // The loop runs while frames come in, and stops after a second without one (a hidden page).
    // A frame that comes in just after an animation frame found none is drawn at once: the page
    // and this worker start their frames at the same display frame, and when the page's message
    // comes in a little after the worker's start, waiting for the next would show each frame a
    // display frame late and, whenever the order flips back, one of them twice as long.
    var idle = 0, tickAt = 0, drawnThisTick = true, lateMs = 8;
    function draw() {
      var m = pending;
      pending = null;
      tickAt = performance.now();
      drawnThisTick = !!m;
      if (!m) {
        if (++idle < 60) nextFrame(draw);
        else scheduled = false;
        return;
      }
      idle = 0;
      nextFrame(draw);
      paint(m);
    }
    function paint(m) {
      var reply;
      try {
        D.frame(m.plan, new Int32Array(m.words, 0, m.count), new Float32Array(m.words, 0, m.count),
          new Uint8Array(m.bytes, 0, m.byteCount), m.canvasW, m.canvasH, m.top, m.banded);
        reply = D.report(texts);
        if (bitmaps) reply.bitmap = D.canvas.transferToImageBitmap();
      } catch (err) {
        reply = {error: String(err && err.stack || err)};
      }
      answer(m, reply);
    }
    self.onmessage = function(e) {
      var m = e.data;
      if (m.options) {
        bitmaps = !m.canvas;
        if (bitmaps) {
          soon = new MessageChannel();
          soon.port1.onmessage = drawSoon;
        }
        D.setUp(m.canvas || new OffscreenCanvas(1, 1), m.options);
        texts = !!m.options.texts;
        // The page waits for its faces before the first frame; the worker's own copies come
        // from the same cache.
        ready = Promise.all(m.fonts.map(function(f) {
          if (!self.fonts || typeof FontFace !== 'function') return Promise.reject(new Error('no fonts in workers'));
          var face = new FontFace(f.family, 'url(' + f.url + ')', {weight: f.weight});
          self.fonts.add(face);
          return face.load();
        })).catch(function(err) {
          self.postMessage({warning: 'the drawing worker draws text without the page font: ' + err});
        });
        return;
      }
      if (pending) answer(pending, {passed: true});
      pending = m;
      if (bitmaps) {
        if (!scheduled) {
          scheduled = true;
          ready.then(function() { soon.port2.postMessage(0); });
        }
        return;
      }
      if (scheduled && !drawnThisTick && performance.now() - tickAt < lateMs) {
        pending = null;
        drawnThisTick = true;
        paint(m);
        return;
      }
      if (scheduled) return;
      scheduled = true;
      ready.then(function() { nextFrame(draw); });
    };
  })();
}
