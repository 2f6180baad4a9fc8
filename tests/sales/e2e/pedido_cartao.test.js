// A card order closed in the browser: yesterday's demo order 96100 is opened from the order list
// and "&Fechar" closes it; the host's demo checkout gives it its payment link.
// Usage: node pedido_cartao.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node pedido_cartao.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'pedido_cartao',
    check: async (db) => assert.strictEqual(
      await sql(db, "SELECT FECHADO || '|' || ID_LINK || '|' || CARTAO_SITUACAO FROM TALVO_VEN.PEDIDO " +
                    'WHERE SEQUENCIAL_PEDIDO = 96100'),
      '1|lnk-1|P'),
  }, async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_DigitacaoPedido"]').click();
    const lista = page.locator('.window[data-name="F_DigitacaoPedido"]');
    await lista.waitFor({ timeout: waitMs });
    const linhas = lista.locator('[data-name="grd_Pedido"] tbody tr');
    const linha = linhas.filter({ has: page.locator('td', { hasText: /^96100$/ }) });

    await lista.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Ontem' });
    await lista.locator('[data-name="B_Localiza"]').click();
    await until(() => linha.count(), 1, 'the card order');
    await linha.locator('td').nth(1).click();
    await lista.locator('[data-name="B_Altera"]').click();
    const detalhe = page.locator('.window[data-name="F_DigitacaoPedidoDetalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await until(() => detalhe.locator('[data-name="DBEditPedido"]').inputValue(), '96100', 'the order record');
    await detalhe.locator('[data-name="B_FecharPedido"]').click();
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await until(async () => !(await linha.innerText()).includes('Incompleto'), true, 'the order closed');
    await page.screenshot({ path: path.join(artefacts, 'pedido_cartao_fechado.png') });

    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('pedido_cartao: ok'), (e) => { console.error(e); process.exit(1); });
