// The store: the game's key-value record in localStorage.

mergeInto(LibraryManager.library, {
  // The game's keys live under "cubefall." so that another app of the same origin cannot meet
  // them. The bare keys of older pages ("Save", "Settings" and their kept-aside copies) move
  // over once, each only to a free new name and only whole: the new name is written and read
  // back before the old one goes, and where the quota is full the old one makes room itself and
  // is put back if the new name still does not take it.
  $CFStore: {
    prefix: 'cubefall.',
    moved: false,
    stay: {},  // old keys that could not move: read and written under their old names
    key: function(k) {
      CFStore.moveOld();
      return CFStore.stay[k] ? k : CFStore.prefix + k;
    },
    moveOld: function() {
      if (CFStore.moved) return;
      CFStore.moved = true;
      try {
        var ls = window.localStorage;
        if (ls.getItem('cubefall.moved') !== null) return;
        var old = [];
        for (var i = 0; i < ls.length; ++i) {
          var k = ls.key(i);
          if (/^(Save|Settings)(\.damaged(\.[0-9]+)?)?$/.test(k)) old.push(k);
        }
        var all = true;
        old.forEach(function(k) {
          var v = ls.getItem(k), to = CFStore.prefix + k;
          if (ls.getItem(to) !== null) return;  // both there: the old one is left as it is
          try {
            ls.setItem(to, v);
          } catch (e) {
            ls.removeItem(k);
            try {
              ls.setItem(to, v);
            } catch (e2) {
              ls.setItem(k, v);
              CFStore.stay[k] = true;
              all = false;
              return;
            }
          }
          if (ls.getItem(to) === v) ls.removeItem(k);
          else all = false;
        });
        if (all) ls.setItem('cubefall.moved', '1');
      } catch (e) {
      }
    },
  },
  // Every call survives a browser that refuses storage.
  // Values reach the game JSON-encoded: UTF8ToString would cut a NUL short.
  cf_store_get__deps: ['malloc', '$CFStore'],
  cf_store_get: function(key) {
    try {
      var v = window.localStorage.getItem(CFStore.key(UTF8ToString(key)));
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
  cf_store_set__deps: ['$CFStore'],
  cf_store_set: function(key, value) {
    try {
      window.localStorage.setItem(CFStore.key(UTF8ToString(key)), UTF8ToString(value));
      return 1;
    } catch (e) {
      return 0;
    }
  },
  cf_store_delete__deps: ['$CFStore'],
  cf_store_delete: function(key) {
    try {
      window.localStorage.removeItem(CFStore.key(UTF8ToString(key)));
      return 1;
    } catch (e) {
      return 0;
    }
  },
  // Copies a value aside as JSON.stringify of it, done here so that the copy is exact: a NUL or
  // a lone surrogate would not survive the trip through the game's UTF-8. JSON.parse of the
  // copy gives the original back. When storage refuses, the page keeps the copy in
  // window.cubefall.keptAside (under the game's own name of it) and the game leaves the
  // original alone.
  cf_store_keep_aside__deps: ['$CFStore'],
  cf_store_keep_aside: function(key, asideKey) {
    var k = UTF8ToString(key), a = UTF8ToString(asideKey), copy = null;
    try {
      var v = window.localStorage.getItem(CFStore.key(k));
      if (v === null) return 0;
      copy = JSON.stringify(v);
      window.localStorage.setItem(CFStore.key(a), copy);
      return 1;
    } catch (e) {
      window.cubefall = window.cubefall || {};
      window.cubefall.keptAside = window.cubefall.keptAside || {};
      if (copy !== null) window.cubefall.keptAside[a] = copy;
      return 0;
    }
  },

});
