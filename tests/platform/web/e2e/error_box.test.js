// The error box in the browser: a forced error opens the library's error form
// with the system's look, its pop-up menu copies the technical text, and
// closing the host window ends talvo-host.
// Usage: node error_box.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, launchBrowser, until, closeEndsHost } = require('./host');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node error_box.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const talvo = startHost(host, ['--db', path.join(work, 'host.db'), '--raise', 'ORA-20001: Falha forçada no teste']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);

    const box = page.locator('.window[data-name="F_Erro"]');
    await box.waitFor({ timeout: waitMs });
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
    // The system's look: the caption band and the error icon are pictures; OK is drawn as a button.
    for (const name of ['Image1', 'Image2'])
      assert.match(await box.locator(`[data-name="${name}"]`).getAttribute('src') || '', /^data:image\/png;base64,/, name);
    const icon = await box.locator('[data-name="Image2"]').boundingBox();
    assert.ok(icon.x + icon.width <= memoBox.x && icon.y >= frame.y + 24, 'the icon is not beside the message under the caption');
    assert.ok(!(await box.locator('[data-name="SpeedButton1"]').getAttribute('class')).includes('flat'), 'OK is drawn flat');
    await page.screenshot({ path: path.join(artefacts, 'error_box.png') });

    await memo.click({ button: 'right' });
    await page.locator('.menu [data-name="Copiarinformaestcnicas1"]').click();
    const expected = '****** Mensagem Exibida ******\r\nFalha forçada no teste\r\n\r\n' +
      '****** Mensagem Técnica ******\r\nORA-20001: Falha forçada no teste\r\n';
    await until(() => page.evaluate(() => navigator.clipboard.readText()), expected, 'the technical information copied');

    await box.locator('[data-name="SpeedButton1"]').click();
    await box.waitFor({ state: 'detached', timeout: waitMs });
    await page.screenshot({ path: path.join(artefacts, 'after_ok.png') });

    // Closing the console the host opened ends the session.
    await closeEndsHost(page.locator('.window[data-name="F_Faturamento"]'), talvo);
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('error box: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
