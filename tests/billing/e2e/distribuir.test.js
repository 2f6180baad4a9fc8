// "Dis&tribuir" in the browser: the demo's dealer manifest 5001 of company 1, which splits by
// quantity, made current in the console; the button opens "Distribuição" on its order; a customer
// of the dealer's agent is chosen and the products still to split are listed; leaving asks whether
// to leave with items undistributed.
// Usage: node distribuir.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostPage, closeEndsHost, type } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node distribuir.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, [], async (page, talvo) => {
    const form = page.locator('.window[data-name="F_Faturamento"]');
    await form.waitFor({ timeout: waitMs });
    await form.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Hoje' });
    const grid = form.locator('[data-name="cxGrid1"]');
    const row = grid.locator('tbody tr').filter({
      has: page.locator('td:nth-child(2)', { hasText: /^5001$/ }) });
    await row.locator('td').nth(2).click();
    const distribuir = form.locator('[data-name="b_distribuir"]');
    await distribuir.waitFor({ timeout: 20000 });
    await distribuir.click();

    const janela = page.locator('.window[data-name="F_DistribuicaoZidovuve"]');
    await janela.waitFor({ timeout: waitMs });
    const cliente = janela.locator('[data-name="Edit_Cliente"]');
    await type(cliente, '5101');
    await cliente.press('Tab');
    await until(async () => (await janela.locator('[data-name="Label_Cliente"]').innerText()).trim() !== '', true,
      'the customer\'s name');
    await until(async () => {
      const text = await janela.innerText();
      return text.includes('Costela bovina resfriada') && text.includes('Picanha bovina resfriada');
    }, true, 'the products still to split');
    await page.screenshot({ path: path.join(artefacts, 'distribuicao_open.png') });
    await janela.locator('[data-name="B_Sair"]').click();
    await answer(page, 'Não foram distribuídos todos os itens deste Pedido. Deseja sair? ', 'Sim');
    await janela.waitFor({ state: 'detached', timeout: waitMs });

    await closeEndsHost(form, talvo);
  });
}

main().then(() => console.log('dealer distribution in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
