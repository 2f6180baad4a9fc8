// A store-network order distributed in the browser: yesterday's order 98390 of Boa Carne Centro
// shows its tab "Distribuição Rede" with Centro's column; "Destinos" refuses the blocked Vila Nova
// and adds Jardim in the next free slot; 6 kg of picanha typed for Jardim are written at once.
// Usage: node pedido_rede.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, closeEndsHost, answer, typeInCell } = require('../../platform/web/e2e/host.js');
const { abrePedidoDeOntem } = require('./pedido_ontem.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node pedido_rede.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'pedido_rede',
    check: async (db) => assert.strictEqual(
      await sql(db, 'SELECT LISTAGG(L, \';\') WITHIN GROUP (ORDER BY L) FROM (SELECT SEQUENCIAL_ITEM_PEDIDO || \':\' || ' +
                    'CODIGO_CLIENTE_1 || \'/\' || CODIGO_CLIENTE_2 || \'/\' || NVL(QUANTIDADE_2, 0) L ' +
                    'FROM TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO IN ' +
                    '(SELECT SEQUENCIAL_ITEM_PEDIDO FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 98390))'),
      '98391:98387/98388/6;98392:98387/98388/0'),
  }, async (page, talvo) => {
    const { hostWindow, lista, detalhe } = await abrePedidoDeOntem(page, 98390);
    await detalhe.locator('.tabs button', { hasText: 'Distribuição Rede' }).click();
    const grade = detalhe.locator('[data-name="cxGridDistribuicaoRede"]');
    const picanha = grade.locator('tbody tr').filter({ hasText: 'Picanha' });
    await until(() => grade.locator('tbody tr').count(), 2, 'one row per item');
    await until(async () => (await grade.locator('thead').innerText()).includes('Boa Carne C'), true, 'Centro\'s column');

    await detalhe.locator('[data-name="btnDestinos"]').click();
    const lojas = page.locator('.window[data-name="F_DigitacaoPedidoDetalhesRedeLojas"]');
    await lojas.waitFor({ timeout: waitMs });
    const loja = (codigo) => lojas.locator('[data-name="cxGridRedesLojas"] tbody tr')
      .filter({ has: page.locator('td', { hasText: new RegExp(`^${codigo}$`) }) });
    await until(() => lojas.locator('[data-name="cxGridRedesLojas"] tbody tr').count(), 3, 'the network\'s stores');
    assert.ok(await loja(98387).locator('input[type="checkbox"]').isChecked(), 'Centro already distributed');
    await loja(98389).locator('input[type="checkbox"]').click();
    await answer(page, 'ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.', 'OK');
    await until(() => loja(98389).locator('input[type="checkbox"]').isChecked(), false, 'the blocked store refused');
    await loja(98388).locator('input[type="checkbox"]').click();
    await until(() => loja(98388).locator('input[type="checkbox"]').isChecked(), true, 'Jardim ticked');
    await page.screenshot({ path: path.join(artefacts, 'pedido_rede_lojas.png') });
    await lojas.locator('[data-name="B_Adicionar"]').click();
    await lojas.waitFor({ state: 'detached', timeout: waitMs });
    await until(async () => (await grade.locator('thead').innerText()).includes('Boa Carne J'), true, 'Jardim\'s column');

    await typeInCell(picanha.locator('td').nth(7), '6');
    await until(async () => (await picanha.innerText()).includes('10,000'), true, 'the picanha fully distributed');
    await page.screenshot({ path: path.join(artefacts, 'pedido_rede_grade.png') });

    await detalhe.locator('[data-name="B_Sair"]').click();
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('pedido_rede: ok'), (e) => { console.error(e); process.exit(1); });
