// A payable's payment history printed in the browser: the host window's "Título a Pagar..." on
// NF 7102/1 (settled), the "Histórico Pagamento" tab lists its payment and "Im&prime" shows the preview;
// only looked at, it closes without a save question. NFE 7107/1 lists a payment and its reversal,
// the reversal written in red, and in white on navy once chosen in the grid.
// Usage: node titulo_pagar_historico.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, until, startHost, launchBrowser, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

// The host window's "Título a Pagar..." on a title's sequential.
async function abreTitulo(page, hostWindow, sequencial) {
  await hostWindow.locator('[data-name="B_TituloPagar"]').click();
  const box = page.locator('.box');
  await box.waitFor({ timeout: waitMs });
  await box.locator('input').fill(sequencial);
  await box.locator('button', { hasText: 'OK' }).click();
}

async function main() {
  assert.ok(host && artefacts, 'usage: node titulo_pagar_historico.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-titulo-pagar-historico-'));
  const db = path.join(work, 'host.db');
  const talvo = startHost(host, ['--db', db, '--sem-console']);
  let context;
  try {
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(await talvo.address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await abreTitulo(page, hostWindow, '97102');

    const detalhe = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await detalhe.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Histórico Pagamento' }).click();
    const grade = detalhe.locator('[data-name="DBGrid1"] tbody tr');
    await until(() => grade.count(), 1, 'the settled title\'s payment');
    // A national title: the legend and the national amounts, no quotation or foreign panel.
    await detalhe.locator('[data-name="pLegenda"]', { hasText: 'Estorno' }).waitFor({ timeout: waitMs });
    assert.ok(await detalhe.locator('[data-name="pMoedaNacional"]').isVisible(), 'the national panel');
    assert.ok(!(await detalhe.locator('[data-name="pCotacao"]').isVisible()), 'no quotation on a national title');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_historico_aba.png') });
    await detalhe.locator('[data-name="b_imprimir"]').click();
    const preview = page.locator('.window[data-name="F_Preview"]');
    await preview.waitFor({ timeout: waitMs });
    const figura = preview.locator('[data-name="ppViewer1"] img[data-name="Page"]');
    await until(() => figura.evaluate((e) => e.complete && e.naturalWidth > 0 && e.getBoundingClientRect().height > 0),
      true, 'the history\'s page drawn');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_historico.png') });
    await preview.locator('.titlebar button.close').click();
    await preview.waitFor({ state: 'detached', timeout: waitMs });
    await detalhe.locator('.titlebar button.close').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
    assert.strictEqual(await page.locator('.box').count(), 0, 'no save question for a title only looked at');

    await abreTitulo(page, hostWindow, '97107');
    await detalhe.waitFor({ timeout: waitMs });
    await detalhe.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Histórico Pagamento' }).click();
    await until(() => grade.count(), 3, 'the payment, the reversed payment and its reversal');
    const cores = await grade.evaluateAll((linhas) => linhas.map((tr) => getComputedStyle(tr.cells[0]).color));
    assert.deepStrictEqual([...cores].sort(), ['rgb(0, 0, 0)', 'rgb(0, 0, 0)', 'rgb(255, 0, 0)'], 'the reversal alone in red');
    // Chosen in the focused grid, the reversal is written in white on the selection's navy.
    const estorno = cores.indexOf('rgb(255, 0, 0)');
    await grade.nth(estorno).locator('td').nth(1).click();
    const desenho = () => grade.evaluateAll((linhas) => linhas.map((tr) =>
      `${getComputedStyle(tr.cells[0]).color} on ${getComputedStyle(tr.cells[0]).backgroundColor}`));
    const esperado = cores.map((cor, i) => (i === estorno ? 'rgb(255, 255, 255) on rgb(10, 36, 106)' : `${cor} on rgb(255, 255, 255)`));
    await until(async () => JSON.stringify(await desenho()), JSON.stringify(esperado), 'the chosen reversal in white');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_historico_estorno.png') });
    await detalhe.locator('.titlebar button.close').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'titulo_pagar_historico_failed.png') });
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('payable payment history printout in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
