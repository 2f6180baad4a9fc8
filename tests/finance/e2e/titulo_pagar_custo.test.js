// A payable's cost distribution and instalments in the browser: "Títulos a Pagar", "&Altera" on
// FRT 7106/1 (400,00 with 300,00 distributed); on "Distribuição Financeira", "A&diciona" proposes
// the 100,00 left, commitment 97101 and cost object 97102 are typed and "&Grava" saves the row, so
// the totals show 400,00 distributed; "G&erar Parcelas" with 3 creates FRT 7106-2 to -4, which the
// list shows once the record is closed.
// Usage: node titulo_pagar_custo.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, until, startHost, launchBrowser, type, run, answer, closeEndsHost } =
  require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node titulo_pagar_custo.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-titulo-pagar-custo-'));
  const db = path.join(work, 'host.db');
  const talvo = startHost(host, ['--db', db, '--sem-console']);
  let context;
  try {
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(await talvo.address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_TitulosPagar"]').click();
    const lista = page.locator('.window[data-name="F_Titulo_Pagar"]');
    await lista.waitFor({ timeout: waitMs });
    const linhas = lista.locator('[data-name="DBGrid1"] tbody tr');
    const frete = linhas.filter({ hasText: 'FRT 7106/1' });
    await until(() => frete.count(), 1, 'the freight title listed');
    await frete.locator('td').nth(2).click();
    await lista.locator('[data-name="B_Altera"]').click();

    const detalhe = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await detalhe.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Distribuição Financeira' }).click();
    await until(() => detalhe.locator('[data-name="lblDistribuido"]').innerText(), 'Distribuído: 300,00', 'the stored row');
    await detalhe.locator('[data-name="b_adiciona"]').click();
    const custo = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe_Custo"]');
    await custo.waitFor({ timeout: waitMs });
    await until(() => custo.locator('[data-name="DBEdit1"]').inputValue(), '100,00', 'the amount left proposed');
    await type(custo.locator('[data-name="DBEdit3"]'), '97101');
    await custo.locator('[data-name="DBEdit2"]').click();
    await until(() => custo.locator('[data-name="DBText2"]').innerText(), '(97101) Fretes sobre compras', 'the commitment');
    await type(custo.locator('[data-name="DBEdit2"]'), '97102');
    await custo.locator('[data-name="DBEdit1"]').click();
    await until(() => custo.locator('[data-name="DBText1"]').innerText(), 'Administração', 'the cost object');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_custo.png') });
    await custo.locator('[data-name="B_Grava"]').click();
    await custo.waitFor({ state: 'hidden', timeout: waitMs });
    await until(() => detalhe.locator('[data-name="lblDistribuido"]').innerText(), 'Distribuído: 400,00', 'the new totals');
    await until(() => detalhe.locator('[data-name="lblADistribuir"]').innerText(), 'A Distribuir: 0,00', 'nothing left');

    await detalhe.locator('[data-name="b_parcela"]').click();
    const parcelas = page.locator('.window[data-name="F_GerarParcelasContasPagar"]');
    await parcelas.waitFor({ timeout: waitMs });
    await type(parcelas.locator('[data-name="Edit1"]'), '3');
    await parcelas.locator('[data-name="B_OK"]').click();
    await answer(page, 'Confirma a criação das parcelas?', 'Sim');
    await answer(page, 'Parcelas geradas com sucesso !', 'OK');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_parcelas.png') });
    await parcelas.locator('.titlebar button.close').click();
    await parcelas.waitFor({ state: 'hidden', timeout: waitMs });
    await until(() => detalhe.locator('[data-name="DBEdit1"]').inputValue(), 'FRT 7106-4', 'the form goes on with the last');
    await detalhe.locator('[data-name="B_Sair"]').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
    for (const numero of ['FRT 7106-2', 'FRT 7106-3', 'FRT 7106-4'])
      await until(() => linhas.filter({ hasText: numero }).count(), 1, `${numero} listed`);
    const custos = await run(host, ['sql', '--db', db, '--csv', '-e',
      "SELECT SUM(C.VALOR) FROM TALVO_FIN.CUSTO_TITULO_PAGAR C JOIN TALVO_FIN.TITULO_PAGAR T" +
      " ON T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR WHERE T.NUMERO_TITULO = 'FRT 7106-3'"]);
    assert.strictEqual(Number(custos.output.trim().split('\n').slice(1).join()), 400, custos.output);
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_parcelas_lista.png') });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'titulo_pagar_custo_failed.png') });
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('payable cost distribution and instalments in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
