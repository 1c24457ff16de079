// SPDX-License-Identifier: MIT
// Browser only: levels in and out of the editor: files opened, dropped and
// saved, links made and opened, the shipped level, a new empty one, and
// which of them the editor starts on.
import { emptyRows, levelText } from './level.js';
import { EMPTY } from './tiles.js';

const $ = (id) => document.getElementById(id);
// A level file is a few kilobytes; this is far more than any, and far less
// than would trouble the page.
const MOST_BYTES = 4 * 1024 * 1024;

// ed: doc, say, load. Adds startLevel and wireSharing.
export function installSharing(ed) {
  function save() {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([ed.doc.text()], { type: 'text/plain' }));
    link.download = 'map.txt';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }
  // A file's name as the page shows it: no control or direction marks that
  // could make the line say something else, and short.
  function shortName(name) {
    const clean = name.replace(/[\u0000-\u001f\u007f\u200e\u200f\u202a-\u202e\u2066-\u2069]/g, '');
    return clean.length > 60 ? clean.slice(0, 57) + '…' : clean || 'the file';
  }
  async function openFile(file) {
    if (!file) return;
    const name = shortName(file.name);
    if (file.size > MOST_BYTES) {
      ed.say(name + ' was not opened: it is larger than ' + MOST_BYTES / 1048576 + ' MB, far more than a level.');
      return;
    }
    try {
      if (ed.load(new Uint8Array(await file.arrayBuffer()))) ed.say('Opened ' + name + '.', true);
    } catch (error) {
      ed.say(name + ' could not be read: ' + error.message);
    }
  }
  async function copyLink() {
    let code;
    try {
      code = await window.LevelLink.encode(ed.doc.text());
    } catch (error) {
      ed.say('No link could be made: ' + error.message);
      return;
    }
    const edit = new URL('editor.html#level=' + code, window.location.href).href;
    $('edit-link').value = edit;
    $('play-link').value = new URL('index.html#level=' + code, window.location.href).href;
    $('copied').textContent = '';
    try {
      await navigator.clipboard.writeText(edit);
      $('copied').textContent = 'Copied.';
    } catch (error) {
      $('copied').textContent = 'Select the link to copy it.';
    }
  }

  // --- Where the editor starts: the link's level, else the shipped one.
  const linkCode = () => (/^#level=(.+)$/.exec(window.location.hash) || [])[1];
  async function startLevel() {
    return linkCode() ? levelOfLink(linkCode()) : shippedLevel();
  }
  // A link pasted into this tab: its level, as an edit that can be undone.
  async function onHashChange() {
    if (linkCode()) ed.load(await levelOfLink(linkCode()));
  }
  async function levelOfLink(code) {
    try {
      if (!window.LevelLink) throw new Error('The link reader (level-link.js) did not load.');
      return await window.LevelLink.decode(code);
    } catch (error) {
      // The reader's phrase, made one line of the page.
      const why = String(error && error.message || error).split('\n')[0].replace(/\.$/, '');
      ed.say(/^[a-z]/.test(why) ? "This link's level could not be opened: " + why + '.' : why + '.');
      return levelText(emptyRows(16, 10, EMPTY));
    }
  }
  async function shippedLevel() {
    try {
      const response = await fetch('map.txt');
      if (!response.ok) throw new Error('the site answered with status ' + response.status);
      return new Uint8Array(await response.arrayBuffer());
    } catch (error) {
      ed.say("The game's level (map.txt) could not be loaded: " + error.message + '. Here is an empty one.');
      return levelText(emptyRows(16, 10, EMPTY));
    }
  }
  function askSize() {
    $('ask-size').showModal();
    $('new-width').select();
  }
  function makeEmpty() {
    const size = (id) => Math.max(1, Math.min(1000, Math.round(Number($(id).value)) || 1));
    $('ask-size').close();
    ed.load(levelText(emptyRows(size('new-width'), size('new-height'), EMPTY)));
  }

  function wireSharing() {
    $('new').addEventListener('click', askSize);
    $('make').addEventListener('click', makeEmpty);
    $('cancel').addEventListener('click', () => $('ask-size').close());
    $('ask-size').addEventListener('keydown', (event) => event.key === 'Enter' && makeEmpty());
    $('shipped').addEventListener('click', async () => ed.load(await shippedLevel()));
    $('open').addEventListener('click', () => $('file').click());
    $('file').addEventListener('change', function () {
      openFile(this.files[0]);
      this.value = '';
    });
    $('save').addEventListener('click', save);
    $('link').addEventListener('click', copyLink);
    for (const id of ['edit-link', 'play-link']) $(id).addEventListener('focus', function () { this.select(); });
    window.addEventListener('hashchange', onHashChange);
    window.addEventListener('dragover', function (event) {
      event.preventDefault();
      document.body.classList.add('dropping');
    });
    window.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
    window.addEventListener('drop', function (event) {
      event.preventDefault();
      document.body.classList.remove('dropping');
      openFile(event.dataTransfer.files[0]);
    });
  }
  Object.assign(ed, { startLevel, wireSharing });
}
