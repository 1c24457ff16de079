// SPDX-License-Identifier: MIT
// Browser only: the game's tiles and endings as the editor shows them, from
// the game's own tables (orvellin-tables.js, written by the build).
const GAME = globalThis.OrvellinTables;

export const TILE = GAME.tile;
export const EMPTY = GAME.empty;
// How the editor draws a tile of each of the game's layers, back to front
// as the game does: the moon, walls, gifts, figures.
const DRAWN = { background: 'back', wall: 'wall', gift: 'gift', knight: 'figure', princess: 'figure' };
export const LAYERS = ['back', 'wall', 'gift', 'figure'];
const KIND = { wall: 'Wall: ', gift: 'Gift: ' };
const title = (t) => (KIND[t.layer] ? KIND[t.layer] + t.words : t.words[0].toUpperCase() + t.words.slice(1));
// Each tile the level file knows, in the table's order, and empty space.
export const TILES = GAME.tiles.map((t) => ({ ch: t.letter, label: t.words, name: title(t), image: t.art,
                                              layer: DRAWN[t.layer] }))
  .concat([{ ch: EMPTY, label: 'empty', name: 'Empty', image: null, layer: null }]);
export const BY_CHAR = new Map(TILES.map((t) => [t.ch, t]));
// The game keeps one knight and one princess: the last read.
export const ONLY_ONE = new Set(GAME.tiles.filter((t) => t.layer === 'knight' || t.layer === 'princess').map((t) => t.letter));
export const ENDINGS = GAME.endings.map((ending) => ending.name);
export const ENDING_WHAT = Object.fromEntries(GAME.endings.map((ending) => [ending.name, ending.earnedBy]));
