// The fiscal-document console in the browser: from the host's window the demo's note 30001
// is opened, sent to the demo's manager (authorised, with its protocol in the log) and
// cancelled with a justification; the list shows each state.
// Usage: node edoc.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostPage, closeEndsHost, type } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node edoc.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, ['--sem-console'], async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_GerenciarNFe"]').click();
    await answer(page, 'Identificador:', 'OK', '30001');

    const form = page.locator('.window[data-name="F_eDoc"]');
    await form.waitFor({ timeout: waitMs });
    const situacao = () => form.locator('[data-name="GridNFe"] tbody tr').first().locator('td').nth(3).innerText();
    await until(situacao, 'Digitação', 'the note in typing');
    await form.locator('[data-name="btnEnvia"]').click();
    // The note's titles have no account: the slips after the send warn.
    await answer(page, 'contacte o administrador do sistema!', 'OK');
    await until(situacao, 'Autorizada', 'the note authorised');
    const log = form.locator('[data-name="RichProgresso"]');
    await until(async () => (await log.innerText()).includes('NFe: 3001 : Autorizado o uso da NF-e'), true, 'the log');
    const verde = await log.locator('div', { hasText: 'NFe: 3001 : Autorizado' }).evaluate((d) => getComputedStyle(d).color);
    assert.strictEqual(verde, 'rgb(0, 128, 0)');
    await page.screenshot({ path: path.join(artefacts, 'edoc_autorizada.png') });

    await form.locator('[data-name="btnCancela"]').click();
    await answer(page, 'Deseja realmente Cancelar esta(s) NFe(s)?', 'Sim');
    const dialogo = page.locator('.window[data-name="F_eDocCancelamento"]');
    await dialogo.waitFor({ timeout: waitMs });
    await type(dialogo.locator('[data-name="MemoJustificativaCancelamento"]'), 'Cliente desistiu & pediu troca');
    await dialogo.locator('[data-name="B_OK"]').click();
    await dialogo.waitFor({ state: 'detached', timeout: waitMs });
    await until(situacao, 'Cancelada', 'the note cancelled');
    await page.screenshot({ path: path.join(artefacts, 'edoc_cancelada.png') });
    await form.locator('.titlebar button.close').click();
    await form.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('fiscal-document console in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
