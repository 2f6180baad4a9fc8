// A sanitary certificate previewed in the browser: the demo configured for the Mircosta forms
// (set here through `talvo-host sql`, as the test's own precondition); the host's window opens
// the authorised demo NF-e 80601 in the fiscal-document console; "Certificados" opens the
// print-parameter form with the company's defaults; "Certificado Sanitário" and "&Visualiza"
// show the page, whose totals line carries the note number, the series and the weight; then the
// Norvasco guide is previewed from the same form.
// Usage: node certificado.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, run, until, answer, type, inHostSession, sqlOf } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

const sql = sqlOf(host);

async function steps(page) {
  const hostWindow = page.locator('.window[data-name="F_Host"]');
  await hostWindow.waitFor({ timeout: waitMs });
  await hostWindow.locator('[data-name="B_GerenciarNFe"]').click();
  await answer(page, 'Identificador:', 'OK', '80601');

  const console = page.locator('.window[data-name="F_eDoc"]');
  await console.waitFor({ timeout: waitMs });
  const situacao = () => console.locator('[data-name="GridNFe"] tbody tr').first().locator('td').nth(3).innerText();
  await until(situacao, 'Autorizada', 'the note authorised');
  await console.locator('[data-name="btnCertificados"]').click();

  const form = page.locator('.window[data-name="F_Rel_Nota_Avulsa_Certificado_Inspecao"]');
  await form.waitFor({ timeout: waitMs });
  const valor = (name) => form.locator(`[data-name="${name}"]`).evaluate(
    (e) => (e.value !== undefined ? e.value : (e.querySelector('input') || e).value));
  await until(() => valor('edGrau1'), '-18', 'the company\'s degrees');
  await until(() => valor('EdtSif'), '2806', 'the company\'s SIF');
  await type(form.locator('[data-name="edNumeroLacre"]'), 'L8061');
  await form.locator('[data-name="rgTipoDocumento"] label', { hasText: 'Certificado Sanitário' }).locator('input').click();
  await page.screenshot({ path: path.join(artefacts, 'certificado_parametros.png') });
  await form.locator('[data-name="B_Visualiza"]').click();

  const preview = page.locator('.box', { has: page.locator('pre.page') });
  await preview.waitFor({ timeout: waitMs });
  const texto = await preview.locator('pre.page').innerText();
  // The edible certificate's totals line (line 35): note, series, weight and quantity of the page.
  const totais = texto.split('\n')[34] || '';
  assert.ok(/^\s+8061\s+1\s+1\.234,500\s+60,00\s+-18 GRAUS$/.test(totais), `totals line:\n${texto}`);
  assert.ok(texto.includes('CARNE BOVINA RESFRIADA - CONTRAFILE'), texto);
  assert.ok(texto.includes('L8061'), texto);
  await page.screenshot({ path: path.join(artefacts, 'certificado_preview.png') });
  await preview.locator('button', { hasText: 'Fechar' }).click();
  await preview.waitFor({ state: 'detached', timeout: waitMs });

  // The Norvasco guide from the same form: the product area filled with asterisks down to line 36
  // and the block from line 38.
  await form.locator('[data-name="rgTipoDocumento"] label', { hasText: 'Guia Trânsito' }).locator('input').click();
  await form.locator('[data-name="B_Visualiza"]').click();
  await preview.waitFor({ timeout: waitMs });
  const guia = (await preview.locator('pre.page').innerText()).split('\n');
  assert.ok(/^\s+CARNE BOVINA RESFRIADA - CONTRAFILE\s+1\.000,000\s+40,00\s+CAIXAS$/.test(guia[14] || ''), guia.join('\n'));
  assert.strictEqual((guia[35] || '').trim(), '*'.repeat(150), guia.join('\n'));
  assert.ok(/^\s+8061\s+1\s+-18 GRAUS$/.test(guia[37] || ''), guia.join('\n'));
  await page.screenshot({ path: path.join(artefacts, 'certificado_guia_norvasco.png') });
  await preview.locator('button', { hasText: 'Fechar' }).click();
  await preview.waitFor({ state: 'detached', timeout: waitMs });

  await form.locator('[data-name="B_Sair"]').click();
  await form.waitFor({ state: 'detached', timeout: waitMs });
  await console.locator('.titlebar button.close').click();
  await console.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node certificado.test.js TALVO_HOST ARTEFACT_DIR');
  const prepare = async (db) => {
    const demo = await run(host, ['demo', '--db', db]);
    assert.strictEqual(demo.code, 0, demo.output);
    await sql(db, "UPDATE TALVO.CONFIG_TALVO SET IMPRIME_CERTIFICADO_INSPECAO = 'ex_impressao_certificado_sanitario_mircosta',"
      + " IMPRIME_GUIA_TRANSITO = 'ex_impressao_guia_transito_norvasco'");
  };
  await inHostSession({ host, args: ['--sem-console'], artefacts, name: 'certificado', prepare }, steps);
}

main().then(() => console.log('certificate preview in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
