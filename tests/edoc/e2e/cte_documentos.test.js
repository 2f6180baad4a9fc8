// CT-e paperwork in the browser: on the demo's subcontracted trip 58100 both CT-e are ticked,
// "Documentos" opens the documents dialog, the new freight letter is shown in the preview and the
// one printed before is not reprinted; then "Averbar Seguro" endorses both at the demo's
// insurer, one green line each.
// Usage: node cte_documentos.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostPage, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node cte_documentos.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, ['--sem-console'], async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_GerenciarViagem"]').click();
    await answer(page, 'Identificador:', 'OK', '58100');
    const form = page.locator('.window[data-name="F_eDoc"]');
    await form.waitFor({ timeout: waitMs });

    const grade = form.locator('[data-name="GridViagem"]');
    await until(() => grade.locator('tbody tr').count(), 2, "the trip's two CT-e");
    const marcas = () => grade.locator('tbody tr').evaluateAll((rows) => rows.map((r) => r.querySelectorAll('td')[0].textContent));
    await form.locator('[data-name="b_SelecionarTodos"]').click();
    await until(async () => (await marcas()).join(','), '1,1', 'both CT-e ticked');

    await form.locator('[data-name="btnDocumentos"]').click();
    const dialogo = page.locator('.window[data-name="F_eDocImpressaoDocumentos"]');
    await dialogo.waitFor({ timeout: waitMs });
    for (const nome of ['chkAbastecimento', 'chkContrato', 'chkDeclaracao']) {
      const caixa = dialogo.locator(`[data-name="${nome}"] input`);
      await until(() => caixa.isChecked(), true, `${nome} offered`);
      await caixa.click();
      await until(() => caixa.isChecked(), false, `${nome} left out`);
    }
    assert.ok(await dialogo.locator('[data-name="chkCartaFrete"] input').isChecked());
    await dialogo.locator('[data-name="B_Visualiza"]').click();
    const preview = page.locator('.window[data-name="F_Preview"]');
    await preview.waitFor({ timeout: waitMs });
    await page.screenshot({ path: path.join(artefacts, 'cte_carta_frete.png') });
    await preview.locator('.titlebar button.close').click();
    await preview.waitFor({ state: 'detached', timeout: waitMs });
    const reimpressao = page.locator('.window[data-name="F_ReimpressaoCartaFrete"]');
    await reimpressao.waitFor({ timeout: waitMs });
    assert.ok((await reimpressao.innerText()).includes('Carta Frete  Nº [15802] já impressa.'));
    await reimpressao.locator('[data-name="btnNao"]').click();
    await answer(page, 'Processo Concluído!', 'OK');
    await dialogo.locator('.titlebar button.close').click();
    await dialogo.waitFor({ state: 'detached', timeout: waitMs });

    await until(async () => (await marcas()).join(','), '1,1', 'both CT-e still ticked');
    await form.locator('[data-name="btnAverbarSeguro"]').click();
    const log = form.locator('[data-name="RichProgresso"]');
    await until(async () => (await log.innerText()).match(/Averbação Seguro\. CTe 580[12] Averbado com Sucesso! Protocolo Averbação: \d+/g)?.length,
      2, 'both endorsements logged');
    const verde = await log.locator('div', { hasText: 'CTe 5801 Averbado com Sucesso' })
      .evaluate((d) => getComputedStyle(d).color);
    assert.strictEqual(verde, 'rgb(0, 128, 0)');
    await page.screenshot({ path: path.join(artefacts, 'cte_averbado.png') });
    await form.locator('.titlebar button.close').click();
    await form.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('CT-e paperwork in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
