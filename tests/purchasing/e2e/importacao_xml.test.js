// The supplier-XML import in the browser: "Importação XML" on the host's window opens "Dados XML"; the demo
// NF-e's key fetched from the demo manager opens "Importação de XML CTe 3.00 e NFe 4.00" with its sender and
// value; the entry date and category 97800 fill the grid, TRS-01 mapped to material 97800 and CFOP 2101; the
// blocked material 97802 typed on the other item is refused and cleared; F3 there searches the active materials
// and 97801 is chosen; "Visualizar Regras de Impostos" shows the item's demo rules; "&Importar" writes the purchase
// invoice (header, items, titles, XML, the learned supplier code), found in the database afterwards, and shows
// its header form. Then the demo CT-e file opens: the carrier's two advances are offered in "Titulo Adiantamento",
// one taken shows in blue among the titles; its FRETE item is mapped to the learned material 97801 and CFOP 1353.
// Usage: node importacao_xml.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, inHostSession, until, type, typeInCell, answer, sqlOf } = require(path.join(__dirname, '../../platform/web/e2e/host'));
const { aceitaAvisos, saiComDivergencias } = require('./nota_entrada_janela.js');

const [host, artefacts] = process.argv.slice(2);
const chave = '35261297800000000108550010000978011978000010';
const cte = path.join(__dirname, '../data/cte300_frete.xml');

// The grid's row holding the text, and the text of its cell under the column of that caption in the band.
async function celula(grid, linha, coluna) {
  const titulos = await grid.locator('thead tr').last().locator('th').allInnerTexts();
  return grid.locator('tbody tr').filter({ hasText: linha }).locator('td').nth(coluna(titulos));
}

async function informaCategoria(form, categoria) {
  await type(form.locator('[data-name="edt_Data"]'), '15/12/2026');
  await form.locator('[data-name="edt_Data"]').press('Tab');
  await type(form.locator('[data-name="edt_CategoriaEntrada"]'), categoria);
  await form.locator('[data-name="edt_CategoriaEntrada"]').press('Tab');
}

