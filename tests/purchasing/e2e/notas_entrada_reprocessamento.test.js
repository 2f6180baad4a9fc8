// The discount apportioned in the browser: demo invoice 92002 opened from "Notas Entrada" has three items of
// 300,00; 100,00 typed in "Descontos" and left gives the total 800,00, and the items take 33,34, 33,33 and 33,33
// at once, whether the header is then saved or not.
// Usage: node notas_entrada_reprocessamento.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, type, answer } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_reprocessamento.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_reprocessamento',
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT DESCONTO_NOTA FROM TALVO_MAT.ITEM_ENTRADA '
        + 'WHERE SEQUENCIAL_NOTA_ENTRADA = 92002 ORDER BY SEQUENCIAL_ITEM_ENTRADA'), '"33,34","33,33","33,33"');
    },
  }, async (page) => {
    const { cabecalho } = await abreNota(page, 92002);
    const itens = cabecalho.locator('[data-name="view_ItensEntrada"] tbody tr');
    await until(() => itens.count(), 3, 'the invoice\'s three items');
    await type(cabecalho.locator('[data-name="DBEdit8"]'), '100');
    await cabecalho.locator('[data-name="DBEdit8"]').press('Tab');
    await until(async () => /800,00/.test(await cabecalho.locator('[data-name="DBEdit10"]').inputValue()), true,
      'the total less the discount');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_reprocessamento.png') });
    await cabecalho.locator('[data-name="B_Sair"]').click();
    await answer(page, 'Deseja gravar o registro?', 'Não');
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
