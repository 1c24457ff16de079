// SPDX-License-Identifier: MIT
// Browser only: how the tests serve the site, as a static host would: a file
// under the folder by its path, with its type, or 404. Anything outside the
// folder is not served.
'use strict';
const fs = require('fs');
const path = require('path');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.txt': 'text/plain',
                '.png': 'image/png' };

// Answers `response` with the file at `url` (a decoded path) under `base`.
function sendFile(base, url, response) {
  if (url.endsWith('/')) url += 'index.html';
  const file = path.join(base, path.normalize(url));
  if (!file.startsWith(base) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404, { 'Content-Type': 'text/plain' });
    response.end('not found');
    return;
  }
  response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
}

module.exports = { sendFile };
