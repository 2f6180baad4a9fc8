// The slips of a billing run, in the browser: company 2's manifest 5201 of yesterday, whose titles
// are collected through a homologated account, is ticked and billed; the run ends with
// "Processamento Concluído!", and the database then holds each title's stored slip PDF and its
// digitable line, which the invoice took too.
// Usage: node boletos.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, run, launchBrowser, until, answer, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node boletos.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-boletos-'));
  const db = path.join(work, 'host.db');
  const talvo = startHost(host, ['--db', db, '--company', '2']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const form = page.locator('.window[data-name="F_Faturamento"]');
    await form.waitFor({ timeout: waitMs });
    await form.locator('.tabs button', { hasText: 'Faturamento' }).click();
    for (const name of ['cbAptosFaturar', 'cbFaturados', 'cbAutorizados']) {
      const box = form.locator(`[data-name="${name}"] input`);
      if (!await box.isChecked()) await box.click();
      await until(() => box.isChecked(), true, name);
    }
    await form.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Ontem' });
    const grid = form.locator('[data-name="cxGrid1"]');
    const row = grid.locator('tbody tr').filter({
      has: page.locator('td:nth-child(2)', { hasText: /^5201$/ }) });
    await until(() => row.count(), 1, 'manifest 5201 listed');
    const tick = row.locator('input[type="checkbox"]');
    await tick.click();
    await until(() => tick.isChecked(), true, 'manifest 5201 ticked');
    await form.locator('[data-name="b_faturar"]').click();
    await answer(page, 'Confirma a geração do Faturamento ?', 'Sim');
    await answer(page, 'Processamento Concluído!', 'OK');
    await page.screenshot({ path: path.join(artefacts, 'console_slips_billed.png') });
    await closeEndsHost(form, talvo);

    const slips = await run(host, ['sql', '--db', db, '--csv', '-e',
      'SELECT T.NUMERO_TITULO_BANCO, LENGTH(T.LINHA_DIGITAVEL_BOLETO), SUBSTR(B.NOME_ARQUIVO, 1, 3), ' +
      'CASE WHEN LENGTH(B.BOLETO_IMPRESSO) > 1000 THEN \'PDF\' END, ' +
      '(SELECT SUBSTR(F.LINHA_DIGITAVEL, 1, 4) FROM TALVO_NFE.NOTA_FISCAL F WHERE F.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL) ' +
      'FROM TALVO_FIN.TITULO_RECEBER T JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA ' +
      'JOIN TALVO_FIN.TITULO_RECEBER_BOLETO B ON B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER ' +
      'WHERE N.SEQUENCIAL_ROMANEIO = 5201 ORDER BY 1']);
    assert.strictEqual(slips.code, 0, slips.output);
    const lines = slips.output.trim().split('\n').slice(1);
    assert.deepStrictEqual(lines, ['00075896450,54,Tit,PDF,2379', '00075896451,54,Tit,PDF,2379'], slips.output);
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('slips of a billing run in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
