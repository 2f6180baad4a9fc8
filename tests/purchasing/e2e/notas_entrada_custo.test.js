// The financial distribution dialog of a purchase invoice in the browser: demo invoice 97610, tab "Fin&anceiro",
// "Adiciona" in the distribution group opens "Detalhes Distribuição Financeira"; 400,00 over the commitment chosen
// by its search, the inactive cost object "Câmara fria" refused, "Expedição" chosen by its search books the row to
// the ledger account 97610; "&Grava" leaves nothing to distribute.
// Usage: node notas_entrada_custo.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, sqlOf, type } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function escolhe(page, texto) {
  const pesquisa = page.locator('.window[data-name="F_PesquisaGlobal2"]');
  await pesquisa.waitFor({ timeout: waitMs });
  const linha = pesquisa.locator('tbody tr', { hasText: texto });
  await until(() => linha.count(), 1, `${texto} offered`);
  await linha.dispatchEvent('click');
  await until(() => linha.evaluate((tr) => tr.classList.contains('current')), true, `${texto} chosen`);
  await linha.dispatchEvent('dblclick');
  await pesquisa.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_custo.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_custo',
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_CONTA_CONTABIL, VALOR '
        + 'FROM TALVO_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = 97610 AND ID_NOTA_ENTRADA_CUSTO <> 97610'),
      '97601,97610,97610,400');
    },
  }, async (page) => {
    const { cabecalho } = await abreNota(page, 97610);
    await cabecalho.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'anceiro' }).click();
    const linhas = cabecalho.locator('[data-name="view_DistribuicaoCusto"] tbody tr');
    await until(() => linhas.count(), 1, 'the invoice\'s distribution row');
    await cabecalho.locator('[data-name="b_AdicionaCusto"]').click();

    const dialogo = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Custo_Novo"]');
    await dialogo.waitFor({ timeout: waitMs });
    assert.match(await dialogo.locator('.titlebar').innerText(), /Detalhes Distribuição Financeira/);
    await type(dialogo.locator('[data-name="DBEdit4"]'), '400');
    await dialogo.locator('[data-name="b_empenho"]').click();
    await escolhe(page, '97601');
    await until(async () => /Fretes sobre compras/.test(await dialogo.locator('[data-name="DBTextEmpenho"]').innerText()),
      true, 'the commitment\'s description');

    await type(dialogo.locator('[data-name="DBEdit1"]'), '97611');
    await dialogo.locator('[data-name="DBEdit1"]').press('Tab');
    await answer(page, 'Objeto de Custo não esta Ativo!!', 'OK');
    await dialogo.locator('[data-name="b_ObjetoCusto"]').click();
    await escolhe(page, 'Expedição');
    await until(async () => /Fretes a pagar/.test(await dialogo.locator('[data-name="DBTextContaContabil"]').innerText()),
      true, 'the cost object\'s ledger account');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_custo.png') });

    await dialogo.locator('[data-name="B_Grava"]').click();
    await dialogo.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => linhas.count(), 2, 'the new row listed');
    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
