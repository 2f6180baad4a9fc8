// The traceability send in the browser: "NF-e no e-Doc..." opens the demo's note 98501 of manifest 98500
// (branch Filial Rastreabilidade) in the fiscal-document console; "Envia" authorises the manifest's notes
// at the demo's manager and hands the manifest to the demo's traceability service: the log ends in green,
// the manifest's stored XML is "E" and its traced order's XML is stored, the branch's order not traced.
// Usage: node safetrace.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, closeEndsHost, sqlOf } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);
let banco;

async function steps(page, talvo) {
  const hostWindow = page.locator('.window[data-name="F_Host"]');
  await hostWindow.waitFor({ timeout: waitMs });
  await hostWindow.locator('[data-name="B_GerenciarNFe"]').click();
  await answer(page, 'Identificador:', 'OK', '98501');

  const form = page.locator('.window[data-name="F_eDoc"]');
  await form.waitFor({ timeout: waitMs });
  const situacao = () => form.locator('[data-name="GridNFe"] tbody tr').first().locator('td').nth(3).innerText();
  await until(situacao, 'Digitação', 'the note in typing');
  await form.locator('[data-name="btnEnvia"]').click();
  const log = form.locator('[data-name="RichProgresso"]');
  await until(async () => (await log.innerText()).includes('Envio do XML Concluído!'), true, 'the traceability send');
  const texto = await log.innerText();
  assert.ok(texto.includes('Iniciando o envio do XML da Safe Trace... Romaneio: 98500'), texto);
  const verde = await log.locator('div', { hasText: 'Envio do XML Concluído!' }).evaluate((d) => getComputedStyle(d).color);
  assert.strictEqual(verde, 'rgb(0, 128, 0)');
  await page.screenshot({ path: path.join(artefacts, 'safetrace_enviado.png') });
  await form.locator('.titlebar button.close').click();
  await form.waitFor({ state: 'detached', timeout: waitMs });
  await closeEndsHost(hostWindow, talvo);
}

inHostSession({ host, args: ['--sem-console', '--company', '84'], artefacts, name: 'safetrace',
  prepare: (db) => { banco = db; },
  check: async (db) => {
    assert.strictEqual(await sql(db, 'SELECT SITUACAO || USUARIO_ENVIO FROM TALVO_VEN.SAFETRACE WHERE SEQUENCIAL_ROMANEIO = 98500'),
      'EOPERADOR');
    assert.strictEqual(await sql(db, "SELECT COUNT(*) FROM TALVO_VEN.SAFETRACE_PEDIDO WHERE SEQUENCIAL_PEDIDO IN (98501, 98502) " +
      "AND XML_REMESSA LIKE '%<siglaWebService>SAFETRACE</siglaWebService>%'"), '2');
  } }, steps).then(() => console.log('the traceability send in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
