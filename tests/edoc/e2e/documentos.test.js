// "Documentos" in the browser: from the host's window the demo's authorised note 77501 is
// opened; the button previews its duplicata, its customer's unused return voucher and the
// voucher of the pallets lent with its order, one preview after the other.
// Usage: node documentos.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostPage, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node documentos.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, ['--sem-console'], async (page, talvo) => {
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
      const pagina = () => preview.locator('[data-name="NumEdit1"]').evaluate(
        (e) => (e.value !== undefined ? e.value : (e.querySelector('input') || e).value || e.textContent).trim());
      await until(pagina, '1', `the ${documento} shown`);
      await page.screenshot({ path: path.join(artefacts, `documentos_${documento}.png`) });
      await preview.locator('.titlebar button.close').click();
      await preview.waitFor({ state: 'detached', timeout: waitMs });
    }
    await until(() => page.locator('.window[data-name="F_Preview"]').count(), 0, 'no other preview');
    await until(() => form.locator('[data-name="btnDocumentos"]').isEnabled(), true, 'the buttons back');
    await form.locator('.titlebar button.close').click();
    await form.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('documents of the authorised note in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
