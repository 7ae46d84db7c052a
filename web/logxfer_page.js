// SPDX-License-Identifier: MIT
// The browser page: the dropped files go into a folder of the program's in-memory file system,
// the program runs there with the command line the controls make, and its output comes back as
// a file to save. Nothing leaves the page, and nothing is kept after it is closed.
'use strict';

const texts = {
  ja: {
    title: 'logxfer — ログ変換',
    switch: 'English',
    intro: 'ファイルはこのパソコンの中だけで変換され、どこにも送られません。',
    drop: 'ここにファイルをドロップするか、選んでください:',
    forms: 'ADI、ADX、HAMLOG CSV、HAMLOG データベース (MOULOG.DBF)、局ログ (.ZQ など) とそのエリア表 (ALLJA.TXT、ALLJA.DBF)',
    output: '出力',
    csv: 'HAMLOG CSV',
    adi: 'ADIF (ADI)',
    adx: 'ADIF (ADX)',
    dbf: 'HAMLOG データベースに追加 (MOULOG.DBF)',
    confirm: 'LoTW・eQSL の確認を HAMLOG に記入 (データベースか CSV)',
    time: '時刻',
    'time-auto': '自動',
    dupes: '重複とみなす間隔 (分、0 で確認しない)',
    'station-call': '自局コールサイン',
    'my-grid': '自局グリッドロケーター',
    mark: '受領マーク (空欄なら LoTW は L、eQSL は E、カードは *)',
    window: '時刻の差の許容 (分)',
    download: '変換したファイルを保存',
    loading: '準備しています…',
    ready: 'ファイルを選んでください。',
    running: '変換しています…',
    done: '変換しました: ',
    failed: '変換できませんでした。',
    'no-input': '変換するファイルがありません。',
    'no-confirmations': '確認のファイル (LoTW のレポートか eQSL の受信箱、ADI か ADX) と、記入する HAMLOG データベースか HAMLOG CSV を選んでください。',
    'bad-name': '改行を含む名前のファイルは扱えません: ',
    roles: {
      station: '局ログ', area: 'エリア表', adi: 'ADI', adx: 'ADX', csv: 'HAMLOG CSV',
      database: 'HAMLOG データベース',
    },
  },
  en: {
    title: 'logxfer — log converter',
    switch: '日本語',
    intro: 'Your files are converted on this computer only; nothing is sent anywhere.',
    drop: 'Drop files here, or choose them:',
    forms: 'ADI, ADX, HAMLOG CSV, a HAMLOG database (MOULOG.DBF), a station log (.ZQ and the like) and its area table (ALLJA.TXT, ALLJA.DBF)',
    output: 'Output',
    csv: 'HAMLOG CSV',
    adi: 'ADIF (ADI)',
    adx: 'ADIF (ADX)',
    dbf: 'Append to a HAMLOG database (MOULOG.DBF)',
    confirm: 'Mark LoTW and eQSL confirmations in HAMLOG (a database or a CSV)',
    time: 'Times',
    'time-auto': 'auto',
    dupes: 'Duplicate window (minutes, 0 checks none)',
    'station-call': 'Station call sign',
    'my-grid': 'Station grid locator',
    mark: 'Received mark (blank: L for LoTW, E for eQSL, * for a card)',
    window: 'Time difference allowed (minutes)',
    download: 'Save the converted file',
    loading: 'Loading…',
    ready: 'Choose your files.',
    running: 'Converting…',
    done: 'Converted: ',
    failed: 'The conversion failed.',
    'no-input': 'No file to convert.',
    'no-confirmations': 'Choose the confirmations (a LoTW report or an eQSL inbox, ADI or ADX) and the HAMLOG database or HAMLOG CSV to mark.',
    'bad-name': 'A file whose name holds a line end cannot be taken: ',
    roles: {
      station: 'station log', area: 'area table', adi: 'ADI', adx: 'ADX', csv: 'HAMLOG CSV',
      database: 'HAMLOG database',
    },
  },
};

let language = 'ja';
let chosen = [];        // the files of the input control or of the last drop
let runNumber = 0;      // each conversion in a folder of its own
let resultUrl = null;   // the blob URL of the last result, revoked when the next one comes
let lastRun = {};       // the files and command line of the last conversion
let typing = null;      // the timer of a text control being typed in
let runtimeReady = false;
let statusKey = 'loading';
let statusDetail = '';

const $ = (id) => document.getElementById(id);
const say = (key) => texts[language][key];

