// The console's "&Boletos" dialog in the browser: its print kinds show their captions ("Matricial",
// "Laser"); the bank's search opens over the dialog at a usable size, its word edit and its grid's rows
// where the clerk's click reaches them, and once closed the dialog is on top again and is cancelled.
// Usage: node boleto_banco.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, inHostPage, onTop, consoleToday, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node boleto_banco.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, [], async (page, talvo) => {
    const form = await consoleToday(page);
    await form.locator('[data-name="b_imprime_boleto"]').click();
    const dialogo = page.locator('.window[data-name="F_Faturamento_Impressao_Parametros"]');
    await onTop(dialogo.locator('[data-name="SpeedButton1"]'), 'the slip dialog\'s bank search button');
    assert.deepStrictEqual(await dialogo.locator('[data-name="RadioGroup1"] label').allInnerTexts(), ['Matricial', 'Laser']);
    await dialogo.locator('[data-name="SpeedButton1"]').click();
    const pesquisa = page.locator('.window[data-name="F_PesquisaGlobal"]');
    await onTop(pesquisa.locator('.titlebar'), 'the bank search, over the slip dialog');
    const box = await pesquisa.boundingBox();
    assert.ok(box.width >= 400 && box.height >= 300, `the bank search is ${box.width}x${box.height} px`);
    const banco = pesquisa.locator('[data-name="DBGrid1"] tbody tr').first();
    await onTop(banco, 'the first bank of the search\'s grid');
    await onTop(pesquisa.locator('[data-name="Word_Search"]'), 'the search\'s word edit');
    await page.screenshot({ path: path.join(artefacts, 'boleto_banco_pesquisa.png') });
    await pesquisa.locator('.titlebar button.close').click();
    await pesquisa.waitFor({ state: 'detached', timeout: waitMs });
    const cancela = dialogo.locator('[data-name="B_Cancela"]');
    await onTop(cancela, 'the slip dialog, back on top');
    await cancela.click();
    await dialogo.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(form, talvo);
  });
}

main().then(() => console.log('the bank search of the slip dialog in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
