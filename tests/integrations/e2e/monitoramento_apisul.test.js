// "Monitoramento" of the billing console on the demo's manifest 98600 (branch 82, ApisulLog): "Envia" inserts
// the manifest's SMP at the risk manager, "Resolve" reads its status back; the manifest keeps the SMP's
// number and year and its monitoring state, and the log rows keep the request with the token hidden.
// Usage: node monitoramento_apisul.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf } = require('../../platform/web/e2e/host.js');
const { verde, linhas, abreMonitoramento } = require('./monitoramento_janela.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function steps(page) {
  const janela = await abreMonitoramento(page, 'Filial Gerenciada', 98600, 'ApisulLog');

  await janela.locator('[data-name="btn_Envia"]').click();
  await until(async () => (await linhas(janela)).some((l) => l.texto === 'SMP Inserido'), true, 'the SMP inserted');
  let lidas = await linhas(janela);
  assert.ok(lidas.some((l) => l.texto === 'SMP Inserido' && l.cor === verde), JSON.stringify(lidas));
  assert.ok(lidas.some((l) => /^Código: 20 - SMP \d+ cadastrada$/.test(l.texto) && l.cor === verde), JSON.stringify(lidas));
  assert.ok(!lidas.some((l) => l.cor === 'rgb(255, 0, 0)'), JSON.stringify(lidas));

  await janela.locator('[data-name="btnCorrige"]').click();
  await until(async () => (await linhas(janela)).some((l) => l.texto === 'Aguardando Início'), true, 'the SMP status read');
  lidas = await linhas(janela);
  assert.ok(lidas.some((l) => l.texto === 'Aguardando Início' && l.cor === verde), JSON.stringify(lidas));
  await page.screenshot({ path: path.join(artefacts, 'monitoramento_apisul_smp.png') });

  await janela.locator('[data-name="B_Sair"]').click();
  await janela.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node monitoramento_apisul.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostSession({ host, args: [], artefacts, name: 'monitoramento_apisul', check: async (db) => {
    assert.strictEqual(await sql(db, 'SELECT STATUS_MONITORAMENTO FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 98600'),
      '7', 'the manifest holds an inserted SMP');
    const ano = String(new Date(Date.now() - 86400000).getFullYear());
    assert.match(await sql(db, 'SELECT ID_INTEGRACAO_APISUL FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 98600'),
      new RegExp(`^\\d+/${ano}$`), 'the SMP number and year kept on the manifest');
    assert.strictEqual(await sql(db, 'SELECT COUNT(*) FROM TALVO_MAT.INTEGRACAO_LOG L JOIN TALVO_MAT.INTEGRACAO_RECURSO R ' +
      "ON R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO WHERE R.ID_INTEGRACAO_API = 98600 " +
      "AND L.SITUACAO = 'Integração Concluida'"), '2', 'the insert and the search logged');
    assert.strictEqual(await sql(db, 'SELECT COUNT(*) FROM TALVO_MAT.INTEGRACAO_LOG L JOIN TALVO_MAT.INTEGRACAO_RECURSO R ' +
      "ON R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO JOIN TALVO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API " +
      "WHERE A.ID_INTEGRACAO_API = 98600 AND L.JSON_ENVIO LIKE '%<token>***</token>%' " +
      "AND INSTR(L.JSON_ENVIO, '<token>' || TRIM(A.TOKEN) || '<') = 0"), '1', 'the insert request logged with the token hidden');
  } }, steps);
}

main().then(() => console.log('risk-management SMP from the billing console in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
