// SPDX-License-Identifier: MIT
// Browser only: the level in the game itself, in a frame over the editor,
// and the solver's routes to each ending, searched in a worker and watched
// in the game.
import { ENDINGS, ENDING_WHAT } from './tiles.js';

const $ = (id) => document.getElementById(id);

// ed: doc, api, canvas, say, playable. Adds play, closeGame, findRoutes,
// stopSearch and answersMayBeStale.
export function installRoutes(ed) {
  const { api } = ed;
  api.answers = {};
  // --- The game itself, in a frame over the editor, which is left as it
  // was. Removing the frame stops the game.
  function openGame(address, what) {
    // One game at a time, however quickly P is pressed again.
    if ($('game')) $('game').remove();
    const frame = document.createElement('iframe');
    frame.id = 'game';
    frame.title = 'Orvellin';
    frame.src = address;
    $('frame-what').textContent = what;
    $('overlay').appendChild(frame);
    $('overlay').hidden = false;
    frame.addEventListener('load', () => frame.contentWindow.focus());
    frame.focus();
  }
  function closeGame() {
    const frame = $('game');
    if (frame) frame.remove();
    $('overlay').hidden = true;
    ed.canvas.focus();
  }
  async function play() {
    if (!ed.playable()) return;
    try {
      openGame('index.html#level=' + await window.LevelLink.encode(ed.doc.text()), 'Playing the level as it is in the editor.');
    } catch (error) {
      ed.say('The level could not be passed to the game: ' + error.message);
    }
  }

  // --- The solver, in its worker: an answer for each ending. The endings
  // are asked one at a time, so that the budget bounds the whole search;
  // the fewest gifts first, as those searches end soonest, each with its
  // share of what is left, and every gift last, with all that is left.
  // The endings' own order goes from the most gifts down.
  const SEARCH_ORDER = ENDINGS.slice().reverse();
  let worker = null, solvedLevel = null, started = 0, ticker = 0, searching = '', budget = 60, queue = [];
  let current = null;
  function findRoutes() {
    stopSearch();
    budget = Math.max(1, Math.min(3600, Math.round(Number($('budget').value)) || 60));
    $('budget').value = budget;
    solvedLevel = ed.doc.text();
      queue = SEARCH_ORDER.slice();
    worker = new Worker('solver-worker.js');
    worker.onmessage = (event) => onSolverMessage(event.data);
    worker.onerror = function (event) {
      event.preventDefault();
      endSearch('The solver stopped: ' + (event.message || 'an error in its worker') + '.');
    };
    started = performance.now();
    ticker = setInterval(showProgress, 250);
    $('solve').hidden = true;
    $('stop').hidden = false;
    askNext();
  }
  function askNext() {
    const left = budget - (performance.now() - started) / 1000;
    if (!queue.length || left < 0.5) {
      for (const ending of queue) api.answers[ending] = { ending: ending, outcome: 'unsearched' };
      endSearch('Done in ' + elapsed() + ' s.');
      return;
    }
    const share = left / queue.length;
    const ending = current = queue.shift();
    searching = 'Searching for the ' + ending + ' ending (' + (ENDINGS.length - queue.length) + ' of ' + ENDINGS.length + ')';
    worker.postMessage({ type: 'solve', level: solvedLevel, endings: [ending], seconds: share });
    showProgress();
    showAnswers();
  }
  function onSolverMessage(message) {
    if (message.type === 'result') {
      api.answers[message.ending] = message;
      showAnswers();
    } else if (message.type === 'done') {
      askNext();
    } else if (message.type === 'error') {
      endSearch('The solver failed: ' + message.text);
    }
  }
  const elapsed = () => Math.floor((performance.now() - started) / 1000);
  function showProgress() {
    $('progress').textContent = searching + ' · ' + elapsed() + ' s';
  }
  function stopSearch(why) {
    if (!worker) return;
    worker.terminate();
    endSearch(why || 'Stopped after ' + elapsed() + ' s.');
  }
  function endSearch(line) {
    if (worker) worker.terminate();
    worker = null;
    clearInterval(ticker);
    $('progress').textContent = line;
    $('solve').hidden = false;
    $('stop').hidden = true;
    showAnswers();
  }
  function answersMayBeStale() {
    if (solvedLevel === null) return;
    if (worker && ed.doc.text() !== solvedLevel) stopSearch('Stopped: the level changed.');
    showAnswers();
  }
  function showAnswers() {
    const list = $('answers');
    list.textContent = '';
    if (solvedLevel === null) return;
    const stale = ed.doc.text() !== solvedLevel;
    list.className = stale ? 'stale' : '';
    if (stale) list.appendChild(line('li', 'stale: the level changed', 'line'));
    for (const ending of ENDINGS) list.appendChild(answerItem(ending, api.answers[ending]));
  }
  function line(tag, words, className) {
    const element = document.createElement(tag);
    element.textContent = words;
    if (className) element.className = className;
    return element;
  }
  // The solver's own words come with its answer; this one is the page's,
  // for an ending it never got to ask about.
  const UNSEARCHED = 'not searched: the time budget was spent';
  function answerItem(ending, answer) {
    const item = document.createElement('li');
    item.dataset.ending = ending;
    item.append(line('span', ending, 'name'), line('span', ' — ' + ENDING_WHAT[ending] + ': ', ''));
    if (!answer) {
      const words = !worker ? 'no answer' : ending === current ? 'searching…' : 'waiting…';
      item.appendChild(line('span', words, 'open'));
    } else if (answer.outcome === 'found') {
      item.appendChild(line('span', 'found, ' + answer.frames + ' frames', 'found'));
      item.appendChild(watchButton(answer));
    } else if (answer.outcome === 'impossible') {
      item.appendChild(line('span', 'impossible', 'impossible'));
      item.appendChild(line('div', answer.why || answer.line || '', 'line'));
    } else {
      const headline = answer.outcome === 'unsearched' ? UNSEARCHED : answer.headline || answer.outcome;
      item.appendChild(line('span', headline, 'open'));
      item.appendChild(line('div', answer.line || answer.why || '', 'line'));
    }
    return item;
  }
  function watchButton(answer) {
    const button = line('button', 'Watch', 'watch');
    button.type = 'button';
    const level = solvedLevel;
    button.addEventListener('click', async function () {
      try {
        const code = await window.LevelLink.encode(level);
        const route = await window.LevelLink.encode(answer.script);
        openGame('index.html#level=' + code + '&route=' + route, 'The ' + answer.ending + ' ending, as the solver found it.');
      } catch (error) {
        ed.say('The route could not be passed to the game: ' + error.message);
      }
    });
    return button;
  }
  Object.assign(ed, { play, closeGame, findRoutes, stopSearch, answersMayBeStale });
}
