// "Documentos" in the browser: from the host's window the demo's authorised note 77501 is
// opened; the button previews its duplicata (the demo's standard layout), its
// customer's unused return voucher and the voucher of the pallets lent with its order.
// Usage: node documentos.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, run, launchBrowser, until, answer, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function steps(page, talvo) {
  const hostWindow = page.locator('.window[data-name="F_Host"]');
  await hostWindow.waitFor({ timeout: waitMs });
  await hostWindow.locator('[data-name="B_GerenciarNFe"]').click();
  await answer(page, 'Identificador:', 'OK', '77501');

  const form = page.locator('.window[data-name="F_eDoc"]');
  await form.waitFor({ timeout: waitMs });
  const situacao = () => form.locator('[data-name="GridNFe"] tbody tr').first().locator('td').nth(3).innerText();
  await until(situacao, 'Autorizada', 'the note authorised');
  await form.locator('[data-name="btnDocumentos"]').click();

  // The duplicata, the return voucher and the pallet voucher, each on one page.
  for (const documento of ['duplicata', 'voucher', 'vale_palete']) {
    const preview = page.locator('.window[data-name="F_Preview"]');
    await preview.waitFor({ timeout: waitMs });
    // The next preview follows as soon as this one closes, in a window of the same name.
    const janela = await preview.elementHandle();
    const pagina = () => preview.locator('[data-name="NumEdit1"]').evaluate(
      (e) => (e.value !== undefined ? e.value : (e.querySelector('input') || e).value || e.textContent).trim());
    await until(pagina, '1', `the ${documento} shown`);
    // The page itself, drawn in the viewer.
    const figura = preview.locator('[data-name="ppViewer1"] img[data-name="Page"]');
    await until(() => figura.evaluate((e) => e.complete && e.naturalWidth > 0 && e.naturalHeight > 0
      && e.getBoundingClientRect().width > 0), true, `the ${documento}'s page drawn`);
    await page.screenshot({ path: path.join(artefacts, `documentos_${documento}.png`) });
    await preview.locator('.titlebar button.close').click();
    await page.waitForFunction((e) => !e.isConnected, janela, { timeout: waitMs });
  }
  await until(() => page.locator('.window[data-name="F_Preview"]').count(), 0, 'no other preview');
  await until(() => form.locator('[data-name="btnDocumentos"]').isEnabled(), true, 'the buttons back');
  await form.locator('.titlebar button.close').click();
  await form.waitFor({ state: 'detached', timeout: waitMs });
  await closeEndsHost(hostWindow, talvo);
}

async function main() {
  assert.ok(host && artefacts, 'usage: node documentos.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-documentos-'));
  const db = path.join(work, 'host.db');
  let context;
  let talvo;
  try {
    const demo = await run(host, ['demo', '--db', db]);
    assert.strictEqual(demo.code, 0, demo.output);
    talvo = startHost(host, ['--db', db, '--sem-console']);
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    await steps(page, talvo).catch(async (e) => {
      await page.screenshot({ path: path.join(artefacts, 'documentos_falha.png') });
      throw new Error(`${e.message}\nwindows: ${await page.locator('.window').allInnerTexts()}`);
    });
  } finally {
    if (context) await context.close();
    if (talvo && talvo.child.exitCode === null) {
      talvo.child.kill('SIGTERM');
      await talvo.exited;
    }
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('documents of the authorised note in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
