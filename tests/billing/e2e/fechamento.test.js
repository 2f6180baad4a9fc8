// "F&echamento" in the browser: the demo's pending manifest 7001 is ticked and opened in the
// closing dialog, which shows its customer's credit; a seal time typed without its colon raises
// the error box over the dialog, where the clerk's click reaches its OK; the time corrected, the
// clerk types the seal, closes the manifest ("&Fechar Romaneio", Yes), saves ("&Grava") and the
// console lists it apt to bill.
// Usage: node fechamento.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostPage, onTop, type, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node fechamento.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, [], async (page, talvo) => {
    const form = page.locator('.window[data-name="F_Faturamento"]');
    await form.waitFor({ timeout: waitMs });

    const box = form.locator('[data-name="cbAptosFaturar"] input');
    await box.click();
    await until(() => box.isChecked(), true, 'apt manifests listed');
    await form.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Hoje' });
    const grid = form.locator('[data-name="cxGrid1"]');
    const row = grid.locator('tbody tr').filter({
      has: page.locator('td:nth-child(2)', { hasText: /^7001$/ }) });
    const colour = () => row.locator('td').nth(1).evaluate((td) => getComputedStyle(td).color);
    const pending = await colour();
    assert.notStrictEqual(pending, 'rgb(62, 158, 255)', '7001 starts pending');

    const tick = row.locator('input[type="checkbox"]');
    await tick.click();
    await until(() => tick.isChecked(), true, 'the ticked manifest');
    await form.locator('[data-name="b_fechamento"]').click();

    const dialog = page.locator('.window[data-name="F_Faturamento_Detalhe_Romaneio"]');
    await dialog.waitFor({ timeout: waitMs });
    await until(async () => (await dialog.locator('[data-name="GroupBox4"]').innerText()).includes('20.000,00'), true,
      'the customer\'s credit limit in the credit panel');
    await page.screenshot({ path: path.join(artefacts, 'fechamento_open.png') });
    const horario = dialog.locator('[data-name="DBEditHorarioLacre"]');
    await type(horario, '0830');
    await horario.press('Tab');
    const erro = page.locator('.window[data-name="F_Erro"]');
    await until(() => erro.locator('[data-name="Memo1"]').inputValue(), "'0830' não é uma data e hora válida no campo HORARIO_LACRE",
      'the error of the seal time');
    const ok = erro.locator('[data-name="SpeedButton1"]');
    await onTop(ok, 'the error box\'s OK');
    await page.screenshot({ path: path.join(artefacts, 'fechamento_erro.png') });
    await ok.click();
    await erro.waitFor({ state: 'detached', timeout: waitMs });
    await onTop(horario, 'the seal time, back in the dialog');
    await type(horario, '08:30');
    const lacre = dialog.locator('[data-name="DBEdit6"]');
    await lacre.fill('L-7001');
    await lacre.press('Tab');
    const encerrar = dialog.locator('[data-name="btnEncerrar"]');
    await encerrar.click();
    await answer(page, 'Deseja fechar o Romaneio?', 'Sim');
    await until(async () => (await encerrar.innerText()).includes('Reabrir Romaneio'), true, 'the manifest is closed');
    await page.screenshot({ path: path.join(artefacts, 'fechamento_closed.png') });
    await dialog.locator('[data-name="B_Grava"]').click();
    await dialog.waitFor({ state: 'detached', timeout: waitMs });

    await until(() => colour(), 'rgb(62, 158, 255)', '7001 apt to bill');
    await page.screenshot({ path: path.join(artefacts, 'fechamento_console.png') });

    await closeEndsHost(form, talvo);
  });
}

main().then(() => console.log('closing a manifest in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
