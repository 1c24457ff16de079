// SPDX-License-Identifier: MIT
// Browser build only (the replay driver under Node): linked in front of the
// WebAssembly replay driver with --pre-js.
//
// SDL's dummy audio driver plays from a thread of its own, and this build has
// no threads, so opening the mixer would fail. Node has no Web Audio either:
// SDL's browser audio driver is given a silent context that never asks for
// samples, which leaves the replay as silent as the native one under dummy.
if (typeof process === 'object' && typeof window === 'undefined') {
  class SilentAudioContext {
    constructor() {
      this.sampleRate = 44100;
      this.state = 'running';
      this.destination = {};
    }
    createScriptProcessor() {
      return { connect() {}, disconnect() {}, onaudioprocess: null };
    }
    resume() { return Promise.resolve(); }
    close() { return Promise.resolve(); }
  }
  globalThis.AudioContext = SilentAudioContext;
  // The driver asks for a microphone when the audio starts; Node 20 has no
  // navigator to ask.
  if (typeof navigator === 'undefined') globalThis.navigator = {};
  Module['SDL2'] = { audioContext: new SilentAudioContext() };
  Module['preRun'] = (Module['preRun'] || []).concat(function () {
    // Node's environment does not reach the program's getenv; the driver
    // sets the video driver to dummy itself.
    if (!ENV['SDL_AUDIODRIVER']) ENV['SDL_AUDIODRIVER'] = 'emscripten';
  });
}
