// The error box in the browser: a forced error opens the library's error form,
// its pop-up menu copies the technical text, a second tab is refused, and
// closing the host window ends talvo-host.
// Usage: node error_box.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');

const chromiumPath = '/usr/bin/chromium';
const [host, artefacts] = process.argv.slice(2);

function startHost(database) {
  const child = spawn(host, ['ui', '--db', database, '--raise', 'ORA-20001: Falha forçada no teste'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const address = new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const found = /Open (http:\/\/127\.0\.0\.1:\d+\/)/.exec(output);
      if (found) resolve(found[1]);
    });
    child.stderr.on('data', (chunk) => { output += chunk; });
    child.on('exit', (code) => reject(new Error(`talvo-host ended (${code}) before serving:\n${output}`)));
  });
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  return { child, address, exited, output: () => output };
}

async function main() {
  assert.ok(host && artefacts, 'usage: node error_box.test.js TALVO_HOST ARTEFACT_DIR');
  if (!fs.existsSync(chromiumPath))
    throw new Error(`${chromiumPath} is missing: install Debian's chromium (scripts/setup.sh does)`);
  const { chromium } = require('playwright-core');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const talvo = startHost(path.join(work, 'host.db'));
  let context;
  try {
    const address = await talvo.address;
    context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
      executablePath: chromiumPath,
      headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
      viewport: { width: 1024, height: 700 },
      permissions: ['clipboard-read', 'clipboard-write'],
    });
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);

    const box = page.locator('.window[data-name="F_Erro"]');
    await box.waitFor({ timeout: 10000 });
    const memo = box.locator('[data-name="Memo1"]');
    assert.strictEqual(await memo.inputValue(), 'Falha forçada no teste');
    assert.strictEqual(await page.locator('.window[data-name="F_Host"]').getAttribute('class'), 'window inert');
    // The message and OK at their places in the form, not stacked one under the other.
    const frame = await box.boundingBox();
    const memoBox = await memo.boundingBox();
    const okBox = await box.locator('[data-name="SpeedButton1"]').boundingBox();
    const inside = (r) => r.x >= frame.x && r.y >= frame.y && r.x + r.width <= frame.x + frame.width &&
      r.y + r.height <= frame.y + frame.height;
    assert.ok(inside(memoBox) && inside(okBox), `controls outside the form: ${JSON.stringify({ frame, memoBox, okBox })}`);
    assert.ok(okBox.y >= memoBox.y + memoBox.height, 'OK overlaps the message');
    assert.ok(Math.abs(okBox.x + okBox.width - (memoBox.x + memoBox.width)) <= 1, 'OK is not under the right edge of the message');
    assert.ok(memoBox.x - frame.x > 32, 'the message leaves no room for the icon');
    await page.screenshot({ path: path.join(artefacts, 'error_box.png') });

    await memo.click({ button: 'right' });
    await page.locator('.menu [data-name="Copiarinformaestcnicas1"]').click();
    const expected = '****** Mensagem Exibida ******\r\nFalha forçada no teste\r\n\r\n' +
      '****** Mensagem Técnica ******\r\nORA-20001: Falha forçada no teste\r\n';
    let copied = '';
    for (let i = 0; i < 50 && copied !== expected; ++i) {
      copied = await page.evaluate(() => navigator.clipboard.readText());
      if (copied !== expected) await page.waitForTimeout(100);
    }
    assert.strictEqual(copied, expected);

    const second = await context.newPage();
    await second.goto(address);
    await second.locator('#refused').waitFor({ timeout: 5000 });
    assert.match(await second.locator('#refused').innerText(), /já está aberta em outra aba/);
    await second.screenshot({ path: path.join(artefacts, 'second_tab.png') });
    await second.close();

    await box.locator('[data-name="SpeedButton1"]').click();
    await box.waitFor({ state: 'detached', timeout: 5000 });
    await page.screenshot({ path: path.join(artefacts, 'after_ok.png') });

    await page.locator('.window[data-name="F_Host"] .titlebar button.close').click();
    const code = await Promise.race([talvo.exited, new Promise((resolve) => setTimeout(() => resolve('timeout'), 10000))]);
    assert.strictEqual(code, 0, `talvo-host did not end cleanly:\n${talvo.output()}`);
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('error box: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
