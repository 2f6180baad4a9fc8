// The order list's operations in the browser, on yesterday's demo orders: 96304 cancelled with a
// reason, 96342 refused for its occurrence report; 96306 moved to company 2 and 96344 moved back
// to company 2, where it came from; today's stock for sale of region 9501; the card order 96310's
// transaction history from its record, then its cancellation voiding the payment at the demo
// checkout and withdrawing its link.
// Usage: node operacoes_pedido.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, type, inHostSession, sqlOf, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node operacoes_pedido.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'operacoes_pedido',
    check: async (db) => {
      assert.strictEqual(
        await sql(db, 'SELECT SITUACAO || \':\' || SEQUENCIAL_MOTIVO_CANCELAMENTO FROM TALVO_VEN.PEDIDO ' +
                      'WHERE SEQUENCIAL_PEDIDO = 96304'),
        'C:96301');
      assert.strictEqual(
        await sql(db, 'SELECT CODIGO_EMPRESA || \':\' || SITUACAO || \':\' || NVL(TO_CHAR(CODIGO_EMPRESA_MOVIDO), \'-\') ' +
                      'FROM TALVO_VEN.PEDIDO WHERE NUMERO_PEDIDO = 96306 ORDER BY CODIGO_EMPRESA'),
        '1:C:-,2:A:1');
      assert.strictEqual(
        await sql(db, 'SELECT CODIGO_EMPRESA || \':\' || SITUACAO FROM TALVO_VEN.PEDIDO WHERE NUMERO_PEDIDO = 96344'),
        '2:A');
      assert.strictEqual(
        await sql(db, 'SELECT SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 96342'), 'A');
      assert.strictEqual(
        await sql(db, 'SELECT SITUACAO || \':\' || CARTAO_SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 96310'),
        'C:C');
      assert.strictEqual(
        await sql(db, 'SELECT OPERACAO || \':\' || STATUS FROM TALVO_VEN.HISTORICO_TRANSACAO_CARTAO ' +
                      'WHERE SEQUENCIAL_PEDIDO = 96310 ORDER BY DATA, ID_HISTORICO_TRANSACAO_CARTAO'),
        'A:1,P:7,C:5,C:5');
    },
  }, async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_DigitacaoPedido"]').click();
    const lista = page.locator('.window[data-name="F_DigitacaoPedido"]');
    await lista.waitFor({ timeout: waitMs });
    const linhas = lista.locator('[data-name="grd_Pedido"] tbody tr');
    const linha = (pedido) => linhas.filter({ has: page.locator('td', { hasText: new RegExp(`^${pedido}$`) }) });
    await lista.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Ontem' });
    await lista.locator('select[data-name="ComboCampo"]').selectOption({ label: 'Região de Venda' });
    await type(lista.locator('[data-name="Word_Search"]'), '9501');
    await lista.locator('[data-name="B_Localiza"]').click();
    await until(() => linha(96304).count(), 1, 'yesterday\'s orders of region 9501');

    // Cancelled with a reason.
    await linha(96304).locator('td').nth(1).click();
    await lista.locator('[data-name="B_Cancela"]').click();
    await answer(page, 'Deseja cancelar o pedido selecionado ?', 'Sim');
    const cancelamento = page.locator('.window[data-name="F_DigitacaoPedidoCancelamento"]');
    await cancelamento.waitFor({ timeout: waitMs });
    await cancelamento.locator('[data-name="btnConfirmar"]').click();
    await answer(page, 'É Necessário Informar o Motivo de Cancelamento!', 'OK');
    await cancelamento.locator('select[data-name="cmbMotivo"]').selectOption({ label: 'Cliente desistiu da compra' });
    await cancelamento.locator('[data-name="btnConfirmar"]').click();
    await cancelamento.waitFor({ state: 'detached', timeout: waitMs });
    await until(async () => (await linha(96304).innerText()).includes('Cancelado'), true, '96304 cancelled');

    // An order refilled by an occurrence report is not cancelled.
    await linha(96342).locator('td').nth(1).click();
    await lista.locator('[data-name="B_Cancela"]').click();
    await answer(page, 'Deseja cancelar o pedido selecionado ?', 'Sim');
    await answer(page, 'Não é possivel Cancelar o Pedido 96342, ele esta vinculado ao Boletim de Ocorrencia 96342', 'OK');

    // Moved to company 2.
    await linha(96306).locator('td').nth(1).click();
    await lista.locator('[data-name="B_MoverPedido"]').click();
    const mover = page.locator('.window[data-name="F_DigitacaoPedidoMover"]');
    await mover.waitFor({ timeout: waitMs });
    await until(() => mover.locator('[data-name="txtPedido"]').innerText(), '96306', 'the order to move');
    await mover.locator('select[data-name="ComboEmpresa"]').selectOption({ label: '(02) Distribuidora Demonstração Ltda' });
    await page.screenshot({ path: path.join(artefacts, 'operacoes_pedido_mover.png') });
    await mover.locator('[data-name="B_Confirmar"]').click();
    await answer(page, 'será movido para a Empresa 2. Confirma a operação?', 'Sim');
    await mover.waitFor({ state: 'detached', timeout: waitMs });
    await until(async () => (await linha(96306).innerText()).includes('Cancelado'), true, '96306 left company 1');

    // The order moved here from company 2 goes back: its copy here is removed.
    await linha(96344).locator('td').nth(1).click();
    await until(() => lista.locator('[data-name="B_MoverPedido"]').innerText(), 'Desfazer Mover', 'the undo of the move');
    await lista.locator('[data-name="B_MoverPedido"]').click();
    await mover.waitFor({ timeout: waitMs });
    await mover.locator('[data-name="B_Confirmar"]').click();
    await answer(page, 'será reativado para a Empresa 2. Confirma a operação?', 'Sim');
    await mover.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => linha(96344).count(), 0, '96344 gone from company 1');

    // Today's stock for sale of the region searched (the list's date).
    await lista.locator('[data-name="B_Pesquisa_Principal"]').click();
    const saldo = page.locator('.window[data-name="F_DigitacaoPedidoConsultaSaldo"]');
    await saldo.waitFor({ timeout: waitMs });
    const produtos = saldo.locator('[data-name="DBGrid1"] tbody tr');
    await until(() => produtos.count(), 2, 'the two products with stock');
    await until(async () => (await produtos.filter({ hasText: 'Picanha' }).innerText()).includes('1020'), true,
      'the picanha still for sale');
    await page.screenshot({ path: path.join(artefacts, 'operacoes_pedido_saldo.png') });
    await saldo.locator('[data-name="B_Sair"]').click();
    await saldo.waitFor({ state: 'detached', timeout: waitMs });

    // The card order's history from its record.
    await linha(96310).locator('td').nth(1).click();
    await lista.locator('[data-name="B_Altera"]').click();
    const detalhe = page.locator('.window[data-name="F_DigitacaoPedidoDetalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await until(() => detalhe.locator('[data-name="DBEditPedido"]').inputValue(), '96310', 'the card order');
    await detalhe.locator('[data-name="btnSituacaoPagamento"]').click();
    const historico = page.locator('.window[data-name="F_HistoricoTransacaoPagamento"]');
    await historico.waitFor({ timeout: waitMs });
    const eventos = historico.locator('[data-name="cxGridTransacao"] tbody tr');
    await until(() => eventos.count(), 2, 'the link and its authorisation');
    await until(async () => (await eventos.nth(1).innerText()).includes('Autorizado'), true, 'the authorisation');
    await page.screenshot({ path: path.join(artefacts, 'operacoes_pedido_historico.png') });
    await historico.locator('[data-name="B_Sair"]').click();
    await historico.waitFor({ state: 'detached', timeout: waitMs });
    await detalhe.locator('[data-name="B_Sair"]').click();
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });

    // Its cancellation voids the payment at the checkout.
    await linha(96310).locator('td').nth(1).click();
    await lista.locator('[data-name="B_Cancela"]').click();
    await answer(page, 'Deseja cancelar o pedido selecionado ?', 'Sim');
    await cancelamento.waitFor({ timeout: waitMs });
    await cancelamento.locator('select[data-name="cmbMotivo"]').selectOption({ label: 'Preço não aprovado' });
    await cancelamento.locator('[data-name="btnConfirmar"]').click();
    await cancelamento.waitFor({ state: 'detached', timeout: waitMs });
    await until(async () => (await linha(96310).innerText()).includes('Cancelado'), true, '96310 cancelled');

    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('operacoes_pedido: ok'), (e) => { console.error(e); process.exit(1); });
