// Related documents of a purchase invoice in the browser: "Notas Entrada" lists demo freight invoice 97680 of kind
// "Nota Saída"; on "Documentos Relacionados", "Adiciona" opens "Detalhes Documentos Relacionados", manifest 97681 typed
// alone and "&Grava" relate one "Saída" row per live output invoice of its load (1097684, 1097685). Return 97690
// links occurrence report 97691 in the header's "Boletim Ocorrência" and comes to 85,00. Invoice 97702 relates a producer note
// of farmer 97700 typed by hand, who brings his property; on "Anexos" it lists its contract and its payable's slip,
// and "Adiciona Anexo" keeps a file chosen in "Detalhes Anexos".
// Usage: node notas_entrada_documentos.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, run, sqlOf, startHost, launchBrowser, until, closeEndsHost } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_documentos.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-notas-entrada-documentos-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const db = path.join(work, 'host.db');
  const demo = await run(host, ['demo', '--db', db]);
  assert.strictEqual(demo.code, 0, demo.output);
  // No window makes a transshipment: the test makes 97681 the load 97682 and 97683 are moved on to.
  await sqlOf(host)(db, 'UPDATE TALVO_VEN.ROMANEIO SET TRANSBORDO_CARGA = DECODE(SEQUENCIAL_ROMANEIO, 97681, 1, 0), ' +
    'SEQUENCIAL_ROMANEIO_MESTRE = DECODE(SEQUENCIAL_ROMANEIO, 97681, NULL, 97681) ' +
    'WHERE SEQUENCIAL_ROMANEIO IN (97681, 97682, 97683)');
  const talvo = startHost(host, ['--db', db, '--sem-console', '--company', '1']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    const { lista, cabecalho } = await abreNota(page, 97680);
    await cabecalho.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Documentos Relacionados' }).click();
    await cabecalho.locator('[data-name="b_addDocumentosRelacionados"]').click();

    const dialogo = page.locator('.window[data-name="F_Nota_entrada_Detalhe_Documento_Referenciados_Novo"]');
    await dialogo.waitFor({ timeout: waitMs });
    const romaneio = dialogo.locator('[data-name="edt_romaneio_ns"]');
    await romaneio.fill('97681');
    await romaneio.press('Tab');
    await dialogo.locator('[data-name="B_Grava"]').click();
    await dialogo.waitFor({ state: 'detached', timeout: waitMs });

    const documentos = cabecalho.locator('[data-name="grdDocumentosRelacionados"] tbody tr');
    await until(() => documentos.count(), 2, 'one row per live output invoice of the load');
    const textos = await documentos.allInnerTexts();
    ['1097684', '1097685'].forEach((nota, i) => {
      assert.match(textos[i], /Saída/);
      assert.match(textos[i], new RegExp(nota));
    });
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_documentos.png') });

    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });

    const devolucao = lista.locator('[data-name="view_NotasEntrada"] tbody tr', { hasText: '97690' });
    await until(() => devolucao.count(), 1, 'return 97690 listed');
    await devolucao.click();
    await lista.locator('[data-name="B_Altera"]').click();
    await cabecalho.waitFor({ timeout: waitMs });
    await cabecalho.locator('[data-name="SpeedButton8"]').click();
    const pesquisa = page.locator('.window[data-name="F_PesquisaGlobal"]');
    await pesquisa.waitFor({ timeout: waitMs });
    const boletim = pesquisa.locator('tbody tr', { hasText: '97691' });
    await boletim.dispatchEvent('click');
    await until(() => boletim.evaluate((tr) => tr.classList.contains('current')), true, 'report 97691 chosen');
    await boletim.dispatchEvent('dblclick');
    await pesquisa.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => cabecalho.locator('[data-name="grdBoletim"] tbody tr', { hasText: '97691' }).count(), 1,
      'report 97691 linked');
    await until(() => cabecalho.locator('[data-name="DBEdit10"]').inputValue(), '85,00', 'the invoice worth the report');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_documentos_boletim.png') });
    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });

    const produtor = lista.locator('[data-name="view_NotasEntrada"] tbody tr', { hasText: '97702' });
    await until(() => produtor.count(), 1, 'invoice 97702 listed');
    await produtor.click();
    await lista.locator('[data-name="B_Altera"]').click();
    await cabecalho.waitFor({ timeout: waitMs });
    await cabecalho.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Documentos Relacionados' }).click();
    await cabecalho.locator('[data-name="b_addDocumentosRelacionados"]').click();
    await dialogo.waitFor({ timeout: waitMs });
    for (const [campo, valor] of [['DBEdit2', '97700'], ['edtNumeroNP', '3310'], ['edtSerieNP', '1']]) {
      const edit = dialogo.locator(`[data-name="${campo}"]`);
      await edit.fill(valor);
      await edit.press('Tab');
    }
    await until(() => dialogo.locator('[data-name="txtPropriedade"]').innerText(), 'Fazenda Três Lagoas',
      'the farmer brings his property');
    await dialogo.locator('[data-name="B_Grava"]').click();
    await dialogo.waitFor({ state: 'detached', timeout: waitMs });
    const notas = cabecalho.locator('[data-name="grdDocumentosRelacionados"] tbody tr', { hasText: 'Nota Fiscal Produtor' });
    await until(() => notas.count(), 1, 'the producer note related');
    assert.match(await notas.innerText(), /3310/);
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_documentos_produtor.png') });

    await cabecalho.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Anexos' }).click();
    const anexos = cabecalho.locator('[data-name="cxGridAnexos"] tbody tr');
    await until(() => anexos.count(), 2, "the invoice's contract and its payable's slip");
    assert.match(await anexos.nth(0).innerText(), /contrato_97702\.txt/);
    assert.match(await anexos.nth(1).innerText(), /Título - 97702-1/);
    const escolhido = path.join(work, 'laudo_97702.txt');
    fs.writeFileSync(escolhido, 'Laudo de inspeção');
    await cabecalho.locator('[data-name="B_AdicionaAnexos"]').click();
    const detalhe = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Anexos_Novo"]');
    await detalhe.waitFor({ timeout: waitMs });
    await detalhe.locator('[data-name="B_Anexo"]').click();
    const escolha = page.locator('.box');
    await escolha.waitFor({ timeout: waitMs });
    await escolha.locator('input').fill(escolhido);
    await escolha.locator('button', { hasText: 'OK' }).click();
    await until(() => detalhe.locator('[data-name="edtArquivo"]').inputValue(), 'laudo_97702.txt', 'the file chosen');
    await detalhe.locator('[data-name="memoDescricao"]').fill('Laudo de inspeção');
    await detalhe.locator('[data-name="B_Grava"]').click();
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => cabecalho.locator('[data-name="cxGridAnexos"] tbody tr', { hasText: 'laudo_97702.txt' }).count(), 1,
      'the chosen file kept');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_documentos_anexos.png') });
    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: 20000 });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'notas_entrada_documentos_failed.png') });
    console.error(talvo.output());
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('related documents of a purchase invoice in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
