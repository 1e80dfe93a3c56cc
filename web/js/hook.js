// The page's read-only hook for its tests and tools (window.cubefall, only with ?debug or for the
// browser test): the texts on screen, object positions and texts, the frame's figures, the
// sound's state, the analytics lines.

mergeInto(LibraryManager.library, {
  $CFHook: {
    install: function() {
      // For a developer (?debug) and the browser test (which sets window.cubefallTestHooks
      // before the page runs); a player's page keeps its hooks to itself.
      var shown = new URLSearchParams(window.location.search).has('debug') || window.cubefallTestHooks === true;
      var hook = CF.hook = shown ? Object.assign(window.cubefall || (window.cubefall = {}), CF.hook || {}) : (CF.hook || {});
      hook.analytics = hook.analytics || [];
      hook.texts = function() {
        return CF.shown.map(function(t) {
          var p = CF.toClient(t[1], t[2]);
          return {text: t[0], x: p[0], y: p[1], box: t[3]};
        });
      };
      hook.firstDrawn = function(text) { return CF.firstSeen.has(text) ? CF.firstSeen.get(text) : null; };
      hook.screen = function() { return {width: CF.W, height: CF.H, dpr: CF.dpr}; };
      // Draw commands of the last finished frame, and the milliseconds it took to draw them.
      hook.commands = function() { return CF.shownCommands; };
      hook.drawMs = function() { return CF.drawMs; };
      hook.drawTimes = [];  // when frames were drawn (performance.now()), kept up to 100,000
      // Pictures baked so far (with ?draw=engine: sprites the engine handed over), and the
      // longest a frame took to bake them.
      hook.pictures = function() { return {count: CF.pictureCount, bakeMsMax: +CF.bakeMsMax.toFixed(2)}; };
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
    },
  },

  // One analytics line (JSON text): to the console and to window.cubefall.analytics.
  cf_analytics__deps: ['$CF'],
  cf_analytics: function(line) {
    var text = UTF8ToString(line);
    var hook = CF.hook || (CF.hook = {});
    hook.analytics = hook.analytics || [];
    try {
      hook.analytics.push(JSON.parse(text));
    } catch (e) {
      hook.analytics.push(text);
    }
    console.log('analytics ' + text);
  },
});
