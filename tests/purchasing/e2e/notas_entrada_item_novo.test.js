// A new item in the browser: demo invoice 93400, "Adiciona" opens the item window with the last item's CFOP 2102
// and ICMS situation 040 and PIS/COFINS situation 70; the material search lists the materials with their
// "Situação"; "Sair" without saving leaves the invoice with its one item.
// Usage: node notas_entrada_item_novo.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, answer, answerIfAsked } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_item_novo.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_item_novo',
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 93400'),
        '1');
    },
  }, async (page) => {
    const { cabecalho } = await abreNota(page, 93400);
    const itens = cabecalho.locator('[data-name="view_ItensEntrada"] tbody tr');
    await until(() => itens.count(), 1, 'the invoice\'s item');
    await cabecalho.locator('[data-name="b_add_item"]').click();
    const item = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Item_Novo"]');
    await item.waitFor({ timeout: waitMs });
    const campo = (name) => item.locator(`[data-name="${name}"]`);
    await until(() => campo('DBEdit18').inputValue(), '2102', 'the last item\'s CFOP');
    assert.strictEqual(await campo('DBEdit20').inputValue(), '040');
    await campo('PageControl4').locator(':scope > .tabs button', { hasText: 'PIS/COFINS' }).click();
    await until(() => campo('DBEdit51').inputValue(), '70', 'the PIS/COFINS situation of a new item');
    assert.strictEqual(await campo('DBEdit1').isEnabled(), true);

    await campo('b_fornecedor').click();
    const pesquisa = page.locator('.window[data-name="F_PesquisaGlobal2"]');
    await pesquisa.waitFor({ timeout: waitMs });
    await until(async () => /Situação/.test(await pesquisa.locator('thead').innerText()), true,
      'the materials with their situation');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_item_novo.png') });
    await pesquisa.locator('[data-name="B_Cancela"]').dispatchEvent('click');
    await pesquisa.waitFor({ state: 'detached', timeout: waitMs });

    await item.locator('[data-name="B_Sair"]').click();
    await answer(page, 'Dados alterados. Deseja gravar o registro?', 'Não');
    await item.waitFor({ state: 'detached', timeout: waitMs });
    await cabecalho.locator('[data-name="B_Sair"]').click();
    await answerIfAsked(page, 'Dados alterados. Deseja gravar o registro?', 'Não');
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
