// A supplier's NF-e in the browser: the host's window opens the console on the demo's received
// document 77520 as the purchase-invoice form would; only printing, preview and the XML export
// are offered, and "Preview" opens in a tab of the browser the PDF the demo's manager renders. The button that opens it
// is held down across the redraw its focus brings, as a slow hand or a loaded machine does.
// Usage: node documento_recebido.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, openedFile, until, redrawHeld, answer, inHostPage, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node documento_recebido.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  // The machine's opener would copy the document here: under ui the document goes to the page instead.
  const abertos = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-recebido-abertos-'));
  process.env.TALVO_SHELL_OPEN = `cp -t ${abertos}`;
  try {
    await inHostPage(host, ['--sem-console'], async (page, talvo) => {
      const hostWindow = page.locator('.window[data-name="F_Host"]');
      await hostWindow.waitFor({ timeout: waitMs });
      // The button held down while the focus it takes comes back from the host and the page
      // redraws: the release still clicks it.
      const botao = await hostWindow.locator('[data-name="B_GerenciarNFeRecebida"]').boundingBox();
      await page.mouse.move(botao.x + botao.width / 2, botao.y + botao.height / 2);
      await page.mouse.down();
      await redrawHeld(page);
      await page.mouse.up();
      await answer(page, 'Identificador:', 'OK', '77520');

      const form = page.locator('.window[data-name="F_eDoc"]');
      await form.waitFor({ timeout: waitMs });
      const linha = () => form.locator('[data-name="GridDFe"] tbody tr').first().innerText();
      await until(async () => (await linha()).includes('55120'), true, 'the received document listed');
      for (const name of ['btnImprime', 'btnPreview', 'btnExportaXML'])
        assert.ok(await form.locator(`[data-name="${name}"]`).isVisible(), name);
      assert.ok(!(await form.locator('[data-name="btnEnvia"]').isVisible()), 'no send for a received document');
      await page.screenshot({ path: path.join(artefacts, 'documento_recebido.png') });

      const aberto = await openedFile(page, () => form.locator('[data-name="btnPreview"]').click());
      assert.match(aberto.name, /^Danfe\d{14}\.pdf$/);
      assert.strictEqual(aberto.bytes.subarray(0, 4).toString(), '%PDF', 'the merged DANFE opened in the browser, a PDF');
      assert.deepStrictEqual(fs.readdirSync(abertos), [], 'the machine\'s opener was not called');

      await form.locator('.titlebar button.close').click();
      await form.waitFor({ state: 'detached', timeout: waitMs });
      await closeEndsHost(hostWindow, talvo);
    });
  } finally {
    fs.rmSync(abertos, { recursive: true, force: true });
  }
}

main().then(() => console.log('received document in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