function showStatus(key, detail = '') {
  statusKey = key;
  statusDetail = detail;
  $('status').textContent = say(key) + detail;
  // For scripts that drive the page: loading, ready, running, done or failed.
  document.body.dataset.state = ['no-input', 'no-confirmations'].includes(key) ? 'failed' : key;
}

function applyLanguage() {
  document.documentElement.lang = language;
  for (const element of document.querySelectorAll('[data-text]')) {
    element.textContent = say(element.dataset.text);
  }
  document.title = say('title');
  showStatus(statusKey, statusDetail);
  listFiles();
}

// What each file is, by its name as the program itself tells forms apart; an area table is a
// .TXT or .DAT, or a .DBF whose name begins with ALLJA, any other .DBF a HAMLOG database.
function roleOf(name) {
  const lower = name.toLowerCase();
  const extension = lower.includes('.') ? lower.slice(lower.lastIndexOf('.') + 1) : '';
  if (extension === 'adi' || extension === 'adif') return 'adi';
  if (extension === 'adx' || extension === 'csv') return extension;
  if (extension === 'txt' || extension === 'dat') return 'area';
  if (extension === 'dbf') return lower.startsWith('allja') ? 'area' : 'database';
  return 'station';
}

function listFiles() {
  const list = $('files');
  list.replaceChildren();
  for (const file of chosen) {
    const item = document.createElement('li');
    item.textContent = `${file.name} (${say('roles')[roleOf(file.name)]})`;
    list.append(item);
  }
}

// A path as the program takes it: one that begins with - would be read as an option.
const pathOf = (name) => (name.startsWith('-') ? './' + name : name);
const stem = (name) => (name.includes('.') ? name.slice(0, name.lastIndexOf('.')) : name);

// The command line of one conversion, and the names of its result in the run's folder and in
// the download. Each control is given only to the runs that take it.
function commandFor(files, output) {
  const byRole = (role) => files.find((f) => roleOf(f.name) === role);
  const input = files.find((f) => ['station', 'adi', 'adx', 'csv'].includes(roleOf(f.name)));
  const database = byRole('database');
  const area = byRole('area');
  const time = ['--time', $('time').value];
  if (output === 'confirm') return confirmCommandFor(files);
  if (output === 'dbf') {
    if (!input) return null;
    const db = database ? database.name : 'MOULOG.DBF';
    const args = ['--append', pathOf(input.name)];
    if (area && roleOf(input.name) === 'station') args.push(pathOf(area.name));
    // An empty window is the program's own, 10 minutes.
    const dupes = $('dupes').value.trim() ? ['--dupes', $('dupes').value.trim()] : [];
    args.push(pathOf(db), ...time, ...dupes, '--report', 'result/report.csv');
    return { args, result: db, download: db, report: 'result/report.csv' };
  }
  // Without another input the database itself is read.
  const source = input || database;
  if (!source) return null;
  const extension = { csv: 'csv', adi: 'adi', adx: 'adx' }[output];
  const result = `result/${stem(source.name)}.${extension}`;
  const action = { csv: '--csv', adi: '--adif', adx: '--adx' }[output];
  const args = [action, pathOf(source.name)];
  if (area && roleOf(source.name) === 'station') args.push(pathOf(area.name));
  args.push('-o', result);
  if (output === 'csv') args.push(...time);
  const call = $('station-call').value.trim();
  const grid = $('my-grid').value.trim();
  if (output !== 'csv' && call) args.push('--station-call', call);
  if (output !== 'csv' && grid) args.push('--my-grid', grid);
  return { args, result, download: `${stem(source.name)}.${extension}` };
}

// The confirmations of an ADI or ADX file marked in the database dropped with it, in place in
// the page's copy, which is given back whole; or in a copy of a HAMLOG CSV. A database is taken
// before a CSV when both are dropped.
function confirmCommandFor(files) {
  const confirmations = files.find((f) => ['adi', 'adx'].includes(roleOf(f.name)));
  const target = files.find((f) => roleOf(f.name) === 'database') ||
                 files.find((f) => roleOf(f.name) === 'csv');
  if (!confirmations || !target) return null;
  const args = ['--confirm', pathOf(confirmations.name), pathOf(target.name)];
  let result = target.name;
  let download = target.name;
  if (roleOf(target.name) === 'csv') {
    download = `${stem(target.name)}-confirmed.csv`;
    result = `result/${download}`;
    args.push('-o', result);
  }
  args.push('--report', 'result/report.csv');
  // Blank: each source's own mark, and the program's own window, 30 minutes.
  const mark = $('mark').value.trim();
  const minutes = $('window').value.trim();
  if (mark) args.push('--mark', mark);
  if (minutes) args.push('--window', minutes);
  return { args, result, download, report: 'result/report.csv' };
}

