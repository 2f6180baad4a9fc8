// A payable's enrolment search in the browser: "Título a Pagar..." on the academic BOL 7146/1, the
// "..." beside "Documento" lists the company's enrolments, and choosing Diego Arruda's puts its
// number into the document, which the save keeps.
// Usage: node titulo_pagar_matricula.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function gravado(db) {
  assert.strictEqual(await sql(db, 'SELECT DOCUMENTO FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 97146'),
    '97147', 'the chosen enrolment saved');
}

async function main() {
  assert.ok(host && artefacts, 'usage: node titulo_pagar_matricula.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: ['--sem-console'], artefacts, name: 'titulo_pagar_matricula', check: gravado },
    async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_TituloPagar"]').click();
    const box = page.locator('.box');
    await box.waitFor({ timeout: waitMs });
    await box.locator('input').fill('97146');
    await box.locator('button', { hasText: 'OK' }).click();
    const detalhe = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await until(() => detalhe.locator('[data-name="dbdtDocumento"]').inputValue(), '97146', 'the enrolment of the title');
    await detalhe.locator('[data-name="b_Matricula"]').click();
    const busca = page.locator('.window[data-name="F_PesquisaGlobal5"]');
    await busca.waitFor({ timeout: waitMs });
    await until(() => busca.locator('tbody tr').count(), 2, 'the company\'s two enrolments');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_matricula.png') });
    const diego = busca.locator('tbody tr', { hasText: 'Diego Arruda' });
    await diego.dispatchEvent('click');
    await until(() => diego.evaluate((tr) => tr.classList.contains('current')), true, 'the enrolment chosen');
    await diego.dispatchEvent('dblclick');
    await busca.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => detalhe.locator('[data-name="dbdtDocumento"]').inputValue(), '97147', 'the chosen enrolment');
    await detalhe.locator('[data-name="B_Grava"]').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('payable enrolment search in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
