// The bank instructions of receivable titles in the browser: the host's window opens "Instruções";
// instruction 96910 moves the demo titles LQ-96910 and LQ-96911 to the collection kind 96910 (bank
// 237) with the deposit account 96910, and instruction 96911 gives LQ-96912 an abatement of 15
// typed in the detail dialog; the database holds the three instruction rows and the new daily
// interest and fine of the moved titles.
// Usage: node instrucoes.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const assert = require('assert');
const { waitMs, until, answer, inHostSession, type, sqlOf, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function conferido(db) {
  const especie = await sql(db, 'SELECT COUNT(*), MAX(SEQ_CONTA_CORRENTE), MAX(COMPLEMENTO) FROM TALVO_FIN.INSTRUCAO_TITULO ' +
    'WHERE CODIGO_INSTRUCAO_COBRANCA = 96910 AND SEQUENCIAL_TITULO_RECEBER IN (96910, 96911)');
  assert.strictEqual(especie, '2,96910,96910', 'the kind change on both titles with its account');
  const juros = await sql(db, 'SELECT MORA_DIARIA, MULTA FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 96910');
  assert.strictEqual(juros, '1,2', 'interest and fine of the new kind');
  const abatimento = await sql(db, 'SELECT COMPLEMENTO FROM TALVO_FIN.INSTRUCAO_TITULO ' +
    'WHERE CODIGO_INSTRUCAO_COBRANCA = 96911 AND SEQUENCIAL_TITULO_RECEBER = 96912');
  assert.strictEqual(abatimento, '15', 'the abatement typed in the detail dialog');
}

async function campo(form, nome, valor) {
  const edit = form.locator(`[data-name="${nome}"]`);
  await type(edit, valor);
  await edit.press('Tab');
}

async function main() {
  assert.ok(host && artefacts, 'usage: node instrucoes.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: ['--sem-console'], artefacts, name: 'instrucoes', check: conferido },
    async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_InstrucoesTitulos"]').click();
    const form = page.locator('.window[data-name="F_Instrucao_Titulo"]');
    await form.waitFor({ timeout: waitMs });
    const titulos = form.locator('[data-name="DBGrid_Titulo"] tbody tr');
    await until(() => titulos.filter({ hasText: 'LQ-96910' }).count(), 1, 'the demo titles listed');

    await campo(form, 'Edit_Instrucao', '96910');
    await until(async () => (await form.locator('[data-name="Lb_Instrucao"]').innerText()).trim(),
      'Alterar espécie de cobrança', 'the instruction named');
    await campo(form, 'Edit_Especie', '96910');
    await until(async () => (await form.locator('[data-name="Label_Mora"]').innerText()).trim(), '0,10',
      'the kind\'s daily interest');
    await campo(form, 'Edit_Local', '1');
    await campo(form, 'Edit_Conta', '96910');
    await until(async () => (await form.locator('[data-name="Label_Banco"]').innerText()).trim(), '237 - Bradesco',
      'the account\'s bank');
    await titulos.filter({ hasText: 'LQ-96910' }).locator('td').nth(3).click();
    await titulos.filter({ hasText: 'LQ-96911' }).locator('td').nth(3).click({ modifiers: ['Control'] });
    await form.locator('[data-name="b_adiciona"]').click();
    const lista = form.locator('[data-name="DBGrid_Instrucao"] tbody tr');
    await until(() => lista.count(), 2, 'both titles listed for the instruction');
    await until(async () => (await form.locator('[data-name="Label_Total"]').innerText()).trim(), '1750,00', 'the total');
    await page.screenshot({ path: `${artefacts}/instrucoes_especie.png` });
    await form.locator('[data-name="b_confirmar"]').click();
    await answer(page, 'Operação confirmada !', 'OK');
    await until(() => lista.count(), 0, 'the list emptied');

    await campo(form, 'Edit_Instrucao', '96911');
    await until(async () => (await form.locator('[data-name="Lb_Instrucao"]').innerText()).trim(),
      'Conceder abatimento', 'the second instruction named');
    await titulos.filter({ hasText: 'LQ-96912' }).locator('td').nth(3).click();
    await form.locator('[data-name="b_adiciona"]').click();
    const detalhe = page.locator('.window[data-name="F_Instrucao_Titulo_Detalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await type(detalhe.locator('[data-name="DBEdit_Complemento"]'), '15');
    await detalhe.locator('[data-name="B_OK"]').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
    await until(() => lista.count(), 1, 'the abatement listed');
    await form.locator('[data-name="b_confirmar"]').click();
    await answer(page, 'Operação confirmada !', 'OK');
    await form.locator('.titlebar button.close').click();
    await form.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('bank instructions given in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
