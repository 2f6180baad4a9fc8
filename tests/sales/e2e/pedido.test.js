// An order typed again in the browser: from the host's window the order list lists today's demo
// orders, the open order 95001 is opened, its picanha item gets a new quantity and price, the
// order is saved and the list shows its new total; then "&Fechar" on its record closes it.
// Usage: node pedido.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostPage, closeEndsHost, type } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node pedido.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, ['--sem-console'], async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_DigitacaoPedido"]').click();
    const lista = page.locator('.window[data-name="F_DigitacaoPedido"]');
    await lista.waitFor({ timeout: waitMs });
    const linhas = lista.locator('[data-name="grd_Pedido"] tbody tr');
    const linha = (pedido) => linhas.filter({ has: page.locator('td', { hasText: new RegExp(`^${pedido}$`) }) });

    // "Hoje" with every situation: the eight demo orders, each in its situation.
    await lista.locator('[data-name="B_Localiza"]').click();
    await until(() => linhas.count(), 8, 'today\'s orders');
    await until(async () => (await linha(95001).innerText()).includes('Incompleto'), true, '95001 is open');
    await until(async () => (await linha(95002).innerText()).includes('Pendente'), true, '95002 waits');
    await until(async () => (await linha(95001).innerText()).includes('4.066,00'), true, 'the total of 95001');
    await page.screenshot({ path: path.join(artefacts, 'pedido_lista.png') });

    await linha(95001).locator('td').nth(1).click();
    await lista.locator('[data-name="B_Altera"]').click();
    const detalhe = page.locator('.window[data-name="F_DigitacaoPedidoDetalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await until(() => detalhe.locator('[data-name="DBEditPedido"]').inputValue(), '95001', 'the order record');
    const itens = detalhe.locator('[data-name="cxGridItens"] tbody tr');
    await until(() => itens.count(), 2, 'the two items');

    // The picanha: 50 kg at 61,50.
    await itens.filter({ hasText: 'Picanha' }).locator('td').first().click();
    await detalhe.locator('[data-name="B_Altera"]').click();
    const item = page.locator('.window[data-name="F_DigitacaoPedidoDetalheProduto"]');
    await item.waitFor({ timeout: waitMs });
    await until(() => item.locator('[data-name="Codigo_Produto"]').inputValue(), '9571', 'the item');
    await type(item.locator('[data-name="DBEdit2"]'), '50');
    await item.locator('[data-name="DBEdit3"]').click();
    await until(async () => (await item.locator('[data-name="DBText3"]').innerText()).includes('3.145,00'), true,
      'the item\'s total at the table\'s price');
    await page.screenshot({ path: path.join(artefacts, 'pedido_item.png') });
    // Leaving the typed price saves the item and closes its window.
    await type(item.locator('[data-name="DBEdit3"]'), '61,5');
    await item.locator('[data-name="DBEdit3"]').press('Tab');
    await item.waitFor({ state: 'detached', timeout: waitMs });
    await until(async () => (await itens.filter({ hasText: 'Picanha' }).innerText()).includes('3.075,00'), true,
      'the item stored');

    await detalhe.locator('[data-name="B_Grava"]').click();
    await answer(page, 'Fechar o pedido?', 'Não');
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await until(async () => (await linha(95001).innerText()).includes('4.625,00'), true, 'the list with the new total');
    await page.screenshot({ path: path.join(artefacts, 'pedido_gravado.png') });

    // The order closed from its record: "&Fechar" validates it and the record closes.
    await linha(95001).locator('td').nth(1).click();
    await lista.locator('[data-name="B_Altera"]').click();
    await detalhe.waitFor({ timeout: waitMs });
    await until(() => detalhe.locator('[data-name="B_FecharPedido"]').innerText(), 'Fechar', 'the open order');
    await detalhe.locator('[data-name="B_FecharPedido"]').click();
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await until(async () => !(await linha(95001).innerText()).includes('Incompleto'), true, 'the order closed');
    await page.screenshot({ path: path.join(artefacts, 'pedido_fechado.png') });

    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('order entry in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
