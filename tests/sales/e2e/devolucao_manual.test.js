// A re-invoicing return in the browser under the "METODO_E" billing calculation: the return screen
// loads order 96500, returns 10 of its first item and none of its second, the wizard takes reason
// 96501 and records the return, the return order step enters the new order for the returned
// item and saves it onto a released manifest, and on the box step one box moves to the new order
// and the manual export sets the returned order's shipped quantity and weight of its first item.
// Usage: node devolucao_manual.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, sqlOf, type, typeInCell, run } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function typeAndLeave(edit, text) {
  await type(edit, text);
  await edit.press('Tab');
}

async function main() {
  assert.ok(host && artefacts, 'usage: node devolucao_manual.test.js TALVO_HOST ARTEFACT_DIR');
  const sql = sqlOf(host);
  const prepare = async (db) => {
    const demo = await run(host, ['demo', '--db', db]);
    assert.strictEqual(demo.code, 0, demo.output);
    await sql(db, "UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_E'");
  };
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'devolucao_manual', prepare,
    check: async (db) => {
      assert.strictEqual(await sql(db, "SELECT SEQUENCIAL_PEDIDO || '/' || TIPO_DEVOLUCAO FROM TALVO_VEN.DEVOLUCAO_PEDIDO"),
        '96500/R');
      assert.strictEqual(await sql(db, "SELECT SEQUENCIAL_ITEM_PEDIDO || '/' || NVL(QUANTIDADE_DEVOLVIDA, 0) || '/' "
        + "|| QUANTIDADE_EXPEDIDO || '/' || (QUANTIDADE_PESO * 10) FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 96500 "
        + 'ORDER BY 1'), '96500/10/30/315,96501/0//');
      // The return order: linked to the return, its item copied by the kilo, on a released manifest.
      assert.strictEqual(await sql(db, "SELECT P.CODIGO_CLIENTE || '/' || P.CODIGO_REPRESENTANTE || '/' || P.SITUACAO || '/' "
        + "|| P.ORDEM_CARREGAMENTO || '/' || R.LIBERADO FROM TALVO_VEN.PEDIDO P, TALVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO D, "
        + 'TALVO_VEN.ROMANEIO R WHERE D.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO'),
      '96500/96516/A/0/1');
      assert.strictEqual(await sql(db, "SELECT I.SEQUENCIAL_PRODUTO || '/' || I.QUANTIDADE || '/' || I.TIPO_UNIDADE_MEDIDA || '/' "
        + "|| I.MODO_EMBARQUE || '/' || I.EXPEDIDO FROM TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO D "
        + 'WHERE I.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO'), '96501/10/P/B/1');
      assert.strictEqual(await sql(db, 'SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO WHERE LIBERADO = 1'), '1');
      // The first box moved to the new order's item of its product, recorded once.
      assert.strictEqual(await sql(db, "SELECT C.NUMERO_CAIXA || '/' || C.SEQUENCIAL_PEDIDO_ORIGEM || '/' "
        + "FROM TALVO_VEN.CONTROLE_ETIQUETA C, TALVO_VEN.ITEM_PEDIDO_LOTE L "
        + 'WHERE L.NUMERO_CAIXA = C.NUMERO_CAIXA AND C.SEQUENCIAL_PEDIDO_DESTINO = L.SEQUENCIAL_PEDIDO '
        + 'AND L.SEQUENCIAL_PEDIDO IN (SELECT SEQUENCIAL_PEDIDO FROM TALVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO)'), '96520/96500/');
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
    await typeAndLeave(tela.locator('[data-name="edtQuantidade"]'), '0');
    await itens.nth(0).click();
    await until(async () => /^0\b/.test(await itens.nth(1).locator('td').nth(3).innerText()), true,
      'no return of the second item');
    await tela.locator('[data-name="rgOperacao"] label', { hasText: 'Refaturamento' }).locator('input').click();
    await page.screenshot({ path: path.join(artefacts, 'devolucao_manual_tela.png') });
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
    await typeAndLeave(pedido.locator('[data-name="dbRepresentante"]'), '96517');
    await until(() => pedido.locator('[data-name="dbNomeRepresentante"]').inputValue(), 'Aquidauana Repr.', 'the agent');
    await typeAndLeave(pedido.locator('[data-name="dbCliente"]'), '96516');
    await until(() => pedido.locator('[data-name="dbNomeCliente"]').inputValue(), 'Pantanal Carnes', 'the customer');
    await until(() => pedido.locator('[data-name="dbDescricaoCondicao"]').inputValue(), '28 dias',
      'the customer\'s only payment condition');
    await typeAndLeave(pedido.locator('[data-name="dbCategoria"]'), '96500');
    await typeAndLeave(pedido.locator('[data-name="dbTabelaPreco"]'), '96516');
    await until(() => pedido.locator('[data-name="dbDescricaoTabela"]').inputValue(), 'Tabela Centro-Oeste', 'the price table');
    await typeAndLeave(pedido.locator('[data-name="dbEspecie"]'), '96516');
    await pedido.locator('[data-name="B_AdicionaItens"]').click();
    const itensPedido = pedido.locator('[data-name="DBGrid1"] tbody tr');
    await until(() => itensPedido.count(), 1, 'the returned item copied');
    await until(() => pedido.locator('[data-name="Lb_ValorTotal"]').innerText(), '589,00', 'the order\'s total');
    await page.screenshot({ path: path.join(artefacts, 'devolucao_pedido.png') });
    await pedido.locator('[data-name="B_Grava"]').click();
    await pedido.waitFor({ state: 'detached', timeout: waitMs });
    await assistente.locator('[data-name="B_Avancar4"]').click();
    await assistente.locator('[data-name="SpeedButton22"]').click();
    const caixas = page.locator('.window[data-name="F_ExportacaoProdutosExpedidos"]');
    await caixas.waitFor({ timeout: waitMs });
    await caixas.locator('[data-name="Edt_ItemOrigem"]').focus();
    await caixas.locator('[data-name="Edt_ItemOrigem"]').press('Tab');
    await caixas.locator('[data-name="Edt_ItemDestino"]').focus();
    await caixas.locator('[data-name="Edt_ItemDestino"]').press('Tab');
    const origem = caixas.locator('[data-name="grdOrigem"] tbody tr');
    await until(() => origem.count(), 4, 'the returned order\'s boxes');
    await origem.nth(0).click();
    await caixas.locator('[data-name="btnOrigemDestino"]').click();
    await answer(page, 'Deseja transferir as caixas selecionadas e atualizar as quantidades dos itens de pedido origem/destino ?', 'Sim');
    await until(() => caixas.locator('[data-name="grdDestino"] tbody tr').count(), 1, 'the box on the new order');
    await until(() => origem.count(), 3, 'the boxes left on the returned order');
    await page.screenshot({ path: path.join(artefacts, 'devolucao_caixas.png') });
    await caixas.locator('[data-name="B_Sair"]').click();
    await caixas.waitFor({ state: 'detached', timeout: waitMs });
    await assistente.locator('[data-name="b_ExpManual"]').click();

    const manual = page.locator('.window[data-name="F_DevolucaoExportacaoProdutosManual"]');
    await manual.waitFor({ timeout: waitMs });
    await typeAndLeave(manual.locator('[data-name="EditPedido"]'), '96500');
    await until(() => manual.locator('[data-name="DBGrid1"] tbody tr').count(), 2, 'the order\'s items to export');
    // The shipped quantity and weight are typed in the first item's "Quantidade" and "Peso" cells.
    const primeiro = manual.locator('[data-name="DBGrid1"] tbody tr').first().locator('td');
    await typeInCell(primeiro.nth(2), '30');
    await typeInCell(primeiro.nth(3), '31,5');
    await page.screenshot({ path: path.join(artefacts, 'devolucao_manual.png') });
    await manual.locator('[data-name="B_Sair"]').click();
    await manual.waitFor({ state: 'detached', timeout: waitMs });
    await assistente.locator('[data-name="B_Cancelar8"]').click();
  });
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
