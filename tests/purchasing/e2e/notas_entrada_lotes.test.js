// The lots of a purchase item in the browser: demo invoice 98200's seasoning, "Modifica", tab "Lote Validade"
// lists lot CT-2611-A of 3 boxes (30 kg of 50); "Adiciona" offers only the boxes, the new lot of 0 takes 2 boxes,
// a validity and its lot number typed in the grid, and leaving the lot number writes it: 50 kg, "&Grava" leaves.
// Usage: node notas_entrada_lotes.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answerIfAsked, inHostSession, sqlOf } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_lotes.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_lotes',
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT SEQUENCIAL_PRODUTO, QUANTIDADE, NUMERO_LOTE_FABRICA, '
        + "TO_CHAR(DATA_VALIDADE, 'DD/MM/YYYY') FROM TALVO_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = 98200 "
        + 'AND ID_LOTE_VALIDADE <> 98200'), '98201,2,CT-2612-B,31/12/2099');
    },
  }, async (page) => {
    const { cabecalho } = await abreNota(page, 98200);
    const itens = cabecalho.locator('[data-name="view_ItensEntrada"] tbody tr');
    await until(() => itens.count(), 1, 'the invoice\'s seasoning');
    await itens.first().locator('td').first().click();
    await cabecalho.locator('[data-name="b_modifica_item"]').click();
    const item = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Item_Novo"]');
    await item.waitFor({ timeout: waitMs });

    await item.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Lote Validade' }).click();
    const lotes = item.locator('[data-name="DBGrid2"] tbody tr');
    await until(() => lotes.count(), 1, 'the item\'s lot');
    assert.match(await lotes.first().innerText(), /CT-2611-A/);
    const total = item.locator('[data-name="DBTextTotalLote"]');
    await until(async () => /30,000/.test(await total.innerText()), true, '3 boxes of 10 kg');

    await item.locator('[data-name="b_AdicionaLote"]').click();
    const search = page.locator('.window[data-name="F_PesquisaGlobal"]');
    await search.waitFor({ timeout: waitMs });
    // The search opens centred on the screen, below the page's fold: its controls get their clicks themselves.
    await search.locator('[data-name="B_Pesquisa"]').dispatchEvent('click');
    const caixas = search.locator('tbody tr', { hasText: 'CX 10 KG' });
    await until(() => caixas.count(), 1, 'only the boxes offered');
    assert.strictEqual(await search.locator('tbody tr', { hasText: 'TOSCANA KG' }).count(), 0);
    await caixas.dispatchEvent('click');
    await until(() => caixas.evaluate((tr) => tr.classList.contains('current')), true, 'the boxes chosen');
    await search.locator('[data-name="B_OK"]').dispatchEvent('click');
    await search.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => lotes.count(), 2, 'the new lot of 0');
    const novo = lotes.filter({ hasNotText: 'CT-2611-A' });
    const digita = async (coluna, texto) => {
      const td = novo.locator('td').nth(coluna);
      await td.click();
      // The editor of the column left may stay on the page until the next redraw: type into this cell's own.
      const celula = td.locator('input.celleditor');
      await celula.fill(texto);
      await celula.press('Enter');
    };
    await digita(4, '2');
    await digita(5, '31/12/2099');
    await digita(6, 'CT-2612-B');
    await novo.locator('td').nth(7).click();
    await until(async () => /50,000/.test(await total.innerText()), true, 'the lot written on leaving its number');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_lotes.png') });

    await item.locator('[data-name="B_Grava"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });
    await cabecalho.locator('[data-name="B_Sair"]').click();
    await answerIfAsked(page, 'Dados alterados. Deseja gravar o registro?', 'Não');
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
