// The social-security retention of a purchase item in the browser: demo invoice 97310's service item, "Modifica",
// tab "Previdência" shows base 5.000,00 and 550,00 withheld; "Detalhes" opens the processes, "Adiciona" takes
// suspension 97310 and 100,00 not withheld; back in the item the principal total is 450,00; the release box opens
// the retention, 500,00 typed stays over a base change, and "&Grava" stores it all.
// Usage: node notas_entrada_previdencia.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, type, typeInCell } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_previdencia.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_previdencia',
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT TIPO, ID_REINF_PROCESSO_SUSPENSAO, VALOR FROM '
        + 'TALVO_MAT.ITEM_ENTRADA_PROCESSO WHERE SEQUENCIAL_ITEM_ENTRADA = 97310'), 'P,97310,100');
      assert.strictEqual(await sql(db, 'SELECT PREV_BASE_CALCULO, PREV_RETENCAO_PRINCIPAL, LIBERA_RETENCAO_PRINCIPAL '
        + 'FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 97310'), '6000,500,1');
    },
  }, async (page) => {
    const { cabecalho } = await abreNota(page, 97310);
    const itens = cabecalho.locator('[data-name="view_ItensEntrada"] tbody tr');
    await until(() => itens.count(), 1, 'the invoice\'s service item');
    await itens.first().locator('td').first().click();
    await cabecalho.locator('[data-name="b_modifica_item"]').click();
    const item = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Item_Novo"]');
    await item.waitFor({ timeout: waitMs });

    await item.locator('[data-name="PageControl4"] > .tabs button', { hasText: 'Previdência' }).click();
    const campo = (name) => item.locator(`[data-name="${name}"]`);
    await until(() => campo('chkPossuiContribuicao').locator('input').isChecked(), true, 'the item has the retention');
    assert.match(await campo('txtTipoImposto').innerText(), /INSS RETIDO SERVIÇOS/);
    assert.match(await campo('txtTipoServico').innerText(), /Limpeza/);
    await until(async () => /5\.?000/.test(await campo('edtPrevBaseCalculo').inputValue()), true, 'the base');
    assert.match(await campo('edtPrincipalRetApurada').inputValue(), /550/);
    assert.match(await campo('edtTotalGeralPrevidencia').inputValue(), /550/);
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_previdencia.png') });

    await campo('lblPrevProcessoPrincipal').click();
    const processos = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Item_Processos"]');
    await processos.waitFor({ timeout: waitMs });
    await processos.locator('[data-name="b_add_obj_custo_empenho"]').click();
    const search = page.locator('.window[data-name="F_PesquisaGlobal5"]');
    await search.waitFor({ timeout: waitMs });
    const suspensao = search.locator('tbody tr', { hasText: '97310' }).first();
    await suspensao.dispatchEvent('click');
    await until(() => suspensao.evaluate((tr) => tr.classList.contains('current')), true, 'the suspension chosen');
    await suspensao.dispatchEvent('dblclick');
    await search.waitFor({ state: 'detached', timeout: waitMs });
    const linha = processos.locator('[data-name="grdProcessosItemEntrada"] tbody tr').first();
    await until(async () => /Judicial/.test(await linha.innerText()), true, 'the process row filled');
    await typeInCell(linha.locator('td').nth(5), '100');
    await processos.locator('[data-name="B_Sair"]').click();
    await processos.waitFor({ state: 'detached', timeout: waitMs });
    await until(async () => /100/.test(await campo('edtPrincipalRetido').inputValue()), true, 'the amount not withheld');
    assert.match(await campo('edtPrincipalTotal').inputValue(), /450/);

    await campo('chkLiberaRetencaoPrincipal').locator('input').click();
    await until(() => campo('edtPrincipalRetApurada').isEditable(), true, 'the released retention');
    await type(campo('edtPrincipalRetApurada'), '500');
    await campo('edtPrincipalRetApurada').press('Tab');
    await type(campo('edtPrevBaseCalculo'), '6000');
    await campo('edtPrevBaseCalculo').press('Tab');
    await until(async () => /400/.test(await campo('edtPrincipalTotal').inputValue()), true, 'the typed retention kept');
    assert.match(await campo('edtPrincipalRetApurada').inputValue(), /500/);
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_previdencia_liberada.png') });
    await item.locator('[data-name="B_Grava"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });

    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
