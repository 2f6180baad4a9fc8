// "Monitoramento" of the billing console on the demo's manifest 98100 (branch 81, Trafegus): "Envia"
// finds the truck already known, registers the driver and the carrier, inserts the trip and puts it
// into effect; the progress log shows the green lines, and the manifest keeps the trip's code, its
// status and its log rows, the driver his Trafegus code.
// Usage: node monitoramento_trafegus.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf } = require('../../platform/web/e2e/host.js');
const { verde, linhas, abreMonitoramento } = require('./monitoramento_janela.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function steps(page) {
  const janela = await abreMonitoramento(page, 'Filial Rastreada', 98100, 'Trafegus');
  await until(() => janela.locator('[data-name="dbPlaca"]').textContent(), 'TRF9810', 'the plate on top');

  await janela.locator('[data-name="btn_Envia"]').click();
  await until(async () => (await linhas(janela)).some((l) => l.texto === 'Viagem Efetivada com sucesso!'), true,
    'the trip put into effect');
  const lidas = await linhas(janela);
  for (const texto of ['Motorista enviado com sucesso!', 'Transportador enviado com sucesso!', 'Viagem enviado com sucesso!'])
    assert.ok(lidas.some((l) => l.texto === texto && l.cor === verde), `${texto} ${JSON.stringify(lidas)}`);
  assert.ok(!lidas.some((l) => l.texto === 'Veículo enviado com sucesso!'), JSON.stringify(lidas));
  assert.ok(!lidas.some((l) => l.cor === 'rgb(255, 0, 0)'), JSON.stringify(lidas));
  await page.screenshot({ path: path.join(artefacts, 'monitoramento_trafegus_efetivado.png') });

  await janela.locator('[data-name="B_Sair"]').click();
  await janela.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node monitoramento_trafegus.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostSession({ host, args: [], artefacts, name: 'monitoramento_trafegus', check: async (db) => {
    assert.strictEqual(await sql(db, 'SELECT STATUS_MONITORAMENTO FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 98100'),
      '2', 'the manifest keeps the trip in effect');
    assert.match(await sql(db, 'SELECT ID_VIAGEM_TRAFEGUS FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 98100'),
      /^\d+$/, 'the trip code kept on the manifest');
    assert.match(await sql(db, 'SELECT ID_MOTORISTA_TRAFEGUS FROM TALVO_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 98100'),
      /^\d+$/, 'the driver keeps his Trafegus code');
    assert.strictEqual(await sql(db, 'SELECT COUNT(*) FROM TALVO_MAT.INTEGRACAO_LOG L JOIN TALVO_MAT.INTEGRACAO_RECURSO R ' +
      "ON R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO WHERE R.ID_INTEGRACAO_API = 98100 " +
      "AND R.NOME_RECURSO IN ('InserirViagem', 'AtualizarViagem') AND L.SITUACAO = 'Integração Concluida'"), '2',
      'the insert and its effect logged');
  } }, steps);
}

main().then(() => console.log('trip monitoring at Trafegus from the billing console in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
