// The item rules in the browser: demo invoice 92000 opened from "Notas Entrada" lists its service in "I&tens";
// "Modifica" and "Gravar" in "Detalhes Item Entrada" warn that the distribution of 999,99 does not agree with the
// item's 1.000,00, and the item is saved; then invoice 97310, whose service is distributed in full, saves without
// a word.
// Usage: node notas_entrada_itens_validacao.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, answer, answerIfAsked } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function gravaItem(page, cabecalho, aviso) {
  const itens = cabecalho.locator('[data-name="view_ItensEntrada"] tbody tr');
  await until(() => itens.count(), 1, 'the invoice\'s service item');
  await itens.first().locator('td').first().click();
  await cabecalho.locator('[data-name="b_modifica_item"]').click();
  const item = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Item_Novo"]');
  await item.waitFor({ timeout: waitMs });
  await item.locator('[data-name="DBEdit46"]').fill('0');
  await item.locator('[data-name="B_Grava"]').click();
  if (aviso) {
    const box = page.locator('.box', { hasText: 'O total do rateio custo' });
    await box.waitFor({ timeout: waitMs });
    assert.match(await box.innerText(), /O total do rateio custo \( 999,99 \) não confere com o\s+valor da nota \( 1\.000,00 \) !/);
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_itens_validacao.png') });
    await answer(page, 'valor da nota ( 1.000,00 ) !', 'OK');
  }
  await item.waitFor({ state: 'detached', timeout: waitMs });
  assert.strictEqual(await page.locator('.box').count(), 0);
  await cabecalho.locator('[data-name="B_Sair"]').click();
  await answerIfAsked(page, 'Deseja gravar o registro?', 'Não');
  await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_itens_validacao.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_itens_validacao',
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT VALOR_FRETE FROM TALVO_MAT.ITEM_ENTRADA '
        + 'WHERE SEQUENCIAL_ITEM_ENTRADA IN (92000, 97310) ORDER BY SEQUENCIAL_ITEM_ENTRADA'), '0,0');
    },
  }, async (page) => {
    const primeira = await abreNota(page, 92000);
    await gravaItem(page, primeira.cabecalho, true);
    await primeira.lista.locator('.titlebar button.close').click();
    await primeira.lista.waitFor({ state: 'detached', timeout: waitMs });
    const segunda = await abreNota(page, 97310);
    await gravaItem(page, segunda.cabecalho, false);
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
