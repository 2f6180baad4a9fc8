// The numbered loose-invoice forms from the host's window in the browser: notes 8401 and 8402 of
// company 7 are ticked, the Pexadil export chosen, the print dialog and the printer set-up
// confirmed, and the preview shows them on the Vastrop form (no exit mark, the recipient on line
// 11, note 8402 carried over to a second form). The notes then hold the company's next numbers.
// Usage: node nota_avulsa_numerada.test.js TALVO_HOST ARTEFACT_DIR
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
  for (const nota of ['8401 - nota 8401', '8402 - nota 8402']) {
    const caixa = notas.filter({ hasText: nota }).locator('input');
    await caixa.click();
    await until(() => caixa.isChecked(), true, `${nota} ticked`);
  }
  await form.locator('select[data-name="CB_Exportacao"]').selectOption({ label: 'ex_impressao_nota_avulsa_pexadil' });
  await form.locator('[data-name="B_Imprimir"]').click();

  // The window's print dialog, then the component's printer set-up.
  const preview = page.locator('.box', { has: page.locator('pre.page') });
  for (let i = 0; i < 2; ++i) {
    const aberta = page.locator('.box').filter({ has: page.locator('button', { hasText: 'OK' }) }).first();
    await aberta.waitFor({ timeout: waitMs });
    const caixa = page.locator(`.box[data-box="${await aberta.getAttribute('data-box')}"]`);
    await caixa.locator('button', { hasText: 'OK' }).click();
    await caixa.waitFor({ state: 'detached', timeout: waitMs });
  }
  await preview.waitFor({ timeout: waitMs });
  const primeira = await preview.locator('pre.page').innerText();
  assert.ok(primeira.includes('Casa de Carnes Boi Gordo'), primeira);
  assert.ok(!primeira.includes('XX'), primeira);
  await page.screenshot({ path: path.join(artefacts, 'nota_avulsa_vastrop.png') });
  await preview.locator('button', { hasText: '▶' }).click();
  await until(async () => (await preview.locator('pre.page').innerText()).includes('A TRANSPORTAR'), true,
    'the second note carried over');
  await preview.locator('button', { hasText: 'Fechar' }).click();
  await preview.waitFor({ state: 'detached', timeout: waitMs });
  await form.locator('[data-name="B_Fechar"]').click();
  await form.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node nota_avulsa_numerada.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: ['--sem-console'], artefacts, name: 'nota_avulsa_numerada', check: async (db) => {
    assert.strictEqual(await sql(db, 'SELECT SEQUENCIAL_NOTA_SAIDA || SITUACAO || NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA'
      + ' WHERE SEQUENCIAL_NOTA_SAIDA IN (8401, 8402) ORDER BY 1'), '8401I7001,8402I7002');
    assert.strictEqual(await sql(db, 'SELECT SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA'
      + ' WHERE CODIGO_EMPRESA = 7'), '7002');
  } }, steps);
}

main().then(() => console.log('Numbered loose invoices from the host window in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
