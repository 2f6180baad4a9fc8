// The searches of a re-invoicing return in the browser: the wizard records the return of 10 of
// order 96500's first item and 5 of its second, and the return order's header is filled
// through F3 in its code edits (region, agent of the region, customer of agent and region,
// category, price table, payment kind), each choice running the code's check; "&Adiciona Itens"
// lists both returned items, the first in edit; on the box step F3 in the item edits narrows the
// returned order's boxes to the chosen product, and ">>" moves those three boxes only.
// Usage: node devolucao_pesquisas.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, sqlOf, type, run } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function typeAndLeave(edit, text) {
  await type(edit, text);
  await edit.press('Tab');
}

// F3 in the edit opens the search; a double click on the row holding the text takes it.
async function search(page, edit, rowText, rows) {
  await edit.click();
  await edit.press('F3');
  const dialog = page.locator('.window[data-name="F_PesquisaGlobal2"]');
  await dialog.waitFor({ timeout: waitMs });
  await until(() => dialog.locator('tbody tr').count(), rows, `the rows offered for ${rowText}`);
  const row = dialog.locator('tbody tr', { hasText: rowText });
  await row.dispatchEvent('click');
  await until(() => row.evaluate((tr) => tr.classList.contains('current')), true, `${rowText} chosen`);
  await row.dispatchEvent('dblclick');
  await dialog.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node devolucao_pesquisas.test.js TALVO_HOST ARTEFACT_DIR');
  const sql = sqlOf(host);
  const prepare = async (db) => {
    const demo = await run(host, ['demo', '--db', db]);
    assert.strictEqual(demo.code, 0, demo.output);
    await sql(db, "UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_E'");
  };
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'devolucao_pesquisas', prepare,
    check: async (db) => {
      assert.strictEqual(await sql(db, "SELECT P.CODIGO_CLIENTE || '/' || P.CODIGO_REPRESENTANTE || '/' "
        + "|| P.SEQUENCIAL_REGIAO_VENDA || '/' || P.SEQUENCIAL_CATEGORIA_PEDIDO || '/' || P.SEQUENCIAL_TABELA_PRECO || '/' "
        + '|| P.ID_ESPECIE_COBRANCA FROM TALVO_VEN.PEDIDO P, TALVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO D '
        + 'WHERE D.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO'), '96500/96516/96516/96500/96516/96516');
      // The picanha boxes are on the new order, each recorded; the contrafilé box stays.
      assert.strictEqual(await sql(db, "SELECT L.NUMERO_CAIXA || ':' || DECODE(L.SEQUENCIAL_PEDIDO, 96500, 'origem', 'destino') "
        + "|| ':' || (SELECT COUNT(*) FROM TALVO_VEN.CONTROLE_ETIQUETA C WHERE C.NUMERO_CAIXA = L.NUMERO_CAIXA) "
        + "FROM TALVO_VEN.ITEM_PEDIDO_LOTE L WHERE L.NUMERO_CAIXA IN ('96520', '96521', '96522', '96523') ORDER BY 1"),
      '96520:destino:1,96521:destino:1,96522:destino:1,96523:origem:0');
    },
  }, async (page) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_DevolucaoMercadoria"]').click();
    const tela = page.locator('.window[data-name="F_DevolucaoMercadoria"]');
    await tela.waitFor({ timeout: waitMs });
    await typeAndLeave(tela.locator('[data-name="edtPedido"]'), '96500');
    const itens = tela.locator('[data-name="grdItens"] tbody tr');
    await until(() => itens.count(), 2, 'the order\'s items');
    await typeAndLeave(tela.locator('[data-name="edtQuantidade"]'), '10');
    await itens.nth(1).click();
    await until(async () => ((await itens.nth(1).getAttribute('class')) || '').includes('current'), true, 'the second item current');
    await typeAndLeave(tela.locator('[data-name="edtQuantidade"]'), '5');
    await itens.nth(0).click();
    await until(async () => /^5\b/.test(await itens.nth(1).locator('td').nth(3).innerText()), true,
      'five of the second item returned');
    await tela.locator('[data-name="rgOperacao"] label', { hasText: 'Refaturamento' }).locator('input').click();
    await tela.locator('[data-name="B_Devolver"]').click();

    const assistente = page.locator('.window[data-name="F_DevolucaoMercadoriaAssistente"]');
    await assistente.waitFor({ timeout: waitMs });
    await typeAndLeave(assistente.locator('[data-name="CurrencyEdit1"]'), '96501');
    await until(() => assistente.locator('[data-name="Lb_Motivo"]').innerText(), 'Avaria no transporte', 'the reason');
    await assistente.locator('[data-name="B_Avancar6"]').click();
    await assistente.locator('[data-name="B_GerarPedido"]').click();
    await answer(page, 'Confirma atualização do pedido?', 'Sim');
    await answer(page, 'Processamento Concluído!', 'OK');
    await assistente.locator('[data-name="B_Avancar0"]').click();
    await assistente.locator('[data-name="b_Pedido"]').click();

    const pedido = page.locator('.window[data-name="F_DevolucaoDigitacaoPedido"]');
    await pedido.waitFor({ timeout: waitMs });
    const campo = (nome) => pedido.locator(`[data-name="${nome}"]`);
    await search(page, campo('dbRegiao'), 'Mato Grosso do Sul', 3);
    await until(() => campo('dbNomeRegiao').inputValue(), 'Mato Grosso do Sul', 'the region\'s name');
    await search(page, campo('dbRepresentante'), 'Aquidauana Repr.', 1);
    await until(() => campo('dbNomeRepresentante').inputValue(), 'Aquidauana Repr.', 'the agent');
    await search(page, campo('dbCliente'), 'Pantanal Carnes', 1);
    await until(() => campo('dbNomeCliente').inputValue(), 'Pantanal Carnes', 'the customer');
    await until(() => campo('dbDescricaoCondicao').inputValue(), '28 dias', 'the customer\'s only payment condition');
    await search(page, campo('dbCategoria'), '96500', 1);
    await search(page, campo('dbTabelaPreco'), 'Tabela Centro-Oeste', 1);
    await until(() => campo('dbDescricaoTabela').inputValue(), 'Tabela Centro-Oeste', 'the price table');
    await search(page, campo('dbEspecie'), 'Boleto bancário', 1);
    await page.screenshot({ path: path.join(artefacts, 'devolucao_pesquisas_pedido.png') });
    await campo('B_AdicionaItens').click();
    const copiados = campo('DBGrid1').locator('tbody tr');
    await until(() => copiados.count(), 2, 'both returned items copied');
    assert.ok((await copiados.nth(0).innerText()).includes('PICANHA'), 'the first returned item');
    assert.ok((await copiados.nth(1).innerText()).includes('CONTRAFILE'), 'the second returned item');
    await page.screenshot({ path: path.join(artefacts, 'devolucao_pesquisas_itens.png') });
    await campo('B_Grava').click();
    await pedido.waitFor({ state: 'detached', timeout: waitMs });

    await assistente.locator('[data-name="B_Avancar4"]').click();
    await assistente.locator('[data-name="SpeedButton22"]').click();
    const caixas = page.locator('.window[data-name="F_ExportacaoProdutosExpedidos"]');
    await caixas.waitFor({ timeout: waitMs });
    await search(page, caixas.locator('[data-name="Edt_ItemOrigem"]'), 'PICANHA', 2);
    await until(() => caixas.locator('[data-name="Edt_ItemOrigem"]').inputValue(), '96501', 'the origin\'s product');
    await search(page, caixas.locator('[data-name="Edt_ItemDestino"]'), 'PICANHA', 2);
    const origem = caixas.locator('[data-name="grdOrigem"] tbody tr');
    await until(() => origem.count(), 3, 'the returned order\'s boxes of the product');
    assert.strictEqual(await caixas.locator('[data-name="lblItemDestino"]').innerText(), 'PICANHA BOVINA RESFRIADA');
    await caixas.locator('[data-name="btnOrigemDestinoTodos"]').click();
    await answer(page, 'Deseja transferir todas caixas e atualizar as quantidades dos itens de pedido origem/destino ?', 'Sim');
    await until(() => caixas.locator('[data-name="grdDestino"] tbody tr').count(), 3, 'the boxes on the new order');
    await page.screenshot({ path: path.join(artefacts, 'devolucao_pesquisas_caixas.png') });
    await caixas.locator('[data-name="B_Sair"]').click();
    await caixas.waitFor({ state: 'detached', timeout: waitMs });
    await assistente.locator('[data-name="B_Cancelar8"]').click();
  });
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
