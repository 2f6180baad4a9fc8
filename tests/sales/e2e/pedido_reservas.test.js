// Stock reserved for an order item in the browser: yesterday's demo order 98350 is opened from the
// order list, its picanha item's "Critério Expedição" page shows 10 kg with 10 missing; pallets
// 98360 and 98361 (six boxes each) are ticked in "Detalhe - Seleção de Pallet" and reserved for 6
// and 4; then the loose box 000382 is reserved through "Detalhe - Seleção de Caixas".
// Usage: node pedido_reservas.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, sqlOf, closeEndsHost, type } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node pedido_reservas.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'pedido_reservas',
    check: async (db) => {
      assert.strictEqual(
        await sql(db, "SELECT LISTAGG(ID_PALLET || ':' || QUANTIDADE_RESERVADA, ';') " +
                      "WITHIN GROUP (ORDER BY ID_PALLET || ':' || QUANTIDADE_RESERVADA) " +
                      'FROM TALVO_VEN.ITEM_RESERVA_PALLET WHERE SEQUENCIAL_ITEM_PEDIDO = 983501'),
        '98360:6;98361:4');
      assert.strictEqual(
        await sql(db, 'SELECT ID_LOTE_ENTRADA FROM TALVO_VEN.ITEM_RESERVA_CAIXA WHERE SEQUENCIAL_ITEM_PEDIDO = 983501'),
        '98382');
      assert.strictEqual(
        await sql(db, "SELECT LISTAGG(ID_ITEM_RESERVA_PALLET, ';') WITHIN GROUP (ORDER BY ID_ITEM_RESERVA_PALLET) || '|' || " +
                      '(SELECT MAX(ID_ITEM_RESERVA_CAIXA) FROM TALVO_VEN.ITEM_RESERVA_CAIXA) ' +
                      'FROM TALVO_VEN.ITEM_RESERVA_PALLET'),
        '1;2|1', 'the keys come from the sequences');
    },
  }, async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_DigitacaoPedido"]').click();
    const lista = page.locator('.window[data-name="F_DigitacaoPedido"]');
    await lista.waitFor({ timeout: waitMs });
    const linha = lista.locator('[data-name="grd_Pedido"] tbody tr')
      .filter({ has: page.locator('td', { hasText: /^98350$/ }) });
    await lista.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Ontem' });
    await lista.locator('[data-name="B_Localiza"]').click();
    await until(() => linha.count(), 1, 'the order with stock to reserve');
    await linha.locator('td').nth(1).click();
    await lista.locator('[data-name="B_Altera"]').click();
    const detalhe = page.locator('.window[data-name="F_DigitacaoPedidoDetalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await until(() => detalhe.locator('[data-name="DBEditPedido"]').inputValue(), '98350', 'the order record');

    await detalhe.locator('[data-name="cxGridItens"] tbody tr').filter({ hasText: 'Picanha' }).locator('td').first().click();
    await detalhe.locator('[data-name="B_Altera"]').click();
    const item = page.locator('.window[data-name="F_DigitacaoPedidoDetalheProduto"]');
    await item.waitFor({ timeout: waitMs });
    await item.locator('.tabs button', { hasText: 'Critério Expedição' }).click();
    const faltam = item.locator('[data-name="lblFaltamValor"]');
    await until(async () => (await item.locator('[data-name="lblTotalDoITemValor"]').innerText()).trim(), '10',
      'the item\'s kilos');
    await until(async () => (await faltam.innerText()).trim(), '10', 'nothing reserved yet');

    await item.locator('[data-name="btnReservaPallet"]').click();
    const pallets = page.locator('.window[data-name="F_DigitacaoPedidoDetalheReservaPallet"]');
    await pallets.waitFor({ timeout: waitMs });
    const pallet = (id) => pallets.locator('[data-name="grd_Selecao"] tbody tr')
      .filter({ has: page.locator('td', { hasText: new RegExp(`^${id}$`) }) });
    await until(() => pallets.locator('[data-name="grd_Selecao"] tbody tr').count(), 3, 'the three free pallets');
    for (const id of ['98360', '98361']) {
      const tick = pallet(id).locator('input[type="checkbox"]');
      await tick.click();
      await until(() => tick.isChecked(), true, `pallet ${id} ticked`);
    }
    await page.screenshot({ path: path.join(artefacts, 'pedido_reservas_pallets.png') });
    await pallets.locator('[data-name="B_Grava"]').click();
    await answer(page, 'Deseja incluir os Pallet\'s selecionados na reserva?', 'Sim');
    await pallets.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => item.locator('[data-name="DBGridResrvaPallet"] tbody tr').count(), 2, 'the reserved pallets');
    await until(async () => (await faltam.innerText()).trim(), '0', 'the item fully reserved');

    await item.locator('[data-name="btnReservaCaixa"]').click();
    const caixas = page.locator('.window[data-name="F_DigitacaoPedidoDetalheReservaCaixa"]');
    await caixas.waitFor({ timeout: waitMs });
    const linhasCaixas = caixas.locator('[data-name="grd_Selecao"] tbody tr');
    await until(() => linhasCaixas.count(), 4, 'the loose boxes of pallet 98362');
    await type(caixas.locator('[data-name="Word_Search"]'), '382');
    await caixas.locator('[data-name="B_Pesquisa"]').click();
    await until(() => linhasCaixas.count(), 1, 'the box searched');
    const tick = linhasCaixas.first().locator('input[type="checkbox"]');
    await tick.click();
    await until(() => tick.isChecked(), true, 'the box ticked');
    await caixas.locator('[data-name="B_Grava"]').click();
    await answer(page, 'Deseja incluir as Caixas selecionados na reserva?', 'Sim');
    await caixas.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => item.locator('[data-name="DBGridReservaCaixas"] tbody tr').count(), 1, 'the reserved box');
    await page.screenshot({ path: path.join(artefacts, 'pedido_reservas_item.png') });

    await item.locator('[data-name="B_Sair"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });
    await detalhe.locator('[data-name="B_Sair"]').click();
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('pedido_reservas: ok'), (e) => { console.error(e); process.exit(1); });
