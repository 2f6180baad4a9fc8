// The divergences of a purchase invoice in the browser: "Notas Entrada" lists demo invoice 97605 in "ADVERTÊNCIAS",
// "&Altera" opens "Detalhes Nota Entrada" whose tab "Conferência" lists its warning; "&Baixar Divergências" refuses an
// empty justification, takes one, and the invoice is closed: "&Reabrir Nota", listed "FECHADA".
// Usage: node notas_entrada_divergencias.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, launchBrowser, until, answer, closeEndsHost, type } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota, listadaFechada } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_divergencias.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-notas-entrada-divergencias-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const talvo = startHost(host, ['--db', path.join(work, 'host.db'), '--sem-console', '--company', '1']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    const { lista, linha, cabecalho } = await abreNota(page, 97605, /ADVERTÊNCIAS/);
    await cabecalho.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Conferência' }).click();
    const divergencias = cabecalho.locator('[data-name="view_Conferencia"] tbody tr');
    await until(() => divergencias.count(), 1, 'the warning listed');
    assert.match(await divergencias.first().innerText(), /nota sem ordem de compra/);

    await cabecalho.locator('[data-name="b_baixar"]').click();
    const dialogo = page.locator('.window[data-name="F_Consulta_Divergencia_Baixar"]');
    await dialogo.waitFor({ timeout: waitMs });
    await dialogo.locator('[data-name="B_OK"]').click();
    await answer(page, 'Justificativa inválida !', 'OK');
    const memo = dialogo.locator('[data-name="Memo1"]');
    await memo.click();
    await type(memo, 'Compra emergencial aprovada pela gerência');
    await memo.press('Tab');
    await dialogo.locator('[data-name="B_OK"]').click();
    await dialogo.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => cabecalho.locator('[data-name="b_conferir_nota"]').innerText(), 'Reabrir Nota', 'the invoice closed');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_divergencias.png') });

    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
    await listadaFechada(lista, linha);
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: 20000 });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'notas_entrada_divergencias_failed.png') });
    console.error(talvo.output());
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('the divergences of a purchase invoice in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
