// "&Faturar" in the browser: the demo's manifest 102, apt to bill and weighed within the
// tolerance, is ticked and billed; the run ends with "Processamento Concluído!" and the
// list shows it with its notes (the demo's sales category issues documents without fiscal
// validity, whose new notes count as printed: the manifest turns authorized). Then yesterday's manifest 901,
// whose customer the taxpayer registry found not enabled before: the check window lists it as
// blocked and, once closed, the run is refused.
// Usage: node faturar.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostPage, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node faturar.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, [], async (page, talvo) => {
    const form = page.locator('.window[data-name="F_Faturamento"]');
    await form.waitFor({ timeout: waitMs });
    await until(() => form.locator('[data-name="pnl_EtiquetaSituacaoFat"]').innerText(), 'ABERTO', 'today is open');

    for (const name of ['cbAptosFaturar', 'cbFaturados', 'cbAutorizados']) {
      const box = form.locator(`[data-name="${name}"] input`);
      await box.click();
      await until(() => box.isChecked(), true, name);
    }
    await form.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Hoje' });
    const grid = form.locator('[data-name="cxGrid1"]');
    const row = (manifest) => grid.locator('tbody tr').filter({
      has: page.locator('td:nth-child(2)', { hasText: new RegExp(`^${manifest}$`) }) });
    const colour = (manifest) => row(manifest).locator('td').nth(1).evaluate((td) => getComputedStyle(td).color);
    await until(() => colour('102'), 'rgb(62, 158, 255)', '102 apt to bill');

    const tick = row('102').locator('input[type="checkbox"]');
    await tick.click();
    await until(() => tick.isChecked(), true, 'the ticked manifest');
    await form.locator('[data-name="b_faturar"]').click();
    await answer(page, 'Confirma a geração do Faturamento ?', 'Sim');
    await answer(page, 'Processamento Concluído!', 'OK');
    await until(() => colour('102'), 'rgb(0, 128, 0)', '102 billed, its notes counted as printed');
    await page.screenshot({ path: path.join(artefacts, 'console_billed.png') });

    await form.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Ontem' });
    await until(() => colour('901'), 'rgb(62, 158, 255)', 'yesterday\'s 901 apt to bill');
    const tick901 = row('901').locator('input[type="checkbox"]');
    await tick901.click();
    await until(() => tick901.isChecked(), true, 'manifest 901 ticked');
    await form.locator('[data-name="b_faturar"]').click();
    const check = page.locator('.window[data-name="F_FaturamentoConsultaClienteSefaz"]');
    await check.waitFor({ timeout: waitMs });
    const result = check.locator('[data-name="redtResultado"]');
    await until(async () => (await result.textContent()).includes('|    9901|    9501-Serra Azul            | NAO CONSULTADO  |     SIM    |'),
      true, 'the blocked customer listed');
    await page.screenshot({ path: path.join(artefacts, 'console_taxpayer_check.png') });
    await check.locator('[data-name="B_Sair"]').click();
    const refusal = page.locator('.box', { hasText: 'possui Cliente(s) Bloqueado(s).' });
    await refusal.waitFor({ timeout: waitMs });
    assert.ok((await refusal.locator('.boxbody').innerText()).includes('O Romaneio (901)'));
    assert.ok((await refusal.locator('.boxbody').innerText()).includes('9501'));
    await refusal.locator('button', { hasText: 'OK' }).click();
    await refusal.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => colour('901'), 'rgb(62, 158, 255)', '901 still apt to bill');

    await closeEndsHost(form, talvo);
  });
}

main().then(() => console.log('billing run in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
