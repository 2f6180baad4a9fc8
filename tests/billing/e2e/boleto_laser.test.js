// "Impressão a &Laser" of the invoiced-notes window in the browser: branch 94 prints its slips on
// a laser printer; the demo's manifest 94902 is opened from the console (its note, the focused
// grid's current row, in white on navy; the legend under the grid) and its notes' "&Boleto"
// dialog prints the slip of the open title. The spooler (a recording one of the test's own) refuses
// the first job: the error box lies over the dialog, where the clerk's click reaches its OK; printed
// again, the title draws its nosso número and the slip reaches the spooler as a PDF.
// Usage: node boleto_laser.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, run, until, onTop, consoleToday, openInvoicedNotes, inHostSession, sqlOf } =
  require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

const sql = sqlOf(host);

let impresso;

async function steps(page) {
  const form = await consoleToday(page, 'Filial Registro');
  for (const name of ['cbFaturados', 'cbAutorizados']) {
    const box = form.locator(`[data-name="${name}"] input`);
    if (!await box.isChecked()) await box.click();
    await until(() => box.isChecked(), true, name);
  }
  const notas = await openInvoicedNotes(form, 94902);
  const linhas = notas.locator('[data-name="DBGrid1"] tbody tr');
  await until(() => linhas.count(), 1, 'the manifest\'s note');
  const desenho = () => linhas.first().locator('td').nth(2).evaluate((td) =>
    `${getComputedStyle(td).color} on ${getComputedStyle(td).backgroundColor}`);
  await until(desenho, 'rgb(255, 255, 255) on rgb(10, 36, 106)', 'the focused grid\'s current note in white on navy');
  const legenda = notas.locator('[data-name="pLegenda"] [data-name="lblLegendaR"]');
  await until(() => legenda.evaluate((e) => `${e.innerText.trim()} in ${getComputedStyle(e).color}`),
    'Denegada in rgb(29, 158, 165)', 'the legend\'s denied state in the denied rows\' colour');
  await notas.locator('[data-name="b_imprime_boleto"]').click();
  const dialogo = page.locator('.window[data-name="F_Nota_Faturada_Detalhe_Impressao"]');
  await dialogo.waitFor({ timeout: waitMs });
  await until(() => dialogo.locator('[data-name="B_ImpressaoLaser"]').isVisible(), true, 'the laser print offered');
  assert.strictEqual(await dialogo.locator('[data-name="b_imprime"]').isDisabled(), true, 'the dot-matrix print off');
  await dialogo.locator('[data-name="B_ImpressaoLaser"]').click();
  const erro = page.locator('.window[data-name="F_Erro"]');
  await until(async () => (await erro.locator('[data-name="Memo1"]').inputValue()).includes('lp terminou com o código 1'), true,
    'the spooler\'s refusal shown');
  const ok = erro.locator('[data-name="SpeedButton1"]');
  await onTop(ok, 'the error box\'s OK');
  await page.screenshot({ path: path.join(artefacts, 'boleto_laser_falha.png') });
  await ok.click();
  await erro.waitFor({ state: 'detached', timeout: waitMs });
  await onTop(dialogo.locator('[data-name="B_ImpressaoLaser"]'), 'the print dialog, back on top');
  await dialogo.locator('[data-name="B_ImpressaoLaser"]').click();
  await until(() => fs.existsSync(impresso) && fs.readFileSync(impresso).subarray(0, 4).toString(), '%PDF',
    'the slip at the spooler');
  await page.screenshot({ path: path.join(artefacts, 'boleto_laser.png') });
  assert.strictEqual(await page.locator('.box').count(), 0, await page.locator('.box').allInnerTexts());
  await dialogo.locator('[data-name="b_Sair"]').click();
  await dialogo.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node boleto_laser.test.js TALVO_HOST ARTEFACT_DIR');
  // The machine's spooler: a program of the test's that refuses its first job and keeps the next.
  const prepare = async (db, work) => {
    // No window marks a manifest for distribution, which offers "Dis&tribuir": the test marks 94902.
    const demo = await run(host, ['demo', '--db', db]);
    assert.strictEqual(demo.code, 0, demo.output);
    await sql(db, "UPDATE TALVO_VEN.ROMANEIO SET DISTRIBUIR = 'C' WHERE SEQUENCIAL_ROMANEIO = 94902");
    impresso = path.join(work, 'impresso.pdf');
    const bin = path.join(work, 'bin');
    fs.mkdirSync(bin);
    const recusou = path.join(work, 'recusou');
    fs.writeFileSync(path.join(bin, 'lp'), `#!/bin/sh\nif [ ! -e '${recusou}' ]; then : > '${recusou}'; ` +
      `echo 'lp: impressora desligada' >&2; exit 1; fi\ncat > '${impresso}'\n`, { mode: 0o755 });
    process.env.PATH = `${bin}:${process.env.PATH}`;
  };
  await inHostSession({ host, args: ['--company', '94'], artefacts, name: 'boleto_laser', prepare, check: async (db) => {
    assert.match(await sql(db, 'SELECT NUMERO_TITULO_BANCO FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 94902'),
      /^\d+$/, 'the title drew its nosso número');
  } }, steps);
}

main().then(() => console.log('laser slips of the invoiced notes in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