function removeTree(path) {
  for (const name of FS.readdir(path)) {
    if (name === '.' || name === '..') continue;
    const child = `${path}/${name}`;
    if (FS.isDir(FS.stat(child).mode)) removeTree(child);
    else FS.unlink(child);
  }
  FS.rmdir(path);
}

const decoder = new TextDecoder('utf-8');
const readText = (path) => (FS.analyzePath(path).exists ? decoder.decode(FS.readFile(path)) : '');

function forgetResult() {
  const link = $('download');
  link.removeAttribute('href');
  if (resultUrl) URL.revokeObjectURL(resultUrl);
  resultUrl = null;
}

async function convert() {
  if (!runtimeReady || chosen.length === 0) return;
  const files = chosen;
  const badName = files.find((f) => f.name.includes('\n'));
  const command = badName ? null : commandFor(files, $('output').value);
  // A control left (its change event) after its text was already taken changes nothing.
  const line = command ? command.args.join('\n') : '';
  if (files === lastRun.files && line === lastRun.line) return;
  lastRun = { files, line };
  forgetResult();
  $('summary').textContent = '';
  if (badName) return showStatus('failed', ' ' + say('bad-name') + badName.name);
  if (!command) return showStatus($('output').value === 'confirm' ? 'no-confirmations' : 'no-input');

  const size = files.reduce((sum, f) => sum + f.size, 0);
  showStatus('running', ` ${(size / 1048576).toFixed(1)} MB`);
  $('progress').hidden = false;
  const folder = `/run${++runNumber}`;
  const thisRun = runNumber;
  try {
    FS.mkdir(folder);
    FS.mkdir(`${folder}/result`);
    for (const file of files) {
      FS.writeFile(`${folder}/${file.name}`, new Uint8Array(await file.arrayBuffer()));
    }
    // One frame for the progress bar to show before the run holds the page.
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    if (files !== chosen || line !== lastRun.line) return;  // another choice came meanwhile
    const status = Module.ccall('logxfer_run', 'number', ['string', 'string'], [folder, line]);
    const stderr = readText(`${folder}/stderr`);
    const report = command.report ? readText(`${folder}/${command.report}`) : '';
    $('summary').textContent = stderr + report;
    if (status === 0 && FS.analyzePath(`${folder}/${command.result}`).exists) {
      const bytes = FS.readFile(`${folder}/${command.result}`);
      resultUrl = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      const link = $('download');
      link.download = command.download;
      link.href = resultUrl;
      showStatus('done', command.download);
    } else {
      showStatus('failed');
    }
  } catch (error) {
    $('summary').textContent = String(error);
    showStatus('failed');
  } finally {
    if (thisRun === runNumber) $('progress').hidden = true;
    if (FS.analyzePath(folder).exists) removeTree(folder);
  }
}

// The controls that a chosen output takes, the others set aside.
function showControlsOf(output) {
  for (const label of document.querySelectorAll('[data-for]')) {
    const taken = label.dataset.for.split(' ').includes(output);
    label.hidden = !taken;
    for (const control of label.querySelectorAll('input, select')) control.disabled = !taken;
  }
}

function choose(files) {
  chosen = Array.from(files);
  listFiles();
  convert();
}

function setUp() {
  $('language').addEventListener('click', () => {
    language = language === 'ja' ? 'en' : 'ja';
    applyLanguage();
  });
  $('input').addEventListener('change', (event) => choose(event.target.files));
  const drop = $('drop');
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    choose(event.dataTransfer.files);
  });
  $('output').addEventListener('change', () => {
    showControlsOf($('output').value);
    convert();
  });
  for (const id of ['time', 'dupes', 'station-call', 'my-grid', 'mark', 'window']) {
    $(id).addEventListener('change', convert);
  }
  // A text is taken a moment after the last key, so that the result is ready before the link
  // is clicked; the change event as the control is left then finds nothing new.
  for (const id of ['dupes', 'station-call', 'my-grid', 'mark', 'window']) {
    $(id).addEventListener('input', () => {
      clearTimeout(typing);
      typing = setTimeout(convert, 300);
    });
  }
  showControlsOf($('output').value);
  applyLanguage();
}

// The module calls this once it is compiled; until then a choice waits.
var Module = {
  onRuntimeInitialized() {
    runtimeReady = true;
    showStatus('ready');
    convert();
  },
};

document.addEventListener('DOMContentLoaded', setUp);
