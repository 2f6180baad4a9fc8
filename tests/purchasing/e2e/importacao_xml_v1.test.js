// The first layouts' import in the browser: the demo NF-e 2.00's key in "Dados XML" opens "Importação de XML";
// the clerk types the emission date the document does not carry, the entry date and category 97800 fill the
// grid, the second item is given material 97801; the supplier's open order chosen in the order search shows its
// item on the tab "Itens Compra", "Limpar" takes it away; "&Importar" shows "Dados Importados com sucesso.", the form
// closes without opening the note and the chooser's key is cleared. Then the demo CT-e 1.04 from a file: its two
// components make two rows of the learned freight item, its sender's three notes are listed, and it is saved.
// Usage: node importacao_xml_v1.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, inHostSession, until, type, typeInCell, answer, sqlOf } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const [host, artefacts] = process.argv.slice(2);
const chave = '35261297800000000108550010000938011938000010';
const cte = path.join(__dirname, '../data/cte104_frete.xml');

async function informaCategoria(form, categoria) {
  await type(form.locator('[data-name="edt_Data"]'), '15/12/2026');
  await form.locator('[data-name="edt_Data"]').press('Tab');
  await type(form.locator('[data-name="edt_CategoriaEntrada"]'), categoria);
  await form.locator('[data-name="edt_CategoriaEntrada"]').press('Tab');
}

async function importa(page, form, nome) {
  await page.screenshot({ path: path.join(artefacts, `importacao_xml_v1_${nome}.png`) });
  await form.locator('[data-name="B_Grava"]').click();
  await answer(page, 'Dados Importados com sucesso.', 'OK');
  await form.waitFor({ state: 'detached', timeout: waitMs });
  assert.strictEqual(await page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Novo"]').count(), 0,
    'the note is not opened');
}

