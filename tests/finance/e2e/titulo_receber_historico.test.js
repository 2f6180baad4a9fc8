// A settled receivable's history in the browser: "Títulos a Receber" with "Liquidados" and "Vencidos"
// finds the demo's LQ-96907 (received yesterday through a bank movement); "&Altera" opens its record,
// whose "Histórico Recebimento" tab lists that receipt with its bank, document and net value; the
// promissory note NP-96914's "Conversão" tab shows the converted LQ-96913 and the note itself; RS-96950,
// received in reais, dollars and euros, has a "Liquidado" summary row for each currency and an invoice
// settlement waiting for approval.
// Usage: node titulo_receber_historico.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, until, startHost, launchBrowser, type, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node titulo_receber_historico.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-titulo-receber-historico-'));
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
    for (const caixa of ['CB_Liquidados', 'CB_Vencidos'])
      await lista.locator(`[data-name="${caixa}"] input[type="checkbox"]`).click();
    await type(lista.locator('[data-name="Word_Search"]'), 'LQ-96907');
    await lista.locator('[data-name="B_Pesquisa"]').click();
    const titulo = lista.locator('[data-name="DBGrid1"] tbody tr').filter({ hasText: 'LQ-96907' });
    await until(() => titulo.count(), 1, 'the settled title listed');
    await titulo.locator('td').nth(3).click();
    await lista.locator('[data-name="B_Altera"]').click();

    const detalhe = page.locator('.window[data-name="F_Titulo_Receber_Novo_Detalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await detalhe.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Histórico Recebimento' }).click();
    const linhas = detalhe.locator('[data-name="DBGrid_Baixa"] tbody tr');
    await until(() => linhas.count(), 1, 'the title\'s receipt');
    const linha = await linhas.first().innerText();
    for (const esperado of ['DIVERSOS', '237', '1234', 'Banco', '300,00', 'Aprovação', 'Receber'])
      assert.ok(linha.includes(esperado), `${esperado} in ${linha}`);
    await page.screenshot({ path: path.join(artefacts, 'titulo_receber_historico.png') });
    await detalhe.locator('[data-name="B_Sair"]').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });

    // The promissory note NP-96914 is the destination of LQ-96913's conversion.
    await type(lista.locator('[data-name="Word_Search"]'), 'NP-96914');
    await lista.locator('[data-name="B_Pesquisa"]').click();
    const nota = lista.locator('[data-name="DBGrid1"] tbody tr').filter({ hasText: 'NP-96914' });
    await until(() => nota.count(), 1, 'the promissory note listed');
    await nota.locator('td').nth(3).click();
    await lista.locator('[data-name="B_Altera"]').click();
    await detalhe.waitFor({ timeout: waitMs });
    await detalhe.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Conversão' }).click();
    const origem = detalhe.locator('[data-name="DBGrid_Origem"] tbody tr');
    await until(() => origem.count(), 1, 'the conversion\'s origin');
    assert.ok((await origem.first().innerText()).includes('LQ-96913'));
    const destino = detalhe.locator('[data-name="DBGrid_Destino"] tbody tr');
    await until(() => destino.count(), 1, 'the conversion\'s destination');
    assert.ok((await destino.first().innerText()).includes('1.234,56'));
    await page.screenshot({ path: path.join(artefacts, 'titulo_receber_conversao.png') });
    await detalhe.locator('[data-name="B_Sair"]').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });

    // RS-96950's receipts in two foreign currencies give the summary both foreign rows.
    await type(lista.locator('[data-name="Word_Search"]'), 'RS-96950');
    await lista.locator('[data-name="B_Pesquisa"]').click();
    const resumo = lista.locator('[data-name="DBGrid1"] tbody tr').filter({ hasText: 'RS-96950' });
    await until(() => resumo.count(), 1, 'the title received in three currencies listed');
    await resumo.locator('td').nth(3).click();
    await lista.locator('[data-name="B_Altera"]').click();
    await detalhe.waitFor({ timeout: waitMs });
    await detalhe.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Histórico Recebimento' }).click();
    await until(() => linhas.count(), 4, 'the three receipts and the settlement waiting for approval');
    assert.ok((await linhas.last().innerText()).includes('Aguardando Aprovação'));
    const texto = async (nome) => (await detalhe.locator(`[data-name="${nome}"]`).innerText()).trim();
    const esperados = [['LbNacional', 'Liquidado'], ['LbEstrangeira1', 'Liquidado (US$)'],
      ['LbEstrangeira2', 'Liquidado (EUR)'], ['dbtLiquidadoN', '150,00'], ['dbtLiquidadoE1', '40,00'],
      ['dbtLiquidadoE2', '25,00'], ['lblMoedaNacional', 'Moeda Nacional (R$)']];
    for (const [nome, esperado] of esperados)
      assert.strictEqual(await texto(nome), esperado, nome);
    for (const nome of ['LbEstrangeira1', 'LbEstrangeira2', 'LbEmAberto'])
      assert.ok(await detalhe.locator(`[data-name="${nome}"]`).isVisible(), `${nome} shown`);
    assert.ok(!(await detalhe.locator('[data-name="pCotacao"]').isVisible()), 'a national title has no quotation column');
    await page.screenshot({ path: path.join(artefacts, 'titulo_receber_resumo.png') });
    await detalhe.locator('[data-name="B_Sair"]').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'titulo_receber_historico_failed.png') });
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('a settled receivable\'s history shown in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
