// The asset tab of a purchase item in the browser: demo invoice 93500's forklift (an asset category in mode A),
// "Modifica", tab "Patrimônio", "CIAP": "Gerar CIAP" ticked, credit 120,00 typed, "Gerar Parcelas" lists 48
// instalments of 2,500; tab "Localização": a location row takes cost object 93500 from its cell's search, a quantity
// of 2 is refused (the forklift is 1), 1 is taken; "&Grava" stores them with the item and asks nothing more.
// Usage: node notas_entrada_patrimonio.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, sqlOf, type } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_patrimonio.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_patrimonio',
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT COUNT(*), SUM(VALOR) FROM TALVO_MAT.ITEM_ENTRADA_BEM_CIAP '
        + 'WHERE SEQUENCIAL_ITEM_ENTRADA = 93500'), '48,120');
      assert.strictEqual(await sql(db, 'SELECT GERAR_CIAP_BEM, VALOR_BASE_CIAP_BEM, NUMERO_PARCELA_CIAP_BEM, '
        + 'VALOR_ORIGINAL_CIAP_BEM FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 93500'), '1,120,48,120');
      assert.strictEqual(await sql(db, 'SELECT CODIGO_OBJETO_CUSTO, QUANTIDADE FROM TALVO_FIS.LOCALIZACAO_BEM '
        + 'WHERE SEQUENCIAL_ITEM_ENTRADA = 93500'), '93500,1');
    },
  }, async (page) => {
    const { cabecalho } = await abreNota(page, 93500);
    const itens = cabecalho.locator('[data-name="view_ItensEntrada"] tbody tr');
    await until(() => itens.count(), 1, 'the invoice\'s forklift');
    await itens.first().locator('td').first().click();
    await cabecalho.locator('[data-name="b_modifica_item"]').click();
    const item = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Item_Novo"]');
    await item.waitFor({ timeout: waitMs });

    await item.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Patrimônio' }).click();
    await item.locator('[data-name="pcPatrimonio"] > .tabs button', { hasText: 'CIAP' }).click();
    const gerar = item.locator('[data-name="cbGerarCIAP"] input');
    await gerar.click();
    await until(() => gerar.isChecked(), true, '"Gerar CIAP" ticked');
    const credito = item.locator('[data-name="DBValorCredito"]');
    await credito.waitFor({ timeout: waitMs });
    await type(credito, '120');
    await credito.press('Tab');
    assert.strictEqual(await item.locator('[data-name="cbNumeroParcela"]').isVisible(), false, 'mode A has 48 fixed');
    await item.locator('[data-name="bGerarParcelas"]').click();
    const parcelas = item.locator('[data-name="grdCiap"] tbody tr');
    await until(() => parcelas.count(), 48, 'the 48 instalments');
    assert.match(await parcelas.first().innerText(), /2,500/);
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_patrimonio.png') });

    await item.locator('[data-name="pcPatrimonio"] > .tabs button', { hasText: 'Localização' }).click();
    await item.locator('[data-name="pcLocalizacao"] > .tabs button', { hasText: 'Objeto Custo' }).click();
    await item.locator('[data-name="b_AdicionaHistorico"]').click();
    const locais = item.locator('[data-name="cxGrid1"] tbody tr');
    await until(() => locais.count(), 1, 'a new location row');
    const local = locais.first();
    await local.locator('td').first().click();
    await local.locator('button.cellbutton').click();
    const pesquisa = page.locator('.window[data-name="F_PesquisaGlobal2"]');
    await pesquisa.waitFor({ timeout: waitMs });
    const objeto = pesquisa.locator('tbody tr', { hasText: 'PÁTIO DE EMPILHADEIRAS' });
    await until(() => objeto.count(), 1, 'the active cost object offered');
    await objeto.dispatchEvent('click');
    await until(() => objeto.evaluate((tr) => tr.classList.contains('current')), true, 'the cost object chosen');
    await objeto.dispatchEvent('dblclick');
    await pesquisa.waitFor({ state: 'detached', timeout: waitMs });
    await until(async () => /PÁTIO DE EMPILHADEIRAS/.test(await local.innerText()), true, 'the cost object\'s name');
    await local.locator('td').nth(2).dispatchEvent('click');
    const quantidade = local.locator('td').nth(2).locator('input.celleditor');
    await quantidade.waitFor({ timeout: waitMs });
    await quantidade.fill('2');
    await quantidade.press('Enter');
    const soma = item.locator('[data-name="cxGrid1"] tfoot');
    await until(async () => (await soma.innerText()).trim(), '2 > 1', 'the excess marked in the footer');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_patrimonio_localizacao.png') });
    await item.locator('[data-name="B_Grava"]').click();
    await answer(page, 'A soma das quantidades não poderá ultrapassar a quantidade Compra do Item da Nota! ', 'OK');
    await quantidade.fill('1');
    await quantidade.press('Enter');
    await until(async () => (await soma.innerText()).trim(), '1', 'the sum');
    await item.locator('[data-name="B_Sair"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });
    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
