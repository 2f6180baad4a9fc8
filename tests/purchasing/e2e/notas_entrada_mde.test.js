// The manifestation history in the browser: on "Notas Entrada" the button of the "MDe" cell of demo invoice 63001
// (imported) opens "Histórico de Manifestação do Destinatário" with its key's three events, the newest first and
// its service answer below; "&Sincronizar" lists them again.
// Usage: node notas_entrada_mde.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, launchBrowser, until, closeEndsHost } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_mde.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-notas-entrada-mde-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const talvo = startHost(host, ['--db', path.join(work, 'host.db'), '--sem-console', '--company', '1']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_NotasEntrada"]').click();

    const lista = page.locator('.window[data-name="F_Nota_Entrada_Novo"]');
    await lista.waitFor({ timeout: 20000 });
    const linha = lista.locator('[data-name="view_NotasEntrada"] tbody tr', { hasText: '4501' });
    await until(() => linha.count(), 1, 'invoice 63001 (number 4501) listed');
    await linha.locator('td', { hasText: 'Confirmação da Operação' }).locator('button[title="Histórico de Manifesto"]').click();

    const historico = page.locator('.window[data-name="F_HistoricoManifesto"]');
    await historico.waitFor({ timeout: waitMs });
    const eventos = historico.locator('[data-name="view_Historico"] tbody tr');
    await until(() => eventos.count(), 3, 'three events listed');
    assert.match(await eventos.first().innerText(), /Confirmação da Operação/);
    assert.match(await historico.locator('[data-name="mmRetorno"]').inputValue(), /Confirmação da Operação/);
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_mde.png') });
    await historico.locator('[data-name="B_Grava"]').click();
    await until(() => eventos.count(), 3, 'the events listed again');

    await historico.locator('[data-name="B_Sair"]').click();
    await historico.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: 20000 });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'notas_entrada_mde_failed.png') });
    console.error(talvo.output());
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('the manifestation history in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
