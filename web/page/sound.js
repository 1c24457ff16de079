// SPDX-License-Identifier: MIT
// Browser only: the game's sound in the page. Browsers keep sound off until
// the player does something; the music then starts where it stands. A
// hidden page stops its frames, and its music with them.

// pg: api. Adds wakeAudio and audioForGame.
export function installSound(pg) {
  function audioContext() {
    return window.Module && Module.SDL2 && Module.SDL2.audioContext;
  }
  pg.api.audioState = function () {
    const context = audioContext();
    return context ? context.state : 'none';
  };
  function wakeAudio() {
    const context = audioContext();
    if (context && context.state === 'suspended' && !document.hidden) context.resume();
  }
  // The music goes on when the page is seen again, if it was playing when
  // it was hidden.
  let hiddenWhilePlaying = false;
  document.addEventListener('visibilitychange', function () {
    const context = audioContext();
    if (!context) return;
    if (document.hidden) {
      hiddenWhilePlaying = context.state === 'running';
      if (hiddenWhilePlaying) context.suspend();
    } else if (hiddenWhilePlaying) {
      hiddenWhilePlaying = false;
      context.resume();
    }
  });
  // SDL makes an audio context of its own unless one is there. This one
  // plays the game's music at its own rate (44.1 kHz), so that the browser
  // resamples it rather than the game, and with playback's larger buffers,
  // which wake the audio thread a fraction as often as a game's low latency
  // would: the music needs no quicker answer. Null where the browser cannot
  // make it so, which leaves the audio to SDL.
  function audioForGame() {
    try {
      return { audioContext: new AudioContext({ latencyHint: 'playback', sampleRate: 44100 }) };
    } catch (error) {
      return null;
    }
  }
  Object.assign(pg, { wakeAudio, audioForGame });
}
