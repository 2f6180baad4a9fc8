// The financial distribution of a purchase item in the browser: demo invoice 93200's maintenance service,
// "Modifica", tab "Distribuição Financeira" lists 700,00 to "MANUTENÇÃO DE INSTALAÇÕES"; "Exclui" removes it and
// releases its trip expense; table 93200 typed and applied spreads the item's 1.200,00 as 720,00 and 480,00 (the
// allocation tables are offered under the unified chart of accounts, switched on here).
// Usage: node notas_entrada_distribuicao.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, sqlOf, type, run } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_distribuicao.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_distribuicao',
    prepare: async (db) => {
      const demo = await run(host, ['demo', '--db', db]);
      assert.strictEqual(demo.code, 0, demo.output);
      await sql(db, 'UPDATE TALVO.CONFIG_TALVO SET PLANO_CONTAS_UNIFICADO = 1');
    },
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT CODIGO_EMPENHO, VALOR FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA '
        + 'WHERE SEQUENCIAL_NOTA_ENTRADA = 93200 ORDER BY CODIGO_EMPENHO'), '93200,720,93201,480');
      assert.strictEqual(await sql(db, 'SELECT NVL(ID_OBJETO_CUSTO_ITEM_ENTRADA, 0) FROM TALVO_FIS.CTE_VIAGEM_DESPESA '
        + 'WHERE ID_CTE_VIAGEM_DESPESA = 93200'), '0');
    },
  }, async (page) => {
    const { cabecalho } = await abreNota(page, 93200);
    const itens = cabecalho.locator('[data-name="view_ItensEntrada"] tbody tr');
    await until(() => itens.count(), 1, 'the invoice\'s service item');
    await itens.first().locator('td').first().click();
    await cabecalho.locator('[data-name="b_modifica_item"]').click();
    const item = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Item_Novo"]');
    await item.waitFor({ timeout: waitMs });

    await item.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Distribuição Financeira' }).click();
    const linhas = item.locator('[data-name="cxGridDistribuicao"] tbody tr');
    await until(() => linhas.count(), 1, 'the item\'s row');
    assert.match(await linhas.first().innerText(), /MANUTENÇÃO DE INSTALAÇÕES/);
    assert.match(await linhas.first().innerText(), /700,00/);
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_distribuicao.png') });

    await linhas.first().locator('td').first().click();
    await item.locator('[data-name="b_exc_obj_custo_empenho"]').click();
    await answer(page, 'Deseja excluir registro?', 'Sim');
    await until(() => linhas.count(), 0, 'the row deleted');

    await type(item.locator('[data-name="Edit2"]'), '93200');
    await item.locator('[data-name="Edit2"]').press('Tab');
    await until(async () => /Oficina Central/.test(await item.locator('[data-name="lblTabelaRateio"]').innerText()),
      true, 'the table\'s description');
    await item.locator('[data-name="SpeedButton2"]').click();
    await answer(page, 'Deseja incluir a Distribuição Financeira com base na Tabela Oficina Central?', 'Sim');
    await until(() => linhas.count(), 2, 'the table\'s rows');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_distribuicao_tabela.png') });
    await item.locator('[data-name="B_Grava"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });

    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
