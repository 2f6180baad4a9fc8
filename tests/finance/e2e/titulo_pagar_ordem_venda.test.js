// A payable's sales order in the browser: "Título a Pagar..." on DP 7148/1, settled by compensation
// with a receivable, shows the panel "Ordem de Venda"; its "..." lists the sales orders, and choosing
// the Xangai one puts its number into the edit and its description beside it, which the save keeps.
// Usage: node titulo_pagar_ordem_venda.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function gravado(db) {
  assert.strictEqual(await sql(db, 'SELECT ID_ORDEM_VENDA FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 97148'),
    '97149', 'the chosen sales order saved');
}

async function main() {
  assert.ok(host && artefacts, 'usage: node titulo_pagar_ordem_venda.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: ['--sem-console'], artefacts, name: 'titulo_pagar_ordem_venda', check: gravado },
    async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_TituloPagar"]').click();
    const box = page.locator('.box');
    await box.waitFor({ timeout: waitMs });
    await box.locator('input').fill('97148');
    await box.locator('button', { hasText: 'OK' }).click();
    const detalhe = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    const painel = detalhe.locator('[data-name="pnlOrdemVenda"]');
    await painel.waitFor({ timeout: waitMs });
    assert.ok(await painel.isVisible(), 'the sales-order panel of a compensated title');
    await detalhe.locator('[data-name="btnOrdemVenda"]').click();
    const busca = page.locator('.window[data-name="F_PesquisaGlobal5"]');
    await busca.waitFor({ timeout: waitMs });
    const xangai = busca.locator('tbody tr', { hasText: 'Exportação Xangai' });
    await xangai.waitFor({ timeout: waitMs });
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_ordem_venda.png') });
    await xangai.dispatchEvent('click');
    await until(() => xangai.evaluate((tr) => tr.classList.contains('current')), true, 'the order chosen');
    await xangai.dispatchEvent('dblclick');
    await busca.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => detalhe.locator('[data-name="edtOrdemExp"]').inputValue(), '97149', 'the chosen order');
    await until(() => detalhe.locator('[data-name="lblOrdemVenda"]').innerText(), 'Exportação Xangai - miúdos congelados',
      'the order\'s description');
    await detalhe.locator('[data-name="B_Grava"]').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('payable sales order in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
