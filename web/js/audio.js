// Sound and vibration: the game's mixed samples played through Web Audio a little ahead of
// the speakers; the context is made at the first gesture, as browsers ask.

mergeInto(LibraryManager.library, {
  $CFAudio: {
    listen: function() {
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
    },
  },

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

});
