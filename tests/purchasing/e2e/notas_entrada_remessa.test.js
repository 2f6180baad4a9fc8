// A storage return's item in the browser: demo invoice 93400, "Modifica" on its item shows "Nota Remessa"; "&Grava"
// without it is refused; its search offers the supplier's storage remittances 934001 and 934002 (not the sale
// 934003); situation 000 checks "Imprime na OBS. dos Livros" and opens the observation, filled here; the price
// complement 93401 enters the unit cost (5,50); "&Grava" stores it all.
// Usage: node notas_entrada_remessa.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, type, answer } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_remessa.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_remessa',
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT SEQUENCIAL_NOTA_SAIDA, CODIGO_SITUACAO_TRIBUTARIA, IMPRIME_OBS_LIVROS, '
        + 'IMPRIME_OBS_CST_ICMS_NOTA, IMPRIME_OBS_VALOR_ICMS, VALOR_UNITARIO FROM TALVO_MAT.ITEM_ENTRADA '
        + 'WHERE SEQUENCIAL_ITEM_ENTRADA = 93400'),
      '93401,000,1,000,120,"5,5"');
    },
  }, async (page) => {
    const { cabecalho } = await abreNota(page, 93400);
    const itens = cabecalho.locator('[data-name="view_ItensEntrada"] tbody tr');
    await until(() => itens.count(), 1, 'the invoice\'s item');
    await itens.first().locator('td').first().click();
    await cabecalho.locator('[data-name="b_modifica_item"]').click();
    const item = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Item_Novo"]');
    await item.waitFor({ timeout: waitMs });
    const campo = (name) => item.locator(`[data-name="${name}"]`);
    await campo('edtNotaRemessa').waitFor({ timeout: waitMs });

    await item.locator('[data-name="B_Grava"]').click();
    await answer(page, 'torna-se obrigatório o preenchimento da Nota Remessa!', 'OK');

    await campo('btnNotaRemessa').click();
    const pesquisa = page.locator('.window[data-name="F_PesquisaGlobal2"]');
    await pesquisa.waitFor({ timeout: waitMs });
    const linhas = pesquisa.locator('tbody tr');
    await until(async () => (await linhas.allInnerTexts()).map((t) => t.split(/\s/)[0]), ['934001', '934002'],
      'the supplier\'s storage remittances of the material');
    const escolhida = linhas.filter({ hasText: '934002' });
    await escolhida.dispatchEvent('click');
    await escolhida.dispatchEvent('dblclick');
    await pesquisa.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => campo('edtNotaRemessa').inputValue(), '934002', 'the chosen note');

    const caixa = campo('dbCheckImprimeObsLivros').locator('input');
    assert.strictEqual(await caixa.isChecked(), false);
    await type(campo('DBEdit20'), '000');
    await campo('DBEdit20').press('Tab');
    await until(() => caixa.isChecked(), true, 'a taxed situation checks the books\' box');
    await until(() => campo('DBEditObsValor').isEnabled(), true, 'the observation opens');
    await type(campo('DBEdit4'), '12');
    await campo('DBEdit4').press('Tab');
    for (const [nome, valor] of [['DBEditCSTOBS', '000'], ['DBEditObsAliq', '12'], ['DBEditObsAliqRed', '0'],
      ['DBEditObsBase', '1000'], ['DBEditObsValor', '120']]) {
      await type(campo(nome), valor);
      await campo(nome).press('Tab');
    }
    await until(async () => /5,5/.test(await campo('DBEdit10').inputValue()), true,
      'the price complement in the unit cost');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_remessa_item.png') });
    await item.locator('[data-name="B_Grava"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });
    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
