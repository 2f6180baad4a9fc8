// The mass delete of items in the browser: demo invoice 92001 opened from "Notas Entrada" lists two items in
// "I&tens"; the search by code keeps "97300" and empties "x"; "Exclui" with none checked informs "Não há ítens
// selecionados!"; "Selecionar Todos" checks both, "Desmarcar Todos" clears them, "Selecionar Todos" again and
// "Exclui" answered Yes empties the grid, and the items and their import additions are gone from the database.
// Usage: node notas_entrada_itens_exclusao.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, answer, answerIfAsked } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_itens_exclusao.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_itens_exclusao',
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 92001'), '0');
      assert.strictEqual(await sql(db, 'SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA_ADICAO '
        + 'WHERE SEQUENCIAL_ITEM_ENTRADA IN (92001, 92002)'), '0');
    },
  }, async (page) => {
    const { cabecalho } = await abreNota(page, 92001);
    const itens = cabecalho.locator('[data-name="view_ItensEntrada"] tbody tr');
    await until(() => itens.count(), 2, 'the invoice\'s two items');
    // The search by code keeps a number and empties a text that is not one.
    const pesquisa = cabecalho.locator('[data-name="edtPesq"]');
    await pesquisa.fill('97300');
    await pesquisa.press('Tab');
    await until(() => pesquisa.inputValue(), '97300', 'a code kept');
    await pesquisa.fill('x');
    await pesquisa.press('Tab');
    await until(() => pesquisa.inputValue(), '', 'a text that is not a code emptied');
    await cabecalho.locator('[data-name="b_exclui_item"]').click();
    await answer(page, 'Não há ítens selecionados!', 'OK');
    const marca = (n) => itens.nth(n).locator('td').first().innerText().then((t) => t.trim());
    await cabecalho.locator('[data-name="b_MarcarTodos"]').click();
    await until(() => Promise.all([marca(0), marca(1)]).then((m) => m.join()), '1,1', 'both items checked');
    await cabecalho.locator('[data-name="b_DesmarcarTodos"]').click();
    await until(() => Promise.all([marca(0), marca(1)]).then((m) => m.join()), '0,0', 'both items unchecked');
    await cabecalho.locator('[data-name="b_MarcarTodos"]').click();
    await until(() => Promise.all([marca(0), marca(1)]).then((m) => m.join()), '1,1', 'both items checked again');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_itens_exclusao.png') });
    await cabecalho.locator('[data-name="b_exclui_item"]').click();
    await answer(page, 'Deseja excluir todos os registros selecionados?', 'Sim');
    await until(() => itens.count(), 0, 'the grid emptied');

    await cabecalho.locator('[data-name="B_Sair"]').click();
    await answerIfAsked(page, 'Deseja gravar o registro?', 'Não');
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
