// The page side of the browser front end (src/platform/web/web_front_end.h): the canvas and
// its size, the page's life (hidden, back again, held sideways), its address and the notice when
// the game cannot start. The other files of web/js/ add input, audio, storage, drawing and the
// test hook; the build hands them all to the linker as one library (web/web.cmake), and they
// share the CF object (each module's own object is merged into it).
//
// Coordinates: the engine draws into a fixed screen of W x H canvas pixels (top-left, y down),
// which sits in the canvas where the engine's letterbox rule puts it (letterbox.h). Pointer
// positions go back to the engine as screen pixels from the bottom-left, y up.

mergeInto(LibraryManager.library, {
  $CF__deps: ['$CFDraw', '$CFInput', '$CFAudio', '$CFHook'],
  $CF__postset: 'Object.assign(CF, CFDraw, CFInput, CFAudio, CFHook);',
  $CF: {
    canvas: null,
    dpr: 1,
    W: 1, H: 1,          // engine screen in canvas pixels
    s: 1, ox: 0, oy: 0,  // screen -> canvas: scale and offset
    events: [],          // pointer events since the last frame: [kind, id, x, y]
    texts: [],           // texts of the frame being drawn
    shownCommands: 0,    // draw commands of the last finished frame
    shown: [],           // texts of the last finished frame
    firstSeen: null,     // Map: text -> performance.now() of the first frame that drew it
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
    ratio: function() { return Math.min(window.devicePixelRatio || 1, CF.maxRatio); },
    // Client (CSS) pixels to engine screen pixels, bottom-left origin.
    toScreen: function(cx, cy) {
      var x = (cx * CF.dpr - CF.ox) / CF.s;
      var y = (cy * CF.dpr - CF.oy) / CF.s;
      return [x, CF.H - y];
    },
    toClient: function(x, y) {
      return [(CF.ox + x * CF.s) / CF.dpr, (CF.oy + y * CF.s) / CF.dpr];
    },
    // A tab coming back must not make one frame of all the time it was away.
    watchPageLife: function() {
      document.addEventListener('visibilitychange', function() { CF.resumed = true; });
      window.addEventListener('pageshow', function() { CF.resumed = true; });
      document.addEventListener('resume', function() { CF.resumed = true; });
      window.addEventListener('blur', function() { CF.resumed = true; });  // the game pauses
    },
    // A phone or tablet: touch is its pointer (or it has touch and no fine pointer).
    touchFirst: function() {
      var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
      var fine = window.matchMedia && window.matchMedia('(pointer: fine)').matches;
      return coarse || (navigator.maxTouchPoints > 0 && !fine);
    },
    // A phone held sideways would squeeze the portrait game into a strip: a notice covers it
    // and no frames run (as for a hidden tab) until it is upright again.
    watchOrientation: function() {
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
      (CF.hook || (CF.hook = {})).sideways = function() { return CF.sideways; };
    },
    // Where the engine's screen (w x h) sits in the canvas: at (vx, vy), vw canvas pixels wide,
    // as the engine's letterbox rule put it. The drawer sizes the canvas itself.
    place: function(w, h, vx, vy, vw) {
      CF.dpr = CF.ratio();
      CF.W = Math.max(1, w);
      CF.H = Math.max(1, h);
      CF.s = vw > 0 ? vw / CF.W : 1;
      CF.ox = vx;
      CF.oy = vy;
    },
  },

  // Sets up the canvas and the listeners; returns 1 on a touch-first device.
  cf_init__deps: ['$CF'],
  cf_init: function() {
    var c = document.getElementById('canvas');
    CF.canvas = c;
    CF.firstSeen = new Map();
    CFDraw.setUp(c);
    CFInput.listen(c);
    CFAudio.listen();
    CF.watchPageLife();
    CFHook.install();
    CF.mobile = CF.touchFirst();
    CF.watchOrientation();
    return CF.mobile ? 1 : 0;
  },

  // 1 when the page carries out the engine's plan of each frame (?draw=engine).
  cf_engine_draw__deps: ['$CF'],
  cf_engine_draw: function() { return CF.engineDraw ? 1 : 0; },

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

});
