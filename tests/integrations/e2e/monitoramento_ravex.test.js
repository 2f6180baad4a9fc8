// The Ravex trip of the demo's manifest 98700 (branch 83, layout "R") from the fiscal-document console: the billing
// console hands the manifest's notes over, "Monitoramento" sends the trip to the host's loopback Ravex service, and
// the manifest keeps the state "A", the service's protocol and both copies, the request's without the password.
// Usage: node monitoramento_ravex.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, consoleToday, manifestRow, inHostSession, sqlOf } =
  require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function steps(page) {
  const form = await consoleToday(page, 'Filial Monitorada');
  const box = form.locator('[data-name="cbAutorizados"] input');
  if (!await box.isChecked()) await box.click();
  await until(() => box.isChecked(), true, 'cbAutorizados');
  await form.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Ontem' });
  const row = manifestRow(form, 98700);
  await until(() => row.count(), 1, 'manifest 98700 listed');
  const tick = row.locator('input[type="checkbox"]');
  await tick.click();
  await until(() => tick.isChecked(), true, 'manifest 98700 ticked');
  await form.locator('[data-name="b_eDoc"]').click();

  const console = page.locator('.window[data-name="F_eDoc"]');
  await console.waitFor({ timeout: waitMs });
  await until(() => console.locator('[data-name="GridRomaneio"] tbody tr').count(), 2, 'the two notes of 98700');
  await console.locator('[data-name="b_SelecionarTodos"]').click();
  await until(() => console.locator('[data-name="BtnMonitoramento"]').isVisible(), true, 'Monitoramento shown');
  await console.locator('[data-name="BtnMonitoramento"]').click();
  await answer(page, 'Confirma o envio do XML Viagem para Monitoramento?', 'Sim');
  const log = console.locator('[data-name="RichProgresso"]');
  await until(async () => (await log.innerText()).includes('Envio do XML Concluído!'), true, 'the trip sent');
  assert.match(await log.innerText(), /Iniciando o envio do XML da Viagem\.\.\. Romaneio: 98700/);
  assert.match(await log.innerText(), /4711 - Viagem importada/);
  await page.screenshot({ path: path.join(artefacts, 'monitoramento_ravex.png') });
  await console.locator('.titlebar button.close').click();
  await console.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node monitoramento_ravex.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostSession({ host, args: [], artefacts, name: 'monitoramento_ravex', check: async (db) => {
    const romaneio = 'FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 98700';
    assert.strictEqual(await sql(db, `SELECT STATUS_MONITORAMENTO || '/' || PROTOCOLO_ENVIO_MONI ${romaneio}`), 'A/4711');
    assert.strictEqual(await sql(db, 'SELECT COUNT(*) ' + romaneio +
      " AND XML_ENVIO_MONITORAMENTO LIKE '%<Login xmlns=\"\">talvo</Login><Senha xmlns=\"\"></Senha>%'" +
      " AND XML_ENVIO_MONITORAMENTO LIKE '%<Codigo>IPE-02</Codigo>%'" +
      " AND XML_RETORNO_MONITORAMENTO LIKE '%<ImportarViagemResponse xmlns=\"\"><Id>4711</Id>%'"), '1',
      'both copies stored, the request\'s without the password');
  } }, steps);
}

main().then(() => console.log('Ravex trip from the fiscal-document console in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
