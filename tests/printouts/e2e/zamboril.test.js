// Outgoing invoices printed on the customer's form from the invoiced-notes window in the
// browser: the demo configured for the Zamboril form (one form is configured at a time, so the
// test sets the configuration through `talvo-host sql` first); the soap company's pending
// manifest 6603 made current in the console; "Dis&tribuir" and "&Detalhes" open the window; its
// three notes of the agricultural company selected and "&Nota Fiscal" pressed; forms controlled
// from 700; the printer set-up asked for the preview, whose three pages carry 700, 701 and 702;
// the notes are then printed ('I') under controlled series 'U'.
// Usage: node zamboril.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, run, until, answer, type, consoleToday, openInvoicedNotes, inHostSession, sqlOf } =
  require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

const sql = sqlOf(host);

async function steps(page) {
  const form = await consoleToday(page, 'Saboaria');
  const notas = await openInvoicedNotes(form, 6603);
  const linhas = notas.locator('[data-name="DBGrid1"] tbody tr');
  await until(() => linhas.count(), 3, 'the manifest\'s three notes');
  for (const [i, nota] of ['6631', '6632', '6633'].entries()) {
    const linha = linhas.filter({ hasText: nota }).first();
    await linha.locator('td').nth(2).click(i === 0 ? {} : { modifiers: ['Control'] });
  }
  await until(() => notas.locator('[data-name="DBGrid1"] tbody tr.selected').count(), 3, 'three notes selected');
  await notas.locator('[data-name="b_imprime_nota"]').click();

  const numero = page.locator('.window[data-name="F_Numero_Nota"]');
  await numero.waitFor({ timeout: waitMs });
  await type(numero.locator('[data-name="CurrencyEdit1"]'), '700');
  await numero.locator('[data-name="B_OK"]').click();
  await answer(page, 'Confirma a Impressão da Nota de número: 700?', 'Sim');

  const setup = page.locator('.box', { has: page.locator('input[data-name="Visualizar"]') });
  await setup.waitFor({ timeout: waitMs });
  await setup.locator('input[data-name="Visualizar"]').check();
  await setup.locator('button', { hasText: 'OK' }).click();

  const preview = page.locator('.box', { has: page.locator('pre.page') });
  await preview.waitFor({ timeout: waitMs });
  for (const forma of ['700', '701', '702']) {
    const texto = await preview.locator('pre.page').innerText();
    const linha = texto.split('\n')[2] || '';
    assert.strictEqual(linha.trim(), forma, `page of form ${forma}:\n${texto}`);
    assert.ok(texto.includes('Sítio Boa Esperança'), texto);
    if (forma !== '702') await preview.locator('button', { hasText: '▶' }).click();
  }
  await page.screenshot({ path: path.join(artefacts, 'zamboril_preview.png') });
  await preview.locator('button', { hasText: 'Fechar' }).click();
  await preview.waitFor({ state: 'detached', timeout: waitMs });
  await until(async () => (await linhas.filter({ hasText: '6631' }).first().innerText()).includes('Impressa'), true,
    'the window shows the notes printed');
}

async function main() {
  assert.ok(host && artefacts, 'usage: node zamboril.test.js TALVO_HOST ARTEFACT_DIR');
  const prepare = async (db) => {
    const demo = await run(host, ['demo', '--db', db]);
    assert.strictEqual(demo.code, 0, demo.output);
    await sql(db, "UPDATE TALVO.CONFIG_TALVO SET IMPRIME_NOTA_SAIDA = 'ex_impressao_nota_saida_zamboril', EXPORTACAO_FRETE = 0");
    // No window marks a manifest for distribution, which offers "Dis&tribuir": the test marks 6603.
    await sql(db, "UPDATE TALVO_VEN.ROMANEIO SET DISTRIBUIR = 'C' WHERE SEQUENCIAL_ROMANEIO = 6603");
  };
  await inHostSession({ host, args: ['--company', '60'], artefacts, name: 'zamboril', prepare, check: async (db) => {
    assert.strictEqual(await sql(db, 'SELECT SITUACAO || SERIE || NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA'
      + ' WHERE SEQUENCIAL_ROMANEIO = 6603 ORDER BY SEQUENCIAL_NOTA_SAIDA'), 'IU6631,IU6632,IU6633');
  } }, steps);
}

main().then(() => console.log('Zamboril form from the invoiced notes in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
