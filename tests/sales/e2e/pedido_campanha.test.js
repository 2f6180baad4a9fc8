// An item's FIFO campaign and billing criterion in the browser: yesterday's demo order 98900 is
// opened from the order list; its picanha item of campaign 98900 opens with the campaign and the
// price locked. On "Critério Faturamento" the acém box is the billing product, "KG" is refused as
// a billing unit and "CX" taken, 2 boxes at 310,50 make 621,00, and the item is stored with them.
// A new item of picanha then shows the campaign panel, the product being in the order's campaign.
// Usage: node pedido_campanha.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, sqlOf, closeEndsHost, type } = require('../../platform/web/e2e/host.js');
const { abrePedidoDeOntem } = require('./pedido_ontem.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node pedido_campanha.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'pedido_campanha',
    check: async (db) => assert.strictEqual(
      await sql(db, "SELECT SEQUENCIAL_PRODUTO_FATURAMENTO || '|' || UNIDADE_MEDIDA_FATURAMENTO || '|' || "
                    + "QUANTIDADE_FATURAMENTO || '|' || (VALOR_UNITARIO_FATURAMENTO * 100) || '|' || ID_CAMPANHA_FIFO "
                    + 'FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 98900'),
      '9572|CX|2|31050|98900'),
  }, async (page, talvo) => {
    const { hostWindow, lista, detalhe } = await abrePedidoDeOntem(page, 98900);
    const item = page.locator('.window[data-name="F_DigitacaoPedidoDetalheProduto"]');
    const texto = async (nome) => (await item.locator(`[data-name="${nome}"]`).innerText()).trim();
    const sai = async (nome, valor) => {
      await type(item.locator(`[data-name="${nome}"]`), valor);
      await item.locator(`[data-name="${nome}"]`).press('Tab');
    };

    await detalhe.locator('[data-name="cxGridItens"] tbody tr').filter({ hasText: 'Picanha' }).locator('td').first().click();
    await detalhe.locator('[data-name="B_Altera"]').click();
    await item.waitFor({ timeout: waitMs });
    const campanha = item.locator('[data-name="edtI_CamanhaFIFO"]');
    await campanha.waitFor({ timeout: waitMs });
    assert.strictEqual(await campanha.inputValue(), '98900');
    assert.strictEqual(await campanha.isEnabled(), false);
    assert.strictEqual(await item.locator('[data-name="DBEdit3"]').isEnabled(), false);

    await item.locator('.tabs button', { hasText: 'Critério Faturamento' }).click();
    await sai('DBEdit4', '9572');
    await until(() => texto('DBText6'), 'Caixa de acém congelado 20 kg', 'the billing product');
    await sai('DBEdit6', 'KG');
    await answer(page, 'Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de '
      + 'unidade do cadastro de produto.', 'OK');
    await sai('DBEdit6', 'CX');
    await until(() => texto('DBText7'), 'CAIXA', 'the billing unit');
    await sai('DBEdit7', '2');
    await sai('DBEdit8', '310,5');
    await until(async () => (await texto('DBText8')).includes('621'), true, 'the billing total');
    await page.screenshot({ path: path.join(artefacts, 'pedido_campanha_faturamento.png') });
    await item.locator('[data-name="B_Grava"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });

    await detalhe.locator('[data-name="B_Adiciona"]').click();
    await item.waitFor({ timeout: waitMs });
    await sai('Codigo_Produto', '9571');
    await until(() => item.locator('[data-name="PnlItemPedidoCampanhaFIFO"]').isVisible(), true,
      'the campaign panel of the picanha');
    await page.screenshot({ path: path.join(artefacts, 'pedido_campanha_novo.png') });
    await item.locator('[data-name="B_Sair"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });

    await detalhe.locator('[data-name="B_Grava"]').click();
    await answer(page, 'Fechar o pedido?', 'Não');
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('pedido_campanha: ok'), (e) => { console.error(e); process.exit(1); });
