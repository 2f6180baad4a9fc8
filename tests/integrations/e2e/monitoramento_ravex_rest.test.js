// "Monitoramento" of the billing console on the demo's manifest 92500 (branch 86, Ravex invoiced trip): "Envia"
// sends the trip, its two deliveries, their invoices and items; the progress log ends with the invoices done in
// green, and the manifest, its orders, invoices and items keep the ids Ravex returned.
// Usage: node monitoramento_ravex_rest.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf } = require('../../platform/web/e2e/host.js');
const { verde, linhas, abreMonitoramento } = require('./monitoramento_janela.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function steps(page) {
  const janela = await abreMonitoramento(page, 'Filial Roteirização', 92500, 'Ravex');
  await janela.locator('[data-name="btn_Envia"]').click();
  await until(async () => (await linhas(janela)).some((l) => l.texto === 'Notas Fiscal Concluída'), true,
    'the invoices done');
  const lidas = await linhas(janela);
  for (const texto of ['Viagem Faturada enviada com sucesso', 'Entrega enviada com sucesso', 'Nota Fiscal enviada com sucesso',
    'Itens da Nota Fiscal enviado com sucesso...', 'Notas Fiscal Concluída'])
    assert.ok(lidas.some((l) => l.texto === texto && l.cor === verde), `${texto} ${JSON.stringify(lidas)}`);
  assert.ok(!lidas.some((l) => l.cor === 'rgb(255, 0, 0)'), JSON.stringify(lidas));
  await page.screenshot({ path: path.join(artefacts, 'monitoramento_ravex_rest.png') });
  await janela.locator('[data-name="B_Sair"]').click();
  await janela.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node monitoramento_ravex_rest.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostSession({ host, args: [], artefacts, name: 'monitoramento_ravex_rest', check: async (db) => {
    assert.strictEqual(await sql(db, 'SELECT ID_VIAGEM_MONITORAMENTO FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 92500'),
      '7001', 'the trip id on the manifest');
    assert.strictEqual(await sql(db, 'SELECT COUNT(ID_ENTREGA_MONITORAMENTO) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 92500'),
      '2', 'each order keeps its delivery id');
    assert.strictEqual(await sql(db, 'SELECT COUNT(I.ID_INTEGRACAO_MONITORAMENTO) || \'/\' || COUNT(DISTINCT N.ID_INTEGRACAO_MONITORAMENTO) ' +
      'FROM TALVO_NFE.ITEM_NOTA I JOIN TALVO_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL ' +
      'WHERE N.ID_NOTA_FISCAL IN (92501, 92502)'), '4/2', 'the invoices and their items keep their ids');
  } }, steps);
}

main().then(() => console.log('Ravex invoiced trip from the billing console in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
