// Re-billing an occurrence report in the browser: from "Boletins de Ocorrência" report 91210 of
// Empório Aurora is billed again into yesterday's open order 91220 with plate ABC1234. The report's
// picanha and kit come in on a new re-delivery manifest, the kit is replaced by its three parts at
// price 0, and leaving with prices at 0 removes the order. Billed order 91200 shows its re-delivery
// history. A second session, as SUPERVISOR, gets no "Critério Expedição" tab on an item.
// Usage: node pedido_refaturamento.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, sqlOf, closeEndsHost, type } = require('../../platform/web/e2e/host.js');
const { abrePedidoDeOntem } = require('./pedido_ontem.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

// The row of the grid whose cells hold the number.
function linhaDe(page, grade, numero) {
  return grade.locator('tbody tr').filter({ has: page.locator('td', { hasText: new RegExp(`^${numero}$`) }) });
}

async function abreDaLista(page, lista, numero) {
  const linha = linhaDe(page, lista.locator('[data-name="grd_Pedido"]'), numero);
  await until(() => linha.count(), 1, `order ${numero} among yesterday's`);
  await linha.locator('td').nth(1).click();
  await lista.locator('[data-name="B_Altera"]').click();
  const detalhe = page.locator('.window[data-name="F_DigitacaoPedidoDetalhe"]');
  await detalhe.waitFor({ timeout: waitMs });
  await until(() => detalhe.locator('[data-name="DBEditPedido"]').inputValue(), String(numero), 'the order record');
  return detalhe;
}

async function refatura() {
  let banco;
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'pedido_refaturamento',
    prepare: async (db) => { banco = db; },
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 91220'), '0');
      assert.strictEqual(await sql(db, 'SELECT COUNT(*) FROM TALVO_VEN.BOLETIM_PEDIDO_REFATURADO WHERE SEQUENCIAL_PEDIDO = 91220'), '0');
    },
  }, async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_BoletinsOcorrencia"]').click();
    const tela = page.locator('.window[data-name="F_BoletimOcorrenciaRefaturamento"]');
    await tela.waitFor({ timeout: waitMs });
    await until(() => linhaDe(page, tela.locator('[data-name="grdBoletins"]'), 91210).count(), 1, 'the report listed');
    await type(tela.locator('[data-name="edtUfPlaca"]'), 'MS');
    await type(tela.locator('[data-name="edtPlacaVeiculo"]'), 'ABC1234');
    await tela.locator('[data-name="btnRefaturar"]').click();

    const lista = page.locator('.window[data-name="F_DigitacaoPedido"]');
    await lista.waitFor({ timeout: waitMs });
    await lista.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Ontem' });
    await lista.locator('[data-name="B_Localiza"]').click();
    const detalhe = await abreDaLista(page, lista, 91220);
    const itens = detalhe.locator('[data-name="cxGridItens"] tbody tr');
    await detalhe.locator('[data-name="B_AdicionaItens"]').click();
    await until(() => itens.count(), 2, 'the report products added');
    assert.strictEqual(await sql(banco, 'SELECT R.PLACA_VEICULO || \':\' || R.UF_PLACA || \':\' || P.FECHADO '
      + '  FROM TALVO_VEN.PEDIDO P JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO '
      + ' WHERE P.SEQUENCIAL_PEDIDO = 91220'), 'ABC 1234:MS:1');

    await itens.filter({ hasText: 'Kit churrasco' }).locator('td').first().click();
    await detalhe.locator('[data-name="b_Composicao"]').click();
    await until(() => itens.count(), 4, 'the kit replaced by its parts');
    await until(async () => (await itens.allInnerTexts()).some((t) => t.includes('Maminha')), true, 'the maminha listed');
    await page.screenshot({ path: path.join(artefacts, 'pedido_refaturamento.png') });

    await detalhe.locator('[data-name="B_Sair"]').click();
    await answer(page, 'Há produto(s) com valor unitário zerado! Se abandonar a tela seu pedido será excluído. '
      + 'Deseja continuar?', 'Sim');
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });

    // The billed order whose delivery came back shows its re-delivery history.
    await lista.locator('[data-name="B_Localiza"]').click();
    const faturado = await abreDaLista(page, lista, 91200);
    await faturado.locator('.tabs button', { hasText: /^Entrega$/ }).click();
    await faturado.locator('.tabs button', { hasText: 'Histórico Reentrega' }).click();
    const historico = faturado.locator('[data-name="grdHistoricoReentrega"] tbody tr');
    await until(() => historico.count(), 1, 'the re-delivery history');
    const texto = await historico.first().innerText();
    assert.ok(texto.includes('91240') && texto.includes('96501 - Avaria no transporte'), texto);
    await faturado.locator('[data-name="B_Sair"]').click();
    await faturado.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await tela.locator('[data-name="B_Sair"]').click();
    await tela.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

async function semCriterio() {
  await inHostSession({
    host, args: ['--sem-console', '--user', 'SUPERVISOR'], artefacts, name: 'pedido_sem_criterio',
  }, async (page, talvo) => {
    const { hostWindow, lista, detalhe } = await abrePedidoDeOntem(page, 96172);
    await detalhe.locator('[data-name="cxGridItens"] tbody tr').filter({ hasText: 'Picanha' }).locator('td').first().click();
    await detalhe.locator('[data-name="B_Altera"]').click();
    const item = page.locator('.window[data-name="F_DigitacaoPedidoDetalheProduto"]');
    await item.waitFor({ timeout: waitMs });
    await item.locator('.tabs button', { hasText: 'Geral' }).waitFor({ timeout: waitMs });
    assert.strictEqual(await item.locator('.tabs button', { hasText: 'Critério Expedição' }).count(), 0);
    await item.locator('[data-name="B_Sair"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });
    await detalhe.locator('[data-name="B_Sair"]').click();
    await answer(page, 'Deseja continuar digitando o pedido?', 'Cancelar');
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node pedido_refaturamento.test.js TALVO_HOST ARTEFACT_DIR');
  await refatura();
  await semCriterio();
}

main().then(() => console.log('pedido_refaturamento: ok'), (e) => { console.error(e); process.exit(1); });
