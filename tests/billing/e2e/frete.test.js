// Freight of a manifest in the browser: branch 11's manifest 1101 opens from "F&echamento" in freight
// mode; on the "Frete" page the carrier's calculation has filled the values;
// "Calcular Frete" writes every order's freight, "Fechar Frete" closes it; the manifest then closes
// ("&Fechar Romaneio") past the freight check, is saved, and the console lists it apt to bill.
// Usage: node frete.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostPage, closeEndsHost, type, consoleToday, manifestRow, openClosing } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node frete.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, ['--company', '11'], async (page, talvo) => {
    const form = await consoleToday(page);
    const row = manifestRow(form, 1101);
    const dialog = await openClosing(form, 1101);
    const tab = (control, caption) => dialog.locator(`[data-name="${control}"] > .tabs button`, { hasText: caption });
    await tab('pgc_dados_gerais', 'Frete').click();
    const valor = dialog.locator('[data-name="edtValorFrete"]');
    await until(() => valor.inputValue(), '0,3500', 'the carrier\'s value per kg');
    await until(() => dialog.locator('[data-name="DBEditValorPedagio"]').inputValue(), '180,00', 'the toll');
    await until(() => dialog.locator('[data-name="DBEditValorDescarga"]').inputValue(), '300,00', 'the discharge');
    await page.screenshot({ path: path.join(artefacts, 'frete_pagina.png') });

    await dialog.locator('[data-name="b_CalcularFrete"]').click();
    await answer(page, 'Deseja calcular o frete ?', 'Sim');
    await answer(page, 'Frete Calculado !', 'OK');
    // 0.35 a kg over 6,000 kg plus toll, insurance and discharge: 2,625.00.
    await until(() => dialog.locator('[data-name="DBEditTotalFrete"]').inputValue(), '2.625,0000', 'the total freight');
    await dialog.locator('[data-name="b_FecharFrete"]').click();
    await answer(page, 'Deseja fechar o cálculo do frete ?', 'Sim');
    const fecharFrete = dialog.locator('[data-name="b_FecharFrete"]');
    await until(async () => (await fecharFrete.innerText()).includes('Reabrir Frete'), true, 'the freight is closed');
    await until(() => dialog.locator('[data-name="b_CalcularFrete"]').isDisabled(), true, 'no recalculation');
    await page.screenshot({ path: path.join(artefacts, 'frete_fechado.png') });

    // The header is closed with the freight, but for the seal.
    await tab('pgc_dados_gerais', 'Dados Gerais').click();
    await until(() => dialog.locator('[data-name="DBEditVeiculo"]').isDisabled(), true, 'the vehicle kept');
    await type(dialog.locator('[data-name="DBEdit6"]'), 'L-1101');
    await dialog.locator('[data-name="DBEdit6"]').press('Tab');
    const encerrar = dialog.locator('[data-name="btnEncerrar"]');
    await encerrar.click();
    await answer(page, 'Deseja fechar o Romaneio?', 'Sim');
    await until(async () => (await encerrar.innerText()).includes('Reabrir Romaneio'), true, 'the manifest is closed');
    await dialog.locator('[data-name="B_Grava"]').click();
    await dialog.waitFor({ state: 'detached', timeout: waitMs });

    const box = form.locator('[data-name="cbAptosFaturar"] input');
    await box.click();
    await until(() => box.isChecked(), true, 'apt manifests listed');
    await until(() => row.locator('td').nth(1).evaluate((td) => getComputedStyle(td).color), 'rgb(62, 158, 255)',
      '1101 apt to bill');
    await page.screenshot({ path: path.join(artefacts, 'frete_console.png') });

    await closeEndsHost(form, talvo);
  });
}

main().then(() => console.log('freight of a manifest in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
