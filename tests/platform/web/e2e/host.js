// What the browser tests share: talvo-host ui started on a fresh database, and
// Debian's Chromium through playwright-core.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');

// A browser test's temporary folder, gone when it ends: the hosts and the browser it starts, and
// the test itself, write their temporary files where TMPDIR says.
const privateTemp = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-tmp-'));
process.env.TMPDIR = privateTemp;
process.on('exit', () => fs.rmSync(privateTemp, { recursive: true, force: true }));

// The demo's rows are dated the day its database is made, and a test picks them by "today" later:
// run across midnight, they would be yesterday's. The test, the hosts and the browser read local
// time in a zone where the test starts in the hour after midday.
process.env.TZ = middayZone(new Date());

// The whole-hour zone (Etc/GMT-N is N hours ahead of UTC) whose clock shows 12 at `now`.
function middayZone(now) {
  const ahead = 12 - now.getUTCHours();
  return `Etc/GMT${ahead > 0 ? '-' : '+'}${Math.abs(ahead)}`;
}

// Chromium from the setting TALVO_CHROMIUM, else the first on PATH of its headless shell, which
// draws the page for about half the processor time, and of the whole browser.
function chromiumPath() {
  if (process.env.TALVO_CHROMIUM) return process.env.TALVO_CHROMIUM;
  const folders = (process.env.PATH || '').split(path.delimiter).filter((folder) => folder);
  for (const name of ['chromium-headless-shell', 'chromium']) {
    const found = folders.map((folder) => path.join(folder, name)).find((candidate) => fs.existsSync(candidate));
    if (found) return found;
  }
  throw new Error('chromium-headless-shell is not on PATH (scripts/setup.sh installs Debian\'s) and TALVO_CHROMIUM is not set');
}

// A program that serves the page; `address` resolves to the address it prints.
function startProgram(program, args) {
  const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const address = new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const found = /(?:Open|Abra) (http:\/\/127\.0\.0\.1:\d+\/\S*)/.exec(output);
      if (found) resolve(found[1]);
    });
    child.stderr.on('data', (chunk) => { output += chunk; });
    child.on('exit', (code) => reject(new Error(`${path.basename(program)} ended (${code}) before serving:\n${output}`)));
  });
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  return { child, address, exited, output: () => output };
}

// talvo-host ui with its arguments.
function startHost(host, args) {
  return startProgram(host, ['ui', ...args]);
}

// A command that must end by itself: its exit code and what it wrote.
function run(host, args) {
  return new Promise((resolve) => {
    const child = spawn(host, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    child.stdout.on('data', (chunk) => { output += chunk; });
    child.stderr.on('data', (chunk) => { output += chunk; });
    child.on('exit', (code) => resolve({ code, output }));
  });
}

async function launchBrowser(work) {
  const { chromium } = require('playwright-core');
  const context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
    executablePath: chromiumPath(),
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
    viewport: { width: 1024, height: 700 },
    permissions: ['clipboard-read', 'clipboard-write'],
  });
  // A file the host opens comes up in a tab of its own, in front. The test goes on in the first page,
  // as the person goes back to it: a page left behind the tab gets next to no frames to draw, and
  // every click and screenshot waits on them.
  context.on('page', (tab) => {
    const first = context.pages()[0];
    if (first && first !== tab) first.bringToFront().catch((e) => { if (!first.isClosed()) throw e; });
  });
  return context;
}

// How long a browser wait lasts: enough for a loaded machine.
const waitMs = 20000;

