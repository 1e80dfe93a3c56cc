// The store: the game's key-value record in localStorage.

mergeInto(LibraryManager.library, {
  // Every call survives a browser that refuses storage.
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

});
