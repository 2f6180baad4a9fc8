// A payable's attachments in the browser: the host window's "Título a Pagar..." on NF 7101/1, the
// "Anexos" tab lists its scanned invoice; a file is added with its description and stored with its
// bytes; a change of description keeps them.
// Usage: node titulo_pagar_anexos.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, until, startHost, launchBrowser, answer, type, sqlOf, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node titulo_pagar_anexos.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-titulo-pagar-anexos-'));
  const db = path.join(work, 'host.db');
  const arquivo = path.join(work, 'contrato_frete.txt');
  fs.writeFileSync(arquivo, 'Contrato de frete 2026\n');
  const sql = sqlOf(host);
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
    await box.locator('input').fill('97101');
    await box.locator('button', { hasText: 'OK' }).click();

    const detalhe = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await detalhe.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Anexos' }).click();
    const grade = detalhe.locator('[data-name="cxGridAnexos"] tbody tr');
    await until(() => grade.filter({ hasText: 'nf_7101.pdf' }).count(), 1, 'the scanned invoice listed');

    await detalhe.locator('[data-name="B_AdicionaAnexos"]').click();
    const dialogo = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe_Anexos"]');
    await dialogo.waitFor({ timeout: waitMs });
    await dialogo.locator('[data-name="B_Grava"]').click();
    await answer(page, 'É Obrigatório anexar um arquivo. Por favor verifique.', 'OK');
    await dialogo.locator('[data-name="b_arquivo"]').click();
    await answer(page, '', 'OK', arquivo);
    await until(() => dialogo.locator('[data-name="DBEdit1"]').inputValue(), 'contrato_frete.txt', 'the file name without folder');
    await type(dialogo.locator('[data-name="DBEdit2"]'), 'Contrato de frete');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_anexo_dialogo.png') });
    await dialogo.locator('[data-name="B_Grava"]').click();
    await dialogo.waitFor({ state: 'hidden', timeout: waitMs });
    const novo = grade.filter({ hasText: 'contrato_frete.txt' });
    await until(() => novo.count(), 1, 'the new attachment listed');
    const guardado = "SELECT DESCRICAO || '|' || LENGTH(ARQUIVO) FROM TALVO_FIN.TITULO_PAGAR_ANEXOS WHERE NOME_ARQUIVO = 'contrato_frete.txt'";

    await novo.locator('td').nth(1).dblclick();
    await dialogo.waitFor({ timeout: waitMs });
    await type(dialogo.locator('[data-name="DBEdit2"]'), 'Contrato de frete assinado');
    await dialogo.locator('[data-name="B_Grava"]').click();
    await dialogo.waitFor({ state: 'hidden', timeout: waitMs });
    await until(() => grade.filter({ hasText: 'Contrato de frete assinado' }).count(), 1, 'the new description');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_anexos.png') });
    await detalhe.locator('.titlebar button.close').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
    // Read once the host is done: the new description over the bytes first stored.
    assert.strictEqual(await sql(db, guardado), 'Contrato de frete assinado|23', 'the bytes kept');
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'titulo_pagar_anexos_failed.png') });
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('payable attachments in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
