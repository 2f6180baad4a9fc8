// A credit request from an order in the browser: yesterday's open order 96150 of Frios Serra Azul,
// over its credit limit, is opened from the order list; "Solicitar &Crédito" opens the request
// record for the order's client, locked to it, and saving leaves a pending request of the order
// entry's origin; the order record is still open afterwards. The order 96160 of a network's
// store then shows the network's column of credit figures, its freight page charges only the
// sender's own freight to the client, and a card species typed shows the payment panel.
// Usage: node pedido_credito.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, run, until, inHostSession, type, sqlOf, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node pedido_credito.test.js TALVO_HOST ARTEFACT_DIR');
  // The order's freight shows where the company's sales parameters use it and to a user who sees it.
  const prepare = async (db) => {
    const demo = await run(host, ['demo', '--db', db]);
    assert.strictEqual(demo.code, 0, demo.output);
    await sql(db, 'UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_FRETE_PEDIDO = 1');
    await sql(db, 'UPDATE TALVO_RH.FUNCIONARIO SET VISUALIZA_FRETE_PEDIDO = 1');
  };
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'pedido_credito', prepare,
    check: async (db) => assert.strictEqual(
      await sql(db, "SELECT CODIGO_CLIENTE || ' ' || VALOR_SOLICITADO || ' ' || SITUACAO || ' ' || ORIGEM " +
                    "FROM TALVO_FIN.LIMITE_SOLICITACAO WHERE MOTIVO = 'Pedido acima do limite'"),
      '96150 5000 P PD'),
  }, async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_DigitacaoPedido"]').click();
    const lista = page.locator('.window[data-name="F_DigitacaoPedido"]');
    await lista.waitFor({ timeout: waitMs });
    const linha = lista.locator('[data-name="grd_Pedido"] tbody tr')
      .filter({ has: page.locator('td', { hasText: /^96150$/ }) });
    await lista.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Ontem' });
    await lista.locator('[data-name="B_Localiza"]').click();
    await until(() => linha.count(), 1, 'the order over the limit');
    await linha.locator('td').nth(1).click();
    await lista.locator('[data-name="B_Altera"]').click();
    const detalhe = page.locator('.window[data-name="F_DigitacaoPedidoDetalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await until(() => detalhe.locator('[data-name="DBEditPedido"]').inputValue(), '96150', 'the order record');

    // The client's own figures: its credit limit, the client column shown and the network's hidden.
    await until(() => detalhe.locator('[data-name="dbLimiteCreditoC"]').innerText(), '1.000,00', 'the client\'s limit');
    assert.strictEqual(await detalhe.locator('[data-name="dbLimitePedidoR"]').isVisible(), false);

    const botao = detalhe.locator('[data-name="B_SolicitaCredito"]');
    await until(() => botao.isEnabled(), true, 'the credit request button');
    await botao.click();
    const pedido = page.locator('.window[data-name="F_Solicita_Alteracao_Limite_Credito_Detalhe"]');
    await pedido.waitFor({ timeout: waitMs });
    await until(() => pedido.locator('[data-name="DBE_Cliente"]').inputValue(), '96150', 'the order\'s client');
    assert.strictEqual(await pedido.locator('[data-name="DBE_Cliente"]').isDisabled(), true);
    await until(() => pedido.locator('[data-name="DBE_Razao_Social"]').inputValue(), 'Frios Serra Azul Ltda',
      'the client named');
    await type(pedido.locator('[data-name="DBE_Valor_Solicitado"]'), '5000');
    await type(pedido.locator('[data-name="DBE_Motivo"]'), 'Pedido acima do limite');
    await page.screenshot({ path: path.join(artefacts, 'pedido_credito_solicitacao.png') });
    await pedido.locator('[data-name="B_Grava"]').click();
    await pedido.waitFor({ state: 'hidden', timeout: waitMs });
    await detalhe.waitFor({ timeout: waitMs });

    await detalhe.locator('[data-name="B_Sair"]').click();
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });

    // A store of a network shows its network's column: the headquarters' limit per order.
    const loja = lista.locator('[data-name="grd_Pedido"] tbody tr')
      .filter({ has: page.locator('td', { hasText: /^96160$/ }) });
    await until(() => loja.count(), 1, 'the network store\'s order');
    await loja.locator('td').nth(1).click();
    await lista.locator('[data-name="B_Altera"]').click();
    await detalhe.waitFor({ timeout: waitMs });
    await until(() => detalhe.locator('[data-name="DBEditPedido"]').inputValue(), '96160', 'the store\'s order record');
    await until(() => detalhe.locator('[data-name="dbLimitePedidoR"]').innerText(), '8.000,00', 'the network\'s limit');
    assert.strictEqual(await detalhe.locator('[data-name="dbLimitePedidoC"]').isVisible(), false);
    assert.strictEqual(await detalhe.locator('[data-name="ckbDistribuicaoRede"] input, [data-name="ckbDistribuicaoRede"]')
      .first().isEnabled(), true);
    await page.screenshot({ path: path.join(artefacts, 'pedido_credito_rede.png') });

    // The freight page: only the sender's own freight is charged to the client.
    await detalhe.locator('.tabs button', { hasText: 'Fretes' }).click();
    const cobrar = detalhe.locator('[data-name="chkCobrarFrete"] input');
    await until(() => cobrar.isEnabled(), true, 'the freight charge of the sender\'s own freight');
    await detalhe.locator('select[data-name="dblkModalidadeFrete"]').selectOption({ label: '2 - Por conta de Terceiros' });
    await until(() => cobrar.isEnabled(), false, 'no charge for a third party\'s freight');
    assert.strictEqual(await cobrar.isChecked(), false);
    await page.screenshot({ path: path.join(artefacts, 'pedido_credito_frete.png') });

    // A card species of the agent: its description, and the payment panel waiting for the link.
    await type(detalhe.locator('[data-name="DBEdit11"]'), '96101');
    await detalhe.locator('[data-name="DBEdit11"]').press('Tab');
    await until(() => detalhe.locator('[data-name="txtEspecie"]').innerText(), 'Cartão Link', 'the card species');
    await until(() => detalhe.locator('[data-name="pnlSituacaoPagamento"]').isVisible(), true, 'the payment panel');
    await until(() => detalhe.locator('[data-name="txtSituacaoPagamento"]').innerText(), 'Aguardando geração do link.',
      'the link awaited');
    await detalhe.locator('[data-name="B_Sair"]').click();
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('pedido_credito: ok'), (e) => { console.error(e); process.exit(1); });