// What the promise gives, or 'timeout' when it gives nothing within waitMs; the timer goes either way.
async function orTimeout(promise) {
  let timer;
  const late = new Promise((resolve) => { timer = setTimeout(() => resolve('timeout'), waitMs); });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

// Reads until the value is the one expected (compared deeply), for at most waitMs. It reads again soon at
// first, since most values come within a few tens of milliseconds, then every 100 ms.
async function until(read, expected, what) {
  const end = Date.now() + waitMs;
  let value = await read();
  for (let pause = 10; JSON.stringify(value) !== JSON.stringify(expected) && Date.now() < end; pause = Math.min(2 * pause, 100)) {
    await new Promise((resolve) => setTimeout(resolve, pause));
    value = await read();
  }
  assert.deepStrictEqual(value, expected, what);
}

// Until the page shows the host's state after every action it sent, no redraw waiting. The page itself
// says when: a locator's wait would look again only some tens of milliseconds later, on every key typed.
async function settled(page) {
  let drawn;
  try {
    drawn = await page.evaluate(whenDrawn, waitMs);
  } catch (e) {
    // A page that is loading has no desktop to watch yet.
    if (!/Execution context was destroyed/.test(e.message)) throw e;
  }
  if (drawn === true) return;
  if (drawn === false) assert.fail(`the page did not show the host's answer to every action within ${waitMs} ms`);
  await page.locator('#desktop:not([data-waiting])').waitFor({ state: 'attached', timeout: waitMs });
}

// In the page: true once the desktop shows no waiting, false when it still does after `ms`; null without a desktop.
function whenDrawn(ms) {
  const desktop = document.getElementById('desktop');
  if (!desktop) return null;
  const drawn = () => !desktop.hasAttribute('data-waiting');
  if (drawn()) return true;
  return new Promise((resolve) => {
    const watch = new MutationObserver(() => {
      if (!drawn()) return;
      watch.disconnect();
      clearTimeout(late);
      resolve(true);
    });
    const late = setTimeout(() => { watch.disconnect(); resolve(false); }, ms);
    watch.observe(desktop, { attributes: true, attributeFilter: ['data-waiting'] });
  });
}

// Until a state that came waits to be drawn, for a held button or an open menu.
async function redrawHeld(page) {
  await page.locator('#desktop[data-held]').waitFor({ state: 'attached', timeout: waitMs });
}

// The message box whose text ends with the text, or the input box asking it (then filled with the
// value); the button clicked, the box gone.
async function answer(page, text, button, value) {
  const box = page.locator('.box', { hasText: text });
  await box.waitFor({ timeout: waitMs });
  if (value === undefined) {
    const body = await box.locator('.boxbody').innerText();
    assert.ok(body.trimEnd().endsWith(text.trimEnd()), body);
  } else {
    await box.locator('input').fill(value);
  }
  await box.locator('button', { hasText: button }).click();
  await box.waitFor({ state: 'detached', timeout: waitMs });
}

// Once the host's answer is drawn, the box asking `text` answered with the button when the host asked it;
// whether it did.
async function answerIfAsked(page, text, button) {
  await settled(page);
  if (!(await page.locator('.box', { hasText: text }).count())) return false;
  await answer(page, text, button);
  return true;
}

// talvo-host ui with its arguments on a fresh database in a folder of its own, and a browser page
// on its address; after the steps (also after a failure) the browser closes, the host stops and
// the folder goes.
async function inHostPage(host, args, steps) {
  await inHostSession({ host, args }, steps);
}

// A browser page, with its profile in `work`, on the address the served program prints; after the
// steps (also after a failure, which is the one reported) the browser closes and the program is
// stopped if it still runs.
async function onServedPage(work, served, steps) {
  let context;
  try {
    const address = await served.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    await steps(page);
  } catch (e) {
    if (context) await context.close();
    await stopServed(served, false);
    throw e;
  }
  await context.close();
  await stopServed(served, true);
}

// Stops the served program as Ctrl+C does, when it still runs. Checked, it must end cleanly: with
// code 0, or by the signal itself when it does not catch it (a test program), never by a crash.
async function stopServed(served, checked) {
  if (served.child.exitCode !== null || served.child.signalCode !== null) return;
  served.child.kill('SIGTERM');
  const code = await served.exited;
  const signal = served.child.signalCode;
  if (checked) {
    assert.ok(code === 0 || (code === null && signal === 'SIGTERM'),
      `the program did not end cleanly when stopped (code ${code}, signal ${signal}):\n${served.output()}`);
  }
}

// A test program serving its window, with its arguments, and a browser page on its address, in a
// folder of their own that goes after the steps.
async function inProgramPage(program, args, steps) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-'));
  try {
    const served = startProgram(program, args);
    await onServedPage(work, served, (page) => steps(page, served));
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// A statement of talvo-host sql on the database: its rows, comma-joined, without the heading.
function sqlOf(host) {
  return async (db, statement) => {
    const result = await run(host, ['sql', '--db', db, '--csv', '-e', statement]);
    assert.strictEqual(result.code, 0, result.output);
    return result.output.trim().split('\n').slice(1).join(',');
  };
}

// Statements of talvo-host sql given on its standard input, so that a password in them stays off the command line.
function sqlOnStdin(host, db, text) {
  return new Promise((resolve) => {
    const child = spawn(host, ['sql', '--db', db], { stdio: ['pipe', 'pipe', 'pipe'] });
    let output = '';
    child.stdout.on('data', (chunk) => { output += chunk; });
    child.stderr.on('data', (chunk) => { output += chunk; });
    child.on('exit', (code) => resolve({ code, output }));
    child.stdin.end(text);
  });
}

// inHostPage with what a printing test needs: prepare(db, work) runs before the host starts and
// check(db) after it has ended, on the same database; with artefacts, a failing step leaves the
// screenshot NAME_falha.png there and names the boxes open and the host's output.
async function inHostSession({ host, args, artefacts, name, prepare, check }, steps) {
  if (artefacts) fs.mkdirSync(artefacts, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-'));
  const db = path.join(work, 'host.db');
  try {
    if (prepare) await prepare(db, work);
    const talvo = startHost(host, ['--db', db, ...args]);
    await onServedPage(work, talvo, (page) => {
      const going = steps(page, talvo);
      return artefacts ? going.catch(async (e) => {
        await page.screenshot({ path: path.join(artefacts, `${name}_falha.png`) });
        throw new Error(`${e.message}\nboxes: ${await page.locator('.box').allInnerTexts()}\nhost: ${talvo.output()}`);
      }) : going;
    });
    if (check) await check(db);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// The program started by startProgram ends, cleanly.
async function endsCleanly(talvo) {
  const code = await orTimeout(talvo.exited);
  assert.strictEqual(code, 0, `the program did not end cleanly:\n${talvo.output()}`);
}

// Closing the window ends the session: talvo-host (or the test program serving the window) ends by
// itself, cleanly.
async function closeEndsHost(window, talvo) {
  await window.locator('.titlebar button.close').click();
  await endsCleanly(talvo);
}

// Until the control is what a person's click at its middle reaches, and what the person sees there:
// nothing of another window is drawn over it. The windows under a modal one let clicks through
// (inert), so the point is tested as they are drawn, each window taking the click for that moment.
async function onTop(control, what) {
  await control.waitFor({ timeout: waitMs });
  await until(() => control.evaluate((e) => {
    const r = e.getBoundingClientRect();
    const x = r.left + r.width / 2, y = r.top + r.height / 2;
    if (!e.contains(document.elementFromPoint(x, y))) return false;
    const inert = [...document.querySelectorAll('.window.inert')];
    inert.forEach((n) => { n.inert = false; n.classList.remove('inert'); });
    try {
      return e.contains(document.elementFromPoint(x, y));
    } finally {
      inert.forEach((n) => { n.inert = true; n.classList.add('inert'); });
    }
  }), true, `${what} lies on top, where a click reaches it`);
}

// Empties the edit and types the text into it key by key, as a person does, each key drawn before the next one, and
// once the host's answer is drawn the edit shows `text`. A masked edit is given `keys` and shows `text`
// once its mask has placed them.
async function type(edit, text, keys) {
  // What the focus brings (a value another field's exit fills in) is drawn before the edit is emptied.
  await edit.focus();
  await settled(edit.page());
  await edit.fill('');
  // The keys go where the focus is, as a person's do: an answer that took the focus away shows in the edit's text.
  const page = edit.page();
  for (const key of keys === undefined ? text : keys) {
    await page.keyboard.type(key);
    await settled(page);
  }
  assert.strictEqual(await edit.inputValue(), text, 'the typed text stays in the edit');
}

// Types the text into a cell of the grid component and sends it with Enter. The click gives the cell
// the focus, and the text goes into the cell's own editor once the page shows it there: the editor of
// the cell focused before is not this cell's.
async function typeInCell(cell, text) {
  await cell.click();
  const editor = cell.locator('input.celleditor');
  await editor.waitFor({ timeout: waitMs });
  await editor.fill(text);
  await editor.press('Enter');
}

// The billing console, with the branch whose name holds `branch` chosen (when given) and today's
// manifests listed.
async function consoleToday(page, branch) {
  const form = page.locator('.window[data-name="F_Faturamento"]');
  await form.waitFor({ timeout: waitMs });
  if (branch) {
    const empresas = form.locator('select[data-name="combo_empresas"]');
    const label = (await empresas.locator('option').allTextContents()).find((t) => t.includes(branch));
    await empresas.selectOption({ label });
  }
  await form.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Hoje' });
  return form;
}

// The console's row of a manifest.
function manifestRow(form, manifest) {
  return form.locator('[data-name="cxGrid1"] tbody tr').filter({
    has: form.page().locator('td:nth-child(2)', { hasText: new RegExp(`^${manifest}$`) }) });
}

// The closing dialog of the manifest, ticked in the console.
async function openClosing(form, manifest) {
  const tick = manifestRow(form, manifest).locator('input[type="checkbox"]');
  await tick.click();
  await until(() => tick.isChecked(), true, 'the ticked manifest');
  await form.locator('[data-name="b_fechamento"]').click();
  const dialog = form.page().locator('.window[data-name="F_Faturamento_Detalhe_Romaneio"]');
  await dialog.waitFor({ timeout: waitMs });
  return dialog;
}

// The invoiced-notes window of the manifest, through the console's distribution window, on top of it.
async function openInvoicedNotes(form, manifest) {
  await manifestRow(form, manifest).locator('td').nth(2).click();
  const distribuir = form.locator('[data-name="b_distribuir"]');
  await distribuir.waitFor({ timeout: waitMs });
  await distribuir.click();
  const gera = form.page().locator('.window[data-name="F_Gera_Nota_Saida"]');
  await gera.waitFor({ timeout: waitMs });
  await gera.locator('[data-name="b_Detalhe"]').click();
  const notas = form.page().locator('.window[data-name="F_Nota_Faturada"]');
  await onTop(notas.locator('[data-name="DBGrid1"]'), 'the invoiced notes, over the window that opened them');
  return notas;
}

// The file the host opens for the person once `act` has run, as the page fetched it ({ name, type,
// bytes }); a file a tab can show (a PDF, a text, a picture) is in a new tab of its own, closed here,
// at the address the page made for it. The headless shell has no viewer for a PDF: it takes the
// address the tab opens as a download.
async function openedFile(page, act) {
  const fetched = page.waitForResponse(async (r) => r.url().endsWith('/api/action') &&
    (await r.json().catch(() => ({}))).data !== undefined, { timeout: waitMs });
  const tab = page.context().waitForEvent('page', { timeout: waitMs }).catch(() => null);
  const downloaded = page.waitForEvent('download', { timeout: waitMs }).then((d) => d.url(), () => '');
  await act();
  const { name, type, data } = await (await fetched).json();
  if (type !== 'application/octet-stream') {
    const opened = await tab;
    const address = opened && (opened.url() || await downloaded);
    assert.ok(address && /^blob:http:\/\/127\.0\.0\.1:\d+\//.test(address), `${name} opened in a tab of the page`);
    await opened.close();
  }
  return { name, type, bytes: Buffer.from(data, 'base64') };
}

// The first bytes of each file in the folder whose name matches: a program that copies a file there
// (an opener such as `cp -t`) may still be writing it, so a test waits until these read whole.
function fileStarts(folder, name, bytes = 4) {
  return fs.readdirSync(folder).filter((f) => name.test(f))
    .map((f) => fs.readFileSync(path.join(folder, f)).subarray(0, bytes).toString());
}

module.exports = { waitMs, fileStarts, openedFile, startProgram, startHost, run, launchBrowser, orTimeout, until, settled, redrawHeld, answer,
  answerIfAsked, inHostPage, inHostSession, inProgramPage, sqlOf,
  sqlOnStdin,
  endsCleanly, closeEndsHost, onTop, type, typeInCell,
  consoleToday, manifestRow, openClosing, openInvoicedNotes };
