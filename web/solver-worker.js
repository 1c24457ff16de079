// SPDX-License-Identifier: MIT
// Browser only: the level editor's solver, off the page's thread so that the
// editor stays responsive while it searches. One message asks for endings
// of a level: {type: 'solve', level, endings, seconds, states}. Each ending
// gets the whole budget, as each gets a thread of its own in the native
// solver, and each is answered the moment its search ends:
//   {type: 'progress', ending, index, count, text}  as its search starts
//   {type: 'result', ending, outcome, headline, frames, states, seconds, why, line, script}
//   {type: 'done'} after the last, or {type: 'error', text}.
// The page stops a search by ending the worker.
'use strict';
importScripts('orvellin-editor.js');
const ready = OrvellinEditor();

self.onmessage = async function (event) {
  const ask = event.data || {};
  if (ask.type !== 'solve') return;
  const editor = await ready;
  const endings = ask.endings || [];
  for (let i = 0; i < endings.length; ++i) {
    self.postMessage({ type: 'progress', ending: endings[i], index: i, count: endings.length,
                       text: 'Searching for the ' + endings[i] + ' ending (' + (i + 1) + ' of ' + endings.length + ')' });
    const answer = JSON.parse(editor.ccall('orvellin_solve', 'string', ['string', 'string', 'number', 'number'],
                                           [ask.level, endings[i], Number(ask.seconds) || 60, Number(ask.states) || 0]));
    if (answer.error) {
      self.postMessage({ type: 'error', text: answer.error });
      return;
    }
    answer.type = 'result';
    self.postMessage(answer);
  }
  self.postMessage({ type: 'done' });
};
