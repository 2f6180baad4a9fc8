// Order printing in the browser: yesterday's order 96406 of company 2, 25 items, printed from the
// order list's "&Imprime" on the dot-matrix layout goes on to a second page after "**Continua**"
// with its prices in four decimals; the "Venda" A4 layout shows it in the report preview, and
// the order is then marked printed.
// Usage: node impressao_pedido.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

function ontem() {
  const dia = new Date();
  dia.setDate(dia.getDate() - 1);
  const dois = (n) => String(n).padStart(2, '0');
  return `${dois(dia.getDate())}/${dois(dia.getMonth() + 1)}/${dia.getFullYear()}`;
}

async function main() {
  assert.ok(host && artefacts, 'usage: node impressao_pedido.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'impressao_pedido',
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT SEQUENCIAL_PEDIDO || \':\' || IMPRESSO FROM TALVO_VEN.PEDIDO ' +
                                       'WHERE SEQUENCIAL_PEDIDO IN (96401, 96406) ORDER BY 1'), '96401:0,96406:1');
    },
  }, async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_DigitacaoPedido"]').click();
    const lista = page.locator('.window[data-name="F_DigitacaoPedido"]');
    await lista.waitFor({ timeout: waitMs });
    const pedidos = lista.locator('[data-name="grd_Pedido"]');
    await lista.locator('select[data-name="ComboEmpresa"]').selectOption({ label: '(02) Distribuidora Demonstração Ltda' });
    await lista.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Periodo Personalizado' });
    for (const edit of ['Data', 'DataFinal']) {
      const data = lista.locator(`[data-name="${edit}"]`);
      await data.click();
      await data.fill(ontem());
      await data.press('Tab');
    }
    await lista.locator('[data-name="B_Localiza"]').click();
    const linha = pedidos.locator('tbody tr').filter({ has: page.locator('td', { hasText: /^96406$/ }) });
    await until(() => linha.count(), 1, 'the order of 25 items');
    await linha.locator('td').nth(1).click();

    await lista.locator('[data-name="B_Print"]').click();
    const impressao = page.locator('.window[data-name="F_DigitacaoPedidoParametroRelatorio"]');
    await impressao.waitFor({ timeout: waitMs });
    await impressao.locator('[data-name="RadioGroup1"] label', { hasText: 'Venda (Matricial)' }).click();
    await impressao.locator('[data-name="B_Visualiza"]').click();
    const folhas = page.locator('.box[data-kind="preview"]');
    await folhas.waitFor({ timeout: waitMs });
    await until(() => folhas.innerText().then((t) => t.includes('1 / 2')), true, 'two pages of the dot-matrix printout');
    const primeira = await folhas.locator('pre.page').innerText();
    assert.ok(primeira.includes('PEDIDO 96406') && primeira.includes('**Continua**') && primeira.includes('18,3750'), primeira);
    await folhas.locator('button', { hasText: '▶' }).click();
    await until(() => folhas.locator('pre.page').innerText().then((t) => t.includes('FAVOR CONFERIR A MERCADORIA')), true,
      'the closing lines on the second page');
    await page.screenshot({ path: path.join(artefacts, 'impressao_pedido_matricial.png') });
    await folhas.locator('button', { hasText: 'Fechar' }).click();
    await folhas.waitFor({ state: 'detached', timeout: waitMs });

    await impressao.locator('[data-name="RadioGroup1"] label', { hasText: /^Venda$/ }).click();
    await impressao.locator('[data-name="B_Visualiza"]').click();
    const preview = page.locator('.window[data-name="F_Preview"]');
    await preview.waitFor({ timeout: waitMs });
    const figura = preview.locator('[data-name="ppViewer1"] img[data-name="Page"]');
    await until(() => figura.evaluate((e) => e.complete && e.naturalWidth > 0), true, 'the sale layout\'s page drawn');
    await page.screenshot({ path: path.join(artefacts, 'impressao_pedido_venda.png') });
    await preview.locator('.titlebar button.close').click();
    await preview.waitFor({ state: 'detached', timeout: waitMs });
    await impressao.locator('[data-name="B_Sair"]').click();
    await impressao.waitFor({ state: 'detached', timeout: waitMs });

    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('impressao_pedido: ok'), (e) => { console.error(e); process.exit(1); });
