// An item's merchandise value typed in the browser: demo invoice 94600 of a stock-moving category, found in the list
// by its access key (it was entered before the list's period), "&Altera", "Modifica" on its
// item whose price was never filled, 2.000,00 in "Valor Total" gives "Valor Unitário" 200,00; "&Grava" stores both.
// Under billing method M, invoice 94601 of an auxiliary-quantity category shows "Quantidade Estoque" as an edit: 215
// typed there is stored.
// Invoice 94700 of a category moving no stock, without orders or reports, opens its item with the quantity, price and
// discount edits locked at 0 and "Valor Total" 350,00 open; "&Grava" stores the item so.
// Usage: node notas_entrada_valor_total.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, type, run } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreLista, abreNotaPorChave } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

// The invoice found in the list by its access key, opened with "&Altera", its one item with "Modifica".
async function abreItem(page, lista, chave, numero) {
  const cabecalho = await abreNotaPorChave(page, lista, chave, numero);
  const itens = cabecalho.locator('[data-name="view_ItensEntrada"] tbody tr');
  await until(() => itens.count(), 1, 'the invoice\'s item');
  await itens.first().locator('td').first().click();
  await cabecalho.locator('[data-name="b_modifica_item"]').click();
  const item = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Item_Novo"]');
  await item.waitFor({ timeout: waitMs });
  const campo = (name) => item.locator(`[data-name="${name}"]`);
  return { cabecalho, item, campo };
}

async function grava(item, cabecalho) {
  await item.locator('[data-name="B_Grava"]').click();
  await item.waitFor({ state: 'detached', timeout: waitMs });
  await cabecalho.locator('[data-name="B_Sair"]').click();
  await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_valor_total.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_valor_total',
    prepare: async (db) => {
      const demo = await run(host, ['demo', '--db', db]);
      assert.strictEqual(demo.code, 0, demo.output);
      await sql(db, "UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_M'");
    },
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT VALOR_MERCADORIA, VALOR_UNITARIO_ITEM, VALOR_TOTAL FROM TALVO_MAT.ITEM_ENTRADA '
        + 'WHERE SEQUENCIAL_ITEM_ENTRADA = 94600'), '2000,200,2000');
      assert.strictEqual(await sql(db, 'SELECT QUANTIDADE_UND FROM TALVO_MAT.ITEM_ENTRADA '
        + 'WHERE SEQUENCIAL_ITEM_ENTRADA = 94601'), '215');
      assert.strictEqual(await sql(db, 'SELECT QUANTIDADE_CONVERSAO, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, '
        + 'VALOR_MERCADORIA FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 94700'), '0,0,0,350');
    },
  }, async (page) => {
    const lista = await abreLista(page);
    const { cabecalho, item, campo } = await abreItem(page, lista, '51261297300973000188550010000946001946000016', 94600);
    await until(() => campo('DBEdit14').isEnabled(), true, 'the merchandise value open for typing');
    for (const name of ['DBEdit13', 'DBEdit3', 'DBEdit12', 'DBEdit17'])
      assert.ok(await campo(name).isEnabled(), `${name} open on a stock-moving category`);
    await type(campo('DBEdit14'), '2000');
    await campo('DBEdit14').press('Tab');
    await until(async () => /^200,0+$/.test(await campo('DBEdit3').inputValue()), true,
      'the unit price from the merchandise value');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_valor_total.png') });
    await grava(item, cabecalho);

    const auxiliar = await abreItem(page, lista, '51261297300973000188550010000946011946001010', 94601);
    const estoque = auxiliar.campo('DBEditQdtEstoque');
    await until(() => estoque.isVisible(), true, 'the stock quantity typed on an auxiliary-quantity category');
    await type(estoque, '215');
    await estoque.press('Tab');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_quantidade_auxiliar.png') });
    await grava(auxiliar.item, auxiliar.cabecalho);

    const semEstoque = await abreItem(page, lista, '51261297300973000188550010000947001947000015', 94700);
    for (const name of ['DBEdit13', 'DBEdit3', 'DBEdit12', 'DBEdit17']) {
      await until(() => semEstoque.campo(name).isDisabled(), true, `${name} locked without stock, orders or reports`);
      assert.ok(/^0(,0+)?$/.test(await semEstoque.campo(name).inputValue()), `${name} shows 0`);
    }
    assert.ok(await semEstoque.campo('DBEdit14').isEnabled(), 'the merchandise value stays open');
    assert.ok(/^350,0+$/.test(await semEstoque.campo('DBEdit14').inputValue()), 'the merchandise value is kept');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_sem_estoque.png') });
    await grava(semEstoque.item, semEstoque.cabecalho);
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
