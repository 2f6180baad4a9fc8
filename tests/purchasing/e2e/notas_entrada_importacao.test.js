// The import data of a purchase item in the browser: demo invoice 98202, "Modifica", tab "Importação" shows the
// declaration cleared in São Paulo and its exporter; "Fluvial" hides and zeroes the AFRMM value, "Importação por
// conta e ordem" asks for the intermediary 98203; "Adição" refuses the inactive manufacturer 98203, takes 98202 and
// writes the addition at once; "&Grava" stores the item.
// Usage: node notas_entrada_importacao.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, answerIfAsked, inHostSession, sqlOf, type } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_importacao.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_importacao',
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT TPVIA_TRANSPORTE_INTERMEDIARIO, IMPORT_VALOR_ADICIONAL_RENOV, '
        + 'IMPORT_TIPO_INTERMEDIADOR, IMPORT_ID_ENTIDADE_INTER FROM TALVO_MAT.ITEM_ENTRADA '
        + 'WHERE SEQUENCIAL_ITEM_ENTRADA = 98202'), '2,0,2,98203');
      assert.strictEqual(await sql(db, "SELECT LISTAGG(NUMERO_ADICAO || ':' || CODIGO_FABRICANTE, ';') "
        + "WITHIN GROUP (ORDER BY NUMERO_ADICAO || ':' || CODIGO_FABRICANTE) FROM TALVO_MAT.ITEM_ENTRADA_ADICAO "
        + 'WHERE SEQUENCIAL_ITEM_ENTRADA = 98202'), '001:98202;002:98202');
    },
  }, async (page) => {
    const { cabecalho } = await abreNota(page, 98202);
    const itens = cabecalho.locator('[data-name="view_ItensEntrada"] tbody tr');
    await until(() => itens.count(), 1, 'the imported item');
    await itens.first().locator('td').first().click();
    await cabecalho.locator('[data-name="b_modifica_item"]').click();
    const item = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Item_Novo"]');
    await item.waitFor({ timeout: waitMs });
    const campo = (name) => item.locator(`[data-name="${name}"]`);
    const aba = (control, caption) => item.locator(`[data-name="${control}"] > .tabs button`, { hasText: caption });

    await aba('PageControl1', 'Importação').click();
    await until(() => campo('DBEditNumeroDI').inputValue(), '26/0982020-1', 'the declaration');
    assert.match(await campo('DBTextUFDesembaraco').innerText(), /São Paulo/);
    assert.match(await campo('DBTextExportador').innerText(), /Frigorífico del Plata SA/);

    await aba('PageControlImportacao', 'Intermediador').click();
    await until(async () => /125/.test(await campo('DBEdtValorAdicionalRenov').inputValue()), true, 'the AFRMM value');
    await campo('rgViaTransporteIntermediador').locator('label', { hasText: 'Fluvial' }).locator('input').click();
    await until(() => campo('DBEdtValorAdicionalRenov').isVisible(), false, 'no AFRMM on a river');
    await campo('rgTipoIntermediador').locator('label', { hasText: 'por conta e ordem' }).locator('input').click();
    await until(() => campo('DBIntermediador').isVisible(), true, 'the intermediary asked for');
    await type(campo('DBIntermediador'), '98203');
    await campo('DBIntermediador').press('Tab');
    await until(async () => /Trading Porto Seco/.test(await campo('DBTextIntermediador').innerText()), true,
      'the intermediary\'s name');

    await aba('PageControlImportacao', 'Adição').click();
    const adicoes = campo('cxGrid2').locator('tbody tr');
    await until(() => adicoes.count(), 1, 'the stored addition');
    await campo('SpeedButton12').click();
    const adicao = page.locator('.window[data-name="F_NotaEntradaDetalheItemAdicao_Novo"]');
    await adicao.waitFor({ timeout: waitMs });
    await type(adicao.locator('[data-name="DBEdtNumeroAdicao"]'), '002');
    await type(adicao.locator('[data-name="DBEdtCodFabricante"]'), '98203');
    await adicao.locator('[data-name="DBEdtCodFabricante"]').press('Tab');
    await adicao.locator('[data-name="B_Grava"]').click();
    await answer(page, 'Código do Fabricante inválido ou não informado!', 'OK');
    await type(adicao.locator('[data-name="DBEdtCodFabricante"]'), '98202');
    await adicao.locator('[data-name="DBEdtCodFabricante"]').press('Tab');
    await until(async () => /Frigorífico del Plata/.test(await adicao.locator('[data-name="DBTextFabricante"]').innerText()),
      true, 'the manufacturer\'s name');
    await adicao.locator('[data-name="B_Grava"]').click();
    await adicao.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => adicoes.count(), 2, 'the new addition listed');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_importacao.png') });

    await item.locator('[data-name="B_Grava"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });
    await cabecalho.locator('[data-name="B_Sair"]').click();
    await answerIfAsked(page, 'Dados alterados. Deseja gravar o registro?', 'Não');
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
