// The closing dialog's transport data in the browser: the demo's manifest 7002 goes by a carrier that
// issues MDF-e, so its dialog shows the "Transporte" page filled from the company's defaults; F3 in
// the vehicle edit searches the fleet and the chosen vehicle takes its place. The console's window is
// dragged wider by its corner and keeps the new size.
// Usage: node fechamento_transporte.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, settled, answer, inHostPage, closeEndsHost, openClosing } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node fechamento_transporte.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, [], async (page, talvo) => {
    const form = page.locator('.window[data-name="F_Faturamento"]');
    await form.waitFor({ timeout: waitMs });

    // The console's corner dragged 150 pixels wider: the host takes the size and draws it so.
    const width = () => form.evaluate((w) => w.offsetWidth);
    const before = await width();
    const grip = form.locator(':scope > .grip');
    const corner = await grip.boundingBox();
    await page.mouse.move(corner.x + 6, corner.y + 6);
    await page.mouse.down();
    await page.mouse.move(corner.x + 156, corner.y + 6, { steps: 5 });
    await page.mouse.up();
    await settled(page);
    await until(width, before + 150, 'the console keeps the width it was dragged to');

    await form.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Hoje' });
    const dialog = await openClosing(form, 7002);
    await dialog.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Transporte' }).click();
    const value = (name) => dialog.locator(`[data-name="${name}"]`).evaluate((e) => (e.value !== undefined ? e.value : e.innerText));
    await until(async () => (await value('cbTipoCarga')).includes('Frigorificada') ||
      (await dialog.locator('[data-name="cbTipoCarga"]').innerText()).includes('Frigorificada'), true, 'the load type');
    await until(() => value('DBEditDescProduto'), 'Picanha resfriada', 'the predominant product');
    await until(async () => (await dialog.locator('[data-name="lblGTIN"]').innerText()).trim(), '7897001000012', 'its GTIN');
    await until(() => value('DBEditCepFinal'), '79002-000', 'the first customer\'s CEP');
    await page.screenshot({ path: path.join(artefacts, 'fechamento_transporte.png') });

    // F3 in the vehicle edit: the fleet's search; a double click takes the trailer truck.
    const veiculo = dialog.locator('[data-name="DBEditVeiculo"]');
    await veiculo.click();
    await veiculo.press('F3');
    const search = page.locator('.window[data-name="F_PesquisaGlobal5"]');
    await search.waitFor({ timeout: waitMs });
    // The search opens centred on the screen, below the page's fold: the row gets its clicks itself.
    const carreta = search.locator('tbody tr', { hasText: 'Carreta frigor' });
    await carreta.dispatchEvent('click');
    await until(() => carreta.evaluate((tr) => tr.classList.contains('current')), true, 'the trailer truck chosen');
    await carreta.dispatchEvent('dblclick');
    await search.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => veiculo.inputValue(), '902', 'the chosen vehicle');

    await dialog.locator('[data-name="B_Sair"]').click();
    await answer(page, 'Dados alterados. Deseja gravar o registro?', 'Não');
    await dialog.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(form, talvo);
  });
}

main().then(() => console.log('transport data of a manifest in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
