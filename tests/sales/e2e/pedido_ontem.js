// The order windows' browser steps: yesterday's order opened from the order list.
'use strict';
const { waitMs, until } = require('../../platform/web/e2e/host.js');

// From the host's window, the order list on yesterday's orders and the record of the order
// `numero` opened by "Altera"; the three windows.
async function abrePedidoDeOntem(page, numero) {
  const hostWindow = page.locator('.window[data-name="F_Host"]');
  await hostWindow.waitFor({ timeout: waitMs });
  await hostWindow.locator('[data-name="B_DigitacaoPedido"]').click();
  const lista = page.locator('.window[data-name="F_DigitacaoPedido"]');
  await lista.waitFor({ timeout: waitMs });
  const linha = lista.locator('[data-name="grd_Pedido"] tbody tr')
    .filter({ has: page.locator('td', { hasText: new RegExp(`^${numero}$`) }) });
  await lista.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Ontem' });
  await lista.locator('[data-name="B_Localiza"]').click();
  await until(() => linha.count(), 1, `order ${numero} among yesterday's`);
  await linha.locator('td').nth(1).click();
  await lista.locator('[data-name="B_Altera"]').click();
  const detalhe = page.locator('.window[data-name="F_DigitacaoPedidoDetalhe"]');
  await detalhe.waitFor({ timeout: waitMs });
  await until(() => detalhe.locator('[data-name="DBEditPedido"]').inputValue(), String(numero), 'the order record');
  return { hostWindow, lista, detalhe };
}

module.exports = { abrePedidoDeOntem };
