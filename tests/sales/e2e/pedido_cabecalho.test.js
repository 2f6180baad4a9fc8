// A new order's header typed in the browser: on a new order the agent Agência Aurora (96163) and
// then its client Casa de Carnes Aurora (96162) are typed; leaving the client edit fills the client's
// name and region, the agent's only category, the client's own price table, the single
// condition of its credit situation and its only charge species, the table and condition edits
// locked, and item entry starts. The item and the order are left unsaved.
// Usage: node pedido_cabecalho.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostPage, closeEndsHost, type } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node pedido_cabecalho.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, ['--sem-console'], async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_DigitacaoPedido"]').click();
    const lista = page.locator('.window[data-name="F_DigitacaoPedido"]');
    await lista.waitFor({ timeout: waitMs });
    await lista.locator('[data-name="B_Novo"]').click();
    const detalhe = page.locator('.window[data-name="F_DigitacaoPedidoDetalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    const texto = (nome) => detalhe.locator(`[data-name="${nome}"]`).innerText();

    await type(detalhe.locator('[data-name="DBEdit1"]'), '96163');
    await detalhe.locator('[data-name="DBEdit1"]').press('Tab');
    await until(() => texto('txtAgente'), 'Agência Aurora', 'the agent\'s trade name');
    await type(detalhe.locator('[data-name="DBEdit4"]'), '96162');
    await detalhe.locator('[data-name="DBEdit4"]').press('Tab');
    await until(() => texto('txtCliente'), 'Casa de Carnes Aurora Ltda', 'the client\'s company name');
    await until(() => texto('txtCategoria'), 'Venda mercado interno', 'the agent\'s only category');
    await until(() => texto('txtTabelaPreco'), 'Tabela Varejo MS', 'the client\'s own table');
    await until(() => texto('txtCondicao'), '28 dias', 'the situation\'s only condition');
    await until(() => texto('txtEspecie'), 'Boleto Vendas', 'the client\'s only species');
    assert.strictEqual(await detalhe.locator('[data-name="DBEdit5"]').isEnabled(), false);
    assert.strictEqual(await detalhe.locator('[data-name="DBEdit6"]').isEnabled(), false);
    // The header complete, item entry starts.
    const item = page.locator('.window[data-name="F_DigitacaoPedidoDetalheProduto"]');
    await item.waitFor({ timeout: waitMs });
    await page.screenshot({ path: path.join(artefacts, 'pedido_cabecalho.png') });
    await item.locator('[data-name="B_Sair"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });

    await detalhe.locator('[data-name="B_Sair"]').click();
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('pedido_cabecalho: ok'), (e) => { console.error(e); process.exit(1); });
