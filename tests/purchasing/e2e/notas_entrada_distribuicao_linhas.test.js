// The rows of a purchase item's financial distribution in the browser: demo invoice 93210's tyres, "Modifica", tab
// "Distribuição Financeira"; "Despesa" turns the supplier's two trip expenses into rows (530,00); "Adiciona" opens
// "Detalhes da Distribuição Financeira" with the 5.470,00 left, refuses the written-off truck 93211, takes the press
// 93212 (an industrial object) with its cost object, and stores commitment 93210 on truck 93210 with its cost object;
// "Modifica" opens the row again; the item then saves.
// Usage: node notas_entrada_distribuicao_linhas.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, sqlOf, type } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_distribuicao_linhas.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_distribuicao_linhas',
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT VALOR, CODIGO_EMPENHO, NVL(CODIGO_OBJETO_CUSTO, 0), NVL(ID_BEM, 0) '
        + 'FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 93210 ORDER BY VALOR'),
        '180,93210,0,0,350,93210,93210,93210,5470,93210,93210,93210');
      assert.strictEqual(await sql(db, 'SELECT COUNT(*) FROM TALVO_FIS.CTE_VIAGEM_DESPESA D '
        + 'JOIN TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA O ON O.ID_OBJETO_CUSTO_ITEM_ENTRADA = D.ID_OBJETO_CUSTO_ITEM_ENTRADA '
        + 'WHERE D.ID_CTE_VIAGEM_DESPESA IN (93210, 93211) AND O.VALOR = D.DESPESA_VALOR'), '2');
    },
  }, async (page) => {
    const { cabecalho } = await abreNota(page, 93210);
    const itens = cabecalho.locator('[data-name="view_ItensEntrada"] tbody tr');
    await until(() => itens.count(), 1, 'the invoice\'s tyres');
    await itens.first().locator('td').first().click();
    await cabecalho.locator('[data-name="b_modifica_item"]').click();
    const item = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Item_Novo"]');
    await item.waitFor({ timeout: waitMs });
    await item.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Distribuição Financeira' }).click();
    const linhas = item.locator('[data-name="cxGridDistribuicao"] tbody tr');

    await item.locator('[data-name="btnDespesa"]').click();
    const despesas = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Item_Despesa_Novo"]');
    await despesas.waitFor({ timeout: waitMs });
    await until(() => despesas.locator('[data-name="grdClientes"] tbody tr').count(), 2, 'the supplier\'s expenses');
    await despesas.locator('[data-name="btnMarcarTodosImportar"]').click();
    await until(async () => (await despesas.locator('[data-name="lblTotal"]').innerText()).trim(), '00.000.530,00',
      'the selection\'s total');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_distribuicao_despesas.png') });
    await despesas.locator('[data-name="btnGravar"]').click();
    await despesas.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => linhas.count(), 2, 'a row per expense');

    await item.locator('[data-name="b_add_obj_custo_empenho"]').click();
    const dialogo = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo"]');
    await dialogo.waitFor({ timeout: waitMs });
    assert.strictEqual(await dialogo.locator('[data-name="DBEdit3"]').inputValue(), '5.470,00');
    await type(dialogo.locator('[data-name="DBEdit2"]'), '93210');
    await dialogo.locator('[data-name="DBEdit2"]').press('Tab');
    await until(async () => /MANUTENÇÃO DA FROTA/.test(await dialogo.locator('[data-name="DBTextEmpenho"]').innerText()),
      true, 'the commitment\'s description');
    await type(dialogo.locator('[data-name="DBEdit4"]'), '93211');
    await dialogo.locator('[data-name="B_Grava"]').click();
    await answer(page, 'OPERAÇÃO NÃO PERMITIDA! O Bem informado já foi baixado. Por favor verifique.', 'OK');
    await type(dialogo.locator('[data-name="DBEdit4"]'), '93212');
    await dialogo.locator('[data-name="DBEdit4"]').press('Tab');
    await until(async () => /PRENSA DE RECAPAGEM/.test(await dialogo.locator('[data-name="DBTextBem"]').innerText()),
      true, 'the industrial object taken as the asset');
    await until(async () => /FROTA RESERVA/.test(await dialogo.locator('[data-name="DBTextObjetoCusto"]').innerText()),
      true, 'the press\'s cost object');
    await type(dialogo.locator('[data-name="DBEdit4"]'), '93210');
    await dialogo.locator('[data-name="DBEdit4"]').press('Tab');
    await until(async () => /FROTA PRÓPRIA/.test(await dialogo.locator('[data-name="DBTextObjetoCusto"]').innerText()),
      true, 'the truck\'s cost object');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_distribuicao_linha.png') });
    await dialogo.locator('[data-name="B_Grava"]').click();
    await dialogo.waitFor({ state: 'hidden', timeout: waitMs });
    await until(() => linhas.count(), 3, 'the row stored');

    await linhas.filter({ hasText: '5.470,00' }).locator('td').first().click();
    await item.locator('[data-name="b_modify_obj_custo_empenho"]').click();
    await dialogo.waitFor({ timeout: waitMs });
    assert.strictEqual(await dialogo.locator('[data-name="DBEdit4"]').inputValue(), '93210');
    await dialogo.locator('[data-name="B_Grava"]').click();
    await dialogo.waitFor({ state: 'hidden', timeout: waitMs });

    await item.locator('[data-name="B_Grava"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });
    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
