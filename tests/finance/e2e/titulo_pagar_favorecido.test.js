// A payable's beneficiary in the browser: the host window's "Título a Pagar..." on FGM 7135/1, the
// "Favorecido" tab takes the service company registered in Frigomaq's accounts with its bank data,
// and refuses a supplier without such an account, clearing the data.
// Usage: node titulo_pagar_favorecido.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, until, startHost, launchBrowser, answer, type, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node titulo_pagar_favorecido.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-titulo-pagar-favorecido-'));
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
    await box.locator('input').fill('97135');
    await box.locator('button', { hasText: 'OK' }).click();

    const detalhe = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await detalhe.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Favorecido' }).click();
    const campo = (nome) => detalhe.locator(`[data-name="${nome}"]`);
    await type(campo('edtFavorecido'), '97136');
    await campo('dbeRazaoFavorecido').click();
    await until(() => campo('dbeRazaoFavorecido').inputValue(), 'Frigomaq Assistência Técnica Ltda', 'the beneficiary');
    await until(() => campo('dbeBancoFavorecido').inputValue(), '756-Sicoob', 'its bank');
    await until(() => campo('dbeContaFavorecido').inputValue(), '77120-3', 'its account');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_favorecido.png') });

    await type(campo('edtFavorecido'), '97101');
    await campo('dbeRazaoFavorecido').click();
    await answer(page, 'Favorecido inválido, ou não ativo no Sistema!', 'OK');
    await until(() => campo('dbeRazaoFavorecido').inputValue(), '', 'the name cleared');
    await until(() => campo('dbeContaFavorecido').inputValue(), '', 'the account cleared');
    await detalhe.locator('.titlebar button.close').click();
    await answer(page, 'Dados alterados. Deseja gravar o registro?', 'Não');
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'titulo_pagar_favorecido_failed.png') });
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('payable beneficiary in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
