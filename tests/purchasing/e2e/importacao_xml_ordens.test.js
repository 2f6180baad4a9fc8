// The purchase orders of the supplier-XML import in the browser: the demo NF-e opened from "Importação XML", the
// entry date and category 97800 show "Ordem Compra"; its "Adiciona" lists the supplier's three open orders (the
// received and the unsent ones left out), and 2026/97810 picked fills the order grid with its account and payment
// term. The traseiro becomes a direct item whose "Distribuição Financeira" holds the order's 60/40 split; a new
// distribution row refuses an unknown account and takes a known one with its description. Deleting the order
// asks first. Category 97811 shows "Boletim Ocorrência", whose "Adiciona" picks the client's report 97820.
// Usage: node importacao_xml_ordens.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, inHostSession, until, type, typeInCell, answer } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const [host, artefacts] = process.argv.slice(2);
const chave = '35261297800000000108550010000978011978000010';

async function informaCategoria(form, categoria) {
  await type(form.locator('[data-name="edt_Data"]'), '15/12/2026');
  await form.locator('[data-name="edt_Data"]').press('Tab');
  await type(form.locator('[data-name="edt_CategoriaEntrada"]'), categoria);
  await form.locator('[data-name="edt_CategoriaEntrada"]').press('Tab');
}

// Picks the search's row holding the text by a double click; the search closes.
async function escolhe(page, janela, texto) {
  const pesquisa = page.locator(`.window[data-name="${janela}"]`);
  await pesquisa.waitFor({ timeout: waitMs });
  const linha = pesquisa.locator('tbody tr', { hasText: texto });
  await linha.dispatchEvent('click');
  await until(() => linha.evaluate((tr) => tr.classList.contains('current')), true, `${texto} chosen`);
  await page.screenshot({ path: path.join(artefacts, `importacao_xml_ordens_${janela}.png`) });
  await linha.dispatchEvent('dblclick');
  await pesquisa.waitFor({ state: 'detached', timeout: waitMs });
}

// Types into the grid's cell of the row at that position, under the column of that caption.
async function digita(grid, linha, titulo, texto) {
  const titulos = await grid.locator('thead tr').last().locator('th').allInnerTexts();
  await typeInCell(grid.locator('tbody tr').nth(linha).locator('td').nth(titulos.indexOf(titulo)), texto);
}

