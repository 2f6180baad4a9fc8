// A payable's occurrences in the browser: the host window's "Título a Pagar..." on INV 7103, the
// "Ocorrências" tab lists its two due-date changes; the older is refused, the newer is deleted and
// the header locks; the older's observation is shown; a new due-date change moves the title.
// Usage: node titulo_pagar_ocorrencias.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, until, startHost, launchBrowser, answer, type, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node titulo_pagar_ocorrencias.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-titulo-pagar-ocorrencias-'));
  const db = path.join(work, 'host.db');
  const talvo = startHost(host, ['--db', db, '--sem-console']);
  let context;
  try {
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(await talvo.address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_TituloPagar"]').click();
    const box = page.locator('.box');
    await box.waitFor({ timeout: waitMs });
    await box.locator('input').fill('97103');
    await box.locator('button', { hasText: 'OK' }).click();

    const detalhe = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await detalhe.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Ocorrências' }).click();
    const grade = detalhe.locator('[data-name="DBGrid4"] tbody tr');
    await until(() => grade.count(), 2, 'the two due-date changes');
    const exclui = detalhe.locator('[data-name="b_del_ocorrencia"]');
    await grade.filter({ hasText: '97123' }).locator('td').nth(1).click();
    await exclui.click();
    await answer(page, 'Deseja excluir registro?', 'Sim');
    await answer(page, 'a última criada deverá ser a primeira a ser excluída.', 'OK');
    await until(() => grade.count(), 2, 'the older change kept');
    await grade.filter({ hasText: '97124' }).locator('td').nth(1).click();
    await exclui.click();
    await answer(page, 'Deseja excluir registro?', 'Sim');
    await until(() => grade.count(), 1, 'the newer change deleted');
    await until(() => detalhe.locator('[data-name="DBEdit1"]').isDisabled(), true, 'the header locked');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_ocorrencias.png') });

    await grade.filter({ hasText: '97123' }).locator('td').nth(4).click();
    const observacao = page.locator('.window[data-name="F_Titulo_Pagar_Ocorrencia"]');
    await observacao.waitFor({ timeout: waitMs });
    await until(() => observacao.locator('[data-name="mObservacao"]').inputValue(),
      'Fornecedor pediu prorrogação por telefone.', 'the observation shown');
    await observacao.locator('[data-name="B_Sair"]').click();
    await observacao.waitFor({ state: 'hidden', timeout: waitMs });

    await detalhe.locator('[data-name="b_add_ocorrencia"]').click();
    const dialogo = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe_Ocorrencia"]');
    await dialogo.waitFor({ timeout: waitMs });
    await until(() => dialogo.locator('[data-name="DBDateEdit1"]').isDisabled(), true, 'the date is the server\'s');
    await type(dialogo.locator('[data-name="DBEdit1"]'), '97110');
    await dialogo.locator('[data-name="DBMemo1"]').click();
    await until(() => dialogo.locator('[data-name="DBText1"]').innerText(), 'Prorrogação de vencimento', 'the kind');
    await type(dialogo.locator('[data-name="edtComplemento"]'), '15/08/2030', '15082030');
    await type(dialogo.locator('[data-name="DBMemo1"]'), 'Nova data acertada com o fornecedor.');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_ocorrencia_dialogo.png') });
    await dialogo.locator('[data-name="B_Grava"]').click();
    await dialogo.waitFor({ state: 'hidden', timeout: waitMs });
    await until(() => grade.count(), 2, 'the new occurrence listed');
    await until(() => grade.filter({ hasText: 'Nova data acertada' }).count(), 1, 'with its observation');
    await detalhe.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Documento' }).click();
    await until(() => detalhe.locator('[data-name="DBDateEdit3"]').inputValue(), '15/08/2030', 'the title moved');
    await until(() => detalhe.locator('[data-name="DBDateEdit3"]').isDisabled(), true, 'and locked');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_ocorrencia_vencimento.png') });
    await detalhe.locator('.titlebar button.close').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'titulo_pagar_ocorrencias_failed.png') });
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('payable occurrences in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
