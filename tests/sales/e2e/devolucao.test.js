// A customer's return in the browser: from the host's window the return screen loads order 96501
// (a bonus category) with its item, the operation "Retorno de Bonificação" is chosen, the wizard
// shows the reasons list and records a new reason there, takes reason 96501, records the return
// and, the category being a bonus one, concludes from the update; the screen then lists the
// recorded return.
// Usage: node devolucao.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, sqlOf, type } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node devolucao.test.js TALVO_HOST ARTEFACT_DIR');
  const sql = sqlOf(host);
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'devolucao',
    check: async (db) => {
      assert.strictEqual(await sql(db, "SELECT SEQUENCIAL_PEDIDO || '/' || CODIGO_MOTIVO_DEVOLUCAO || '/' || TIPO_DEVOLUCAO "
        + 'FROM TALVO_VEN.DEVOLUCAO_PEDIDO'), '96501/96501/B');
      assert.strictEqual(await sql(db, 'SELECT QUANTIDADE_DEVOLVIDA FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 96501'), '5');
      assert.strictEqual(await sql(db, "SELECT ATIVO || CONFIRMAR_MOTIVO || QUEBRA_PESO FROM TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA "
        + "WHERE DESCRICAO = 'Produto vencido'"), '110');
    },
  }, async (page) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_DevolucaoMercadoria"]').click();
    const tela = page.locator('.window[data-name="F_DevolucaoMercadoria"]');
    await tela.waitFor({ timeout: waitMs });
    await type(tela.locator('[data-name="edtPedido"]'), '96501');
    await tela.locator('[data-name="edtPedido"]').press('Tab');
    const itens = tela.locator('[data-name="grdItens"] tbody tr');
    await until(() => itens.count(), 1, 'the order\'s item');
    await until(async () => (await tela.locator('[data-name="lblCliente"]').innerText()).includes('Casa de Carnes Pantanal'),
      true, 'the order\'s customer');
    await tela.locator('[data-name="rgOperacao"] label', { hasText: 'Retorno de Bonificação' }).locator('input').click();
    await until(() => tela.locator('[data-name="rgOperacao"] label', { hasText: 'Retorno de Bonificação' })
      .locator('input').isChecked(), true, 'the operation chosen');
    await page.screenshot({ path: path.join(artefacts, 'devolucao_tela.png') });
    await tela.locator('[data-name="B_Devolver"]').click();

    const assistente = page.locator('.window[data-name="F_DevolucaoMercadoriaAssistente"]');
    await assistente.waitFor({ timeout: waitMs });
    await assistente.locator('[data-name="SpeedButton_Motivos"]').click();
    const motivos = page.locator('.window[data-name="F_MotivoDevolucao"]');
    await motivos.waitFor({ timeout: waitMs });
    await until(() => motivos.locator('[data-name="DBGrid1"] tbody tr').count(), 2, 'the active reasons');
    await motivos.locator('[data-name="B_Novo"]').click();
    const detalhe = page.locator('.window[data-name="F_MotivoDevolucaoDetalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await type(detalhe.locator('[data-name="DBEdit2"]'), 'Produto vencido');
    await detalhe.locator('[data-name="B_Grava"]').click();
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => motivos.locator('[data-name="DBGrid1"] tbody tr').count(), 3, 'the new reason listed');
    await motivos.locator('[data-name="B_Sair"]').click();
    await motivos.waitFor({ state: 'detached', timeout: waitMs });

    await type(assistente.locator('[data-name="CurrencyEdit1"]'), '96501');
    await assistente.locator('[data-name="CurrencyEdit1"]').press('Tab');
    await until(() => assistente.locator('[data-name="Lb_Motivo"]').innerText(), 'Avaria no transporte', 'the reason');
    await assistente.locator('[data-name="B_Avancar6"]').click();
    await assistente.locator('[data-name="B_GerarPedido"]').click();
    await answer(page, 'Confirma atualização do pedido?', 'Sim');
    await answer(page, 'Processamento Concluído!', 'OK');
    await page.screenshot({ path: path.join(artefacts, 'devolucao_assistente.png') });
    await assistente.locator('[data-name="B_Avancar0"]').click();
    await assistente.waitFor({ state: 'detached', timeout: waitMs });
    await answer(page, 'Devolução registrada: 1', 'OK');
    await until(() => tela.locator('[data-name="grdDevolucoes"] tbody tr').count(), 1, 'the recorded return listed');
    await tela.locator('[data-name="B_Sair"]').click();
    await tela.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
