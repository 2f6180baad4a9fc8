// The older layouts' import in the browser: the demo NF-e 3.10's key in "Dados XML" opens "Importação de XML CTe
// 2.00 e NFe 3.10"; the entry date and category 97800 fill the grid, the second item is given material 97801;
// "&Importar" shows "Documento 92801 - Dados Importados com sucesso." and the header form opens on the new note,
// left open, the document number of the items' xPed once in the order memo. Then the demo CT-e 2.00 is imported from a folder: its three components make three rows of the learned
// freight item, the clerk types its factor; with two titles without value the save fails with "Importação não realizada!" and the file stays
// in its folder; those titles deleted, the save succeeds and only then is the file moved to the backup folder.
// Usage: node importacao_xml_v2.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, inHostSession, until, type, typeInCell, answer, sqlOf } = require(path.join(__dirname, '../../platform/web/e2e/host'));
const { aceitaAvisos } = require('./nota_entrada_janela.js');

const [host, artefacts] = process.argv.slice(2);
const chave = '35261297800000000108550010000928011928000013';
const chaveCte = '50261297801000000122570010000928021928000026';

async function informaCategoria(form, categoria) {
  await type(form.locator('[data-name="edt_Data"]'), '15/12/2026');
  await form.locator('[data-name="edt_Data"]').press('Tab');
  await type(form.locator('[data-name="edt_CategoriaEntrada"]'), categoria);
  await form.locator('[data-name="edt_CategoriaEntrada"]').press('Tab');
}

