#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Drives the browser page (build/web/) in Debian's headless Chromium as a user would, one
// conversion after another without reloading, and compares each result with what the program
// writes for the same files and options: the file saved from the download link byte for byte
// (the ADIF creation time and the dBASE date stamp aside), and the summary with the program's
// error stream and report.
//   node tests/web/page_test.js PAGE_DIR LOGXFER SOURCE_DIR
// Exits 77 with "Skipped" and the reason where Chromium or the page is missing, and fails
// instead when LOGXFER_REQUIRE_READERS is set.
'use strict';

const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [pageDir, programArg, sourceDir] = process.argv.slice(2);
const program = path.resolve(programArg);

function skip(reason) {
  if (process.env.LOGXFER_REQUIRE_READERS) {
    console.error(`web page test: ${reason}`);
    process.exit(1);
  }
  console.log(`web_page_matches_program: Skipped\n${reason}`);
  process.exit(77);
}

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0) return found.stdout.trim();
  }
  return null;
}

let playwright;
try {
  playwright = require('playwright-core');
} catch {
  skip('playwright-core is not installed: npm ci --prefix tests/web');
}
const chromium = chromiumPath();
if (!chromium) skip('Chromium is not installed (Debian package chromium)');
if (!fs.existsSync(path.join(pageDir, 'index.html'))) {
  if (spawnSync('sh', ['-c', 'command -v emcc'], { encoding: 'utf8' }).status !== 0) {
    skip("emscripten is not installed (Debian package emscripten): the page cannot be built");
  }
  skip(`the page is not built in ${pageDir}: make web`);
}

const examples = path.join(sourceDir, 'examples');
const adifInputs = path.join(sourceDir, 'tests', 'adif_inputs');

// The ADIF creation time and the dBASE III date stamp (bytes 1 to 3) tell when a file was made.
function masked(name, bytes) {
  if (/\.(adi|adx)$/i.test(name)) {
    return Buffer.from(bytes.toString('latin1')
      .replace(/(<CREATED_TIMESTAMP:15>)\d{8} \d{6}/, '$1YYYYMMDD HHMMSS')
      .replace(/(<CREATED_TIMESTAMP>)\d{8} \d{6}/, '$1YYYYMMDD HHMMSS'), 'latin1');
  }
  if (/\.dbf$/i.test(name) && bytes.length >= 4) {
    const copy = Buffer.from(bytes);
    copy.fill(0, 1, 4);
    return copy;
  }
  return bytes;
}

// The program itself on the same files, in a folder laid out as the page lays out its own.
function runProgram(files, args, resultName, reportName) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'logxfer-web-'));
  fs.mkdirSync(path.join(dir, 'result'));
  for (const [name, bytes] of files) fs.writeFileSync(path.join(dir, name), bytes);
  const run = spawnSync(program, args, { cwd: dir });
  const read = (name) => (name && fs.existsSync(path.join(dir, name)) ? fs.readFileSync(path.join(dir, name)) : null);
  const outcome = {
    status: run.status,
    stderr: run.stderr.toString('utf8'),
    result: read(resultName),
    report: read(reportName),
  };
  fs.rmSync(dir, { recursive: true, force: true });
  return outcome;
}

// An ADI file from its records' fields, as a logger writes one.
function adi(records) {
  const field = (name, value) => `<${name}:${Buffer.byteLength(value)}>${value}`;
  const body = records.map((r) => Object.entries(r).map(([n, v]) => field(n, v)).join(' ') + ' <EOR>\n');
  return Buffer.from(`${field('ADIF_VER', '3.1.4')} <EOH>\n${body.join('')}`);
}

const sample = (name) => [name, fs.readFileSync(path.join(examples, name))];
const adifInput = (name) => [name, fs.readFileSync(path.join(adifInputs, name))];

