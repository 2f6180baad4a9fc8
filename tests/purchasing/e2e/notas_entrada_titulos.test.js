// The payables of a purchase invoice in the browser: "Notas Entrada" lists demo freight invoice 97600, "&Altera"
// opens "Detalhes Nota Entrada", the tab "Fin&anceiro" and "Adiciona" list its carrier's three instalments
// (323,30, 333,30 and 333,40), and "Exclui" asks once and removes them all. Then 97601: "Adiciona" links its
// order's advance with its notice, the receivables are declined, and the payable record form shows one new title
// of the 1.000,00 that remain, listed once the clerk saves it with "&Grava".
// Usage: node notas_entrada_titulos.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, launchBrowser, until, closeEndsHost, answer } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_titulos.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-notas-entrada-titulos-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const talvo = startHost(host, ['--db', path.join(work, 'host.db'), '--sem-console', '--company', '1']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    const { lista, cabecalho } = await abreNota(page, 97600);
    await cabecalho.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'anceiro' }).click();
    await cabecalho.locator('[data-name="b_add_vencimento"]').click();

    const titulos = cabecalho.locator('[data-name="view_Titulo_Pagar"] tbody tr');
    await until(() => titulos.count(), 3, 'three instalments listed');
    const textos = await titulos.allInnerTexts();
    ['323,30', '333,30', '333,40'].forEach((valor, i) => assert.match(textos[i], new RegExp(valor)));
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_titulos.png') });

    await titulos.first().click();
    // Automatic freight instalments go all at once, without a question.
    await cabecalho.locator('[data-name="b_exclui_vencimento"]').click();
    await until(() => titulos.count(), 0, 'the instalments removed');

    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: 20000 });

    const segunda = await abreNota(page, 97601);
    await segunda.cabecalho.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'anceiro' }).click();
    await segunda.cabecalho.locator('[data-name="b_add_vencimento"]').click();
    await answer(page, 'Título: AD-97601 Valor Compensado: 500,00', 'OK');
    const adiantamentos = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Titulo_Adiantamento"]');
    await adiantamentos.waitFor({ timeout: waitMs });
    await adiantamentos.locator('[data-name="B_Sair"]').click();
    await answer(page, 'Existem Títulos a Receber abertos a compensar. Deseja utiliza-los?', 'Não');
    const detalhe = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    assert.strictEqual(await detalhe.locator('[data-name="B_Novo"]').count(), 0, 'no "Novo" on the invoice\'s title');
    await detalhe.locator('[data-name="B_Grava"]').click();
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    const segundos = segunda.cabecalho.locator('[data-name="view_Titulo_Pagar"] tbody tr');
    await until(() => segundos.count(), 2, 'the advance and the new title listed');
    assert.match((await segundos.allInnerTexts()).join('\n'), /1\.000,00/);
    await segunda.cabecalho.locator('[data-name="B_Sair"]').click();
    await segunda.cabecalho.waitFor({ state: 'detached', timeout: waitMs });
    await segunda.lista.locator('.titlebar button.close').click();
    await segunda.lista.waitFor({ state: 'detached', timeout: 20000 });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'notas_entrada_titulos_failed.png') });
    console.error(talvo.output());
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('the payables of a purchase invoice in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
