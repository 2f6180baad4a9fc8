// The asset tab of a purchase item in the browser: demo invoice 93500's forklift (an asset category in mode A),
// "Modifica", tab "Patrimônio", "CIAP": "Gerar CIAP" ticked, credit 120,00 typed, "Gerar Parcelas" lists 48
// instalments of 2,500; "&Grava" stores them with the item.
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
    },
  }, async (page) => {
    const { cabecalho } = await abreNota(page, 93500);
    const itens = cabecalho.locator('[data-name="DBGrid_Itens"] tbody tr');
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

    await item.locator('[data-name="B_Grava"]').click();
    await answer(page, 'A soma das quantidades informada na aba Patrimônio->Localização->Objeto Custo deverá ser igual '
      + 'a quantidade Compra do Item da Nota! Deseja continuar?', 'Sim');
    await item.waitFor({ state: 'detached', timeout: waitMs });
    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
