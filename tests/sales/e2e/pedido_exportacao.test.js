// An indirect export typed in the browser: yesterday's demo order 96130 is opened from the order
// list, its picanha item's "Exportação" page gets the incoming note 4521 through "Detalhe Itens
// Exportação" (the note chosen in the search), for the item's 300 kg.
// Usage: node pedido_exportacao.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, closeEndsHost, type } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node pedido_exportacao.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'pedido_exportacao',
    check: async (db) => assert.strictEqual(
      await sql(db, "SELECT SEQUENCIAL_NOTA_ENTRADA || '|' || QUANTIDADE_EXPORTADA || '|' || NUMERO_RE " +
                    'FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = 96135'),
      '96134|300|2612345-001'),
  }, async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_DigitacaoPedido"]').click();
    const lista = page.locator('.window[data-name="F_DigitacaoPedido"]');
    await lista.waitFor({ timeout: waitMs });
    const linha = lista.locator('[data-name="grd_Pedido"] tbody tr')
      .filter({ has: page.locator('td', { hasText: /^96130$/ }) });
    await lista.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Ontem' });
    await lista.locator('[data-name="B_Localiza"]').click();
    await until(() => linha.count(), 1, 'the export order');
    await linha.locator('td').nth(1).click();
    await lista.locator('[data-name="B_Altera"]').click();
    const detalhe = page.locator('.window[data-name="F_DigitacaoPedidoDetalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await until(() => detalhe.locator('[data-name="DBEditPedido"]').inputValue(), '96130', 'the order record');

    await detalhe.locator('[data-name="cxGridItens"] tbody tr').filter({ hasText: 'Picanha' }).locator('td').first().click();
    await detalhe.locator('[data-name="B_Altera"]').click();
    const item = page.locator('.window[data-name="F_DigitacaoPedidoDetalheProduto"]');
    await item.waitFor({ timeout: waitMs });
    await item.locator('.tabs button', { hasText: 'Exportação' }).click();
    await until(async () => (await item.locator('[data-name="lblQuantExpt"]').innerText()).trim(), '300', 'the item\'s kilos');
    await item.locator('[data-name="btnincluiNEEXP"]').click();

    const sub = page.locator('.window[data-name="F_DigitacaoPedidoDetalheProdutoExportacao"]');
    await sub.waitFor({ timeout: waitMs });
    await type(sub.locator('[data-name="DBEditRE"]'), '2612345-001');
    await sub.locator('[data-name="btnNE"]').click();
    const search = page.locator('.window[data-name="F_PesquisaGlobal5"]');
    await search.waitFor({ timeout: waitMs });
    const nota = search.locator('tbody tr', { hasText: 'Exportadora Pantanal' });
    await nota.dispatchEvent('click');
    await until(() => nota.evaluate((tr) => tr.classList.contains('current')), true, 'the incoming note chosen');
    await nota.dispatchEvent('dblclick');
    await search.waitFor({ state: 'detached', timeout: waitMs });
    await until(async () => (await sub.locator('[data-name="DBTextForn"]').innerText()).includes('Exportadora Pantanal'),
      true, 'the note\'s supplier');
    await type(sub.locator('[data-name="DBEditqtd"]'), '300');
    await page.screenshot({ path: path.join(artefacts, 'pedido_exportacao_nota.png') });
    await sub.locator('[data-name="B_Grava"]').click();
    await sub.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => item.locator('[data-name="cxGridExportacao"] tbody tr', { hasText: '4521' }).count(), 1,
      'the export row listed');
    await page.screenshot({ path: path.join(artefacts, 'pedido_exportacao_item.png') });

    await item.locator('[data-name="B_Sair"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });
    await detalhe.locator('[data-name="B_Sair"]').click();
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('pedido_exportacao: ok'), (e) => { console.error(e); process.exit(1); });
