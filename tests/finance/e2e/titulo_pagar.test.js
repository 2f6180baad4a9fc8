// The payable titles in the browser: the host's window opens "Títulos a Pagar", which lists the
// demo's open titles not yet due; "Vencidos" with "Pesquisar" adds the overdue NF 7101/1;
// "&Altera" on NF 7100/1 opens its record, whose fine is changed and saved; "&Novo" writes a new
// title that the list then shows.
// Usage: node titulo_pagar.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, until, startHost, launchBrowser, type, run, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

function texto(dias) {
  const d = new Date();
  d.setDate(d.getDate() + dias);
  while (d.getDay() === 0 || d.getDay() === 6) d.setDate(d.getDate() + 1);
  return `${String(d.getDate()).padStart(2, '0')}/${String(d.getMonth() + 1).padStart(2, '0')}/${d.getFullYear()}`;
}

async function main() {
  assert.ok(host && artefacts, 'usage: node titulo_pagar.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-titulo-pagar-'));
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
    await until(async () => (await linhas.filter({ hasText: 'NF 7100/1' }).count()) === 1 &&
      (await linhas.filter({ hasText: 'NF 7101/1' }).count()) === 0, true, 'open titles not yet due');

    await lista.locator('[data-name="CheckBox3"] input[type="checkbox"]').click();
    await lista.locator('[data-name="B_Pesquisa"]').click();
    await until(() => linhas.filter({ hasText: 'NF 7101/1' }).count(), 1, 'the overdue title listed');

    const aberto = linhas.filter({ hasText: 'NF 7100/1' });
    await aberto.locator('td').nth(2).click();
    await lista.locator('[data-name="B_Altera"]').click();
    const detalhe = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await until(() => detalhe.locator('[data-name="DBEdit2"]').inputValue(), '501', 'the supplier of the title');
    // Shown from the list, the title keeps its identity, dates and value; its fine is open.
    assert.strictEqual(await detalhe.locator('[data-name="DBDateEdit3"]').isDisabled(), true);
    await type(detalhe.locator('[data-name="DBEdit8"]'), '45,00');
    await detalhe.locator('[data-name="DBEdit14"]').click();
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_detalhe.png') });
    await detalhe.locator('[data-name="B_Grava"]').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
    const gravado = await run(host, ['sql', '--db', db, '--csv', '-e',
      'SELECT MULTA FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 97100']);
    assert.strictEqual(Number(gravado.output.trim().split('\n').slice(1).join()), 45, gravado.output);

    // A new title: supplier, number, due dates and value; the list then shows it.
    await lista.locator('[data-name="B_Novo"]').click();
    await detalhe.waitFor({ timeout: waitMs });
    const vencimento = texto(30);
    await type(detalhe.locator('[data-name="DBEdit1"]'), 'NF 7190/1');
    await type(detalhe.locator('[data-name="DBEdit2"]'), '501');
    await detalhe.locator('[data-name="DBDateEdit2"]').click();
    await until(() => detalhe.locator('[data-name="dbtFornecedor"]').innerText(), 'Embalagens Pantanal Ltda', 'the supplier\'s name');
    await type(detalhe.locator('[data-name="DBDateEdit2"]'), vencimento);
    await type(detalhe.locator('[data-name="DBDateEdit3"]'), vencimento);
    await type(detalhe.locator('[data-name="DBEdit7"]'), '730,50');
    await detalhe.locator('[data-name="DBEdit8"]').click();
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_novo.png') });
    await detalhe.locator('[data-name="B_Grava"]').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
    await until(() => linhas.filter({ hasText: 'NF 7190/1' }).count(), 1, 'the new title listed');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_lista.png') });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'titulo_pagar_failed.png') });
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('payable titles searched and edited in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
