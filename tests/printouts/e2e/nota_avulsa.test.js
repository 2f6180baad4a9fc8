// Loose invoices printed from the host's window in the browser: "Notas Avulsas..." lists the demo's
// loose invoices; notes 8201 and 8202 of company 3 are ticked, the Lorvanti export chosen, the
// print dialog confirmed, and the preview shows both notes on the 96-column form; then the service
// note 8208 goes to the Zelmora form with its withheld income tax. The notes are then printed
// ('I'), the titles carry the note numbers and the company's counter stands at the last one.
// Usage: node nota_avulsa.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

const sql = sqlOf(host);

async function steps(page) {
  const hostWindow = page.locator('.window[data-name="F_Host"]');
  await hostWindow.waitFor({ timeout: waitMs });
  await hostWindow.locator('[data-name="B_NotasAvulsas"]').click();
  const form = page.locator('.window[data-name="F_NotasAvulsas"]');
  await form.waitFor({ timeout: waitMs });
  const notas = form.locator('[data-name="CL_Notas"] label');
  for (const nota of ['8201 - nota 5678', '8202 - nota 5679']) {
    const caixa = notas.filter({ hasText: nota }).locator('input');
    await caixa.click();
    await until(() => caixa.isChecked(), true, `${nota} ticked`);
  }
  await form.locator('select[data-name="CB_Exportacao"]').selectOption({ label: 'ex_impressao_nota_avulsa_lorvanti' });
  await form.locator('[data-name="B_Imprimir"]').click();

  const dialogo = page.locator('.box', { has: page.locator('input[type="number"]') });
  await dialogo.waitFor({ timeout: waitMs });
  await dialogo.locator('button', { hasText: 'OK' }).click();

  const preview = page.locator('.box', { has: page.locator('pre.page') });
  await preview.waitFor({ timeout: waitMs });
  for (const [numero, cliente] of [['005678', 'Casa de Carnes Boi Gordo'], ['005679', 'João Pecuarista']]) {
    const texto = await preview.locator('pre.page').innerText();
    assert.ok(texto.split('\n')[2].includes(numero), `page of note ${numero}:\n${texto}`);
    assert.ok(texto.includes(cliente), `page of note ${numero}:\n${texto}`);
    if (numero === '005678') await preview.locator('button', { hasText: '▶' }).click();
  }
  await page.screenshot({ path: path.join(artefacts, 'nota_avulsa_preview.png') });
  await preview.locator('button', { hasText: 'Fechar' }).click();
  await preview.waitFor({ state: 'detached', timeout: waitMs });

  // The service note of company 3 on the Zelmora form, which opens in the preview itself.
  for (const nota of ['8201 - nota 5678', '8202 - nota 5679']) {
    const caixa = notas.filter({ hasText: nota }).locator('input');
    await caixa.click();
    await until(() => caixa.isChecked(), false, `${nota} unticked`);
  }
  const servico = notas.filter({ hasText: '8208 - nota 5682' }).locator('input');
  await servico.click();
  await until(() => servico.isChecked(), true, 'the service note ticked');
  await form.locator('select[data-name="CB_Exportacao"]').selectOption({ label: 'ex_impressao_nota_avulsa_zelmora' });
  await form.locator('[data-name="B_Imprimir"]').click();
  await dialogo.waitFor({ timeout: waitMs });
  await dialogo.locator('button', { hasText: 'OK' }).click();
  await preview.waitFor({ timeout: waitMs });
  const zelmora = await preview.locator('pre.page').innerText();
  assert.ok(zelmora.includes('Imposto de Renda Retido na Fonte'), zelmora);
  assert.ok(zelmora.includes('005682'), zelmora);
  await page.screenshot({ path: path.join(artefacts, 'nota_avulsa_zelmora.png') });
  await preview.locator('button', { hasText: 'Fechar' }).click();
  await preview.waitFor({ state: 'detached', timeout: waitMs });

  await form.locator('[data-name="B_Fechar"]').click();
  await form.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node nota_avulsa.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: ['--sem-console'], artefacts, name: 'nota_avulsa', check: async (db) => {
    assert.strictEqual(await sql(db, 'SELECT SEQUENCIAL_NOTA_SAIDA || SITUACAO || NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA'
      + ' WHERE SEQUENCIAL_NOTA_SAIDA IN (8201, 8202) ORDER BY 1'), '8201I5678,8202I5679');
    assert.strictEqual(await sql(db, 'SELECT NUMERO_TITULO FROM TALVO_FIN.TITULO_RECEBER'
      + ' WHERE SEQUENCIAL_NOTA_SAIDA IN (8201, 8202) ORDER BY 1'), '5678-1,5678-2,5679-1');
    assert.strictEqual(await sql(db, 'SELECT SITUACAO FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 8208'), 'I');
    assert.strictEqual(await sql(db, 'SELECT SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA'
      + ' WHERE CODIGO_EMPRESA = 3'), '5682');
  } }, steps);
}

main().then(() => console.log('Loose invoices from the host window in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
