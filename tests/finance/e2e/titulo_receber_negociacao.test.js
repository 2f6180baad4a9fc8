// A receivable's negotiation, commission and cancelled-settlement tabs in the browser: "Títulos a Receber"
// with "Liquidados" finds the demo's NG-91600 (settled by its conversion); its record shows, under "Negociação", borderô 91600 with its current
// portfolio, Bradesco account and amounts, the "Banco" button set and the returned-to-portfolio box
// ticked; "Histórico Recebimento" lists its cheque receipt; "Comissão" its two agent entries and the
// two titles its commission went to; "Hist. Cancelamento Baixa" the cancelled settlement.
// Usage: node titulo_receber_negociacao.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, until, startHost, launchBrowser, type, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node titulo_receber_negociacao.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-titulo-receber-negociacao-'));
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
    await lista.locator('[data-name="CB_Liquidados"] input[type="checkbox"]').click();
    await type(lista.locator('[data-name="Word_Search"]'), 'NG-91600');
    await lista.locator('[data-name="B_Pesquisa"]').click();
    const titulo = lista.locator('[data-name="DBGrid1"] tbody tr').filter({ hasText: 'NG-91600' });
    await until(() => titulo.count(), 1, 'the title in the borderô listed');
    await titulo.locator('td').nth(3).click();
    await lista.locator('[data-name="B_Altera"]').click();

    const detalhe = page.locator('.window[data-name="F_Titulo_Receber_Novo_Detalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    const aba = (legenda) => detalhe.locator('[data-name="PageControl1"] > .tabs button', { hasText: legenda }).click();
    await aba('Negociação');
    const campo = (coluna) => detalhe.locator(`[data-name="DBE_Bordero_${coluna}"]`).inputValue();
    const esperados = [['SEQUENCIAL_BORDERO', '91600'], ['CARTEIRA', '91601 Cobrança descontada'],
      ['QTD_TITULOS', '3'], ['NOME_BANCO', '237 Bradesco'],
      ['CONTA_CORRENTE', 'Agência: 1234 Conta movimento recebimentos'],
      ['PRODUTO_FINANCEIRO', '91600 - Desconto de duplicatas'], ['FACTORING', '91600 Fomento Mercantil Centro-Oeste'],
      ['VALOR_BRUTO', '3.000,00'], ['VALOR_JUROS', '55,50'], ['VALOR_LIQUIDO', '2.930,00'], ['TAXA', '1,85']];
    for (const [coluna, esperado] of esperados)
      await until(() => campo(coluna), esperado, coluna);
    assert.ok(await detalhe.locator('[data-name="rb_Banco"] input').isChecked(), 'the bank button set');
    assert.ok(!(await detalhe.locator('[data-name="rb_Factoring"] input').isChecked()), 'the factoring button clear');
    assert.ok(await detalhe.locator('[data-name="cb_RetornadoCarteira"] input').isChecked(), 'returned to the portfolio');
    await page.screenshot({ path: path.join(artefacts, 'titulo_receber_negociacao.png') });

    await aba('Histórico Recebimento');
    const baixas = detalhe.locator('[data-name="DBGrid_Baixa"] tbody tr').filter({ hasText: 'CH-91600' });
    await until(() => baixas.count(), 1, 'the cheque receipt');
    const cheque = await baixas.first().innerText();
    for (const esperado of ['PRE', '341', '0777', '45120', '91600', '300,00'])
      assert.ok(cheque.includes(esperado), `${esperado} in ${cheque}`);

    await aba('Comissão');
    const comissoes = detalhe.locator('[data-name="DBGrid_Comissao"] tbody tr');
    await until(() => comissoes.count(), 2, 'the two commission entries');
    const primeira = await comissoes.first().innerText();
    for (const esperado of ['Representações Pantanal Ltda', 'Comissão sobre título', 'Sobre recebimento', '30,00'])
      assert.ok(primeira.includes(esperado), `${esperado} in ${primeira}`);
    const transferida = detalhe.locator('[data-name="Memo_ComissaoTransferida"]');
    await until(async () => (await transferida.inputValue()).replace(/\r/g, '').trim(),
      'NG-91601, chave 91601\nNG-91602, chave 91602', 'the titles the commission went to');
    assert.ok(await detalhe.locator('[data-name="GB_ComissaoTransferida"]').isVisible(), 'the transfer panel shown');
    await page.screenshot({ path: path.join(artefacts, 'titulo_receber_comissao.png') });

    await aba('Hist. Cancelamento Baixa');
    const cancelamentos = detalhe.locator('[data-name="DBGrid_HistCancelamentoBaixa"] tbody tr');
    await until(() => cancelamentos.count(), 1, 'the cancelled settlement');
    const cancelamento = await cancelamentos.first().innerText();
    assert.ok(cancelamento.includes('OPERADOR') && cancelamento.includes('1.000,00'), cancelamento);
    assert.ok(!cancelamento.includes('NG-91600'), 'the title column is hidden');
    await page.screenshot({ path: path.join(artefacts, 'titulo_receber_cancelamento.png') });

    await detalhe.locator('[data-name="B_Sair"]').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'titulo_receber_negociacao_failed.png') });
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('a receivable\'s negotiation, commission and cancelled settlements shown in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
