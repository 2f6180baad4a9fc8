// A cut recovered in the browser: today's open order 95001 is opened from the order list, its
// "Lista de Cortes de Produtos" lists the acém cut from the client's order 96120, and "&Recuperar"
// brings the four boxes back into the record's acém item.
// Usage: node pedido_cortes.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node pedido_cortes.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'pedido_cortes',
    check: async (db) => assert.strictEqual(
      await sql(db, "SELECT (SELECT QUANTIDADE FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 950012) || '|' || " +
                    'QUANTIDADE_RESGATADA FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 96121'),
      '9|4'),
  }, async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_DigitacaoPedido"]').click();
    const lista = page.locator('.window[data-name="F_DigitacaoPedido"]');
    await lista.waitFor({ timeout: waitMs });
    const linha = lista.locator('[data-name="grd_Pedido"] tbody tr')
      .filter({ has: page.locator('td', { hasText: /^95001$/ }) });
    await lista.locator('[data-name="B_Localiza"]').click();
    await until(() => linha.count(), 1, 'the open order');
    await linha.locator('td').nth(1).click();
    await lista.locator('[data-name="B_Altera"]').click();
    const detalhe = page.locator('.window[data-name="F_DigitacaoPedidoDetalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await until(() => detalhe.locator('[data-name="DBEditPedido"]').inputValue(), '95001', 'the order record');
    const acem = detalhe.locator('[data-name="cxGridItens"] tbody tr').filter({ hasText: 'Acém' });
    await until(() => acem.count(), 1, 'the acém item');

    await detalhe.locator('[data-name="btnListaCortesProdutos"]').click();
    const cortes = page.locator('.window[data-name="F_DigitacaoPedidoListaCortesProdutos"]');
    await cortes.waitFor({ timeout: waitMs });
    const pendentes = cortes.locator('[data-name="grdPendentes"] tbody tr');
    await until(() => pendentes.count(), 1, 'the pending cut');
    await until(async () => (await pendentes.first().innerText()).includes('96120'), true, 'the cut of 96120');
    await until(async () => (await pendentes.first().innerText()).includes('1.240,00'), true, 'the cut\'s value');
    await page.screenshot({ path: path.join(artefacts, 'pedido_cortes_lista.png') });
    await cortes.locator('[data-name="btnSelecionarTodos"]').click();
    await cortes.locator('[data-name="btnRecuperar"]').click();
    await cortes.waitFor({ state: 'detached', timeout: waitMs });
    await until(async () => /\b9\b/.test(await acem.innerText()), true, 'the acém item with the recovered boxes');
    await page.screenshot({ path: path.join(artefacts, 'pedido_cortes_recuperado.png') });

    await detalhe.locator('[data-name="B_Sair"]').click();
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('pedido_cortes: ok'), (e) => { console.error(e); process.exit(1); });
