// Prices released by product in the browser: the release list's "Planilha de Liberação" opens
// the batch form; the client Pantaneira typed proposes the agent Pantanal and its table 84; the
// grid lists picanha (a default product, table price 110,00) and acém (released at 300,00);
// picanha released at 105,00 is written at once for today, and the default products' form lists
// picanha.
// Usage: node liberacao_preco_planilha.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, closeEndsHost, type, typeInCell } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node liberacao_preco_planilha.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'liberacao_preco_planilha',
    check: async (db) => assert.strictEqual(
      await sql(db, 'SELECT PRECO_ANTERIOR || \'|\' || PRECO_LIBERADO || \'|\' || ' +
                    '(DATA_VENCIMENTO_FINAL - DATA_VENCIMENTO) || \'|\' || LIBERADO_PRECO_FORA_ALCADA ' +
                    'FROM TALVO_VEN.LIBERACAO_PRECO WHERE CODIGO_CLIENTE = 98320 AND SEQUENCIAL_PRODUTO = 9571'),
      '110|105|0|0'),
  }, async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_LiberacaoPreco"]').click();
    const liberacoes = page.locator('.window[data-name="F_LiberacaoPreco"]');
    await liberacoes.waitFor({ timeout: waitMs });
    await liberacoes.locator('[data-name="SpeedButton1"]').click();
    const planilha = page.locator('.window[data-name="F_LiberacaoPrecoProduto"]');
    await planilha.waitFor({ timeout: waitMs });

    await type(planilha.locator('[data-name="NumEdit2"]'), '98320');
    await planilha.locator('[data-name="NumEdit2"]').press('Tab');
    await until(async () => (await planilha.locator('[data-name="Label5"]').innerText()).trim(), 'Pantaneira', 'the client');
    await until(() => planilha.locator('[data-name="NumEdit3"]').inputValue(), '84', 'the agent\'s table');
    assert.strictEqual((await planilha.locator('[data-name="Label2"]').innerText()).trim(), 'Pantanal Repr.');
    await planilha.locator('[data-name="b_execute"]').click();
    const linhas = planilha.locator('[data-name="cxGrid3"] tbody tr');
    await until(() => linhas.count(), 2, 'the default product and the released one');
    const picanha = linhas.filter({ hasText: 'Picanha' });
    await until(async () => (await picanha.innerText()).includes('110,00'), true, 'picanha at its table price');
    assert.ok((await linhas.filter({ hasText: 'acém' }).innerText()).includes('300,00'), 'acém at its released price');

    await typeInCell(picanha.locator('td').nth(4), '105');
    await planilha.locator('[data-name="b_execute"]').click();
    await until(async () => (await picanha.innerText()).includes('105,00'), true, 'the release read again');
    await page.screenshot({ path: path.join(artefacts, 'liberacao_preco_planilha.png') });

    await planilha.locator('[data-name="b_produtos"]').click();
    const padrao = page.locator('.window[data-name="F_LiberacaoPrecoProdutoPadrao"]');
    await padrao.waitFor({ timeout: waitMs });
    await until(() => padrao.locator('[data-name="DBGrid1"] tbody tr').count(), 1, 'the default products');
    assert.ok((await padrao.locator('[data-name="DBGrid1"] tbody tr').innerText()).includes('Picanha'));
    await padrao.locator('[data-name="B_Sair"]').click();
    await padrao.waitFor({ state: 'detached', timeout: waitMs });

    await planilha.locator('[data-name="B_Sair"]').click();
    await planilha.waitFor({ state: 'detached', timeout: waitMs });
    await until(async () => (await liberacoes.locator('[data-name="DBGrid1"] tbody tr').allInnerTexts())
      .some((t) => t.includes('Pantaneira') && t.includes('105,0000')), true, 'the list read again');
    await liberacoes.locator('[data-name="B_Sair"]').click();
    await liberacoes.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('liberacao_preco_planilha: ok'), (e) => { console.error(e); process.exit(1); });
