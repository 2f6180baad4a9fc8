// The taxes tab in the browser: demo invoice 92900 opened from "Notas Entrada" shows on "Imp&ostos" its nature
// 2102 with its name and its typed IPI row; "Processar" adds the rows generated from its two items and keeps the
// typed one; "Adiciona" on the grid's popup opens "Nota Entrada Tributação Detalhe " on an exempt ICMS row whose
// base 250,00 is stored as typed; "Adiciona" under " Outros Impostos " opens "Detalhes Imposto", where the IRRF
// 92 asks for its withholding code 1708 and base 1.000,00 at 1,5% gives 15,00, stored withheld.
// Usage: node notas_entrada_impostos.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, settled, inHostSession, sqlOf, type } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_impostos.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_impostos',
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, '
        + 'IMPOSTO_CREDITADO, ORIGEM FROM TALVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 92900 '
        + 'ORDER BY CODIGO_TIPO_IMPOSTO, ORIGEM'),
      '1,1,1500,180,A,1,2,250,0,M,2,1,0,0,A,2,2,40,0,M,92,1,1000,15,M');
      assert.strictEqual(await sql(db, 'SELECT CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, IMPOSTO_CREDITADO, DESTACADO, '
        + 'ID_TIPO_RETENCAO_IRRF, ORIGEM FROM TALVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 92900 '
        + 'AND CODIGO_TIPO_IMPOSTO = 92'), '1,1000,15,0,92900,M');
    },
  }, async (page) => {
    const { cabecalho } = await abreNota(page, 92900);
    await cabecalho.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'mpostos' }).click();
    const linhas = cabecalho.locator('[data-name="view_Tributacao"] tbody tr');
    await until(() => linhas.count(), 1, 'the typed row');
    assert.strictEqual(await cabecalho.locator('[data-name="Edit1"]').inputValue(), '2102');
    await until(async () => /OUTRO ESTADO/.test(await cabecalho.locator('[data-name="Label32"]').innerText()), true,
      'the nature\'s name');
    assert.match(await linhas.innerText(), /IPI[\s\S]*Isentas[\s\S]*40,00[\s\S]*IPI isento digitado/);
    await cabecalho.locator('[data-name="b_gera_tributacao"]').click();
    await until(() => linhas.count(), 3, 'the generated ICMS and IPI rows beside the typed one');
    assert.match(await linhas.filter({ hasText: 'ICMS' }).innerText(), /Tributado[\s\S]*1\.500,00[\s\S]*180,00/);
    await linhas.first().locator('td').nth(1).click();
    // Leaving the nature's combo reopens the grid; the popup is asked for once it has settled.
    await settled(page);
    await linhas.first().locator('td').nth(1).click({ button: 'right' });
    await page.locator('.menu [data-name="AdicionaTributacao"]').click();
    const dialogo = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Tributacao_Novo"]');
    await dialogo.waitFor({ timeout: waitMs });
    assert.ok(await dialogo.locator('[data-name="edtAliquota"]').isDisabled(), 'the rate of a typed row is locked');
    await type(dialogo.locator('[data-name="edtBaseCalculo"]'), '250');
    await dialogo.locator('[data-name="edtBaseCalculo"]').press('Tab');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_impostos_dialogo.png') });
    await dialogo.locator('[data-name="B_Grava"]').click();
    await until(() => linhas.count(), 4, 'the typed ICMS row listed');
    await settled(page);
    if (await dialogo.count()) await dialogo.locator('[data-name="B_Sair"]').click();
    await dialogo.waitFor({ state: 'detached', timeout: waitMs });
    // The Brazilian company's ICMS, IPI, PIS and COFINS rows are not listed there: the grid may be empty.
    const grade = cabecalho.locator('[data-name="view_OutrosImpostos"]');
    const outros = grade.locator('tbody tr');
    await grade.click({ position: { x: 20, y: 10 } });
    await settled(page);
    await grade.click({ button: 'right', position: { x: 20, y: 10 } });
    await page.locator('.menu [data-name="AdicionaOutroImposto"]').click();
    const imposto = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo"]');
    await imposto.waitFor({ timeout: waitMs });
    await type(imposto.locator('[data-name="edtImposto"]'), '92');
    await imposto.locator('[data-name="edtImposto"]').press('Tab');
    await until(async () => /IRRF/.test(await imposto.locator('[data-name="txtNomeImposto"]').innerText()), true,
      'the tax\'s name');
    await type(imposto.locator('[data-name="edtCodigoRetencao"]'), '1708');
    await imposto.locator('[data-name="edtCodigoRetencao"]').press('Tab');
    await until(async () => /serviços profissionais/.test(
      await imposto.locator('[data-name="txtDescricaoRetencao"]').innerText()), true, 'the code\'s description');
    await type(imposto.locator('[data-name="edtBaseCalculo"]'), '1000');
    await imposto.locator('[data-name="edtBaseCalculo"]').press('Tab');
    await type(imposto.locator('[data-name="edtAliquota"]'), '1,5');
    await imposto.locator('[data-name="edtAliquota"]').press('Tab');
    await until(async () => /15,00/.test(await imposto.locator('[data-name="edtImpostoCreditado"]').inputValue()),
      true, 'the value from base and rate');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_impostos_outro.png') });
    await imposto.locator('[data-name="B_Grava"]').click();
    await until(() => outros.filter({ hasText: 'IRRF' }).count(), 1, 'the withholding listed');
    // Once the host's answer to the save is drawn, a dialog still open is closed by its own button.
    await settled(page);
    if (await imposto.count()) await imposto.locator('[data-name="B_Sair"]').click();
    await imposto.waitFor({ state: 'detached', timeout: waitMs });
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_impostos.png') });
    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
