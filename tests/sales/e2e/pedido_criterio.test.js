// An item's shipping criteria in the browser: yesterday's demo order 96172 is opened from the
// order list; its picanha item of 10 units holds a criterion of 4. "Critério Expedição" lists it
// with the criterion kind locked; a criterion of 7 units is refused by the item's limit and one of
// 6 is saved.
// Usage: node pedido_criterio.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, sqlOf, closeEndsHost, type } = require('../../platform/web/e2e/host.js');
const { abrePedidoDeOntem } = require('./pedido_ontem.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node pedido_criterio.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'pedido_criterio',
    check: async (db) => assert.strictEqual(
      await sql(db, "SELECT LISTAGG(QUANTIDADE || CRITERIO, ';') WITHIN GROUP (ORDER BY QUANTIDADE || CRITERIO) "
                    + 'FROM TALVO_VEN.CRITERIO_EXPEDICAO WHERE SEQUENCIAL_ITEM_PEDIDO = 96173'),
      '4P;6P'),
  }, async (page, talvo) => {
    const { hostWindow, lista, detalhe } = await abrePedidoDeOntem(page, 96172);
    await detalhe.locator('[data-name="cxGridItens"] tbody tr').filter({ hasText: 'Picanha' }).locator('td').first().click();
    await detalhe.locator('[data-name="B_Altera"]').click();
    const item = page.locator('.window[data-name="F_DigitacaoPedidoDetalheProduto"]');
    await item.waitFor({ timeout: waitMs });
    await item.locator('.tabs button', { hasText: 'Critério Expedição' }).click();
    const criterios = item.locator('[data-name="DBGrid1"] tbody tr');
    await until(() => criterios.count(), 1, 'the stored criterion');
    assert.strictEqual(await item.locator('[data-name="RBDataProducao"] input').isDisabled(), true);

    // The item is saved first, through its checks.
    await item.locator('[data-name="B_Adiciona"]').click();
    await answer(page, 'Estoque disponível insuficiente, a quantidade remanescente será incluída no corte de pedidos!', 'OK');
    const sub = page.locator('.window[data-name="F_DigitacaoPedidoDetalheProdutoCriterioExpedicao"]');
    await sub.waitFor({ timeout: waitMs });
    await type(sub.locator('[data-name="DBEdit4"]'), '7');
    await sub.locator('[data-name="B_Grava"]').click();
    await page.locator('.box', { hasText: 'Quantidade do critério(11) deve ser menor ou igual a quantidade do Pedido(10)!!' })
      .waitFor({ timeout: waitMs });
    await answer(page, 'Obs: Aqui é considerado a quantidade da composição do produto.', 'OK');
    await type(sub.locator('[data-name="DBEdit4"]'), '6');
    await page.screenshot({ path: path.join(artefacts, 'pedido_criterio.png') });
    await sub.locator('[data-name="B_Grava"]').click();
    await sub.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => criterios.count(), 2, 'the new criterion listed');

    await item.locator('[data-name="B_Sair"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });
    // The demo order stays under its agent's minimum: it is left as it was, the criteria kept.
    await detalhe.locator('[data-name="B_Sair"]').click();
    await answer(page, 'Deseja continuar digitando o pedido?', 'Cancelar');
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('pedido_criterio: ok'), (e) => { console.error(e); process.exit(1); });
