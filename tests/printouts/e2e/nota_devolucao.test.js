// Returns printed from the host's window in the browser: "Notas Avulsas..." switched to
// "Devoluções" lists the demo's returns; returns 8851 and 8853 are ticked, the continuous
// dispatcher chosen with return 8852 (of the Pirenda plant) as the current return, and the preview
// shows both on the Pirenda form; then the long return 8854 goes over two Pralinde forms and
// return 8857 prints on the Pexadil form with its batches. The returns are then marked 'I', the
// first three under their entry invoices' numbers, and 8857's batches documented under its number.
// Usage: node nota_devolucao.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

const sql = sqlOf(host);

async function tick(list, labels, checked) {
  for (const label of labels) {
    const box = list.filter({ hasText: label }).locator('input');
    await box.click();
    await until(() => box.isChecked(), checked, `${label} ${checked ? 'ticked' : 'unticked'}`);
  }
}

// The host's print dialog, then, for a form that asks it, the printer set-up.
async function printAndPreview(page, form, setup) {
  await form.locator('[data-name="B_Imprimir"]').click();
  const dialogo = page.locator('.box', { has: page.locator('input[type="number"]') });
  await dialogo.waitFor({ timeout: waitMs });
  await dialogo.locator('button', { hasText: 'OK' }).click();
  await dialogo.waitFor({ state: 'detached', timeout: waitMs });
  if (setup) {
    const configuracao = page.locator('.box', { hasText: 'Visualizar' });
    await configuracao.waitFor({ timeout: waitMs });
    await configuracao.locator('button', { hasText: 'OK' }).click();
  }
  const preview = page.locator('.box', { has: page.locator('pre.page') });
  await preview.waitFor({ timeout: waitMs });
  return preview;
}

async function closePreview(preview) {
  await preview.locator('button', { hasText: 'Fechar' }).click();
  await preview.waitFor({ state: 'detached', timeout: waitMs });
}

async function steps(page) {
  const hostWindow = page.locator('.window[data-name="F_Host"]');
  await hostWindow.waitFor({ timeout: waitMs });
  await hostWindow.locator('[data-name="B_NotasAvulsas"]').click();
  const form = page.locator('.window[data-name="F_NotasAvulsas"]');
  await form.waitFor({ timeout: waitMs });
  await form.locator('[data-name="RG_Modo"] label', { hasText: 'Devoluções' }).locator('input').click();
  const notas = form.locator('[data-name="CL_Notas"] label');
  await notas.filter({ hasText: '8854 - entrada 88545' }).waitFor({ timeout: waitMs });

  await tick(notas, ['8851 - entrada 88515', '8853 - entrada 88535'], true);
  await form.locator('select[data-name="CB_Exportacao"]')
    .selectOption({ label: 'ex_impressao_nota_devolucao_mircosta_continuo' });
  await form.locator('input[data-name="E_DevolucaoAtual"]').fill('8852');
  await form.locator('input[data-name="E_DevolucaoAtual"]').press('Tab');
  let preview = await printAndPreview(page, form, true);
  for (const numero of ['088515', '088535']) {
    const texto = await preview.locator('pre.page').innerText();
    assert.ok(texto.split('\n')[2].includes(numero), `page of return ${numero}:\n${texto}`);
    assert.ok(texto.includes('ENTRADA DEVOLUCAO REFERENTE A:'), texto);
    if (numero === '088515') await preview.locator('button', { hasText: '▶' }).click();
  }
  await page.screenshot({ path: path.join(artefacts, 'nota_devolucao_pirenda.png') });
  await closePreview(preview);
  await notas.filter({ hasText: '8851 - entrada 88515 - empresa 3 - Frigorífico Vale Verde Ltda [I 88515]' })
    .waitFor({ timeout: waitMs });

  await tick(notas, ['8851 - entrada 88515', '8853 - entrada 88535'], false);
  await tick(notas, ['8854 - entrada 88545'], true);
  await form.locator('select[data-name="CB_Exportacao"]').selectOption({ label: 'ex_impressao_nota_devolucao_pralinde' });
  preview = await printAndPreview(page, form, false);
  const primeira = await preview.locator('pre.page').innerText();
  assert.ok(primeira.includes('A TRANSPORTAR....    1.420,00'), primeira);
  assert.ok(primeira.includes('Folha 01 / 02 - Continua...'), primeira);
  await preview.locator('button', { hasText: '▶' }).click();
  await until(async () => (await preview.locator('pre.page').innerText()).includes('Folha 02 / 02'), true,
    'the second Pralinde form');
  await page.screenshot({ path: path.join(artefacts, 'nota_devolucao_pralinde.png') });
  await closePreview(preview);

  await tick(notas, ['8854 - entrada 88545'], false);
  await tick(notas, ['8857 - entrada 88575'], true);
  await form.locator('select[data-name="CB_Exportacao"]').selectOption({ label: 'ex_impressao_nota_devolucao_pexadil' });
  preview = await printAndPreview(page, form, true);
  const pexadil = await preview.locator('pre.page').innerText();
  assert.ok(pexadil.includes('Lotes: '), pexadil);
  assert.ok(pexadil.includes('DEVOLUCAO DE EMBALAGEM VAZIA'), pexadil);
  await page.screenshot({ path: path.join(artefacts, 'nota_devolucao_pexadil.png') });
  await closePreview(preview);
  await notas.filter({ hasText: '8857 - entrada 88575 - empresa 3' }).filter({ hasText: '[I]' })
    .waitFor({ timeout: waitMs });

  await form.locator('[data-name="B_Fechar"]').click();
  await form.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node nota_devolucao.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: ['--sem-console'], artefacts, name: 'nota_devolucao', check: async (db) => {
    assert.strictEqual(await sql(db, 'SELECT ID_DEVOLUCAO_CLIENTE || SITUACAO || NUMERO_NOTA_ENTRADA'
      + ' FROM TALVO_VEN.DEVOLUCAO_CLIENTE ORDER BY 1'), '8851I88515,8852N,8853I88535,8854I88545,8855N,8856N,8857I');
    assert.strictEqual(await sql(db, 'SELECT DOCUMENTO FROM TALVO_VEN.CONTA_CORRENTE_PRODUTO'
      + ' WHERE SEQUENCIAL_CONTA_CORRENTE IN (88571, 88572) ORDER BY 1'), '88575,88575');
  } }, steps);
}

main().then(() => console.log('Returns from the host window in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
