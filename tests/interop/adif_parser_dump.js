// SPDX-License-Identifier: MIT
// adif_parser_dump.js FILE: what adif-parser-ts (npm) sees in an ADI file.
//
// Prints one "header NAME=HEX" line per header field and one "record NAME=HEX NAME=HEX ..."
// line per record, the names upper-cased and in name order, each value as UTF-8 bytes in hex.
'use strict';
const fs = require('fs');
const { AdifParser } = require('adif-parser-ts');

const hex = (value) => Buffer.from(value, 'utf8').toString('hex');
const line = (fields) =>
  Object.keys(fields)
    .map((name) => [name.toUpperCase(), fields[name]])
    .sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0))
    .map(([name, value]) => name + '=' + hex(value))
    .join(' ');

const parsed = AdifParser.parseAdi(fs.readFileSync(process.argv[2], 'utf8'));
for (const [name, value] of Object.entries(parsed.header || {})) {
  if (name !== 'text') console.log('header ' + name.toUpperCase() + '=' + hex(value));
}
for (const record of parsed.records || []) console.log('record ' + line(record));
