// An item's merchandise value typed in the browser: demo invoice 94600 of a stock-moving category, found in the list
// by its access key (it was entered before the list's period), "&Altera", "Modifica" on its
// item whose price was never filled, 2.000,00 in "Valor Total" gives "Valor Unitário" 200,00; "&Grava" stores both.
// Usage: node notas_entrada_valor_total.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, type } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreLista } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_valor_total.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_valor_total',
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT VALOR_MERCADORIA, VALOR_UNITARIO_ITEM, VALOR_TOTAL FROM TALVO_MAT.ITEM_ENTRADA '
        + 'WHERE SEQUENCIAL_ITEM_ENTRADA = 94600'), '2000,200,2000');
    },
  }, async (page) => {
    const lista = await abreLista(page);
    await lista.locator('select[data-name="ComboCampo"]').selectOption({ label: 'Chave de Acesso' });
    await type(lista.locator('[data-name="Word_Search"]'), '50261297300000000000550010000946001946000010');
    await lista.locator('[data-name="Word_Search"]').press('Enter');
    const linha = lista.locator('[data-name="view_NotasEntrada"] tbody tr', { hasText: '94600' }).first();
    await until(() => linha.count(), 1, 'invoice 94600 found by its key');
    await linha.locator('td').nth(1).click();
    await lista.locator('[data-name="B_Altera"]').click();
    const cabecalho = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Novo"]');
    await cabecalho.waitFor({ timeout: waitMs });
    const itens = cabecalho.locator('[data-name="DBGrid_Itens"] tbody tr');
    await until(() => itens.count(), 1, 'the invoice\'s item');
    await itens.first().locator('td').first().click();
    await cabecalho.locator('[data-name="b_modifica_item"]').click();
    const item = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Item_Novo"]');
    await item.waitFor({ timeout: waitMs });
    const campo = (name) => item.locator(`[data-name="${name}"]`);
    await until(() => campo('DBEdit14').isEnabled(), true, 'the merchandise value open for typing');
    await type(campo('DBEdit14'), '2000');
    await campo('DBEdit14').press('Tab');
    await until(async () => /^200,0+$/.test(await campo('DBEdit3').inputValue()), true,
      'the unit price from the merchandise value');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_valor_total.png') });
    await item.locator('[data-name="B_Grava"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });
    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
