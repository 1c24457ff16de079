// SPDX-License-Identifier: MIT
// Browser only: a level (or a replay script) as the code a link carries in
// its fragment, so that a level is shared without a server: the text's
// UTF-8, compressed (deflate, the browser's own), in URL-safe base64. The
// game's page and the level editor read the same links through this one
// file.
//
// A link is outside input: a code too long, not of the code's letters, not
// compressed text, or growing past a level's size is refused with one plain
// phrase, before any of it reaches the game.
'use strict';
(function (scope) {
  // Far more than any level a maker draws (the shipped one is 2 KB), far
  // less than would trouble the page.
  const MOST_TEXT = 1024 * 1024;
  // A browser takes addresses of up to 2 MB.
  const MOST_CODE = MOST_TEXT;

  // A stream's bytes, piece by piece: at most `most` of them (more throws
  // 'too big'), the count so far reported to `progress`. The game's page
  // reads its downloads with it too.
  async function readAtMost(stream, most, progress) {
    const reader = stream.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > most) {
        reader.cancel();
        throw new Error('too big');
      }
      parts.push(value);
      if (progress) progress(size);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  }

  async function encode(text) {
    const packed = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    const bytes = await readAtMost(packed, Infinity);
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  async function decode(code) {
    if (typeof code !== 'string' || code === '') throw new Error('it holds no level');
    if (code.length > MOST_CODE) throw new Error('it is too long');
    if (!/^[A-Za-z0-9_-]+$/.test(code)) throw new Error('it is not a level\'s code (it was cut or changed)');
    let binary;
    try {
      binary = atob(code.replace(/-/g, '+').replace(/_/g, '/'));
    } catch (error) {
      throw new Error('it is not a level\'s code (it was cut or changed)');
    }
    const packed = Uint8Array.from(binary, (c) => c.charCodeAt(0));
    let bytes;
    try {
      bytes = await readAtMost(new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw')), MOST_TEXT);
    } catch (error) {
      if (error.message === 'too big') throw new Error('it holds more than ' + MOST_TEXT / 1048576 + ' MB of text');
      throw new Error('its level is damaged (it was cut or changed)');
    }
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch (error) {
      throw new Error('its level is not text');
    }
  }

  scope.LevelLink = { encode: encode, decode: decode, readAtMost: readAtMost };
})(self);
