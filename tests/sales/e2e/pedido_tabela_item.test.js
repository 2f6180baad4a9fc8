// An item's own price table chosen in the browser, with MULTI_TABELA_APP_PEDIDO switched on:
// yesterday's demo order 96164 of Empório Aurora is opened from the order list; its picanha item
// shows its table, locked. A new item offers the client's tables of the order's kind (not the
// variation table "Tabela Aurora Caixa"), starting on the order's; "Tabela Aurora Prazo" is refused
// for the order's condition and "Tabela Aurora Suspensa" as blocked; "Tabela Aurora Atacado" is
// taken, the picanha is priced from it, and the item is stored with that table and price.
// Usage: node pedido_tabela_item.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const {
  waitMs, until, answer, inHostSession, run, sqlOf, closeEndsHost, type,
} = require('../../platform/web/e2e/host.js');
const { abrePedidoDeOntem } = require('./pedido_ontem.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node pedido_tabela_item.test.js TALVO_HOST ARTEFACT_DIR');
  const prepare = async (db) => {
    const demo = await run(host, ['demo', '--db', db]);
    assert.strictEqual(demo.code, 0, demo.output);
    await sql(db, 'UPDATE TALVO.CONFIG_TALVO SET MULTI_TABELA_APP_PEDIDO = 1');
  };
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'pedido_tabela_item', prepare,
    check: async (db) => assert.strictEqual(
      await sql(db, "SELECT SEQUENCIAL_TABELA_PRECO || '|' || QUANTIDADE || '|' || (VALOR_UNITARIO * 10) "
                    + 'FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 96164 ORDER BY SEQUENCIAL_ITEM_PEDIDO'),
      '96166|40|645,96167|50|599'),
  }, async (page, talvo) => {
    const { hostWindow, lista, detalhe } = await abrePedidoDeOntem(page, 96164);
    const itens = detalhe.locator('[data-name="cxGridItens"] tbody tr');
    const item = page.locator('.window[data-name="F_DigitacaoPedidoDetalheProduto"]');
    const tabela = item.locator('select[data-name="cmbTabelaPreco"]');
    const escolhida = () => tabela.evaluate((s) => (s.selectedIndex < 0 ? '' : s.options[s.selectedIndex].text));

    // The stored item keeps the table it was typed on.
    await itens.filter({ hasText: 'Picanha' }).locator('td').first().click();
    await detalhe.locator('[data-name="B_Altera"]').click();
    await item.waitFor({ timeout: waitMs });
    await until(escolhida, 'Tabela Aurora Balcão', 'the stored item\'s table');
    assert.strictEqual(await tabela.isEnabled(), false);
    await item.locator('[data-name="B_Sair"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });

    await detalhe.locator('[data-name="B_Adiciona"]').click();
    await item.waitFor({ timeout: waitMs });
    await until(async () => (await tabela.locator('option').allTextContents()).filter((t) => t),
      ['Tabela Aurora Balcão', 'Tabela Aurora Atacado', 'Tabela Aurora Prazo', 'Tabela Aurora Suspensa'],
      'the client\'s tables of the order\'s kind');
    await until(escolhida, 'Tabela Aurora Balcão', 'the order\'s table first');
    assert.strictEqual(await tabela.isEnabled(), true);
    await tabela.selectOption({ label: 'Tabela Aurora Prazo' });
    await answer(page, 'Esta Condição de Pagamento informada no Pedido não está cadastrada para a tabela de preço '
      + 'informada neste Item !', 'OK');
    await tabela.selectOption({ label: 'Tabela Aurora Suspensa' });
    await answer(page, 'Não é possível realizar esta operação com uma Tabela Bloqueada!', 'OK');
    await tabela.selectOption({ label: 'Tabela Aurora Atacado' });
    await until(escolhida, 'Tabela Aurora Atacado', 'the wholesale table taken');
    assert.strictEqual(await page.locator('.box').count(), 0);

    await type(item.locator('[data-name="Codigo_Produto"]'), '9571');
    await item.locator('[data-name="Codigo_Produto"]').press('Tab');
    await until(async () => (await item.locator('[data-name="DBText1"]').innerText()).includes('Picanha'), true,
      'the product');
    await type(item.locator('[data-name="DBEdit2"]'), '50');
    await item.locator('[data-name="DBEdit3"]').click();
    await until(async () => (await item.locator('[data-name="DBText3"]').innerText()).includes('2.995,00'), true,
      'the item\'s total at the wholesale table\'s price');
    await page.screenshot({ path: path.join(artefacts, 'pedido_tabela_item.png') });
    // Leaving the price saves the item and starts the next one, which is left unsaved.
    await item.locator('[data-name="DBEdit3"]').press('Tab');
    await until(() => itens.filter({ hasText: '2.995,00' }).count(), 1, 'the new item listed');
    await until(() => item.locator('[data-name="Codigo_Produto"]').inputValue(), '', 'the next item');
    await item.locator('[data-name="B_Sair"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });

    await detalhe.locator('[data-name="B_Grava"]').click();
    await answer(page, 'Fechar o pedido?', 'Não');
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('pedido_tabela_item: ok'), (e) => { console.error(e); process.exit(1); });
