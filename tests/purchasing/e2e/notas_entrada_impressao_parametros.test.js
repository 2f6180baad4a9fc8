// The invoice print in the browser: on "Notas Entrada" the pop-up's "Imprime Nota" on demo invoice 98460 opens
// "Impressão" with its customer and carrier named; OK saves them through the invoice rules, and the demo company, issuing
// NF-e in homologation with no print routine configured, warns about the category and reports the missing routine.
// Usage: node notas_entrada_impressao_parametros.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, inHostSession, until, type, sqlOf } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const [host, artefacts] = process.argv.slice(2);

async function fecha(page, texto) {
  const caixa = page.locator('.box', { hasText: texto });
  await caixa.waitFor({ timeout: waitMs });
  await caixa.locator('button', { hasText: 'OK' }).click();
  await caixa.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_impressao_parametros.test.js TALVO_HOST ARTEFACT_DIR');
  const sql = sqlOf(host);
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_impressao_parametros',
    check: async (db) => assert.strictEqual(
      await sql(db, 'SELECT SEQUENCIAL_TRANSPORTADORA FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 98460'),
      '97801'),
  }, async (page) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_NotasEntrada"]').click();
    const lista = page.locator('.window[data-name="F_Nota_Entrada_Novo"]');
    await lista.waitFor({ timeout: 20000 });
    const linha = lista.locator('[data-name="view_NotasEntrada"] tbody tr')
      .filter({ has: page.locator('td', { hasText: /^98460$/ }) });
    await until(() => linha.count(), 1, 'invoice 98460 listed');
    await linha.locator('td').nth(2).click();
    await linha.locator('td').nth(2).click({ button: 'right' });
    await page.locator('.menu [data-name="ImprimeNotaEntrada1"]').click();

    const dialogo = page.locator('.window[data-name="F_Nota_Entrada_Impressao"]');
    await dialogo.waitFor({ timeout: waitMs });
    await until(() => dialogo.locator('[data-name="lblNomeCliente"]').innerText(), 'Açougue Bom Corte', 'the customer');
    await until(() => dialogo.locator('[data-name="lblNomeTransportadora"]').innerText(), 'Transportes Exemplo Ltda',
      'the carrier');
    assert.ok(!(await dialogo.locator('[data-name="edPropriedade"]').isVisible()), 'no property for this method');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_impressao_parametros.png') });
    await dialogo.locator('[data-name="B_OK"]').click();
    await fecha(page, 'Não foi possível gerar o arquivo NF-e!');
    await fecha(page, 'Não foi possível executar a impressão da nota!');
    await dialogo.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: 20000 });
  });
}

main().then(() => console.log('the invoice print in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
