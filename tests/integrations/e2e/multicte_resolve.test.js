// "&Multi CTe" on the demo's manifest 92400 (branch 97), whose load waits for its NF-e: "Resolve" uploads and
// links both NF-e, brings the load's CT-e 92431 and 92432 back authorised with its MDF-e 92430, and imports each
// CT-e as a purchase invoice of the carrier, whose header form shows it; afterwards the database holds both
// orders linked with their tokens and the carrier's two invoices with the freight's account and cost object.
// Usage: node multicte_resolve.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { abreMultiCTe } = require('./multicte_janela.js');
const { saiComDivergencias } = require('../../purchasing/e2e/nota_entrada_janela.js');
const { waitMs, until, inHostSession, sqlOf } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function steps(page) {
  const janela = await abreMultiCTe(page, 92400);
  const grade = janela.locator('[data-name="grdNotas"]');
  await until(async () => (await grade.innerText()).includes('92421'), true, 'the grid shows NF-e 92421');
  const resolve = janela.locator('[data-name="btnResolveNFe"]');
  await until(() => resolve.isEnabled(), true, '"Resolve" enabled');
  await resolve.click();
  for (const cte of ['92431', '92432']) {
    const cabecalho = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Novo"]');
    await cabecalho.waitFor({ timeout: 30000 });
    await until(async () => (await cabecalho.locator('input').evaluateAll((es) => es.map((e) => e.value)))
      .includes(cte), true, `the header shows invoice ${cte}`);
    await page.screenshot({ path: path.join(artefacts, `multicte_resolve_${cte}.png`) });
    const id = await cabecalho.getAttribute('data-id');
    await cabecalho.locator('[data-name="B_Sair"]').click();
    // Each freight invoice the import closed with divergences asks before its header leaves.
    await saiComDivergencias(page);
    await page.locator(`.window[data-id="${id}"]`).waitFor({ state: 'detached', timeout: waitMs });
  }
  for (const texto of ['92431', '92432', 'Autorizada', 'SIM'])
    await until(async () => (await grade.innerText()).includes(texto), true, `the grid shows ${texto}`);
  await until(() => janela.locator('[data-name="lblMDFeNumero"]').textContent(), '92430 - 2', 'the MDF-e');
  const log = janela.locator('[data-name="RichProgresso"]');
  await until(async () => (await log.innerText()).includes('Token NFe integrado com sucesso!'), true, 'the link logged');
  await until(async () => (await log.innerText()).split('Nota Fiscal de Entrada importada com sucesso.').length, 3,
    'both imports logged');
  const vermelhas = await log.locator('div')
    .evaluateAll((ds) => ds.filter((d) => getComputedStyle(d).color === 'rgb(255, 0, 0)').length);
  assert.strictEqual(vermelhas, 0, 'no red line');
  await page.screenshot({ path: path.join(artefacts, 'multicte_resolve.png') });
  await janela.locator('[data-name="B_Sair"]').click();
  await janela.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node multicte_resolve.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: [], artefacts, name: 'multicte_resolve', check: async (db) => {
    assert.strictEqual(await sql(db, 'SELECT INTEGRADO, TOKEN_NF, CTE_NUMERO, CTE_SITUACAO FROM TALVO_VEN.ITEM_MULTICTE ' +
      'WHERE SEQUENCIAL_ROMANEIO = 92400 ORDER BY SEQUENCIAL_PEDIDO'),
    '1,tk-nfe-demo,92431,A,1,tk-nfe-demo,92432,A');
    assert.strictEqual(await sql(db, 'SELECT N.NOTA_ENTRADA, O.CODIGO_EMPENHO, O.CODIGO_OBJETO_CUSTO ' +
      'FROM TALVO_MAT.NOTA_ENTRADA N JOIN TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA O ' +
      'ON O.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA WHERE N.CODIGO_FORNECEDOR = 9750 ORDER BY 1'),
    '92431,92460,92460,92432,92460,92460');
  } }, steps);
}

main().then(() => console.log('Multi CT-e Resolve of the demo manifest waiting for its NF-e in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
