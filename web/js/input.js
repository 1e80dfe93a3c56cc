// Pointer and key input: touches, the mouse and keys become events of four floats
// [kind, id, x, y] in engine screen pixels, which the front end takes each frame into its input
// accumulator (platform/web/pointer_input.h).

mergeInto(LibraryManager.library, {
  $CFInput: {
    push: function(kind, id, cx, cy) {
      var p = CF.toScreen(cx, cy);
      CF.events.push(kind, id, p[0], p[1]);
    },
    listen: function(c) {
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
    },
  },

  // Copies up to `max` pending pointer events (4 floats each) into `out`; returns the count.
  cf_take_events__deps: ['$CF'],
  cf_take_events: function(out, max) {
    var n = Math.min(max, CF.events.length / 4);
    for (var i = 0; i < n * 4; ++i) HEAPF32[(out >> 2) + i] = CF.events[i];
    CF.events.splice(0, n * 4);
    return n;
  },

});
