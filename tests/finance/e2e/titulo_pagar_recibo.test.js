// Payable receipts in the browser: the host window's "Títulos a Pagar" lists NF 7138/1 and
// CVA 7139/1 of two suppliers; both selected, "&Recibo" previews one receipt per supplier.
// Usage: node titulo_pagar_recibo.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node titulo_pagar_recibo.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: ['--sem-console'], artefacts, name: 'titulo_pagar_recibo' }, async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_TitulosPagar"]').click();
    const lista = page.locator('.window[data-name="F_Titulo_Pagar"]');
    await lista.waitFor({ timeout: waitMs });
    const linhas = lista.locator('[data-name="DBGrid1"] tbody tr');
    await until(() => linhas.filter({ hasText: 'CVA 7139/1' }).count(), 1, 'the receipt titles listed');
    await linhas.filter({ hasText: 'NF 7138/1' }).locator('td').nth(2).click();
    await linhas.filter({ hasText: 'CVA 7139/1' }).locator('td').nth(2).click({ modifiers: ['Control'] });
    await lista.locator('[data-name="B_Recibo"]').click();

    const preview = page.locator('.window[data-name="F_Preview"]');
    await preview.waitFor({ timeout: waitMs });
    const figura = preview.locator('[data-name="ppViewer1"] img[data-name="Page"]');
    await until(() => figura.evaluate((e) => e.complete && e.naturalWidth > 0 && e.getBoundingClientRect().height > 0),
      true, 'the first receipt drawn');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_recibo.png') });
    const pagina = preview.locator('[data-name="NumEdit1"] input, input[data-name="NumEdit1"]').first();
    await pagina.click();
    await page.keyboard.press('Control+End');
    await until(() => pagina.inputValue(), '2', 'a second receipt, the last');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_recibo_2.png') });
    await preview.locator('.titlebar button.close').click();
    await preview.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('payable receipts in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
