// The details of a return in the browser: the return screen loads order 96530, its title's
// details show the instructions with their remittance, the returned items once per debit row of
// the agent's account and the account's totals; the title opens read-only in the receivable
// forms and the order, with its customer's credit, in the return order form; the screen's
// history opens the order read-only, whose "&Devolução" shows the same details with "&Pedido"
// disabled. Nothing is written.
// Usage: node devolucao_detalhes.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, type } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function tab(window, caption) {
  await window.locator('[data-name="PageControl1"] > .tabs button', { hasText: caption }).click();
}

async function leave(window) {
  await window.locator('[data-name="B_Sair"]').click();
  await window.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node devolucao_detalhes.test.js TALVO_HOST ARTEFACT_DIR');
  const sql = sqlOf(host);
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'devolucao_detalhes',
    check: async (db) => {
      assert.strictEqual(await sql(db, "SELECT COUNT(*) || '/' || (SUM(DESCONTO) * 10) FROM TALVO_VEN.ITEM_PEDIDO "
        + 'WHERE SEQUENCIAL_PEDIDO = 96530'), '3/165');
      assert.strictEqual(await sql(db, 'SELECT COUNT(*) FROM TALVO_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = 96530'),
        '2');
    },
  }, async (page) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_DevolucaoMercadoria"]').click();
    const tela = page.locator('.window[data-name="F_DevolucaoMercadoria"]');
    await tela.waitFor({ timeout: waitMs });
    await type(tela.locator('[data-name="edtPedido"]'), '96530');
    await tela.locator('[data-name="edtPedido"]').press('Tab');
    await until(() => tela.locator('[data-name="grdTitulos"] tbody tr').count(), 1, 'the order\'s title');
    await tela.locator('[data-name="B_Detalhes"]').click();

    const detalhes = page.locator('.window[data-name="F_AprovacaoTituloPagarDetalhe"]');
    await detalhes.waitFor({ timeout: waitMs });
    await until(() => detalhes.locator('[data-name="dbNotaFiscal"]').inputValue(), '96530, 96531', 'the order\'s invoices');
    assert.strictEqual(await detalhes.locator('[data-name="dbAgente"]').inputValue(),
      ' 00096530 - Serra da Bodoquena Representações Ltda');
    const instrucoes = detalhes.locator('[data-name="DBGrid_Instrucao"] tbody tr');
    await until(() => instrucoes.count(), 2, 'the title\'s instructions');
    // The lists carry no order of their own: a row is looked for among them all.
    const textos = async (linhas) => (await linhas.allInnerTexts()).join('\n');
    assert.ok((await textos(instrucoes)).includes('Abatimento por devolução'), 'the instruction\'s description');
    await page.screenshot({ path: path.join(artefacts, 'devolucao_detalhes_instrucoes.png') });
    await tab(detalhes, 'Itens Devolvidos');
    const itens = detalhes.locator('[data-name="DBGrid_Comissao"] tbody tr');
    await until(() => itens.count(), 4, 'each discounted item once per debit row');
    assert.ok((await textos(itens)).includes('Avaria no transporte'), 'the reason');
    assert.ok((await textos(itens)).includes('Quebra de Peso'), 'the return kind');
    await tab(detalhes, 'Conta Corrente');
    await until(() => detalhes.locator('[data-name="DBGrid_ContaCorrente"] tbody tr').count(), 3, 'the agent\'s account');
    await until(() => detalhes.locator('[data-name="DBText_ValorPedido"]').innerText(), '2.715,45', 'the base total');
    assert.strictEqual(await detalhes.locator('[data-name="DBText_ValorComissao"]').innerText(), '81,46');
    assert.strictEqual(await detalhes.locator('[data-name="DBText_ExtornoComissao"]').innerText(), '14,35');
    await page.screenshot({ path: path.join(artefacts, 'devolucao_detalhes_conta.png') });

    await detalhes.locator('[data-name="b_detalhe"]').click();
    const titulo = page.locator('.window[data-name="F_Titulo_Receber_Novo_Detalhe"]');
    await titulo.waitFor({ timeout: waitMs });
    assert.ok(await titulo.locator('[data-name="B_Grava"]').isDisabled(), 'the title cannot be saved');
    await leave(titulo);
    await detalhes.locator('[data-name="b_imprime"]').click();
    const pedido = page.locator('.window[data-name="F_DevolucaoDigitacaoPedido"]');
    await pedido.waitFor({ timeout: waitMs });
    await until(() => pedido.locator('[data-name="DBGrid1"] tbody tr').count(), 3, 'the order\'s items');
    assert.strictEqual(await pedido.locator('[data-name="B_Devolucao"]').count(), 0, 'no history button in approval mode');
    await until(() => pedido.locator('[data-name="DBText_LIMITE_DEBITO"]').innerText(), '2.715,45', 'the customer\'s open title');
    await leave(pedido);
    await leave(detalhes);

    await tela.locator('[data-name="B_Historico"]').click();
    await pedido.waitFor({ timeout: waitMs });
    await pedido.locator('[data-name="B_Devolucao"]').click();
    await detalhes.waitFor({ timeout: waitMs });
    await until(() => detalhes.locator('[data-name="dbTitulo"]').inputValue(), '96530-1', 'the history screen\'s title');
    assert.ok(await detalhes.locator('[data-name="b_imprime"]').isDisabled(), '"&Pedido" disabled in history mode');
    await page.screenshot({ path: path.join(artefacts, 'devolucao_detalhes_historico.png') });
    await leave(detalhes);
    await leave(pedido);
    await leave(tela);
  });
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
