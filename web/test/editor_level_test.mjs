// SPDX-License-Identifier: MIT
// The level editor's document (web/editor/level.js) in Node, without a
// browser: its edits, the knight and princess it keeps one of, its edges and
// its history. Prints one line per check; exits 1 when one fails.
import { LevelDocument } from '../editor/level.js';

let failures = 0;
function check(ok, what, detail) {
  console.log((ok ? 'ok: ' : 'FAIL: ') + what + (detail === undefined ? '' : ' (' + JSON.stringify(detail) + ')'));
  if (!ok) failures += 1;
}

// The editor's own texts are rows of equal length: this reader is enough
// for them; a text that says "refuse" is refused, as the game's reader
// refuses a level with its one line.
function read(source) {
  if (source.includes('refuse')) throw new Error('the level file is refused');
  return source.split('\n').slice(0, -1).map((row) => Array.from(row));
}
function documentOf(text) {
  const doc = new LevelDocument({ read: read, empty: '.', onlyOne: new Set(['x', 'y']) });
  doc.open(text, true);
  return doc;
}

// Each case: a level, the edits made to it, the text after them, and
// whether each edit said the level changed.
const CASES = [
  ['a cell painted, and again with the same tile', '...\n...\n', (d) => [d.set(1, 0, '9'), d.set(1, 0, '9')],
   '.9.\n...\n', [true, false]],
  ['a cell outside the level is no edit', '..\n', (d) => [d.set(2, 0, '9'), d.set(0, -1, '9')], '..\n', [false, false]],
  ['a second knight moves the first', 'x..\n...\n', (d) => [d.set(2, 1, 'x')], '...\n..x\n', [true]],
  ['a rectangle fills every cell between its corners', '....\n....\n....\n', (d) => [d.fill({ c: 2, r: 2 }, { c: 1, r: 0 }, '5')],
   '.55.\n.55.\n.55.\n', [true]],
  ['a rectangle of princesses is one, at the second corner', '...\n...\n', (d) => [d.fill({ c: 0, r: 0 }, { c: 2, r: 1 }, 'y')],
   '...\n..y\n', [true]],
  ['each edge grows and shrinks', '9\n', (d) => ['top', 'bottom', 'left', 'right'].map((edge) => d.resize(edge, 1)),
   '...\n.9.\n...\n', [true, true, true, true]],
  ['never below one tile', '9.\n', (d) => [d.resize('left', -1), d.resize('right', -1), d.resize('top', -1)],
   '.\n', [true, false, false]],
];

for (const [what, text, edits, after, changed] of CASES) {
  const doc = documentOf(text);
  const said = edits(doc);
  check(doc.text() === after && JSON.stringify(said) === JSON.stringify(changed), what, { text: doc.text(), said: said });
}

// The history: a begun edit is one step however many cells it changes; an
// edit that changed nothing is none; nothing is undone in the middle of
// one; a new edit forgets what was undone.
{
  const doc = documentOf('...\n');
  doc.begin();
  doc.set(0, 0, '1');
  doc.set(1, 0, '2');
  check(!doc.undo() && doc.text() === '12.\n', 'no undo in the middle of an edit');
  check(doc.commit() && doc.undos.length === 1, 'a drag of two cells is one step');
  doc.begin();
  doc.set(0, 0, '1');
  check(!doc.commit() && doc.undos.length === 1, 'an edit that changed nothing is no step');
  check(doc.undo() && doc.text() === '...\n' && doc.redo() && doc.text() === '12.\n', 'undone and redone');
  doc.undo();
  doc.resize('right', 1);
  check(doc.redos.length === 0 && doc.undo() && doc.text() === '...\n', 'a new edit forgets what was undone', doc.text());
}
// Opening: one step, and a refused level leaves the level as it was.
{
  const doc = documentOf('9\n');
  doc.open('x.\n', false);
  let refused = '';
  try {
    doc.open('refuse\n', false);
  } catch (error) {
    refused = error.message;
  }
  check(refused !== '' && doc.text() === 'x.\n' && doc.undos.length === 1, 'an opened level is one step, a refused one none');
  check(doc.undo() && doc.text() === '9\n', 'undoing an opening brings the level before back');
}

process.exit(failures ? 1 : 0);
