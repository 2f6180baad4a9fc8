// The purchase-order group and the requester of a purchase invoice in the browser, the demo's approval workflow and
// item generation switched on: "&Altera" on 93630 shows "Ordem Compra" listing order 93630 and the panel
// "Solicitante", and "I&tens" lists the order's two items; on 93631, without an order, "&Grava" asks "Informe o
// solicitante da ordem de compra!" until requester 93630 is named, then goes on to the closing.
// Usage: node notas_entrada_cabecalho2.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, inHostSession, sqlOf, until, answer, type, settled } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));
const { abreNota, saiComDivergencias } = require('./nota_entrada_janela.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_cabecalho2.test.js TALVO_HOST ARTEFACT_DIR');
  const sql = sqlOf(host);
  let db;
  const prepare = async (file) => { db = file; };
  await inHostSession({ host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_cabecalho2',
    prepare }, async (page) => {
    await page.locator('.window[data-name="F_Host"]').waitFor({ timeout: waitMs });
    await sql(db, 'UPDATE TALVO_GER.GRUPO_WORKFLOW SET ATIVO = 1 WHERE ID_GRUPO_WORKFLOW = 93630; ' +
      'UPDATE TALVO.CONFIG_TALVO SET GERAR_ITEM_ENTRADA = 1');

    let { lista, cabecalho } = await abreNota(page, 93630);
    const grupo = cabecalho.locator('[data-name="GroupBox1"]');
    await grupo.waitFor({ timeout: waitMs });
    await until(() => grupo.locator('tbody tr', { hasText: '93630' }).count(), 1, 'the delivered order listed');
    await cabecalho.locator('[data-name="panel_Solicitante"]').waitFor({ timeout: waitMs });
    const abas = cabecalho.locator('[data-name="PageControl1"] > .tabs button');
    await abas.filter({ hasText: 'anceiro' }).click();
    await abas.filter({ hasText: /^Itens$/ }).click();
    const itens = cabecalho.locator('[data-name="view_ItensEntrada"] tbody tr');
    await until(() => itens.count(), 2, 'the order items generated');
    // Each with what is left to deliver of it and the order's unit price.
    const linhas = (await itens.allInnerTexts()).map((linha) => linha.split('\t'));
    assert.deepStrictEqual(linhas.map((c) => [c[1], c[3], c[5], c[6]]),
      [['093630 - Sal grosso', '20,0000', '15,0000000', '300,00'], ['093631 - Embalagem a vácuo', '100,0000', '1,5000000', '150,00']]);
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_cabecalho2_ordem.png') });
    await cabecalho.locator('.titlebar button.close').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });

    // Its products without items diverge: the save shows them first, then asks the requester.
    // The header keeps one divergence window and shows it again at each check: each close waits for the host's answer.
    const divergencias = page.locator('.window[data-name="F_Consulta_Divergencia_Detalhe_Novo"]:visible');
    const fechaDivergencias = async () => {
      await divergencias.waitFor({ timeout: waitMs });
      await divergencias.locator('.titlebar button.close').click();
      await settled(page);
    };
    ({ lista, cabecalho } = await abreNota(page, 93631));
    await cabecalho.locator('[data-name="B_Grava"]').click();
    await fechaDivergencias();
    await answer(page, 'Informe o solicitante da ordem de compra!', 'OK');
    const solicitante = cabecalho.locator('[data-name="DBEdit11"]');
    await type(solicitante, '93630');
    await solicitante.press('Tab');
    await cabecalho.locator('[data-name="DBTextSolicitante"]', { hasText: 'Marta Rezende' }).waitFor({ timeout: waitMs });
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_cabecalho2_solicitante.png') });
    // The save checks the divergences, and so does the closing it goes on to.
    await cabecalho.locator('[data-name="B_Grava"]').click();
    await fechaDivergencias();
    await fechaDivergencias();
    await saiComDivergencias(page);
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
    assert.strictEqual(await sql(db, 'SELECT CODIGO_FUNCIONARIO FROM TALVO_MAT.NOTA_ENTRADA ' +
      'WHERE SEQUENCIAL_NOTA_ENTRADA = 93631'), '93630');
  });
}

main().then(() => console.log('the purchase-order group and the requester in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
