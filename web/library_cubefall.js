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
    measure: null,       // a 2D context for measuring type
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
    G: null,             // the WebGL drawer when it draws (?draw=gl)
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
    // Back to the screen's transform after copies drawn pixel for pixel.
    unplain: function() {
      if (!CF.plain) return;
      CF.plain = false;
      CF.ctx.setTransform(CF.s, 0, 0, CF.s, CF.ox, CF.oy);
      CF.ctx.imageSmoothingEnabled = true;
    },
    ratio: function() { return Math.min(window.devicePixelRatio || 1, CF.maxRatio); },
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
    // The type size a text is drawn at: its own, or smaller to fit maxWidth (0: no limit).
    fontSize: function(text, size, maxWidth, bold) {
      var px = Math.round(size);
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
        if (wd > maxWidth) px = Math.floor(px * maxWidth / wd);
      }
      return px;
    },
    face: function(bold, px) { return (bold ? 'bold ' : '') + px + 'px "DejaVu Sans", sans-serif'; },
    // Fills a text with y the middle of its capitals (DejaVu Sans's cap height is 0.73 em).
    // scale: canvas pixels per unit of ctx's transform, for the shadow (sized outside it).
    paintText: function(ctx, text, x, y, px, align, bold, r, g, b, a, shr, shg, shb, sha, scale) {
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
      ctx.fillText(text, x, base);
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
        if (CF.ctx) CF.ctx.cfFont = '';  // a resize resets the context's state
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

  // The WebGL drawer (?draw=gl), kept to compare with the 2D canvas: every shape of a frame is
  // one quad (two triangles) in one vertex buffer, its outline found in the fragment shader from
  // the shape's distance (rounded boxes, discs, round-capped lines, each with its outline or
  // inner shape), texts copied from pictures in a texture; the buffer goes to the GPU once per
  // run of one blend mode.
  $CFGL__deps: ['$CF'],
  $CFGL: {
    gl: null, prog: null, vbo: null, tex: null,
    bytes: null, f: null, u8: null, n: 0, cap: 0,  // vertices queued: n, room for cap
    texts: null,         // Map: a text's look -> [u0, v0, u1, v1, w, h, ax, ay] (canvas pixels)
    tx: 0, ty: 0, row: 0, texSize: 2048,  // the texture's shelf cursor and height
    scratch: null,       // a 2D canvas to paint a text's picture in
    // Per vertex: position, shape-local position (canvas pixels), kind, four shape numbers,
    // then three colours as bytes.
    STRIDE: 48,
    init: function(canvas) {
      var gl = canvas.getContext('webgl2', {alpha: false, antialias: true, depth: false, stencil: false,
        premultipliedAlpha: true, preserveDrawingBuffer: false});
      if (!gl) return false;
      var vs = '#version 300 es\n' +
        'in vec2 aPos; in vec2 aLocal; in float aKind; in vec4 aP; in vec4 aC1; in vec4 aC2; in vec4 aS;\n' +
        'uniform vec2 uSize;\n' +
        'out vec2 vLocal; flat out int vKind; flat out vec4 vP; flat out vec4 vC1; flat out vec4 vC2; flat out vec4 vS;\n' +
        'void main() { vLocal = aLocal; vKind = int(aKind + 0.5); vP = aP; vC1 = aC1; vC2 = aC2; vS = aS;\n' +
        '  gl_Position = vec4(aPos.x / uSize.x * 2.0 - 1.0, 1.0 - aPos.y / uSize.y * 2.0, 0.0, 1.0); }\n';
      // Kinds: 0 box (half size, radius, outline width; colour to colour2 top to bottom),
      // 1 disc (radius, -, inner radius, outline width), 2 line (half length, half width, inner
      // half width), 3 picture (local = texture place), 4 flat colour.
      var fs = '#version 300 es\nprecision highp float;\n' +
        'in vec2 vLocal; flat in int vKind; flat in vec4 vP; flat in vec4 vC1; flat in vec4 vC2; flat in vec4 vS;\n' +
        'uniform sampler2D uTex; out vec4 o;\n' +
        'vec4 pm(vec4 c, float a) { return vec4(c.rgb, 1.0) * (c.a * a); }\n' +
        'vec4 over(vec4 top, vec4 under) { return top + under * (1.0 - top.a); }\n' +
        'void main() {\n' +
        '  if (vKind == 3) { o = texture(uTex, vLocal); return; }\n' +
        '  if (vKind == 4) { o = pm(vC1, 1.0); return; }\n' +
        '  float d, di = 1e9, sw = 0.0; vec4 fill = vC1;\n' +
        '  if (vKind == 0) {\n' +
        '    vec2 q = abs(vLocal) - vP.xy + vP.z;\n' +
        '    d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vP.z;\n' +
        '    fill = mix(vC1, vC2, clamp((vLocal.y + vP.y) / (2.0 * vP.y), 0.0, 1.0)); sw = vP.w;\n' +
        '  } else if (vKind == 1) {\n' +
        '    float l = length(vLocal); d = l - vP.x; if (vP.z > 0.0) di = l - vP.z; sw = vP.w;\n' +
        '  } else {\n' +
        '    float l = length(vec2(max(abs(vLocal.x) - vP.x, 0.0), vLocal.y)); d = l - vP.y;\n' +
        '    if (vP.z > 0.0) di = l - vP.z;\n' +
        '  }\n' +
        '  float a = clamp(0.5 - d, 0.0, 1.0);\n' +
        '  vec4 c = pm(fill, a);\n' +
        '  if (sw > 0.0) c = over(pm(vS, a * clamp(d + sw + 0.5, 0.0, 1.0)), c);\n' +
        '  if (di < 1e8) c = over(pm(vC2, clamp(0.5 - di, 0.0, 1.0)), c);\n' +
        '  if (c.a <= 0.0) discard;\n' +
        '  o = c;\n' +
        '}\n';
      function shader(type, src) {
        var sh = gl.createShader(type);
        gl.shaderSource(sh, src);
        gl.compileShader(sh);
        if (!gl.getShaderParameter(sh, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(sh));
        return sh;
      }
      var prog = gl.createProgram();
      gl.attachShader(prog, shader(gl.VERTEX_SHADER, vs));
      gl.attachShader(prog, shader(gl.FRAGMENT_SHADER, fs));
      gl.linkProgram(prog);
      if (!gl.getProgramParameter(prog, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(prog));
      gl.useProgram(prog);
      var G = CFGL;
      G.gl = gl;
      G.prog = prog;
      G.uSize = gl.getUniformLocation(prog, 'uSize');
      G.vbo = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, G.vbo);
      var st = G.STRIDE;
      var attr = function(name, size, type, norm, off) {
        var loc = gl.getAttribLocation(prog, name);
        gl.enableVertexAttribArray(loc);
        gl.vertexAttribPointer(loc, size, type, norm, st, off);
      };
      attr('aPos', 2, gl.FLOAT, false, 0);
      attr('aLocal', 2, gl.FLOAT, false, 8);
      attr('aKind', 1, gl.FLOAT, false, 16);
      attr('aP', 4, gl.FLOAT, false, 20);
      attr('aC1', 4, gl.UNSIGNED_BYTE, true, 36);
      attr('aC2', 4, gl.UNSIGNED_BYTE, true, 40);
      attr('aS', 4, gl.UNSIGNED_BYTE, true, 44);
      G.tex = gl.createTexture();
      gl.activeTexture(gl.TEXTURE0);
      gl.bindTexture(gl.TEXTURE_2D, G.tex);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
      gl.uniform1i(gl.getUniformLocation(prog, 'uTex'), 0);
      G.clearTexts();
      G.scratch = document.createElement('canvas').getContext('2d');
      gl.enable(gl.BLEND);
      gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
      G.c1 = new Uint8Array(4);
      G.c2 = new Uint8Array(4);
      G.c3 = new Uint8Array(4);
      G.grow(6 * 4096);
      return true;
    },
    grow: function(cap) {
      var G = CFGL, old = G.u8;
      G.cap = cap;
      G.bytes = new ArrayBuffer(cap * G.STRIDE);
      G.f = new Float32Array(G.bytes);
      G.u8 = new Uint8Array(G.bytes);
      if (old) G.u8.set(old.subarray(0, G.n * G.STRIDE));
    },
    clearTexts: function() {
      var G = CFGL, gl = G.gl;
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, G.texSize, G.texSize, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
      G.texts = new Map();
      G.tx = G.ty = G.row = 0;
    },
    flush: function() {
      var G = CFGL, gl = G.gl;
      if (G.n === 0) return;
      gl.bufferData(gl.ARRAY_BUFFER, G.u8.subarray(0, G.n * G.STRIDE), gl.STREAM_DRAW);
      gl.drawArrays(gl.TRIANGLES, 0, G.n);
      G.n = 0;
    },
    begin: function(r, g, b) {
      var G = CFGL, gl = G.gl, c = CF.canvas;
      gl.viewport(0, 0, c.width, c.height);
      gl.uniform2f(G.uSize, c.width, c.height);
      gl.disable(gl.SCISSOR_TEST);
      gl.clearColor(0, 0, 0, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      // Nothing of the game spills into the letterbox.
      var x0 = Math.round(CF.ox), y0 = Math.round(CF.oy);
      var x1 = Math.round(CF.ox + CF.W * CF.s), y1 = Math.round(CF.oy + CF.H * CF.s);
      gl.enable(gl.SCISSOR_TEST);
      gl.scissor(x0, c.height - y1, x1 - x0, y1 - y0);
      gl.clearColor(r, g, b, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      G.additive = false;
      gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    },
    blend: function(additive) {
      var G = CFGL, gl = G.gl;
      if (additive === G.additive) return;
      G.flush();
      G.additive = additive;
      gl.blendFunc(gl.ONE, additive ? gl.ONE : gl.ONE_MINUS_SRC_ALPHA);
    },
    // A quad: centre (canvas pixels), its half extents along its own axes (ux, uy) and (vx, vy)
    // turned by (cos, sin), local half sizes lx, ly; kind and numbers p; colours.
    quad: function(cx, cy, cs, sn, lx, ly, kind, p0, p1, p2, p3, c1, c2, cs3) {
      var G = CFGL;
      if (G.n + 6 > G.cap) G.grow(G.cap * 2);
      var f = G.f, u = G.u8, st = G.STRIDE / 4, K = G.K;
      for (var i = 0; i < 6; ++i) {
        var sx = K[2 * i] * lx, sy = K[2 * i + 1] * ly;
        var o = (G.n + i) * st;
        f[o] = cx + sx * cs - sy * sn;
        f[o + 1] = cy + sx * sn + sy * cs;
        f[o + 2] = sx;
        f[o + 3] = sy;
        f[o + 4] = kind;
        f[o + 5] = p0; f[o + 6] = p1; f[o + 7] = p2; f[o + 8] = p3;
        var ob = o * 4 + 36;
        u[ob] = c1[0]; u[ob + 1] = c1[1]; u[ob + 2] = c1[2]; u[ob + 3] = c1[3];
        u[ob + 4] = c2[0]; u[ob + 5] = c2[1]; u[ob + 6] = c2[2]; u[ob + 7] = c2[3];
        u[ob + 8] = cs3[0]; u[ob + 9] = cs3[1]; u[ob + 10] = cs3[2]; u[ob + 11] = cs3[3];
      }
      G.n += 6;
    },
    K: [-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1],  // a quad's corners as two triangles
    c1: null, c2: null, c3: null,  // colours as bytes, for the shape being queued
    set: function(c, r, g, b, a) {
      c[0] = r * 255 + 0.5; c[1] = g * 255 + 0.5; c[2] = b * 255 + 0.5; c[3] = a * 255 + 0.5;
      return c;
    },
    rect: function(x, y, w, h, radius, rot, r, g, b, a, grad, r2, g2, b2, a2, sr, sg, sb, sa, sw) {
      var G = CFGL, s = CF.s;
      if (!(w > 0) || !(h > 0)) return;
      var t = rot * Math.PI / 180, hx = w * s / 2, hy = h * s / 2;
      var rad = Math.max(0, Math.min(radius, w / 2, h / 2)) * s;
      var line = sa > 0 && sw > 0 ? Math.min(sw, w / 2, h / 2) * s : 0;
      G.set(G.c1, r, g, b, a);
      if (grad) G.set(G.c2, r2, g2, b2, a2); else G.c2.set(G.c1);
      G.set(G.c3, sr, sg, sb, line > 0 ? sa : 0);
      G.quad(CF.ox + (x + w / 2) * s, CF.oy + (y + h / 2) * s, Math.cos(t), Math.sin(t), hx + 1, hy + 1,
        0, hx, hy, rad, line, G.c1, G.c2, G.c3);
    },
    circle: function(x, y, radius, r, g, b, a, sr, sg, sb, sa, sw, inner, r2, g2, b2, a2) {
      var G = CFGL, s = CF.s, R = Math.max(0, radius) * s;
      if (!(R > 0)) return;
      var line = sa > 0 && sw > 0 ? Math.min(sw, radius) * s : 0;
      G.set(G.c1, r, g, b, a);
      G.set(G.c2, r2, g2, b2, inner > 0 ? a2 : 0);
      G.set(G.c3, sr, sg, sb, line > 0 ? sa : 0);
      G.quad(CF.ox + x * s, CF.oy + y * s, 1, 0, R + 1, R + 1, 1, R, 0, inner > 0 ? R * inner : 0, line,
        G.c1, G.c2, G.c3);
    },
    line: function(x0, y0, x1, y1, width, r, g, b, a, inner, r2, g2, b2, a2) {
      var G = CFGL, s = CF.s;
      var dx = (x1 - x0) * s, dy = (y1 - y0) * s, len = Math.sqrt(dx * dx + dy * dy);
      var cs = len > 0 ? dx / len : 1, sn = len > 0 ? dy / len : 0, hw = width * s / 2;
      if (!(hw > 0)) return;
      G.set(G.c1, r, g, b, a);
      G.set(G.c2, r2, g2, b2, inner > 0 ? a2 : 0);
      G.quad(CF.ox + (x0 + x1) / 2 * s, CF.oy + (y0 + y1) / 2 * s, cs, sn, len / 2 + hw + 1, hw + 1,
        2, len / 2, hw, inner > 0 ? hw * inner : 0, 0, G.c1, G.c2, G.c1);
    },
    triangles: function(pts, count, r, g, b, a) {
      var G = CFGL, s = CF.s, hf = HEAPF32, i0 = pts >> 2, st = G.STRIDE / 4;
      count -= count % 3;
      if (G.n + count > G.cap) G.grow(Math.max(G.cap * 2, G.n + count));
      G.set(G.c1, r, g, b, a);
      var f = G.f, u = G.u8, c1 = G.c1;
      for (var i = 0; i < count; ++i) {
        var o = (G.n + i) * st;
        f[o] = CF.ox + hf[i0 + 2 * i] * s;
        f[o + 1] = CF.oy + hf[i0 + 2 * i + 1] * s;
        f[o + 4] = 4;
        var ob = o * 4 + 36;
        u[ob] = c1[0]; u[ob + 1] = c1[1]; u[ob + 2] = c1[2]; u[ob + 3] = c1[3];
      }
      G.n += count;
    },
    // A text as a picture painted once per look, into the texture through a scratch canvas.
    text: function(text, x, y, px, align, bold, rot, r, g, b, a, shr, shg, shb, sha) {
      var G = CFGL, gl = G.gl, s = CF.s;
      var key = text + '|' + CF.q(px) + ',' + (bold ? 1 : 0) + ',' + align + ',' + CF.c(r, g, b, a) +
        (sha > 0 ? ',' + CF.c(shr, shg, shb, sha) : '');
      var t = G.texts.get(key);
      if (!t) {
        var ctx = G.scratch, font = CF.face(bold, px);
        if (ctx.cfFont !== font) { ctx.font = font; ctx.cfFont = font; }
        ctx.textAlign = 'left';
        var m = ctx.measureText(text);
        var shadow = sha > 0 ? Math.max(1, px * 0.05) * 1.2 + Math.max(1, px / 14) * 2 : 0;
        var pad = 2 / s + shadow;
        var asc = Math.max(m.actualBoundingBoxAscent, px * 0.8), desc = Math.max(m.actualBoundingBoxDescent, px * 0.25);
        var left = Math.max(0, m.actualBoundingBoxLeft), right = Math.max(m.width, m.actualBoundingBoxRight);
        var cw = Math.ceil((left + right + 2 * pad) * s), ch = Math.ceil((asc + desc + 2 * pad) * s);
        if (cw > G.texSize || ch > G.texSize) return;
        if (G.tx + cw > G.texSize) { G.tx = 0; G.ty += G.row + 1; G.row = 0; }
        if (G.ty + ch > G.texSize) {
          G.flush();  // the queued texts still read the texture as it is
          G.clearTexts();
        }
        var cv = ctx.canvas;
        cv.width = cw;  // also clears it and resets its state
        cv.height = ch;
        ctx.font = font;
        ctx.cfFont = font;
        ctx.setTransform(s, 0, 0, s, 0, 0);
        // The text's own start on its base line, then the anchor (the aligned point, the middle
        // of the capitals) in the picture's pixels.
        var bx = left + pad, by = asc + pad;
        CF.paintText(ctx, text, bx, by - px * 0.365, px, 0, bold, r, g, b, a, shr, shg, shb, sha, s);
        gl.texSubImage2D(gl.TEXTURE_2D, 0, G.tx, G.ty, gl.RGBA, gl.UNSIGNED_BYTE, cv);
        var S = G.texSize;
        var ax = (bx + (align === 0 ? 0 : (align === 2 ? m.width : m.width / 2))) * s, ay = (by - px * 0.365) * s;
        t = [G.tx / S, G.ty / S, (G.tx + cw) / S, (G.ty + ch) / S, cw, ch, ax, ay];
        G.tx += cw + 1;
        G.row = Math.max(G.row, ch);
        G.texts.set(key, t);
      }
      // The picture's centre from the anchor, turned with the text.
      var tr = rot * Math.PI / 180, cs = Math.cos(tr), sn = Math.sin(tr);
      var ox = t[4] / 2 - t[6], oy = t[5] / 2 - t[7];
      var cx = CF.ox + x * s + ox * cs - oy * sn, cy = CF.oy + y * s + ox * sn + oy * cs;
      var hx = t[4] / 2, hy = t[5] / 2;
      if (rot === 0) {  // whole pixels: the picture's pixels land on the canvas's unfiltered
        cx = Math.round(cx - hx) + hx;
        cy = Math.round(cy - hy) + hy;
      }
      if (G.n + 6 > G.cap) G.grow(G.cap * 2);
      var f = G.f, st = G.STRIDE / 4, K = G.K;
      for (var i = 0; i < 6; ++i) {
        var kx = K[2 * i], ky = K[2 * i + 1], o = (G.n + i) * st;
        f[o] = cx + kx * hx * cs - ky * hy * sn;
        f[o + 1] = cy + kx * hx * sn + ky * hy * cs;
        f[o + 2] = kx < 0 ? t[0] : t[2];
        f[o + 3] = ky < 0 ? t[1] : t[3];
        f[o + 4] = 3;
      }
      G.n += 6;
    },
  },

  // Sets up the canvas and the listeners; returns 1 on a touch-first device.
  cf_init__deps: ['$CF', '$CFGL'],
  cf_init: function() {
    var c = document.getElementById('canvas');
    CF.canvas = c;
    CF.firstSeen = new Map();
    CF.widths = new Map();
    var draw = new URLSearchParams(window.location.search).get('draw');
    CF.copies = draw !== 'paths';
    if (typeof OffscreenCanvas === 'function') {
      CF.scratch = new OffscreenCanvas(1, 1);
      CF.scratchCtx = CF.scratch.getContext('2d');
    }
    if (draw === 'gl') {
      try {
        if (CFGL.init(c)) CF.G = CFGL;
      } catch (e) {
        console.error('WebGL drawing failed, drawing on a 2D canvas: ' + e.message);
      }
    }
    if (CF.G) {
      CF.measure = document.createElement('canvas').getContext('2d');
    } else {
      CF.ctx = c.getContext('2d', {alpha: false});
      CF.measure = CF.ctx;
    }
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
    window.addEventListener('blur', function() { CF.resumed = true; });  // the game pauses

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
    // Pictures baked so far.
    hook.pictures = function() {
      return {count: CF.pictures ? CF.pictures.size : 0, bakeMsMax: +CF.bakeMsMax.toFixed(2)};
    };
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
    CF.bakeMs = 0;
    CF.additive = 0;
    CF.W = Math.max(1, w);
    CF.H = Math.max(1, h);
    CF.fit();
    CF.texts = [];
    if (CF.G) {
      CF.G.begin(r, g, b);
      return;
    }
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
    if (CF.G) return CF.G.blend(!!additive);
    CF.additive = additive ? 1 : 0;
    CF.ctx.globalCompositeOperation = additive ? 'lighter' : 'source-over';
  },

  cf_end__deps: ['$CF'],
  cf_end: function(commands) {
    CF.shownCommands = commands;
    if (CF.G) {
      CF.G.flush();
    } else {
      CF.unplain();
      CF.ctx.globalCompositeOperation = 'source-over';
      CF.ctx.restore();
    }
    CF.drawMs = performance.now() - CF.drawStart;
    CF.shown = CF.texts;
    var now = performance.now();
    for (var i = 0; i < CF.texts.length && CF.firstSeen.size < 2000; ++i)
      if (!CF.firstSeen.has(CF.texts[i][0])) CF.firstSeen.set(CF.texts[i][0], now);
    var hook = window.cubefall;
    hook.frames = (hook.frames || 0) + 1;
  },

  // Shapes of the same look (bullets, cubes, stars, sparks: a few sizes, colours and turns)
  // are painted once into a small picture and copied from there: a copy costs the canvas far
  // less than filling or stroking an antialiased path, and a late level has hundreds of them.
  // Larger shapes (panels, bars) are few and painted directly. (WebGL was measured as well:
  // without a GPU its software rasteriser holds a late level to about 20 frames a second.)
  cf_rect__deps: ['$CF'],
  cf_rect: function(x, y, w, h, radius, rot, r, g, b, a, grad, r2, g2, b2, a2, sr, sg, sb, sa, sw) {
    if (CF.G) return CF.G.rect(x, y, w, h, radius, rot, r, g, b, a, grad, r2, g2, b2, a2, sr, sg, sb, sa, sw);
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
    if (CF.G) return CF.G.circle(x, y, radius, r, g, b, a, sr, sg, sb, sa, sw, inner, r2, g2, b2, a2);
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
    if (CF.G) return CF.G.line(x0, y0, x1, y1, width, r, g, b, a, inner, r2, g2, b2, a2);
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
    if (CF.G) return CF.G.triangles(pts, count, r, g, b, a);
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
    if (CF.G) {
      CF.G.text(text, x, y, px, align, bold, rot, r, g, b, a, shr, shg, shb, sha);
      return;
    }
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
    CF.paintText(ctx, text, x, y, px, align, bold, r, g, b, a, shr, shg, shb, sha, CF.s);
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
