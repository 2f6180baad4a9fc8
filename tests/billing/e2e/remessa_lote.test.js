// The storage remittance of an export lot in the browser: branch 12's manifest 1105 carries an order of a
// lot-export category; "F&echamento" shows the page "Remessa Formação Lote", whose "Inclui" opens the
// remittance dialog with the single eligible order filled in; the lot NF-e 1101 typed proposes its
// balance of 700 kg, the RE typed fills the items, "&Ok" links them and the page lists the link.
// Usage: node remessa_lote.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, answerIfAsked, inHostPage, closeEndsHost, type, consoleToday, openClosing } =
  require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node remessa_lote.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, ['--company', '12'], async (page, talvo) => {
    const form = await consoleToday(page);
    const dialog = await openClosing(form, 1105);
    await dialog.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Remessa Formação Lote' }).click();
    await dialog.locator('[data-name="btnInserirRemessaFormacaoLote"]').click();

    const remessa = page.locator('.window[data-name="F_FaturamentoRemessaFormacaoLote"]');
    await remessa.waitFor({ timeout: waitMs });
    await until(() => remessa.locator('[data-name="edtPedido"]').inputValue(), '11008', 'the single export order');
    await type(remessa.locator('[data-name="edtNFeLote"]'), '1101');
    await remessa.locator('[data-name="edtNFeLote"]').press('Tab');
    await until(async () => (await remessa.innerText()).includes('700'), true, 'the lot\'s balance');
    await type(remessa.locator('[data-name="edtNumeroRE"]'), 'RE-1105-01');
    await remessa.locator('[data-name="edtNumeroRE"]').press('Tab');
    await until(async () => (await remessa.innerText()).includes('RE-1105-01'), true, 'the RE on the items');
    await page.screenshot({ path: path.join(artefacts, 'remessa_lote_dialogo.png') });
    await remessa.locator('[data-name="B_Confirmar"]').click();
    await remessa.waitFor({ state: 'detached', timeout: waitMs });

    const lista = dialog.locator('[data-name="grdRemessaFormacao"]');
    await until(async () => {
      const text = await lista.innerText();
      return text.includes('11008') && text.includes('1101') && text.includes('700');
    }, true, 'the link listed on the page');
    await page.screenshot({ path: path.join(artefacts, 'remessa_lote_pagina.png') });

    await dialog.locator('[data-name="B_Sair"]').click();
    await answerIfAsked(page, 'Dados alterados. Deseja gravar o registro?', 'Não');
    await dialog.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(form, talvo);
  });
}

main().then(() => console.log('export-lot remittance in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
