// A sale price released in the browser: yesterday's open order 98301 is opened from the order
// list, "Liberar Preço de Venda" on its picanha item (table price 100,00, promotion 95,00) opens a
// new release filled from the order, which is saved at 96; the item typed again then takes 96,
// not the promotion's 95. The release list of the host's window shows the new release.
// Usage: node liberacao_preco.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, sqlOf, closeEndsHost, type } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node liberacao_preco.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'liberacao_preco',
    check: async (db) => assert.strictEqual(
      await sql(db, 'SELECT I.VALOR_UNITARIO || \'|\' || L.PRECO_LIBERADO || \'|\' || L.PRECO_ANTERIOR || \'|\' || ' +
                    'L.USUARIO FROM TALVO_VEN.ITEM_PEDIDO I JOIN TALVO_VEN.LIBERACAO_PRECO L ' +
                    'ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO WHERE I.SEQUENCIAL_ITEM_PEDIDO = 983011'),
      '96|96|100|OPERADOR'),
  }, async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_DigitacaoPedido"]').click();
    const lista = page.locator('.window[data-name="F_DigitacaoPedido"]');
    await lista.waitFor({ timeout: waitMs });
    await lista.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Ontem' });
    await lista.locator('[data-name="B_Localiza"]').click();
    const linha = lista.locator('[data-name="grd_Pedido"] tbody tr')
      .filter({ has: page.locator('td', { hasText: /^98301$/ }) });
    await until(() => linha.count(), 1, 'yesterday\'s open order');
    await linha.locator('td').nth(1).click();
    await lista.locator('[data-name="B_Altera"]').click();
    const detalhe = page.locator('.window[data-name="F_DigitacaoPedidoDetalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await until(() => detalhe.locator('[data-name="DBEditPedido"]').inputValue(), '98301', 'the order record');
    const picanha = detalhe.locator('[data-name="cxGridItens"] tbody tr').filter({ hasText: 'Picanha' });
    await until(() => picanha.count(), 1, 'the picanha item');
    await picanha.locator('td').first().click();

    await detalhe.locator('[data-name="btnLiberarPrecoVenda"]').click();
    const liberacao = page.locator('.window[data-name="F_LiberacaoPrecoDetalhe"]');
    await liberacao.waitFor({ timeout: waitMs });
    await until(async () => (await liberacao.locator('[data-name="DBText4"]').innerText()).trim(), '100,0000',
      'the table price as the previous price');
    await until(async () => (await liberacao.locator('[data-name="DBText1"]').innerText()).trim(), 'Boi Gordo',
      'the order\'s client');
    assert.strictEqual(await liberacao.locator('[data-name="DBEdit2"]').isDisabled(), true, 'the product is locked');
    await type(liberacao.locator('[data-name="DBEdit4"]'), '96');
    await page.screenshot({ path: path.join(artefacts, 'liberacao_preco_registro.png') });
    await liberacao.locator('[data-name="B_Grava"]').click();
    await liberacao.waitFor({ state: 'detached', timeout: waitMs });

    // The item typed again: its price comes from the pipeline, which now holds the release.
    await picanha.locator('td').first().click();
    await detalhe.locator('[data-name="B_Altera"]').click();
    const item = page.locator('.window[data-name="F_DigitacaoPedidoDetalheProduto"]');
    await item.waitFor({ timeout: waitMs });
    await type(item.locator('[data-name="DBEdit2"]'), '12');
    await item.locator('[data-name="DBEdit3"]').click();
    await until(() => item.locator('[data-name="DBEdit3"]').inputValue(), '96,0000', 'the released price');
    await page.screenshot({ path: path.join(artefacts, 'liberacao_preco_item.png') });
    await item.locator('[data-name="DBEdit3"]').press('Tab');
    await item.waitFor({ state: 'detached', timeout: waitMs });
    await until(async () => (await picanha.innerText()).includes('1.152,00'), true, 'the item stored at 96');
    await detalhe.locator('[data-name="B_Grava"]').click();
    await answer(page, 'Fechar o pedido?', 'Não');
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });

    await hostWindow.locator('[data-name="B_LiberacaoPreco"]').click();
    const liberacoes = page.locator('.window[data-name="F_LiberacaoPreco"]');
    await liberacoes.waitFor({ timeout: waitMs });
    const linhas = liberacoes.locator('[data-name="DBGrid1"] tbody tr');
    await until(() => linhas.count(), 4, 'the company\'s releases');
    await until(async () => (await linhas.first().innerText()).includes('96,0000'), true, 'the new release first');
    await page.screenshot({ path: path.join(artefacts, 'liberacao_preco_lista.png') });
    await liberacoes.locator('[data-name="B_Sair"]').click();
    await liberacoes.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('liberacao_preco: ok'), (e) => { console.error(e); process.exit(1); });
