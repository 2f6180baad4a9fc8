// The receivable titles in the browser: the host's window opens "Títulos a Receber", which lists
// the demo's open titles due from today on; "Vencidos" with "Pesquisar" adds the overdue title
// 95002, whose "Gerado" cell shows its slip inconsistencies; "&Altera" on it opens its record,
// whose due date is changed and saved; the list then shows the new date and the database holds it.
// Usage: node titulo_receber.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, until, startHost, launchBrowser, type, run, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

function daqui(dias) {
  const d = new Date();
  d.setDate(d.getDate() + dias);
  // A Saturday or Sunday would move to the Monday after.
  while (d.getDay() === 0 || d.getDay() === 6) d.setDate(d.getDate() + 1);
  return d;
}

function texto(d) {
  return `${String(d.getDate()).padStart(2, '0')}/${String(d.getMonth() + 1).padStart(2, '0')}/${d.getFullYear()}`;
}

async function main() {
  assert.ok(host && artefacts, 'usage: node titulo_receber.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-titulo-receber-'));
  const db = path.join(work, 'host.db');
  const talvo = startHost(host, ['--db', db, '--sem-console']);
  let context;
  try {
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(await talvo.address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_TitulosReceber"]').click();
    const lista = page.locator('.window[data-name="F_Titulo_Receber_Novo"]');
    await lista.waitFor({ timeout: waitMs });
    const linhas = lista.locator('[data-name="DBGrid1"] tbody tr');
    await until(async () => (await linhas.filter({ hasText: '95001/1' }).count()) === 1 &&
      (await linhas.filter({ hasText: '95002' }).count()) === 0, true, 'open titles not yet due');

    await lista.locator('[data-name="CB_Vencidos"] input[type="checkbox"]').click();
    await type(lista.locator('[data-name="Word_Search"]'), '95002');
    await lista.locator('[data-name="B_Pesquisa"]').click();
    const vencido = linhas.filter({ hasText: '95002' });
    await until(() => vencido.count(), 1, 'the overdue title listed');
    // Its slip was never made: the "Gerado" cell's button shows the two inconsistencies met.
    assert.strictEqual(await vencido.locator('button.cellbutton').getAttribute('title'), 'Visualizar as inconsistências');
    await vencido.locator('button.cellbutton').click();
    const inconsistencias = page.locator('.window[data-name="F_Titulo_Receber_Inconsistencias"]');
    await inconsistencias.waitFor({ timeout: waitMs });
    await until(() => inconsistencias.locator('[data-name="DBGrid1"] tbody tr').count(), 2, 'the two inconsistencies');
    assert.ok((await inconsistencias.innerText()).includes('Não foi informado a Conta Corrente'));
    await inconsistencias.locator('[data-name="B_Sair"]').click();
    await inconsistencias.waitFor({ state: 'detached', timeout: waitMs });
    await vencido.locator('td').nth(3).click();
    await lista.locator('[data-name="B_Altera"]').click();

    const detalhe = page.locator('.window[data-name="F_Titulo_Receber_Novo_Detalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    const novo = texto(daqui(12));
    await type(detalhe.locator('[data-name="DBE_Data_Vencimento"]'), novo);
    await detalhe.locator('[data-name="DBE_Valor"]').click();
    await page.screenshot({ path: path.join(artefacts, 'titulo_receber_detalhe.png') });
    await detalhe.locator('[data-name="B_Grava"]').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
    await until(async () => (await vencido.innerText()).includes(novo), true, 'the list shows the new due date');
    await page.screenshot({ path: path.join(artefacts, 'titulo_receber_lista.png') });
    const gravado = await run(host, ['sql', '--db', db, '--csv', '-e',
      "SELECT TO_CHAR(DATA_VENCIMENTO, 'dd/mm/yyyy') FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 95002"]);
    assert.strictEqual(gravado.output.trim().split('\n').slice(1).join(), novo, gravado.output);
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'titulo_receber_failed.png') });
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('receivable titles searched and edited in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
