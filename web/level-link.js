// SPDX-License-Identifier: MIT
// Browser only: a level (or a replay script) as the code a link carries in
// its fragment, so that a level is shared without a server: the text's
// UTF-8, compressed (deflate, the browser's own), in URL-safe base64, behind
// the format's version and a check of the compressed bytes. The game's page
// and the level editor read the same links through this one file.
//
// A link is outside input: a code too long, not of the code's letters,
// failing its check, not compressed text, or growing past a level's size is
// refused with one plain phrase, before any of it reaches the game.
//
// The code is "2." and the base64 of a CRC-32 (big-endian) of the version's
// byte and the compressed bytes, then those bytes. CRC-32 finds every change
// of up to 32 bits in a row, so one changed character of a code (6 bits)
// never passes. Codes made before the check (no "2.": the base64 of the
// compressed bytes alone) are still read, without it.
'use strict';
(function (scope) {
  // Far more than any level a maker draws (the shipped one is 2 KB), far
  // less than would trouble the page.
  const MOST_TEXT = 1024 * 1024;
  // A browser takes addresses of up to 2 MB.
  const MOST_CODE = MOST_TEXT;
  const VERSION = 2;
  const PREFIX = VERSION + '.';
  // Compressed bytes fed to the inflater at a time: deflate grows a byte to
  // at most 1032, so a slice makes at most about 1 MB before the text's
  // size is looked at again.
  const SLICE = 1024;
  const CHANGED = 'its level is damaged (it was cut or changed)';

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
        reader.cancel().catch(function () {});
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

  let crcTable = null;
  function crc32(parts) {
    if (!crcTable) {
      crcTable = new Uint32Array(256);
      for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c >>> 0;
      }
    }
    let crc = 0xffffffff;
    for (const bytes of parts)
      for (let i = 0; i < bytes.length; i++) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
    return (crc ^ 0xffffffff) >>> 0;
  }
  function checkOf(packed) {
    const sum = crc32([Uint8Array.of(VERSION), packed]);
    return Uint8Array.of(sum >>> 24, (sum >>> 16) & 0xff, (sum >>> 8) & 0xff, sum & 0xff);
  }

  function toBase64(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64(text) {
    let binary;
    try {
      binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    } catch (error) {
      throw new Error('it is not a level\'s code (it was cut or changed)');
    }
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  // The code of compressed bytes (deflate without a header).
  function codeOf(packed) {
    const both = new Uint8Array(4 + packed.length);
    both.set(checkOf(packed));
    both.set(packed, 4);
    return PREFIX + toBase64(both);
  }

  async function encode(text) {
    const packed = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    return codeOf(await readAtMost(packed, Infinity));
  }

  // The compressed bytes a code carries, its check passed.
  function packedOf(code) {
    if (typeof code !== 'string' || code === '') throw new Error('it holds no level');
    if (code.length > MOST_CODE) throw new Error('it is too long');
    const dot = code.indexOf('.');
    if (dot < 0) {
      if (!/^[A-Za-z0-9_-]+$/.test(code)) throw new Error('it is not a level\'s code (it was cut or changed)');
      return fromBase64(code);
    }
    if (!/^[0-9]+$/.test(code.slice(0, dot))) throw new Error('it is not a level\'s code (it was cut or changed)');
    if (code.slice(0, dot + 1) !== PREFIX) throw new Error('it was made by a newer version of the game');
    const body = code.slice(dot + 1);
    if (!/^[A-Za-z0-9_-]+$/.test(body)) throw new Error('it is not a level\'s code (it was cut or changed)');
    const both = fromBase64(body);
    if (both.length < 5) throw new Error(CHANGED);
    const packed = both.subarray(4);
    const check = checkOf(packed);
    for (let i = 0; i < 4; i++)
      if (both[i] !== check[i]) throw new Error(CHANGED);
    return packed;
  }

  // At most `most` bytes of the inflated `packed`, fed in slices so that a
  // small code of a huge text is stopped at the cap, not inflated whole first.
  async function inflateAtMost(packed, most) {
    const inflater = new DecompressionStream('deflate-raw');
    const writer = inflater.writable.getWriter();
    (async function feed() {
      for (let at = 0; at < packed.length; at += SLICE) await writer.write(packed.subarray(at, at + SLICE));
      await writer.close();
    })().catch(function () { /* the reader hears of it, or stopped reading */ });
    return readAtMost(inflater.readable, most);
  }

  async function decode(code) {
    const packed = packedOf(code);
    let bytes;
    try {
      bytes = await inflateAtMost(packed, MOST_TEXT);
    } catch (error) {
      if (error.message === 'too big') throw new Error('it holds more than ' + MOST_TEXT / 1048576 + ' MB of text');
      throw new Error(CHANGED);
    }
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch (error) {
      throw new Error('its level is not text');
    }
  }

  scope.LevelLink = { encode: encode, decode: decode, codeOf: codeOf, readAtMost: readAtMost };
})(self);