// "&Importar" answered by its warnings and its success box, then the header form on the new note closed.
async function importa(page, form, documento, avisos = []) {
  await form.locator('[data-name="B_Grava"]').click();
  const sucesso = `Documento ${documento} - Dados Importados com sucesso.`;
  for (const aviso of avisos) await aceitaAvisos(page, aviso, sucesso);
  await answer(page, sucesso, 'OK');
  const cabecalho = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Novo"]');
  await cabecalho.waitFor({ timeout: waitMs });
  await page.screenshot({ path: path.join(artefacts, `importacao_xml_v2_${documento}.png`) });
  await cabecalho.locator('[data-name="B_Sair"]').click();
  await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  await form.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node importacao_xml_v2.test.js TALVO_HOST ARTEFACT_DIR');
  const pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo_cte200_'));
  const entrada = path.join(pasta, 'entrada');
  const backup = path.join(pasta, 'backup');
  fs.mkdirSync(entrada);
  const arquivo = `cte_${chaveCte}.xml`;
  fs.copyFileSync(path.join(__dirname, '../data/cte200_frete.xml'), path.join(entrada, arquivo));
  const sql = sqlOf(host);
  const check = async (db) => {
    assert.strictEqual(await sql(db, `SELECT NOTA_ENTRADA || '/' || SITUACAO || '/' ||
      (SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)
      FROM TALVO_MAT.NOTA_ENTRADA N WHERE CHAVE_ACESSO_NFE = '${chave}'`), '92801/A/2', 'the NF-e 3.10 left open');
    assert.strictEqual(await sql(db, `SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 92802`), '1',
      'the CT-e 2.00 written once');
  };
  await inHostSession({ host, args: ['--sem-console', '--company', '1'], artefacts, name: 'importacao_xml_v2', check },
    async (page) => {
      const hostWindow = page.locator('.window[data-name="F_Host"]');
      await hostWindow.waitFor({ timeout: waitMs });
      await hostWindow.locator('[data-name="B_ImportacaoXML"]').click();
      const dados = page.locator('.window[data-name="F_Dados_XML_Novo"]');
      await dados.waitFor({ timeout: waitMs });
      await type(dados.locator('[data-name="edt_ChaveAcesso"]'), chave);
      await dados.locator('[data-name="B_Importa"]').click();

      const form = page.locator('.window[data-name="F_Nota_Entrada_DE_PARA_Produtos_V2_Novo"]');
      await form.waitFor({ timeout: 20000 });
      assert.ok((await form.locator('.titlebar').first().innerText()).includes('Importação de XML CTe 2.00 e NFe 3.10'));
      await until(() => form.locator('[data-name="L_Remetente"]').innerText(), 'Charqueada Exemplo do Sul Ltda',
        'the sender shown');
      await informaCategoria(form, '97800');
      const grid = form.locator('[data-name="cxGrid1"]');
      await until(() => grid.locator('tbody tr').count(), 2, 'one row per item');
      const memo = form.locator('[data-name="Memo_OrdemCompra"]');
      await until(async () => (await memo.evaluate((e) => e.value ?? e.innerText)).trim(), 'OC-0015',
        'the items\' order once in the memo, by its document number');
      const titulos = await grid.locator('thead tr').last().locator('th').allInnerTexts();
      const miudos = grid.locator('tbody tr').filter({ hasText: 'MIU-07' }).locator('td').nth(titulos.indexOf('Código', 1));
      await typeInCell(miudos, '97801');
      await until(async () => (await grid.locator('tbody tr').filter({ hasText: 'MIU-07' }).innerText())
        .includes('FRETE SOBRE COMPRAS'), true, 'the material on the row');
      await page.screenshot({ path: path.join(artefacts, 'importacao_xml_v2.png') });
      // The second item's ICMS is under substitution: taxed at 12 % by the category's rule, it carries no value of
      // its own, which the Brazilian company's item check points out before the import goes on.
      await importa(page, form, '92801', ['O valor de ICMS deve ser maior que zero. Por favor verifique!']);

      // The CT-e 2.00 from a folder.
      await dados.locator('fieldset', { hasText: 'Tipo Documento' }).locator('label', { hasText: 'CTe' }).locator('input').click();
      await dados.locator('fieldset', { hasText: 'Tipo Importação' }).locator('label', { hasText: 'Pasta' }).locator('input').click();
      await until(() => dados.locator('[data-name="lblComando"]').innerText(), 'Caminho', 'the folder asked for');
      await type(dados.locator('[data-name="edt_ChaveAcesso"]'), entrada);
      await type(dados.locator('[data-name="edtCaminhoBackup"]'), backup);
      await type(dados.locator('[data-name="edtChaveAcesso"]'), chaveCte);
      await dados.locator('[data-name="B_Importa"]').click();
      await form.waitFor({ timeout: 20000 });
      await until(() => form.locator('[data-name="L_Remetente"]').innerText(), 'Transportes Exemplo Ltda',
        'the carrier shown');
      await informaCategoria(form, '97801');
      await until(() => grid.locator('tbody tr').count(), 3, 'one row per component');
      const colunas = await grid.locator('thead tr').last().locator('th').allInnerTexts();
      for (const componente of ['FRETE PESO', 'PEDAGIO', 'GRIS']) {
        const linha = grid.locator('tbody tr').filter({ hasText: componente });
        const texto = await linha.innerText();
        assert.ok(texto.includes('97801') && texto.includes('1353'), `the learned item of ${componente}: ${texto}`);
        // The clerk's conversion factor of the learned item.
        await typeInCell(linha.locator('td').nth(colunas.indexOf('Fator')), '1');
      }
      const titulosPagar = form.locator('[data-name="grdTitulos"] tbody tr');
      await until(() => titulosPagar.count(), 3, 'the fat and the two dup');
      await page.screenshot({ path: path.join(artefacts, 'importacao_xml_v2_cte.png') });

      await form.locator('[data-name="B_Grava"]').click();
      await answer(page, ' - Existe título sem valor informado.', 'OK');
      const erro = page.locator('.window[data-name="F_Erro"]');
      await erro.waitFor({ timeout: waitMs });
      assert.ok((await erro.locator('[data-name="Memo1"]').inputValue()).startsWith('Importação não realizada!'));
      await erro.locator('[data-name="SpeedButton1"]').click();
      await erro.waitFor({ state: 'detached', timeout: waitMs });
      assert.ok(fs.existsSync(path.join(entrada, arquivo)), 'a failed save leaves the file in its folder');

      for (let restantes = 2; restantes > 0; --restantes) {
        await titulosPagar.filter({ hasNotText: '150,00' }).first().locator('td').first().click();
        await form.locator('[data-name="sbExcluirTitulo"]').click();
        await until(() => titulosPagar.count(), restantes, 'a title without value deleted');
      }
      await importa(page, form, '92802');
      assert.ok(!fs.existsSync(path.join(entrada, arquivo)) && fs.existsSync(path.join(backup, arquivo)),
        'the saved CT-e moved to the backup folder');
      await dados.locator('[data-name="B_Sair"]').click();
      await dados.waitFor({ state: 'detached', timeout: waitMs });
    });
  fs.rmSync(pasta, { recursive: true, force: true });
}

main().then(() => console.log('the older layouts\' import in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
