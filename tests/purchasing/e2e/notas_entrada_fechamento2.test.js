// The financial rule of a return in the browser: demo return 97770, entered on the day the new financial return
// starts, is found in "Notas Entrada" by its access key and opened with "&Altera". "&Fechar Nota" warns that the
// rule must be chosen; the header lists its report 97771 beside "Regra Financeira", "Compensação" is chosen and
// "&Fechar Nota" closes it with that rule.
// Usage: node notas_entrada_fechamento2.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, sqlOf } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreLista, abreNotaPorChave } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_fechamento2.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_fechamento2',
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT SITUACAO, REGRA_FINANCEIRA_DEVOLUCAO FROM TALVO_MAT.NOTA_ENTRADA '
        + 'WHERE SEQUENCIAL_NOTA_ENTRADA = 97770'), 'F,C');
    },
  }, async (page) => {
    const cabecalho = await abreNotaPorChave(page, await abreLista(page), '50261263001630000109550010000977701977700019',
      97770);
    const botao = cabecalho.locator('[data-name="b_conferir_nota"]');
    await until(() => botao.innerText(), 'Fechar Nota', 'the return open');
    await botao.click();
    await answer(page, 'Atenção! Para continuar escolha a Regra Financeira na aba Dados!', 'OK');
    assert.strictEqual(await botao.innerText(), 'Fechar Nota');

    await until(() => cabecalho.locator('[data-name="grdBoletim"] tbody tr', { hasText: '97771' }).count(), 1,
      'report 97771 linked');
    const regra = cabecalho.locator('[data-name="GRB_RegraFinanceira"]');
    await until(() => regra.isVisible(), true, 'the financial rule asked for');
    await regra.locator('label', { hasText: 'Compensação' }).click();
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_fechamento2.png') });
    await botao.click();
    await until(() => botao.innerText(), 'Reabrir Nota', 'the return closed');

    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => console.log('the financial rule of a return in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
