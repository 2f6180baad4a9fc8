// The shipping clerk of company 2 in the browser: corrects the shipped order 40002 in the order
// window, concludes the open order 40003 on the
// Expedição tab, gathers it with the ready order 40001 into a new manifest on the Romaneio tab,
// types seal, plate, carrier and vehicle (which brings its driver and agent), releases it with "&Grava", and the Faturamento tab lists the
// new manifest 4001 apt to bill.
// Usage: node montagem.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostPage, closeEndsHost, type } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node montagem.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, ['--company', '2'], async (page, talvo) => {
    const form = page.locator('.window[data-name="F_Faturamento"]');
    await form.waitFor({ timeout: waitMs });
    const tab = (control, caption) => form.locator(`[data-name="${control}"] > .tabs button`, { hasText: caption });
    const rows = (grid) => form.locator(`[data-name="${grid}"] tbody tr`);
    const row = (grid, order) => rows(grid).filter({ has: page.locator('td', { hasText: new RegExp(`^${order}$`) }) });
    const orders = async (grid) => (await rows(grid).allInnerTexts()).map((t) => (t.match(/\b400\d\d\b/) || [''])[0]).filter(Boolean);

    // Expedição: a shipped order asks before it opens; its record is corrected in the order window.
    await form.locator('[data-name="edtPedidoExpedicao"]').fill('40002');
    await form.locator('[data-name="btnLocalizaPedidos"]').click();
    await answer(page, 'Pedido já foi expedido. Deseja alterar os dados de expedição?', 'Sim');
    await until(() => rows('grdItemPedido').count(), 2, 'the items of order 40002');
    await form.locator('[data-name="btnEditarPedido"]').click();
    const pedido = page.locator('.window[data-name="F_DigitacaoPedidoDetalhe"]');
    await pedido.waitFor({ timeout: waitMs });
    await until(() => pedido.locator('[data-name="DBEditPedido"]').inputValue(), '4002', 'the order record, by its number');
    await until(() => pedido.locator('[data-name="B_Novo"]').isDisabled(), true, 'no new order from the assembly');
    await type(pedido.locator('[data-name="DBMemoObservacao"]'), 'Conferir lacre');
    await pedido.locator('[data-name="B_Grava"]').click();
    await answer(page, 'Fechar o pedido?', 'Não');
    await pedido.waitFor({ state: 'detached', timeout: waitMs });
    // The search runs again after the record, with its question.
    await answer(page, 'Pedido já foi expedido. Deseja alterar os dados de expedição?', 'Sim');
    await until(() => rows('grdItemPedido').count(), 2, 'the order searched again');
    await form.locator('[data-name="btnEditarPedido"]').click();
    await pedido.waitFor({ timeout: waitMs });
    await until(() => pedido.locator('[data-name="DBMemoObservacao"]').inputValue(), 'Conferir lacre',
      'the expedition note stored');
    await pedido.locator('[data-name="B_Sair"]').click();
    await pedido.waitFor({ state: 'detached', timeout: waitMs });
    await answer(page, 'Pedido já foi expedido. Deseja alterar os dados de expedição?', 'Sim');

    // Expedição: the open order, its two items, concluded.
    await until(() => tab('pgcPrincipal', 'Expedição').getAttribute('class'), 'on', 'the console opens on Expedição');
    await form.locator('[data-name="edtPedidoExpedicao"]').fill('40003');
    await form.locator('[data-name="btnLocalizaPedidos"]').click();
    await until(() => rows('grdItemPedido').count(), 2, 'the items of order 40003');
    await page.screenshot({ path: path.join(artefacts, 'montagem_expedicao.png') });
    await form.locator('[data-name="btnConcluirExpedicao"]').click();
    await answer(page, 'Deseja concluir a expedição do pedido?', 'Sim');
    await until(() => rows('grdItemPedido').count(), 0, 'the concluded order leaves the tab');

    // Romaneio: 40003 is now ready; it joins a new manifest with 40001.
    await tab('pgcPrincipal', 'Romaneio').click();
    await until(() => orders('grdPedidosExpedidos'), ['40005', '40004', '40003', '40002', '40001'], 'the ready orders');
    for (const order of ['40003', '40001']) {
      const tick = row('grdPedidosExpedidos', order).locator('input[type="checkbox"]');
      await tick.click();
      await until(() => tick.isChecked(), true, `order ${order} ticked`);
    }
    await form.locator('[data-name="btnAdicionar"]').click();
    await until(() => orders('grdRomaneio'), ['40003', '40001'], 'the manifest\'s orders');
    await until(() => form.locator('[data-name="lblNumeroRomaneio"]').innerText(), 'Romaneio  - 4001', 'the new manifest');
    await until(() => orders('grdPedidosExpedidos'), ['40005', '40004', '40002'], 'the orders still ready');

    // Transporte: seal, plate and its state, carrier.
    await tab('pgcRomaneio', 'Transporte').click();
    await form.locator('[data-name="DBEditLacre"]').fill('LAC-E2E');
    await form.locator('[data-name="DBEditPlaca"]').fill('DEM4A01');
    await form.locator('[data-name="DBComboUF"]').fill('SP');
    await type(form.locator('[data-name="DBEdit2"]'), '4301');
    await form.locator('[data-name="DBEditLacre"]').click();
    await until(() => form.locator('[data-name="lblTransportadora"]').innerText(), 'Transportes Demonstração Ltda',
      'the carrier\'s name');
    // The vehicle brings its default driver and agent.
    await type(form.locator('[data-name="DBEdit7"]'), '4601');
    await form.locator('[data-name="DBEditLacre"]').click();
    await until(() => form.locator('[data-name="lblMotorista"]').innerText(), 'Carlos Motorista', 'the default driver');
    await until(() => form.locator('[data-name="lblEntregador"]').innerText(), 'Pedro Ajudante', 'the default agent');
    await page.screenshot({ path: path.join(artefacts, 'montagem_transporte.png') });

    // The release.
    await tab('pgcRomaneio', 'Romaneio').click();
    await form.locator('[data-name="btnGravaRomaneio"]').click();
    await answer(page, 'Deseja liberar o Romaneio para o Faturamento?', 'Sim');
    await until(() => form.locator('[data-name="edtRomaneio"]').inputValue(), 'Novo', 'the tab back to idle');
    await until(() => orders('grdRomaneio'), [], 'no manifest being assembled');

    // Faturamento: the released manifest is apt to bill.
    await tab('pgcPrincipal', 'Faturamento').click();
    const grid = form.locator('[data-name="cxGrid1"]');
    const manifest = grid.locator('tbody tr').filter({
      has: page.locator('td:nth-child(2)', { hasText: /^4001$/ }) });
    for (const name of ['cbAptosFaturar']) {
      const box = form.locator(`[data-name="${name}"] input`);
      await box.click();
      await until(() => box.isChecked(), true, name);
    }
    await until(() => manifest.locator('td').nth(1).evaluate((td) => getComputedStyle(td).color), 'rgb(62, 158, 255)',
      '4001 apt to bill');
    await page.screenshot({ path: path.join(artefacts, 'montagem_faturamento.png') });

    await closeEndsHost(form, talvo);
  });
}

main().then(() => console.log('manifest assembly in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
