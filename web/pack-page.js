// SPDX-License-Identifier: MIT
// Build only, under Node: writes levels.html, the site's page of the level
// pack, a link to each level in the order of data/levels/index.txt. Each link
// is the level's own code (level-link.js), so the game's page plays it as it
// plays any shared level, and keeps its progress by its text as the game does.
//
// usage: node pack-page.js LEVEL_LINK_JS PACK_FOLDER OUT_HTML
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [linkScript, pack, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node pack-page.js LEVEL_LINK_JS PACK_FOLDER OUT_HTML');
  process.exit(2);
}
globalThis.self = globalThis;
require(path.resolve(linkScript));

function escaped(text) {
  return text.replace(/[&<>"']/g, (c) => '&#' + c.charCodeAt(0) + ';');
}

const items = [];
const index = path.join(pack, 'index.txt');
const lines = fs.existsSync(index) ? fs.readFileSync(index, 'utf8').split(/\r\n|\r|\n/) : [];
for (const line of lines) {
  const trimmed = line.trim();
  if (trimmed === '' || trimmed.startsWith('#')) continue;
  const [file, , ...name] = trimmed.split(/\s+/);
  // The same deflate the page's decoder reads; the browser's own compressor
  // is not in every Node that builds the site.
  const packed = zlib.deflateRawSync(fs.readFileSync(path.join(pack, file)), { level: 9 });
  const code = self.LevelLink.codeOf(new Uint8Array(packed));
  items.push('  <li><a href="index.html#level=' + code + '">' + escaped(name.join(' ')) + '</a></li>');
}
fs.writeFileSync(out, `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Orvellin: the level pack</title>
<link rel="icon" href="favicon.png">
<link rel="stylesheet" href="page.css">
</head>
<body class="pack">
<main>
<h1>The level pack</h1>
<p>Gentle to hard. In the game, L at the title lists them too, with the endings you found.</p>
<ol>
${items.join('\n')}
</ol>
<p><a href="index.html">Play the game</a> · <a href="editor.html">Make a level</a></p>
</main>
</body>
</html>
`);
