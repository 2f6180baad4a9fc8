// Closing a purchase invoice in the browser: "Notas Entrada" lists demo invoice 97660 open, "&Altera" opens
// "Detalhes Nota Entrada" and "&Fechar Nota" finds nothing divergent: the button offers "&Reabrir Nota" and the
// invoice is listed "FECHADA".
// Usage: node notas_entrada_fechamento.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, launchBrowser, until, closeEndsHost } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota, listadaFechada } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_fechamento.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-notas-entrada-fechamento-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const talvo = startHost(host, ['--db', path.join(work, 'host.db'), '--sem-console', '--company', '1']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    const { lista, linha, cabecalho } = await abreNota(page, 97660, /ABERTA/);
    const botao = cabecalho.locator('[data-name="b_conferir_nota"]');
    await until(() => botao.innerText(), 'Fechar Nota', 'the invoice open');
    await botao.click();
    await until(() => botao.innerText(), 'Reabrir Nota', 'the invoice closed');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_fechamento.png') });

    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
    await listadaFechada(lista, linha);
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: 20000 });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'notas_entrada_fechamento_failed.png') });
    console.error(talvo.output());
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('closing a purchase invoice in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
