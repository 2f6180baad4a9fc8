// The slip tab of a receivable title in the browser: branch 94's demo title 94901-1 opens its
// record, whose "Boleto" tab lists no slip; "Atualizar" opens the slip dialog, where "&Visualiza"
// registers the slip and opens its PDF in a tab of the browser; the tab then lists the stored slip,
// "Visualiza" opens it again and "Envia" attaches it to a notification to the customer.
// Usage: node boleto_aba.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, type, answer, answerIfAsked, inHostSession, closeEndsHost, sqlOf, openedFile } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node boleto_aba.test.js TALVO_HOST ARTEFACT_DIR');
  // Under ui the opened PDF goes to the page; the machine's opener would do nothing.
  process.env.TALVO_SHELL_OPEN = 'true';
  const sql = sqlOf(host);
  const check = async (db) => {
    const gravado = await sql(db, "SELECT COUNT(*), MAX(CASE WHEN SUBSTR(BOLETO_IMPRESSO, 1, 4) = '%PDF' THEN 'PDF' END) " +
      'FROM TALVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 94901');
    assert.strictEqual(gravado, '1,PDF');
  };
  await inHostSession({ host, args: ['--sem-console', '--company', '94'], artefacts, name: 'boleto_aba', check },
    async (page, talvo) => {
      const hostWindow = page.locator('.window[data-name="F_Host"]');
      await hostWindow.waitFor({ timeout: waitMs });
      await hostWindow.locator('[data-name="B_TitulosReceber"]').click();
      const lista = page.locator('.window[data-name="F_Titulo_Receber_Novo"]');
      await lista.waitFor({ timeout: 20000 });
      const linha = lista.locator('[data-name="DBGrid1"] tbody tr', { hasText: '94901-1' });
      await until(() => linha.count(), 1, 'title 94901-1 listed');
      await linha.locator('td').nth(3).click();
      await lista.locator('[data-name="B_Altera"]').click();

      const detalhe = page.locator('.window[data-name="F_Titulo_Receber_Novo_Detalhe"]');
      await detalhe.waitFor({ timeout: waitMs });
      await detalhe.locator('[data-name="PageControl1"] .tabs button', { hasText: /^Boleto$/ }).click();
      const boletos = detalhe.locator('[data-name="DBGrid_Boleto"] tbody tr');
      await until(() => boletos.filter({ hasText: 'Manual' }).count(), 0, 'no slip yet');
      await detalhe.locator('[data-name="btnNovoBoleto"]').click();

      const dialogo = page.locator('.window[data-name="F_Titulo_Receber_Novo_Detalhe_Boleto"]');
      await dialogo.waitFor({ timeout: 20000 });
      await type(dialogo.locator('[data-name="mmJustificativa"]'), 'Primeira via pela ficha do título');
      const visto = await openedFile(page, () => dialogo.locator('[data-name="B_Visualiza"]').click());
      assert.strictEqual(visto.bytes.subarray(0, 4).toString(), '%PDF', `the slip ${visto.name} opened in the browser`);
      await until(() => boletos.filter({ hasText: 'Primeira via' }).count(), 1, 'the stored slip listed in the tab');
      await dialogo.locator('[data-name="B_Sair"]').click();
      await dialogo.waitFor({ state: 'detached', timeout: 20000 });
      await page.screenshot({ path: path.join(artefacts, 'boleto_aba.png') });
      const guardado = await openedFile(page, () => detalhe.locator('[data-name="btnVisualizaBoleto"]').click());
      assert.strictEqual(guardado.bytes.subarray(0, 4).toString(), '%PDF', `the stored slip ${guardado.name} opened`);
      assert.strictEqual(await page.locator('.box').count(), 0, 'the stored slip opens without a message');
      await detalhe.locator('[data-name="btnEnviaBoleto"]').click();
      await answer(page, 'Deseja Gerar Notificação para o Título Selecionado?', 'Sim');
      const notificacao = page.locator('.window[data-name="F_Notify"]');
      await notificacao.waitFor({ timeout: waitMs });
      await until(async () => (await notificacao.innerText()).includes('.pdf'), true, 'the slip attached');
      await page.screenshot({ path: path.join(artefacts, 'boleto_aba_envia.png') });
      await notificacao.locator('.titlebar button.close').click();
      await notificacao.waitFor({ state: 'detached', timeout: waitMs });
      await detalhe.locator('.titlebar button.close').click();
      await answerIfAsked(page, 'Deseja gravar o registro?', 'Não');
      await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
      await lista.locator('.titlebar button.close').click();
      await lista.waitFor({ state: 'detached', timeout: 20000 });
      await closeEndsHost(hostWindow, talvo);
    });
}

main().then(() => console.log('a receivable title\'s slip tab in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