async function main() {
  assert.ok(host && artefacts, 'usage: node importacao_xml.test.js TALVO_HOST ARTEFACT_DIR');
  const sql = sqlOf(host);
  const check = async (db) => {
    const nota = "(SELECT SEQUENCIAL_NOTA_ENTRADA FROM TALVO_MAT.NOTA_ENTRADA WHERE CHAVE_ACESSO_NFE = '" + chave + "')";
    assert.strictEqual(await sql(db, `SELECT NOTA_ENTRADA || '/' || CODIGO_FORNECEDOR || '/' || IMPORTADA || '/' ||
      CASE WHEN ARQUIVO_XML IS NULL THEN 'sem XML' ELSE 'XML' END FROM TALVO_MAT.NOTA_ENTRADA
      WHERE SEQUENCIAL_NOTA_ENTRADA = ${nota}`), '97801/97800/1/XML', 'the purchase invoice');
    assert.strictEqual(await sql(db, `SELECT CODIGO_MATERIAL FROM TALVO_MAT.ITEM_ENTRADA
      WHERE SEQUENCIAL_NOTA_ENTRADA = ${nota} ORDER BY CODIGO_MATERIAL`), '97800,97801', 'its items');
    assert.strictEqual(await sql(db, `SELECT NUMERO_TITULO FROM TALVO_FIN.TITULO_PAGAR
      WHERE SEQUENCIAL_NOTA_ENTRADA = ${nota} ORDER BY NUMERO_TITULO`), '97801-1,97801-2', 'its titles');
    assert.strictEqual(await sql(db, `SELECT CODIGO_MATERIAL_FORNECEDOR FROM TALVO_MAT.MATERIAL_FORNECEDOR
      WHERE CODIGO_FORNECEDOR = 97800 AND CODIGO_MATERIAL = 97801`), '07', 'the supplier code learned');
  };
  await inHostSession({ host, args: ['--sem-console', '--company', '1'], artefacts, name: 'importacao_xml', check },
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
      await until(() => form.locator('[data-name="L_Remetente"]').innerText(), 'Charqueada Exemplo do Sul Ltda',
        'the sender shown');
      assert.ok(await form.getByText('Remetente', { exact: true }).isVisible());
      assert.ok(await form.getByText('Valor', { exact: true }).first().isVisible());
      assert.strictEqual(await form.locator('[data-name="L_Valor"]').innerText(), '265.30');
      await informaCategoria(form, '97800');
      const grid = form.locator('[data-name="cxGrid1"]');
      await until(() => grid.locator('tbody tr').count(), 2, 'one row per item');
      await until(() => form.locator('[data-name="lblCategoria"]').innerText(), 'Compra de carnes (XML)',
        'the category described');
      const traseiro = grid.locator('tbody tr').filter({ hasText: 'TRS-01' });
      await until(async () => (await traseiro.innerText()).includes('TRASEIRO BOVINO RESFRIADO'), true,
        'TRS-01 mapped to its material');
      assert.ok((await traseiro.innerText()).includes('2101'), 'its CFOP mapped');
      await page.screenshot({ path: path.join(artefacts, 'importacao_xml.png') });

      // The second item's material typed by the clerk: a blocked one is refused.
      const miudos = await celula(grid, 'MIU-07', (t) => t.indexOf('Código', 1));
      await typeInCell(miudos, '97802');
      const erro = page.locator('.window[data-name="F_Erro"]');
      await erro.waitFor({ timeout: waitMs });
      assert.strictEqual(await erro.locator('[data-name="Memo1"]').inputValue(), 'Material não existe ou está bloqueado!');
      await page.screenshot({ path: path.join(artefacts, 'importacao_xml_bloqueado.png') });
      await erro.locator('[data-name="SpeedButton1"]').click();
      await erro.waitFor({ state: 'detached', timeout: waitMs });
      const editor = miudos.locator('input.celleditor');
      await editor.fill('');
      await editor.press('Enter');
      const linhaMiudos = grid.locator('tbody tr').filter({ hasText: 'MIU-07' });
      await until(() => linhaMiudos.locator('input.celleditor').inputValue(), '', 'the refused material cleared');

      // F3 in the material's cell opens its search: the active materials, 97801 chosen.
      await linhaMiudos.locator('input.celleditor').press('F3');
      const pesquisa = page.locator('.window[data-name="F_PesquisaGlobal5"]');
      await pesquisa.waitFor({ timeout: waitMs });
      assert.ok(!(await pesquisa.locator('tbody tr', { hasText: 'EMBALAGEM RETIRADA' }).count()),
        'a blocked material is not offered');
      const escolhido = pesquisa.locator('tbody tr', { hasText: 'FRETE SOBRE COMPRAS' });
      await escolhido.dispatchEvent('click');
      await until(() => escolhido.evaluate((tr) => tr.classList.contains('current')), true, 'the material chosen');
      await page.screenshot({ path: path.join(artefacts, 'importacao_xml_pesquisa.png') });
      await escolhido.dispatchEvent('dblclick');
      await pesquisa.waitFor({ state: 'detached', timeout: waitMs });
      await until(async () => (await linhaMiudos.innerText()).includes('FRETE SOBRE COMPRAS'), true,
        'the chosen material on the row');

      // The entry-tax rules of the current item, side by side.
      await form.locator('[data-name="btnVisualizaRegrasImpostos"]').click();
      const regras = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Item_RegrasImposto"]');
      await regras.waitFor({ timeout: waitMs });
      const icms = regras.locator('[data-name="gbICMS"]');
      await until(() => icms.locator('[data-name="gbICMS_ID_PARAMETRO_IMP_ENT_ICMS"]').innerText(), '97800',
        'the ICMS rule of the item');
      assert.strictEqual(await icms.locator('[data-name="gbICMS_ALIQUOTA"]').innerText(), '12,00');
      assert.strictEqual(await regras.locator('[data-name="gbPISCOFINS_CODIGO_SITUACAO_TRIBUTARIA"]').innerText(), '50');
      await page.screenshot({ path: path.join(artefacts, 'importacao_xml_regras.png') });
      await regras.locator('[data-name="B_Sair"]').click();
      await regras.waitFor({ state: 'detached', timeout: waitMs });

      // "&Importar": the note written, closed through the header form, which is shown on it.
      await form.locator('[data-name="B_Grava"]').click();
      // The second item's ICMS is under substitution: taxed at 12 % by the category's rule, it carries no value of
      // its own, which the Brazilian company's item check points out before the import goes on.
      await aceitaAvisos(page, 'O valor de ICMS deve ser maior que zero. Por favor verifique!',
        'Documento 97801 - Dados Importados com sucesso.');
      await answer(page, 'Documento 97801 - Dados Importados com sucesso.', 'OK');
      const cabecalho = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Novo"]');
      await cabecalho.waitFor({ timeout: waitMs });
      await page.screenshot({ path: path.join(artefacts, 'importacao_xml_nota.png') });
      await cabecalho.locator('[data-name="B_Sair"]').click();
      await saiComDivergencias(page);
      await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
      await form.waitFor({ state: 'detached', timeout: waitMs });

      // A carrier's CT-e from a file.
      await dados.locator('fieldset', { hasText: 'Tipo Documento' }).locator('label', { hasText: 'CTe' }).locator('input').click();
      await until(() => dados.locator('[data-name="lblComando"]').innerText(), 'Arquivo XML', 'the file asked for');
      await type(dados.locator('[data-name="edt_ChaveAcesso"]'), cte);
      await dados.locator('[data-name="B_Importa"]').click();
      // The carrier's two open advances: chosen in "Titulo Adiantamento", the first taken into the titles.
      await answer(page, 'Foram localizados adiantamentos lançados para esse fornecedor. Deseja selecionar os títulos ' +
        'para adicionar na Nota Entrada?', 'Sim');
      const picker = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3"]');
      await picker.waitFor({ timeout: waitMs });
      const adiantamentos = picker.locator('[data-name="DBGrid1"] tbody tr');
      await until(() => adiantamentos.count(), 2, 'the two advances offered');
      await picker.locator('[data-name="btnAdicionaVencimento"]').click();
      await answer(page, 'ATENÇÃO: É necessário selecionar o(s) Titulo(s) !', 'OK');
      await adiantamentos.filter({ hasText: 'AD-97860' }).click();
      await picker.locator('[data-name="btnAdicionaVencimento"]').click();
      await until(() => adiantamentos.count(), 1, 'the advance taken leaves the list');
      await page.screenshot({ path: path.join(artefacts, 'importacao_xml_adiantamentos.png') });
      await picker.locator('[data-name="B_Sair"]').click();
      await picker.waitFor({ state: 'detached', timeout: waitMs });
      await form.waitFor({ timeout: 20000 });
      await until(() => form.locator('[data-name="L_Remetente"]').innerText(), 'Transportes Exemplo Ltda',
        'the carrier shown');
      const adiantamento = form.locator('[data-name="grdTitulos"] tbody tr').filter({ hasText: 'Adiantamento' });
      await until(() => adiantamento.count(), 1, 'the advance among the titles, noted');
      assert.ok((await adiantamento.innerText()).includes('40,00'), await adiantamento.innerText());
      assert.strictEqual(await adiantamento.locator('td').first().evaluate((td) => getComputedStyle(td).color),
        'rgb(0, 0, 255)', 'the advance row in blue');
      await informaCategoria(form, '97801');
      await until(() => grid.locator('tbody tr').count(), 1, 'one freight item');
      const frete = await grid.locator('tbody tr').innerText();
      assert.ok(frete.includes('97801') && frete.includes('1353'), `the learned material and CFOP: ${frete}`);
      await page.screenshot({ path: path.join(artefacts, 'importacao_xml_cte.png') });
      await form.locator('[data-name="B_Sair"]').click();
      await form.waitFor({ state: 'detached', timeout: waitMs });
      await dados.locator('[data-name="B_Sair"]').click();
      await dados.waitFor({ state: 'detached', timeout: waitMs });
    });
}

main().then(() => console.log('the supplier-XML import in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
