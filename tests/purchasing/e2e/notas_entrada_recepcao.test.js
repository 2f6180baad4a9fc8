// The physical-reception conference in the browser: "Notas Entrada" lists demo invoice 92600, "&Altera" opens
// "Detalhes Nota Entrada" whose tab "Conferência" shows " Recepção Física ": the carcass invoiced at 600 kg and received
// at 540 kg, and under it the cut received and taken in by an adjustment. The payment protocol waits for the closing.
// Usage: node notas_entrada_recepcao.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, launchBrowser, until, closeEndsHost } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_recepcao.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-notas-entrada-recepcao-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const talvo = startHost(host, ['--db', path.join(work, 'host.db'), '--sem-console', '--company', '1']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    const { lista, cabecalho } = await abreNota(page, 92600, /ABERTA/);
    assert.ok(await cabecalho.locator('[data-name="btnProtocolo"]').isDisabled());
    await cabecalho.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Conferência' }).click();
    const grupo = cabecalho.locator('[data-name="grpRecepcaoFisica"]');
    await grupo.waitFor({ timeout: waitMs });
    const mestre = grupo.locator('[data-name="RecepcaoFisica"] tbody tr');
    await until(() => mestre.count(), 1, 'the carcass listed');
    const linha = await mestre.first().innerText();
    assert.match(linha, /Carcaça bovina resfriada/);
    assert.match(linha, /600,0000/);
    assert.match(linha, /540,0000/);
    assert.match(linha, /-60,0000/);
    const detalhe = grupo.locator('[data-name="RecepcaoFisicaDet"] tbody tr');
    await until(() => detalhe.count(), 2, 'the carcass and its cut under it');
    assert.match(await detalhe.nth(1).innerText(), /92601 - Dianteiro bovino[\s\S]*35,500[\s\S]*12,000/);
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_recepcao.png') });

    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: 20000 });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'notas_entrada_recepcao_failed.png') });
    console.error(talvo.output());
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('the physical-reception conference in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