async function main() {
  assert.ok(host && artefacts, 'usage: node importacao_xml_v1.test.js TALVO_HOST ARTEFACT_DIR');
  const sql = sqlOf(host);
  const check = async (db) => {
    assert.strictEqual(await sql(db, `SELECT NOTA_ENTRADA || '/' || ESPECIE || '/' ||
      (SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) || '/' ||
      (SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)
      FROM TALVO_MAT.NOTA_ENTRADA N WHERE CHAVE_ACESSO_NFE = '${chave}'`), '93801/NFe/2/2', 'the NF-e 2.00 written');
    assert.strictEqual(await sql(db, `SELECT ESPECIE || '/' || VALOR_SERVICO FROM TALVO_MAT.NOTA_ENTRADA
      WHERE NOTA_ENTRADA = 93802`), 'CTe/130', 'the CT-e 1.04 written once');
  };
  await inHostSession({ host, args: ['--sem-console', '--company', '1'], artefacts, name: 'importacao_xml_v1', check },
    async (page) => {
      const hostWindow = page.locator('.window[data-name="F_Host"]');
      await hostWindow.waitFor({ timeout: waitMs });
      await hostWindow.locator('[data-name="B_ImportacaoXML"]').click();
      const dados = page.locator('.window[data-name="F_Dados_XML_Novo"]');
      await dados.waitFor({ timeout: waitMs });
      await type(dados.locator('[data-name="edt_ChaveAcesso"]'), chave);
      await dados.locator('[data-name="B_Importa"]').click();

      const form = page.locator('.window[data-name="F_Nota_Entrada_DE_PARA_Produtos"]');
      await form.waitFor({ timeout: 20000 });
      assert.ok((await form.locator('.titlebar').first().innerText()).startsWith('Importação de XML\n'));
      await until(() => form.locator('[data-name="L_Remetente"]').innerText(), 'Charqueada Exemplo do Sul Ltda',
        'the sender shown');
      // The document dates its issue by dEmi and carries no dhEmi: the clerk types the emission date.
      const emissao = form.locator('[data-name="edt_DataEmi"]');
      assert.strictEqual(await emissao.isDisabled(), false, 'the emission date open');
      assert.strictEqual(await emissao.inputValue(), '', 'no emission date read');
      await type(emissao, '10/12/2026');
      await emissao.press('Tab');
      await informaCategoria(form, '97800');
      const grid = form.locator('[data-name="cxGrid1"]');
      await until(() => grid.locator('tbody tr').count(), 2, 'one row per item');
      const titulos = await grid.locator('thead tr').last().locator('th').allInnerTexts();
      const miudos = grid.locator('tbody tr').filter({ hasText: 'MIU-07' }).locator('td').nth(titulos.indexOf('Código', 1));
      await typeInCell(miudos, '97801');
      await until(async () => (await grid.locator('tbody tr').filter({ hasText: 'MIU-07' }).innerText())
        .includes('FRETE SOBRE COMPRAS'), true, 'the material on the row');
      await form.locator('[data-name="B_OrdemCompra"]').click();
      const busca = page.locator('.window[data-name="F_PesquisaGlobal"]');
      await busca.waitFor({ timeout: waitMs });
      const ordem = busca.locator('tbody tr', { hasText: '2026/92810' });
      await ordem.dispatchEvent('click');
      await until(() => ordem.evaluate((tr) => tr.classList.contains('current')), true, 'the order chosen');
      await ordem.dispatchEvent('dblclick');
      await busca.waitFor({ state: 'detached', timeout: waitMs });
      const aba = (titulo) => form.locator('[data-name="pgcItens"] > .tabs button', { hasText: titulo });
      await aba('Itens Compra').click();
      const itensCompra = form.locator('[data-name="grdItensCompra"] tbody tr');
      await until(() => itensCompra.count(), 1, 'the order\'s item on the tab');
      assert.match(await itensCompra.first().innerText(), /2026\/92810[\s\S]*SAL GROSSO PARA CHARQUE[\s\S]*40,00/);
      await page.screenshot({ path: path.join(artefacts, 'importacao_xml_v1_itens_compra.png') });
      await form.locator('[data-name="B_LimpaOC"]').click();
      await until(() => itensCompra.count(), 0, 'the orders cleared');
      await aba('Itens Nota').click();
      await importa(page, form, 'nfe');
      assert.strictEqual(await dados.locator('[data-name="edt_ChaveAcesso"]').inputValue(), '', 'the key cleared');

      // The CT-e 1.04 from a file.
      await dados.locator('fieldset', { hasText: 'Tipo Documento' }).locator('label', { hasText: 'CTe' }).locator('input').click();
      await until(() => dados.locator('[data-name="lblComando"]').innerText(), 'Arquivo XML', 'the file asked for');
      await type(dados.locator('[data-name="edt_ChaveAcesso"]'), cte);
      await dados.locator('[data-name="B_Importa"]').click();
      await form.waitFor({ timeout: 20000 });
      await until(() => form.locator('[data-name="L_Remetente"]').innerText(), 'Transportes Exemplo Ltda',
        'the carrier shown');
      const documentos = form.locator('[data-name="grdDocReferenciados"] tbody tr');
      await until(() => documentos.count(), 3, 'the sender\'s two paper notes and its NF-e');
      assert.ok((await documentos.first().innerText()).includes('NFP'), await documentos.first().innerText());
      await informaCategoria(form, '97801');
      await until(() => grid.locator('tbody tr').count(), 2, 'one row per component');
      const colunas = await grid.locator('thead tr').last().locator('th').allInnerTexts();
      for (const componente of ['FRETE PESO', 'PEDAGIO']) {
        const linha = grid.locator('tbody tr').filter({ hasText: componente });
        const texto = await linha.innerText();
        assert.ok(texto.includes('97801') && texto.includes('1353'), `the learned item of ${componente}: ${texto}`);
        await typeInCell(linha.locator('td').nth(colunas.indexOf('Fator')), '1');
      }
      await until(() => form.locator('[data-name="grdTitulos"] tbody tr').count(), 1, 'the fat');
      await importa(page, form, 'cte');
      await dados.locator('[data-name="B_Sair"]').click();
      await dados.waitFor({ state: 'detached', timeout: waitMs });
    });
}

main().then(() => console.log('the first layouts\' import in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
