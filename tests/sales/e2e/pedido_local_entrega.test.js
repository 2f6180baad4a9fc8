// A delivery place chosen in the browser: yesterday's open order 91010 of Casa de Carnes Horizonte
// goes to the client's main address; on the "&Entrega" page unticking "Endereço Principal" ticks
// "Outro", the combo offers the client's two places and the one chosen shows its district, city,
// postal code and state; the order saved keeps that place. The order 91030 of Empório Cerrado,
// whose credit the outside analysis service decides, shows that service's logo.
// Usage: node pedido_local_entrega.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, sqlOf, closeEndsHost } = require('../../platform/web/e2e/host.js');
const { abrePedidoDeOntem } = require('./pedido_ontem.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node pedido_local_entrega.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'pedido_local_entrega',
    check: async (db) => assert.strictEqual(
      await sql(db, 'SELECT SEQUENCIAL_LOCAL_ENTREGA FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 91010'), '91002'),
  }, async (page, talvo) => {
    const { hostWindow, lista, detalhe } = await abrePedidoDeOntem(page, 91010);
    await detalhe.locator('.tabs button', { hasText: 'Entrega' }).click();
    const principal = detalhe.locator('[data-name="check_enderecoprincipal"] input');
    const outro = detalhe.locator('[data-name="check_outro"] input');
    const combo = detalhe.locator('select[data-name="DBLookupComboBox2"]');
    await until(() => principal.isChecked(), true, 'the main address');
    await until(() => detalhe.locator('[data-name="txtEnderecoCliente"]').innerText(), 'Endereço: Rua Bahia 1200',
      'the client\'s own address');

    await principal.click();
    await until(() => outro.isChecked(), true, 'another place');
    await until(() => combo.isEnabled(), true, 'the places offered');
    assert.strictEqual(await principal.isEnabled(), false);
    await combo.selectOption({ label: 'Endereço: Avenida Weimar Torres 880' });
    await until(() => detalhe.locator('[data-name="lb_cidade_local_entrega"]').innerText(), 'Cidade: DOURADOS',
      'the chosen place\'s city');
    assert.strictEqual(await detalhe.locator('[data-name="lb_bairro_local_entrega"]').innerText(), 'Bairro: Centro');
    await page.screenshot({ path: path.join(artefacts, 'pedido_local_entrega.png') });

    await detalhe.locator('[data-name="B_Grava"]').click();
    await answer(page, 'Fechar o pedido?', 'Não');
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });

    // The outside analysis service's logo on the credit panel of Empório Cerrado's order.
    const cerrado = lista.locator('[data-name="grd_Pedido"] tbody tr')
      .filter({ has: page.locator('td', { hasText: /^91030$/ }) });
    await until(() => cerrado.count(), 1, 'Empório Cerrado\'s order');
    await cerrado.locator('td').nth(1).click();
    await lista.locator('[data-name="B_Altera"]').click();
    await detalhe.waitFor({ timeout: waitMs });
    await until(() => detalhe.locator('[data-name="DBEditPedido"]').inputValue(), '91030', 'the order record');
    const logo = detalhe.locator('[data-name="imgFoto"] img, img[data-name="imgFoto"]').first();
    await until(() => logo.isVisible(), true, 'the analysis service\'s logo');
    assert.ok((await logo.getAttribute('src')).startsWith('data:image/png;base64,'));
    await page.screenshot({ path: path.join(artefacts, 'pedido_logo_analise.png') });
    await detalhe.locator('[data-name="B_Sair"]').click();
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('pedido_local_entrega: ok'), (e) => { console.error(e); process.exit(1); });
