// The purchase-invoice items in the browser: demo invoice 97303 opened from "Notas Entrada" lists its item in
// "I&tens"; "Modifica" opens "Detalhes Item Entrada", 12 boxes typed give 240 kg and 2.880,00 and "&Grava" stores
// them; "Adiciona" takes the blocked material 97304 (it informs and goes on, its missing IPI rule named), then
// 97300, whose warehouse and rules come by themselves, 5 boxes at 100,00, and "&Grava" lists the second item.
// Usage: node notas_entrada_itens.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, type, answer, answerIfAsked } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_itens.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_itens',
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT QUANTIDADE_CONVERSAO, QUANTIDADE_UND, VALOR_MERCADORIA FROM '
        + 'TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 97303'), '12,240,2880');
      assert.strictEqual(await sql(db, 'SELECT CODIGO_ALMOXARIFADO, QUANTIDADE_UND, VALOR_MERCADORIA FROM '
        + 'TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 97303 AND SEQUENCIAL_ITEM_ENTRADA <> 97303'),
      '97303,100,500');
    },
  }, async (page) => {
    const { cabecalho } = await abreNota(page, 97303);
    const itens = cabecalho.locator('[data-name="view_ItensEntrada"] tbody tr');
    await until(() => itens.count(), 1, 'the invoice\'s item');
    assert.match(await itens.first().innerText(), /097300 - CARNE BOVINA/);

    await itens.first().locator('td').first().click();
    await cabecalho.locator('[data-name="b_modifica_item"]').click();
    const item = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Item_Novo"]');
    await item.waitFor({ timeout: waitMs });
    await until(() => item.locator('[data-name="DBEdit13"]').inputValue(), '10,0000', 'the item\'s boxes');
    // Leaving the material applies the category's rules: CFOP 2102 locked.
    await item.locator('[data-name="DBEdit13"]').click();
    await until(() => item.locator('[data-name="DBEdit18"]').isDisabled(), true, 'the CFOP locked by the rules');
    assert.strictEqual(await item.locator('[data-name="DBEdit18"]').inputValue(), '2102');
    await type(item.locator('[data-name="DBEdit13"]'), '12');
    await item.locator('[data-name="DBEdit13"]').press('Tab');
    await until(async () => /2\.?880/.test(await item.locator('[data-name="DBEdit14"]').inputValue()), true,
      'the merchandise value of 12 boxes');
    await until(async () => /240/.test(await item.locator('[data-name="DBTxtQdtEstoque"]').innerText()), true,
      'the stock quantity in kg');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_item.png') });
    await item.locator('[data-name="B_Grava"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });
    await until(async () => /2\.?880/.test(await itens.first().innerText()), true, 'the item listed with its value');

    await cabecalho.locator('[data-name="b_add_item"]').click();
    await item.waitFor({ timeout: waitMs });
    await type(item.locator('[data-name="DBEdit1"]'), '97304');
    await item.locator('[data-name="DBEdit1"]').press('Tab');
    await answer(page, 'Código informado pertence a um material Bloqueado, verifique!', 'OK');
    // The demo category has no IPI rule for this material: the missing-rule window names it.
    const falta = page.locator('.window[data-name="F_MsgRegraNaoLocalizada"]');
    await falta.waitFor({ timeout: waitMs });
    assert.match(await falta.innerText(), /Regra de IPI não localizada/);
    assert.doesNotMatch(await falta.innerText(), /Regra de ICMS não localizada/);
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_item_regras.png') });
    await falta.locator('[data-name="btnOK"]').click();
    await falta.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => item.locator('[data-name="DBEdit11"]').inputValue(), '97304', 'the material\'s warehouse');
    // Back in the material code: 97300 finds all its rules.
    await type(item.locator('[data-name="DBEdit1"]'), '97300');
    await item.locator('[data-name="DBEdit1"]').press('Tab');
    await until(() => item.locator('[data-name="DBEdit11"]').inputValue(), '97303', 'the material\'s warehouse');
    assert.strictEqual(await item.locator('[data-name="DBEdit18"]').inputValue(), '2102');
    await type(item.locator('[data-name="DBEdit13"]'), '5');
    await item.locator('[data-name="DBEdit13"]').press('Tab');
    await type(item.locator('[data-name="DBEdit3"]'), '100');
    await item.locator('[data-name="DBEdit3"]').press('Tab');
    await until(async () => /500/.test(await item.locator('[data-name="DBEdit14"]').inputValue()), true,
      'the new item\'s value');
    await item.locator('[data-name="B_Grava"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => itens.count(), 2, 'the new item listed');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_itens.png') });

    await cabecalho.locator('[data-name="B_Sair"]').click();
    await answerIfAsked(page, 'Dados alterados. Deseja gravar o registro?', 'Não');
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
