// End-to-end test of rcvemu's web interface in headless Chromium on a 1280 px wide page: start the
// walk from the page, wait for the frequency-change screen, apply it with the page's remote and see
// the TV table show the old and the new frequency, walk through the remaining records with the
// mouse and the keyboard, answer the power-down question and see the receiver power down, the
// outcome panel list every record, the saved channel list hold the change, and --receiver-out
// written when rcvemu ends. Screenshots of the page go to OUT_DIR.
//
// Environment: RCVEMU, CHANNELSERVICE (the built programs), SOURCE_DIR (the repository), OUT_DIR,
// and optionally CHROMIUM (the browser; else chromium or chromium-browser on PATH).
// Exit status 77 means skipped (no browser or no playwright-core).
'use strict';

const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');

const SKIP = 77;

function skip(reason) {
  console.log(`skipped: ${reason}`);
  process.exit(SKIP);
}

function findBrowser() {
  if (process.env.CHROMIUM) return fs.existsSync(process.env.CHROMIUM) ? process.env.CHROMIUM : null;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

function loadPlaywright() {
  try {
    return require('playwright-core');
  } catch {
    return null;
  }
}

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
}

// Starts a program and resolves with the first stdout line that matches, and the child.
function startAndRead(program, args, pattern, log) {
  const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  const logStream = fs.createWriteStream(log);
  child.stderr.pipe(logStream);
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${program} printed no address in 20 s`)), 20000);
    child.on('exit', (code) => reject(new Error(`${program} ended with ${code} before it was ready (see ${log})`)));
    readline.createInterface({ input: child.stdout }).on('line', (line) => {
      logStream.write(`${line}\n`);
      const found = line.match(pattern);
      if (found) {
        clearTimeout(timer);
        resolve({ child, url: found[1] });
      }
    });
  });
}

function stop(child) {
  if (!child || child.exitCode !== null) return Promise.resolve(child?.exitCode);
  return new Promise((resolve) => {
    child.on('exit', (code, signal) => resolve(code ?? signal));
    child.kill('SIGTERM');
  });
}

async function shot(page, outDir, name) {
  await page.screenshot({ path: path.join(outDir, `${name}.png`), fullPage: true });
}

// The TV table's row of a service, found through the page's filter.
async function tvRow(page, name) {
  await page.click('#tabs [data-tab="tvServices"]');
  await page.fill('#filter', name);
  return page.locator('#table-tvServices tbody tr', { hasText: name }).first();
}

// Waits until the page shows a new screen of the plug-in (a window, not the bare picture) or the
// plug-in has stopped; gives the screen's name.
async function nextScreen(page, frameBefore) {
  await page.waitForFunction(
    (before) => {
      const d = document.body.dataset;
      return d.stop !== 'running' || (d.frame !== before && d.screen !== 'none' && d.screen !== 'message bar');
    },
    frameBefore,
    { timeout: 60000 },
  );
  return page.evaluate(() => document.body.dataset.screen);
}

// No table and no page may need sideways scrolling.
async function assertNoSidewaysScrolling(page, what) {
  const widths = await page.evaluate(() => {
    const panel = document.getElementById('panel');
    return { panel: panel.scrollWidth - panel.clientWidth, page: document.documentElement.scrollWidth - window.innerWidth };
  });
  assert.ok(widths.panel <= 1 && widths.page <= 1, `${what} scrolls sideways: ${JSON.stringify(widths)}`);
}

async function walk(page, outDir) {
  await page.click('#tabs [data-tab="tvServices"]');
  await page.locator('#table-tvServices tbody tr').first().waitFor({ timeout: 10000 });
  await assertNoSidewaysScrolling(page, 'the TV table');
  // The walk runs at ten times the receiver's clock, so its first question (30 s of receiver time
  // after the start) comes within a few seconds; checked as the speed the receiver runs at, since
  // wall time depends on the machine (a sanitizer build is several times slower).
  await page.click('#start-walk');
  await page.waitForFunction(() => document.body.dataset.screen === 'info 10', null, { timeout: 60000 });
  assert.equal(await page.inputValue('#speed'), '10');
  await page.selectOption('#speed', '100');
  await shot(page, outDir, '01-frequency-change');

  const before = await tvRow(page, 'Das Erste HD');
  await assert.doesNotReject(before.filter({ hasText: '11494' }).waitFor({ timeout: 10000 }));

  let frame = await page.evaluate(() => document.body.dataset.frame);
  await page.click('#remote [data-key="OK"]');
  const after = page.locator('#table-tvServices tbody tr.changed', { hasText: 'Das Erste HD' });
  await after.filter({ hasText: '11582' }).waitFor({ timeout: 20000 });
  assert.equal(await after.locator('del', { hasText: '11494' }).count(), 1, 'the old frequency is not shown');
  await assertNoSidewaysScrolling(page, 'the TV table with old and new values');
  await page.click('#tabs [data-tab="transponders"]');
  await page.fill('#filter', '');
  await page.locator('#table-transponders tbody tr', { hasText: 'QPSK' }).first().waitFor({ timeout: 5000 });
  await shot(page, outDir, '02-new-transponder');
  await page.locator('#screen').click();  // the keyboard to the remote again, out of the filter

  // The remaining records: OK applies each (alternately by mouse and by keyboard) until dialog 3.
  for (let step = 0; step < 20; ++step) {
    const screen = await nextScreen(page, frame);
    if (screen === 'dialog 3') break;
    assert.match(screen, /^info \d+$/, `unexpected screen "${screen}" during the walk`);
    frame = await page.evaluate(() => document.body.dataset.frame);
    if (step % 2 === 0) await page.keyboard.press('Enter');
    else await page.click('#remote [data-key="OK"]');
  }
  assert.equal(await page.evaluate(() => document.body.dataset.screen), 'dialog 3');
  await shot(page, outDir, '03-power-down-question');

  await page.click('#remote [data-key="OK"]');
  await page.waitForFunction(() => document.body.dataset.stop === 'power-down', null, { timeout: 20000 });
  await page.locator('#tv-overlay', { hasText: 'powered down' }).waitFor({ timeout: 5000 });
  await shot(page, outDir, '04-powered-down');
}

// Every record has its outcome, as the plug-in logged it.
async function checkOutcomes(page, outDir) {
  const panel = page.locator('#outcomes');
  await panel.waitFor({ state: 'visible', timeout: 10000 });
  await panel.locator('tr[data-record="1"]', { hasText: 'applied' }).waitFor({ timeout: 5000 });
  assert.equal(await panel.locator('tbody tr').count(), 7);
  await shot(page, outDir, '05-outcomes');
}

// The save button downloads the channel list as it stands, as a receiver image.
async function checkSavedList(page, work) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-list')]);
  const file = path.join(work, 'saved.json');
  await download.saveAs(file);
  const image = JSON.parse(fs.readFileSync(file, 'utf8'));
  assert.equal(image.family, 'satellite');
  assert.ok(image.tvServices.length > 5000, 'the saved list lacks its services');
  assert.ok(image.tvServices.some((s) => s.name === 'Das Erste HD' && s.pmtPid !== 5100), 'the saved list lacks the change');
}

async function checkPanels(page, outDir) {
  await page.click('#tabs [data-tab="log"]');
  await page.locator('#text-log', { hasText: 'Satellite found' }).waitFor({ timeout: 5000 });
  await page.click('#tabs [data-tab="settings"]');
  await page.locator('#text-settings', { hasText: 'Last=' }).waitFor({ timeout: 5000 });
  await page.click('#tabs [data-tab="service"]');
  await page.locator('#service-records tbody tr', { hasText: 'Das Erste HD' }).first().waitFor({ timeout: 10000 });
  assert.equal(await page.locator('#service-records tbody tr').count(), 7);
  await shot(page, outDir, '06-channel-service');
}

async function main() {
  const browserPath = findBrowser();
  if (!browserPath) skip('no Chromium (set CHROMIUM or put chromium on PATH)');
  const playwright = loadPlaywright();
  if (!playwright) skip('playwright-core is not installed (npm ci in tests/browser)');

  const rcvemu = required('RCVEMU');
  const sourceDir = required('SOURCE_DIR');
  const outDir = required('OUT_DIR');
  fs.mkdirSync(outDir, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rcvemu-web-'));
  const disk = path.join(work, 'disk');
  const made = spawnSync(rcvemu, ['--make-disk', disk, '--logs'], { encoding: 'utf8' });
  assert.equal(made.status, 0, `--make-disk failed: ${made.stderr}`);

  const receiverOut = path.join(work, 'receiver-out.json');
  let service;
  let emulator;
  let browser;
  try {
    const db = path.join(work, 'channels.db');
    service = await startAndRead(required('CHANNELSERVICE'),
      ['serve', '--db', db, '--listen', '127.0.0.1:0', '--seed', path.join(sourceDir, 'channelservice', 'records')],
      /^listening on (http:\/\/\S+)$/, path.join(outDir, 'channelservice.log'));
    emulator = await startAndRead(rcvemu,
      ['--disk', disk, '--web', '0', '--channel-service', service.url, '--service-db', db, '--receiver-out', receiverOut],
      /^web interface: (http:\/\/127\.0\.0\.1:\d+\/)$/, path.join(outDir, 'rcvemu.log'));
    browser = await playwright.chromium.launch({ executablePath: browserPath, headless: true, args: ['--no-sandbox'] });
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 }, acceptDownloads: true });
    await page.goto(emulator.url);
    await page.locator('#remote [data-key="OK"]').waitFor();
    await shot(page, outDir, '00-page');
    await walk(page, outDir);
    await checkOutcomes(page, outDir);
    await checkSavedList(page, work);
    await checkPanels(page, outDir);
  } finally {
    if (browser) await browser.close();
    const emulatorEnd = await stop(emulator?.child);
    await stop(service?.child);
    const kept = fs.existsSync(receiverOut) ? JSON.parse(fs.readFileSync(receiverOut, 'utf8')) : null;
    fs.rmSync(work, { recursive: true, force: true });
    if (emulator) assert.equal(emulatorEnd, 0, 'rcvemu --web did not end cleanly on SIGTERM');
    if (emulator) assert.ok(kept?.tvServices?.length > 5000, '--receiver-out was not written at the end');
  }
  console.log(`passed; screenshots in ${outDir}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
