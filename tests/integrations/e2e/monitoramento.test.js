// "Monitoramento" of the billing console on the demo's manifest 98000 (branch 80, PathFind): "Envia"
// confirms the loading of its route's points and asks for the release, "Resolve" finds it done; the
// progress log shows the green lines, and the manifest keeps the trip's status and its log rows.
// Usage: node monitoramento.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf } = require('../../platform/web/e2e/host.js');
const { verde, linhas, abreMonitoramento } = require('./monitoramento_janela.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function steps(page) {
  const janela = await abreMonitoramento(page, 'Filial Monitoramento', 98000, 'PathFind');
  await until(() => janela.locator('[data-name="dbPlaca"]').textContent(), 'MNT9800', 'the plate on top');

  await janela.locator('[data-name="btn_Envia"]').click();
  const liberacao = 'Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem foi Liberada pelo ' +
    'sistema de monitoramento';
  await until(async () => (await linhas(janela)).some((l) => l.texto === liberacao), true, 'the release asked');
  let lidas = await linhas(janela);
  assert.ok(lidas.some((l) => l.texto === 'Carregamento de Pedidos confirmado' && l.cor === verde), JSON.stringify(lidas));
  assert.ok(!lidas.some((l) => l.cor === 'rgb(255, 0, 0)'), JSON.stringify(lidas));

  await janela.locator('[data-name="btnCorrige"]').click();
  await until(async () => (await linhas(janela)).some((l) => l.texto === 'Processo de Liberação de Viagem Concluído'),
    true, 'the release done');
  lidas = await linhas(janela);
  assert.strictEqual(lidas[lidas.length - 1].cor, verde, JSON.stringify(lidas));
  await page.screenshot({ path: path.join(artefacts, 'monitoramento_liberado.png') });
  await janela.locator('[data-name="B_Sair"]').click();
  await janela.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node monitoramento.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostSession({ host, args: [], artefacts, name: 'monitoramento', check: async (db) => {
    assert.strictEqual(await sql(db, 'SELECT STATUS_MONITORAMENTO FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 98000'),
      '3', 'the manifest keeps the release done');
    assert.strictEqual(await sql(db, 'SELECT COUNT(*) FROM TALVO_MAT.INTEGRACAO_LOG L JOIN TALVO_MAT.INTEGRACAO_RECURSO R ' +
      "ON R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO WHERE R.ID_INTEGRACAO_API = 98000 AND L.CHAVE = '98000' " +
      "AND L.SITUACAO = 'Integração Concluida'"), '4', 'the token, loading, release and release query logged');
    assert.notStrictEqual(await sql(db, 'SELECT TOKEN FROM TALVO_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 98000'), '',
      'the token kept on the API row');
  } }, steps);
}

main().then(() => console.log('trip monitoring at PathFind from the billing console in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