// A database the program made from the sample log, for the append to one.
function sampleDatabase() {
  const made = runProgram([sample('SAMPLE.ZQ'), sample('ALLJA.TXT')],
    ['--append', 'SAMPLE.ZQ', 'ALLJA.TXT', 'MOULOG.DBF'], 'MOULOG.DBF');
  if (made.status !== 0) throw new Error(`the sample database could not be made: ${made.stderr}`);
  return ['MOULOG.DBF', made.result];
}

// Each conversion: the files dropped, the page's controls, the command line the program is
// given for the same, and where its result lies.
const cases = [
  {
    name: 'station log and area table to HAMLOG CSV',
    files: [sample('SAMPLE.ZQ'), sample('ALLJA.TXT')],
    controls: { output: 'csv', time: 'auto' },
    args: ['--csv', 'SAMPLE.ZQ', 'ALLJA.TXT', '-o', 'result/SAMPLE.csv', '--time', 'auto'],
    result: 'result/SAMPLE.csv', download: 'SAMPLE.csv',
  },
  {
    name: 'station log to ADI with the station call and grid',
    files: [sample('SAMPLE.ZQ'), sample('ALLJA.DBF')],
    controls: { output: 'adi', 'station-call': 'ja1zzz', 'my-grid': 'PM95' },
    args: ['--adif', 'SAMPLE.ZQ', 'ALLJA.DBF', '-o', 'result/SAMPLE.adi',
           '--station-call', 'ja1zzz', '--my-grid', 'PM95'],
    result: 'result/SAMPLE.adi', download: 'SAMPLE.adi',
  },
  {
    name: 'WSJT-X ADI to HAMLOG CSV in UTC',
    files: [adifInput('wsjtx.adi')],
    controls: { output: 'csv', time: 'utc' },
    args: ['--csv', 'wsjtx.adi', '-o', 'result/wsjtx.csv', '--time', 'utc'],
    result: 'result/wsjtx.csv', download: 'wsjtx.csv',
  },
  {
    name: 'HAMLOG CSV to ADX',
    files: [sample('SAMPLE.csv')],
    controls: { output: 'adx', 'station-call': '', 'my-grid': '' },
    args: ['--adx', 'SAMPLE.csv', '-o', 'result/SAMPLE.adx'],
    result: 'result/SAMPLE.adx', download: 'SAMPLE.adx',
  },
  {
    name: 'Japanese ADX to HAMLOG CSV',
    files: [adifInput('japanese.adx')],
    controls: { output: 'csv', time: 'jst' },
    args: ['--csv', 'japanese.adx', '-o', 'result/japanese.csv', '--time', 'jst'],
    result: 'result/japanese.csv', download: 'japanese.csv',
  },
  {
    name: 'WSJT-X ADI appended to a database with its duplicates',
    files: () => [adifInput('wsjtx.adi'), sampleDatabase()],
    controls: { output: 'dbf', time: 'auto', dupes: '30' },
    args: ['--append', 'wsjtx.adi', 'MOULOG.DBF', '--time', 'auto', '--dupes', '30',
           '--report', 'result/report.csv'],
    result: 'MOULOG.DBF', download: 'MOULOG.DBF', report: 'result/report.csv',
  },
  {
    name: 'two contacts 20 minutes apart appended with a window of 30 minutes',
    files: [['twice.adi', adi([
      { CALL: 'JA1ABC', QSO_DATE: '20240501', TIME_ON: '1200', BAND: '20m', MODE: 'FT8' },
      { CALL: 'JA1ABC', QSO_DATE: '20240501', TIME_ON: '1220', BAND: '20m', MODE: 'FT8' },
    ])]],
    controls: { output: 'dbf', time: 'utc', dupes: '30' },
    args: ['--append', 'twice.adi', 'MOULOG.DBF', '--time', 'utc', '--dupes', '30',
           '--report', 'result/report.csv'],
    result: 'MOULOG.DBF', download: 'MOULOG.DBF', report: 'result/report.csv',
  },
  {
    name: 'station log to a new database',
    files: [sample('SAMPLE.ZQ'), sample('ALLJA.TXT')],
    controls: { output: 'dbf', time: 'jst', dupes: '0' },
    args: ['--append', 'SAMPLE.ZQ', 'ALLJA.TXT', 'MOULOG.DBF', '--time', 'jst', '--dupes', '0',
           '--report', 'result/report.csv'],
    result: 'MOULOG.DBF', download: 'MOULOG.DBF', report: 'result/report.csv',
  },
  {
    name: 'LoTW report marked in the database the sample station log was appended to',
    files: () => [sample('lotwreport.adi'), sampleDatabase()],
    controls: { output: 'confirm', mark: '', window: '' },
    args: ['--confirm', 'lotwreport.adi', 'MOULOG.DBF', '--report', 'result/report.csv'],
    result: 'MOULOG.DBF', download: 'MOULOG.DBF', report: 'result/report.csv',
    updates: 'MOULOG.DBF',
  },
  {
    name: 'LoTW report marked in a copy of a HAMLOG CSV with a mark and window of its own',
    files: [sample('lotwreport.adi'), sample('SAMPLE.csv')],
    controls: { output: 'confirm', mark: '*', window: '1' },
    args: ['--confirm', 'lotwreport.adi', 'SAMPLE.csv', '-o', 'result/SAMPLE-confirmed.csv',
           '--report', 'result/report.csv', '--mark', '*', '--window', '1'],
    result: 'result/SAMPLE-confirmed.csv', download: 'SAMPLE-confirmed.csv',
    report: 'result/report.csv', updates: 'SAMPLE.csv',
  },
  {
    name: 'a report that confirms nothing: the refusal, and no result',
    files: () => [['unconfirmed.adi', adi([
      { CALL: 'JX2QRM', QSO_DATE: '19921102', TIME_ON: '0907', BAND: '20m', MODE: 'RTTY',
        QSL_RCVD: 'N' },
    ])], sampleDatabase()],
    controls: { output: 'confirm', mark: '', window: '' },
    args: ['--confirm', 'unconfirmed.adi', 'MOULOG.DBF', '--report', 'result/report.csv'],
    result: 'MOULOG.DBF', download: null, report: 'result/report.csv',
  },
  {
    name: 'an ADI cut in the middle of a field: the error, and no result',
    files: [['cut.adi', Buffer.from('<ADIF_VER:5>3.1.4<EOH>\n<CALL:6>JA1ABC<QSO_DATE:8>2024')]],
    controls: { output: 'csv', time: 'auto' },
    args: ['--csv', 'cut.adi', '-o', 'result/cut.csv', '--time', 'auto'],
    result: 'result/cut.csv', download: null,
  },
];

