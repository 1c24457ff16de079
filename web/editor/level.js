// SPDX-License-Identifier: MIT
// Browser and Node: the level being edited and its history, as a document.
// It draws nothing and reads no file itself: a level's bytes are read by the
// game's own reader, handed in as `read`, and each edit says whether it
// changed anything, so that the page redraws and checks only then.

// The level file the game reads: a line a row, each ending in a line feed.
export const levelText = (rows) => rows.map((row) => row.join('') + '\n').join('');
export const emptyRows = (w, h, empty) => Array.from({ length: h }, () => new Array(w).fill(empty));

export class LevelDocument {
  // read(source): a level's bytes or text as rows of letters, or throws the
  // reader's one-line refusal. empty: the letter of empty space. onlyOne:
  // the letters the game keeps one of (the last it reads).
  constructor({ read, empty, onlyOne }) {
    this.read = read;
    this.empty = empty;
    this.onlyOne = onlyOne;
    this.rows = [[empty]];
    // Undo keeps whole texts, one per finished edit (a drag is one edit).
    this.undos = [];
    this.redos = [];
    this.before = null;
  }

  get width() { return this.rows[0].length; }
  get height() { return this.rows.length; }
  text() { return levelText(this.rows); }
  at(c, r) { return this.rows[r][c]; }
  contains(cell) { return cell.c >= 0 && cell.r >= 0 && cell.c < this.width && cell.r < this.height; }

  // A whole new level, as one edit; `first`, the editor's first, has none to
  // undo. A level the reader refuses throws, and the level stays.
  open(source, first) {
    const rows = this.read(source);
    if (!first) this.begin();
    this.rows = rows;
    if (!first) this.commit();
  }
  // An edit begins (a press of the mouse) and is committed (its release):
  // what changed between is one step to undo. True when it was a step.
  begin() {
    if (this.before === null) this.before = this.text();
  }
  commit() {
    const changed = this.before !== null && this.before !== this.text();
    if (changed) {
      this.undos.push(this.before);
      this.redos.length = 0;
    }
    this.before = null;
    return changed;
  }
  // Not in the middle of an edit. True when the level changed.
  undo() { return this.restore(this.undos, this.redos); }
  redo() { return this.restore(this.redos, this.undos); }
  restore(from, to) {
    if (!from.length || this.before !== null) return false;
    to.push(this.text());
    this.rows = this.read(from.pop());
    return true;
  }

  // One cell; placing a knight or a princess moves it, so that the level
  // shows what will be played. True when the level changed.
  set(c, r, ch) {
    if (!this.contains({ c: c, r: r }) || this.rows[r][c] === ch) return false;
    if (this.onlyOne.has(ch)) {
      for (const row of this.rows)
        for (let i = 0; i < row.length; i++) if (row[i] === ch) row[i] = this.empty;
    }
    this.rows[r][c] = ch;
    return true;
  }
  // The rectangle between two cells; one of a kind the game keeps one of
  // goes to the second cell alone.
  fill(a, b, ch) {
    if (this.onlyOne.has(ch)) return this.set(b.c, b.r, ch);
    let changed = false;
    for (let r = Math.min(a.r, b.r); r <= Math.max(a.r, b.r); r++)
      for (let c = Math.min(a.c, b.c); c <= Math.max(a.c, b.c); c++) changed = this.set(c, r, ch) || changed;
    return changed;
  }
  // Grows (step 1) or shrinks (step -1) the level by a row or column at one
  // edge, as one edit; never below one tile. True when the level changed.
  resize(edge, step) {
    const rows = edge === 'top' || edge === 'bottom';
    if (step < 0 && (rows ? this.height : this.width) === 1) return false;
    this.begin();
    const grid = this.rows, blankRow = () => new Array(this.width).fill(this.empty);
    if (edge === 'top') step > 0 ? grid.unshift(blankRow()) : grid.shift();
    if (edge === 'bottom') step > 0 ? grid.push(blankRow()) : grid.pop();
    for (const row of rows ? [] : grid) {
      if (edge === 'left') step > 0 ? row.unshift(this.empty) : row.shift();
      else step > 0 ? row.push(this.empty) : row.pop();
    }
    this.commit();
    return true;
  }
}