async function main() {
  assert.ok(host && artefacts, 'usage: node importacao_xml_ordens.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: ['--sem-console', '--company', '1'], artefacts, name: 'importacao_xml_ordens' },
    async (page) => {
      const hostWindow = page.locator('.window[data-name="F_Host"]');
      await hostWindow.waitFor({ timeout: waitMs });
      await hostWindow.locator('[data-name="B_ImportacaoXML"]').click();
      const dados = page.locator('.window[data-name="F_Dados_XML_Novo"]');
      await dados.waitFor({ timeout: waitMs });
      await type(dados.locator('[data-name="edt_ChaveAcesso"]'), chave);
      await dados.locator('[data-name="B_Importa"]').click();
      const form = page.locator('.window[data-name="F_Nota_Entrada_DE_PARA_Produtos_V3_Novo"]');
      await form.waitFor({ timeout: 20000 });
      await informaCategoria(form, '97800');
      const itens = form.locator('[data-name="cxGrid1"]');
      await until(() => itens.locator('tbody tr').count(), 2, 'one row per item');

      // The order search from the traseiro's row (the pass completes the rows when the current one has a
      // material): only the open, sent orders of the supplier.
      const traseiro = itens.locator('tbody tr').filter({ hasText: 'TRS-01' });
      await traseiro.locator('td').first().click();
      const grupo = form.locator('[data-name="gbOrdemCompra"]');
      await grupo.waitFor({ timeout: waitMs });
      await grupo.locator('[data-name="b_add_ordem"]').click();
      const pesquisa = page.locator('.window[data-name="F_PesquisaGlobal"]');
      await pesquisa.waitFor({ timeout: waitMs });
      // 2026/92810 is the older layouts' open order of the same supplier.
      await until(() => pesquisa.locator('tbody tr').count(), 3, 'three open orders offered');
      for (const fora of ['2026/97812', '2026/97813'])
        assert.strictEqual(await pesquisa.locator('tbody tr', { hasText: fora }).count(), 0, `${fora} left out`);
      assert.ok((await pesquisa.locator('tbody tr', { hasText: '2026/97811' }).innerText()).includes('430,00'),
        'the pending value of 2026/97811');
      await escolhe(page, 'F_PesquisaGlobal', '2026/97810');
      const ordem = grupo.locator('[data-name="grd_OC"] tbody tr');
      await until(() => ordem.count(), 1, 'the order in the grid');
      const textoOrdem = await ordem.innerText();
      for (const parte of ['2026', '97810', '28/56 DIAS'])
        assert.ok(textoOrdem.includes(parte), `${parte} in ${textoOrdem}`);

      // The traseiro is now a direct item with the order's distribution.
      const distribuicao = form.locator('[data-name="GBDistribuicao"]');
      await distribuicao.waitFor({ timeout: waitMs });
      const rateio = distribuicao.locator('[data-name="cxGrid5"] tbody tr');
      await until(() => rateio.count(), 2, 'two shares of the order');
      const textoRateio = await rateio.allInnerTexts();
      // 60 % and 40 % of the item's 95.00 net of discount and expenses.
      for (const [i, conta, valor] of [[0, 'Desossa - insumos', '57,00'], [1, 'Charcutaria - insumos', '38,00']])
        assert.ok(textoRateio[i].includes(conta) && textoRateio[i].endsWith(valor), textoRateio[i]);
      await page.screenshot({ path: path.join(artefacts, 'importacao_xml_ordens.png') });

      // A row of the clerk: an unknown account refused, a known one described.
      await distribuicao.locator('[data-name="BIncluirDistribuicao"]').click();
      await until(() => rateio.count(), 3, 'a new row');
      const grade = distribuicao.locator('[data-name="cxGrid5"]');
      await digita(grade, 2, 'Código', '424242');
      const erro = page.locator('.window[data-name="F_Erro"]');
      await erro.waitFor({ timeout: waitMs });
      assert.strictEqual(await erro.locator('[data-name="Memo1"]').inputValue(), 'Conta Contábil não existe!');
      await erro.locator('[data-name="SpeedButton1"]').click();
      await erro.waitFor({ state: 'detached', timeout: waitMs });
      const editor = grade.locator('input.celleditor');
      await editor.fill('');
      await editor.press('Enter');
      await digita(grade, 2, 'Valor', '5');
      await digita(grade, 2, 'Código', '97812');
      await until(async () => (await rateio.allInnerTexts()).some((t) => t.includes('Expedição - insumos')), true,
        'the typed account described');

      // The order deleted after the question.
      await ordem.locator('td').first().click();
      await grupo.locator('[data-name="b_exclui_ordem"]').click();
      await answer(page, 'Confirma exclusão do registro selecionado?', 'Sim');
      await until(() => ordem.count(), 0, 'the order deleted');

      // An occurrence report of the supplier's client under category 97811.
      await informaCategoria(form, '97811');
      const boletins = form.locator('[data-name="gbBoletimOcorrencia"]');
      await boletins.waitFor({ timeout: waitMs });
      await boletins.locator('[data-name="btnAdicionaBO"]').click();
      await escolhe(page, 'F_PesquisaGlobal5', '97820');
      await until(() => boletins.locator('[data-name="grd_BoletimOcorrencia"] tbody tr', { hasText: 'Parcial' }).count(),
        1, 'the report in the grid');
      await page.screenshot({ path: path.join(artefacts, 'importacao_xml_ordens_boletim.png') });

      await form.locator('[data-name="B_Sair"]').click();
      await form.waitFor({ state: 'detached', timeout: waitMs });
      await dados.locator('[data-name="B_Sair"]').click();
      await dados.waitFor({ state: 'detached', timeout: waitMs });
    });
}

main().then(() => console.log('the import purchase orders in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