async function setControls(page, controls) {
  // The output first: it decides which of the other controls are in use.
  await page.selectOption('#output', controls.output);
  for (const [id, value] of Object.entries(controls)) {
    if (id === 'output') continue;
    if (id === 'time') await page.selectOption('#time', value);
    else await page.fill(`#${id}`, value);
  }
}

async function convertOnPage(page, c, files) {
  await setControls(page, c.controls);
  const previous = await page.getAttribute('#download', 'href');
  await page.setInputFiles('#input', files.map(([name, bytes]) => ({
    name, mimeType: 'application/octet-stream', buffer: bytes,
  })));
  await page.waitForFunction(() => ['done', 'failed'].includes(document.body.dataset.state));
  const href = await page.getAttribute('#download', 'href');
  const summary = await page.textContent('#summary');
  if (!href) return { href, summary, previous };
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const saved = fs.readFileSync(await download.path());
  return { href, summary, previous, saved, savedAs: download.suggestedFilename() };
}

async function main() {
  const browser = await playwright.chromium.launch({
    executablePath: chromium,
    // No call home on a closed network. Playwright gives its own --disable-features list, which
    // a second one would replace.
    args: ['--disable-background-networking', '--disable-component-update',
           '--disable-default-apps', '--disable-sync', '--no-first-run'],
  });
  const failures = [];
  let passed = 0;
  try {
    const context = await browser.newContext({ acceptDownloads: true });
    const page = await context.newPage();
    const requests = [];
    page.on('request', (r) => { if (!/^(file|data|blob):/.test(r.url())) requests.push(r.url()); });
    const pageErrors = [];
    page.on('pageerror', (e) => pageErrors.push(String(e)));
    // Opened from disk, as a user who unpacked it does.
    await page.goto('file://' + path.resolve(pageDir, 'index.html'));
    await page.waitForFunction(() => document.body.dataset.state === 'ready');
    if ((await page.getAttribute('html', 'lang')) !== 'ja') failures.push('the page is not in Japanese first');

    for (const c of cases) {
      const files = typeof c.files === 'function' ? c.files() : c.files;
      const expected = runProgram(files, c.args, c.result, c.report);
      if (process.env.LOGXFER_WEB_VERBOSE) console.error(c.name);
      const got = await convertOnPage(page, c, files);
      const problems = [];
      const summary = expected.stderr + (expected.report ? expected.report.toString('utf8') : '');
      if (got.summary !== summary) problems.push(`summary ${JSON.stringify(got.summary)}, the program's ${JSON.stringify(summary)}`);
      if (c.download === null) {
        if (expected.status === 0) problems.push('the program did not fail');
        if (got.href) problems.push('a download link after a failure');
      } else {
        if (expected.status !== 0) problems.push(`the program failed: ${expected.stderr}`);
        if (!got.saved) problems.push('no download link');
        else {
          if (got.previous && got.previous === got.href) problems.push('the previous result was offered again');
          if (got.savedAs !== c.download) problems.push(`saved as ${got.savedAs}, not ${c.download}`);
          if (!masked(c.result, got.saved).equals(masked(c.result, expected.result))) {
            problems.push(`the saved file (${got.saved.length} bytes) differs from the program's (${expected.result.length} bytes)`);
          }
          // A result that is the dropped file again would match a program that marked nothing.
          const dropped = c.updates && files.find(([name]) => name === c.updates)[1];
          if (dropped && masked(c.result, got.saved).equals(masked(c.result, dropped))) {
            problems.push(`the saved file is ${c.updates} unchanged`);
          }
        }
      }
      if (problems.length) failures.push(`${c.name}: ${problems.join('; ')}`);
      else passed++;
    }

    // The confirmations' own controls only for them, and the report alone is no run.
    await page.selectOption('#output', 'csv');
    const markHidden = await page.isHidden('#mark');
    await page.selectOption('#output', 'confirm');
    await page.setInputFiles('#input', [{
      name: 'lotwreport.adi', mimeType: 'application/octet-stream',
      buffer: fs.readFileSync(path.join(examples, 'lotwreport.adi')),
    }]);
    await page.waitForFunction(() => document.body.dataset.state === 'failed');
    const alone = {
      markHidden,
      shown: (await page.isVisible('#mark')) && (await page.isVisible('#window')),
      href: await page.getAttribute('#download', 'href'),
      status: await page.textContent('#status'),
    };
    if (!alone.markHidden || !alone.shown || alone.href || !alone.status.includes('HAMLOG CSV')) {
      failures.push(`the confirmations' controls and a report alone: ${JSON.stringify(alone)}`);
    }

    // The English switch changes the texts, and back.
    await page.click('#language');
    const english = await page.textContent('#download');
    await page.click('#language');
    if (english !== 'Save the converted file' || (await page.getAttribute('html', 'lang')) !== 'ja') {
      failures.push(`the language switch: ${english}`);
    }
    if (requests.length) failures.push(`requests made: ${requests.join(' ')}`);
    if (pageErrors.length) failures.push(`errors on the page: ${pageErrors.join(' ')}`);
    const kept = await page.evaluate(() => document.cookie + localStorage.length + sessionStorage.length);
    if (kept !== '00') failures.push(`something kept: ${kept}`);
  } finally {
    await browser.close();
  }
  for (const f of failures) console.error(`FAILED ${f}`);
  console.log(`${passed} passed, ${failures.length} failed`);
  process.exit(failures.length ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
