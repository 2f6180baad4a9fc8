// Commercial invoices and freight apportionment of purchase invoices in the browser: demo import 93105 lists
// INV-93102 for 600,00 on "Invoices"; "Adiciona registro " and the button of "Número Invoice" take INV-93103, and
// 500,00 typed passes the invoice's 1.000,00, which is told. Freight invoice 93110 lists goods invoice 93122 on
// "Rateio de Frete"; "Adiciona registro " opens "Rateio de Frete", supplier 63001 and number 93120 saved warn of two
// invoices of that number, and the one chosen (series 2) is linked; on its "Documentos Relacionados" the tab's menu
// item "Notas Relacionadas" opens the older dialog, where manifest 97682 of the related-documents demo is related.
// Usage: node notas_entrada_invoices_frete.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, launchBrowser, until, answer, closeEndsHost, typeInCell } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);

async function escolhe(page, janela, texto) {
  const pesquisa = page.locator(`.window[data-name="${janela}"]`);
  await pesquisa.waitFor({ timeout: waitMs });
  const linha = pesquisa.locator('tbody tr', { hasText: texto });
  await until(() => linha.count(), 1, `${texto} offered`);
  await linha.dispatchEvent('click');
  await until(() => linha.evaluate((tr) => tr.classList.contains('current')), true, `${texto} chosen`);
  await linha.dispatchEvent('dblclick');
  await pesquisa.waitFor({ state: 'detached', timeout: waitMs });
}

async function confirma(page, texto) {
  const caixa = page.locator('.box', { hasText: texto });
  await caixa.waitFor({ timeout: waitMs });
  await caixa.locator('button', { hasText: 'OK' }).click();
  await caixa.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_invoices_frete.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-notas-entrada-invoices-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const talvo = startHost(host, ['--db', path.join(work, 'host.db'), '--sem-console', '--company', '1']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    const aba = (cabecalho, nome) =>
      cabecalho.locator('[data-name="PageControl1"] > .tabs button', { hasText: nome }).click();

    const importacao = await abreNota(page, 93105);
    const cabecalho = importacao.cabecalho;
    await aba(cabecalho, 'Invoices');
    const invoices = cabecalho.locator('[data-name="cxGrid1"] tbody tr');
    await until(() => invoices.count(), 1, 'the stored commercial invoice');
    assert.match(await invoices.first().innerText(), /INV-93102[\s\S]*600,00/);
    await cabecalho.locator('[data-name="SpeedButton4"]').click();
    await until(() => invoices.count(), 2, 'a new row');
    const nova = invoices.nth(1);
    await nova.locator('td').first().click();
    await nova.locator('button.cellbutton').click();
    await escolhe(page, 'F_PesquisaGlobal5', 'INV-93103');
    await until(async () => /INV-93103[\s\S]*Exportação Hong Kong/.test(await nova.innerText()), true,
      'the chosen invoice with its sales order');
    await typeInCell(nova.locator('td').nth(4), '500');
    await confirma(page, 'A soma das despesas por Invoice não pode ultrapassar o Valor Total da Nota!');
    await until(async () => /1\.100,00/.test(await cabecalho.locator('[data-name="cxGrid1"] tfoot').innerText()), true,
      'the sum in the footer');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_invoices.png') });
    await cabecalho.locator('[data-name="B_Sair"]').click();
    await answer(page, 'A soma das despesas por Invoices deverá ser igual ao Valor total da Nota! Deseja continuar?',
      'Sim');
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
    await importacao.lista.locator('.titlebar button.close').click();
    await importacao.lista.waitFor({ state: 'detached', timeout: 20000 });

    const frete = await abreNota(page, 93110);
    await aba(frete.cabecalho, 'Rateio de Frete');
    const links = frete.cabecalho.locator('[data-name="GridFrete"] tbody tr');
    await until(() => links.count(), 1, 'the stored link');
    assert.match(await links.first().innerText(), /93122[\s\S]*Agropecuária Serra Azul[\s\S]*5\.150,00/);
    await frete.cabecalho.locator('[data-name="B_Adiciona_Nota"]').click();
    const dialogo = page.locator('.window[data-name="F_Nota_Entrada_Frete_Novo"]');
    await dialogo.waitFor({ timeout: waitMs });
    const fornecedor = dialogo.locator('[data-name="DBEdtFornecedor"]');
    await fornecedor.fill('63001');
    await fornecedor.press('Tab');
    await until(async () => /Agropecuária Serra Azul/.test(await dialogo.locator('[data-name="DBTextRazaoSocial"]').innerText()),
      true, 'the supplier\'s name');
    const numero = dialogo.locator('[data-name="DBEdtNotaEntrada"]');
    await numero.fill('93120');
    await numero.press('Tab');
    await dialogo.locator('[data-name="B_Grava"]').click();
    await confirma(page, 'mais de uma Nota de Entrada com o Número 93120');
    await escolhe(page, 'F_PesquisaGlobal2', '93121');
    await dialogo.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => links.count(), 2, 'the chosen invoice linked');
    assert.match(await links.allInnerTexts().then((t) => t.join('\n')), /93120\s+2/);
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_rateio_frete.png') });

    await aba(frete.cabecalho, 'Documentos Relacionados');
    await frete.cabecalho.locator('[data-name="tsDocumentosRelacionados"]').click({ button: 'right', position: { x: 600, y: 10 } });
    await page.locator('.menu [data-name="MenuItemNotasRelacionadas"]').click();
    const antigo = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Documentos_Novo"]');
    await antigo.waitFor({ timeout: waitMs });
    await antigo.locator('[data-name="pc_Notas"] > .tabs button', { hasText: 'Nota Saída' }).click();
    const romaneio = antigo.locator('[data-name="edt_romaneio_ns"]');
    await romaneio.fill('97682');
    await romaneio.press('Tab');
    await antigo.locator('[data-name="B_Grava"]').click();
    await antigo.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => frete.cabecalho.locator('[data-name="grdDocumentosRelacionados"] tbody tr', { hasText: '1097684' }).count(),
      1, 'the manifest\'s output invoice related');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_documentos_antigo.png') });
    await frete.cabecalho.locator('[data-name="B_Sair"]').click();
    await frete.cabecalho.waitFor({ state: 'detached', timeout: waitMs });
    await frete.lista.locator('.titlebar button.close').click();
    await frete.lista.waitFor({ state: 'detached', timeout: 20000 });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'notas_entrada_invoices_frete_failed.png') });
    console.error(talvo.output());
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('commercial invoices and freight apportionment of purchase invoices in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
