#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Measures the browser page (build/web/): the size of its files, raw and gzipped, and the time
// from dropping an ADI of 100,000 contacts to the HAMLOG CSV's download link, in Debian's
// headless Chromium, each of three runs in the same page; the CSV is checked against the
// program's own. A measurement to read, not a test: it prints and passes or fails nothing on
// time.
//   node bench/web_page.js [PAGE_DIR [LOGXFER [CONTACTS]]]
// playwright-core comes from tests/web (npm ci --prefix tests/web).
'use strict';

const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const root = path.resolve(__dirname, '..');
const pageDir = path.resolve(process.argv[2] || path.join(root, 'build/web'));
const program = path.resolve(process.argv[3] || path.join(root, 'build/release/logxfer'));
const contacts = Number(process.argv[4] || 100000);
const playwright = require(path.join(root, 'tests/web/node_modules/playwright-core'));

// A log as WSJT-X writes one: FT8 and FT4 on the HF bands, one contact a minute from 2024.
function makeAdi(count) {
  const field = (name, value) => `<${name}:${value.length}>${value}`;
  const bands = [['20m', '14.074'], ['40m', '7.074'], ['15m', '21.074'], ['10m', '28.074']];
  const lines = [`${field('ADIF_VER', '3.1.4')}${field('PROGRAMID', 'WSJT-X')}<EOH>\n`];
  const start = Date.UTC(2024, 0, 1);
  for (let i = 0; i < count; i++) {
    const t = new Date(start + i * 60000);
    const date = t.toISOString().slice(0, 10).replace(/-/g, '');
    const time = t.toISOString().slice(11, 19).replace(/:/g, '');
    const [band, freq] = bands[i % bands.length];
    const call = `JA${1 + (i % 9)}${String.fromCharCode(65 + (i % 26), 65 + ((i / 26) % 26 | 0), 65 + ((i / 676) % 26 | 0))}`;
    lines.push(field('CALL', call) + field('GRIDSQUARE', 'PM95') + field('MODE', i % 5 ? 'FT8' : 'MFSK') +
      (i % 5 ? '' : field('SUBMODE', 'FT4')) + field('RST_SENT', '-10') + field('RST_RCVD', '-12') +
      field('QSO_DATE', date) + field('TIME_ON', time) + field('QSO_DATE_OFF', date) +
      field('TIME_OFF', time) + field('BAND', band) + field('FREQ', freq) +
      field('STATION_CALLSIGN', 'JA1ZZZ') + field('MY_GRIDSQUARE', 'PM95') + '<EOR>\n');
  }
  return Buffer.from(lines.join(''));
}

async function main() {
  console.log('page files:');
  let raw = 0;
  let gzipped = 0;
  for (const name of fs.readdirSync(pageDir).sort()) {
    const bytes = fs.readFileSync(path.join(pageDir, name));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gzipped += packed;
    console.log(`  ${name.padEnd(20)} ${String(bytes.length).padStart(9)} bytes, ${String(packed).padStart(8)} gzipped`);
  }
  console.log(`  ${'together'.padEnd(20)} ${String(raw).padStart(9)} bytes, ${String(gzipped).padStart(8)} gzipped`);

  const adi = makeAdi(contacts);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'logxfer-web-bench-'));
  fs.writeFileSync(path.join(dir, 'big.adi'), adi);
  let native = null;
  if (fs.existsSync(program)) {
    const began = process.hrtime.bigint();
    const run = spawnSync(program, ['--csv', 'big.adi', '-o', 'big.csv', '--time', 'auto'], { cwd: dir });
    const ms = Number(process.hrtime.bigint() - began) / 1e6;
    if (run.status === 0) {
      native = fs.readFileSync(path.join(dir, 'big.csv'));
      console.log(`native ${path.relative(root, program)}: ${ms.toFixed(0)} ms`);
    }
  }
  console.log(`input: ${contacts} contacts, ${adi.length} bytes of ADI`);

  const browser = await playwright.chromium.launch({
    executablePath: spawnSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).stdout.trim(),
    args: ['--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
  try {
    const page = await (await browser.newContext({ acceptDownloads: true })).newPage();
    const loadBegan = Date.now();
    await page.goto('file://' + path.join(pageDir, 'index.html'));
    await page.waitForFunction(() => document.body.dataset.state === 'ready');
    console.log(`page ready: ${Date.now() - loadBegan} ms after it was opened`);
    await page.selectOption('#output', 'csv');
    // Inside the page: from the input's change event (the files handed over, which a real drop
    // does at once and Playwright does by copying them through its protocol) to the link, and
    // the program's run alone.
    await page.evaluate(() => {
      const run = Module.ccall;
      Module.ccall = (...args) => {
        const began = performance.now();
        const status = run(...args);
        window.benchRunMs = performance.now() - began;
        return status;
      };
      document.getElementById('input').addEventListener('change', () => {
        window.benchChangeAt = performance.now();
      }, true);
      new MutationObserver(() => {
        if (document.body.dataset.state === 'done') window.benchDoneMs = performance.now() - window.benchChangeAt;
      }).observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
    });
    for (let round = 1; round <= 3; round++) {
      const began = Date.now();
      await page.setInputFiles('#input', { name: 'big.adi', mimeType: 'application/octet-stream', buffer: adi });
      await page.waitForFunction(() => ['done', 'failed'].includes(document.body.dataset.state), null, { timeout: 120000 });
      const ms = Date.now() - began;
      const summary = (await page.textContent('#summary')).trim();
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
      const csv = fs.readFileSync(await download.path());
      const same = native ? (csv.equals(native) ? 'same bytes as native' : 'DIFFERS from native') : 'no native run';
      const inPage = await page.evaluate(() => [window.benchDoneMs, window.benchRunMs]);
      console.log(`run ${round}: ${ms} ms from setInputFiles to the link, ${inPage[0].toFixed(0)} ms ` +
                  `from the change event, ${inPage[1].toFixed(0)} ms of it the program's run; ` +
                  `${csv.length} bytes, ${same}; ${summary}`);
    }
  } finally {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
