// The expense contract of the supplier-XML import in the browser: the demo NF-e opened from "Importação XML",
// the entry date and category 92200 show "Contrato Despesas"; F3 in "Contrato" offers the supplier's contract
// 92201 with its pending value, and its button on "Parcela" only the open instalment CT-92201-1, whose due date
// and value fill the group. "DANFE" fetches the note's PDF from the manager and opens it in a tab of the
// browser. A due date set before the entry date is refused on leaving it.
// Usage: node importacao_xml_contrato.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, inHostSession, until, type, answer, openedFile } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const [host, artefacts] = process.argv.slice(2);
const chave = '35261297800000000108550010000978011978000010';

async function escolhe(page, texto) {
  const pesquisa = page.locator('.window[data-name="F_PesquisaGlobal5"]');
  await pesquisa.waitFor({ timeout: waitMs });
  const linhas = pesquisa.locator('tbody tr');
  await until(() => linhas.count(), 1, `only ${texto} offered`);
  const linha = linhas.filter({ hasText: texto });
  await linha.dispatchEvent('click');
  await page.screenshot({ path: path.join(artefacts, `importacao_xml_contrato_${texto}.png`) });
  await linha.dispatchEvent('dblclick');
  await pesquisa.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node importacao_xml_contrato.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  // The machine's opener would copy the document here: under ui the document goes to the page instead.
  const aberto = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-importacao-danfe-'));
  process.env.TALVO_SHELL_OPEN = `cp -t ${aberto}`;
  await inHostSession({ host, args: ['--sem-console', '--company', '1'], artefacts, name: 'importacao_xml_contrato' },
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
      await type(form.locator('[data-name="edt_Data"]'), '15/12/2026');
      await form.locator('[data-name="edt_Data"]').press('Tab');
      await type(form.locator('[data-name="edt_CategoriaEntrada"]'), '92200');
      await form.locator('[data-name="edt_CategoriaEntrada"]').press('Tab');
      const grupo = form.locator('[data-name="gbContratoDespesas"]');
      await grupo.waitFor({ timeout: waitMs });

      await grupo.locator('[data-name="edtContrato"]').press('F3');
      await escolhe(page, '92201');
      await until(() => grupo.locator('[data-name="txtContrato"]').innerText(), 'Fornecimento de traseiro 2026/2027',
        'the contract described');
      await grupo.locator('[data-name="btnParcela"]').click();
      await escolhe(page, 'CT-92201-1');
      await until(() => grupo.locator('[data-name="edtParcela"]').inputValue(), 'CT-92201-1', 'the instalment');
      await until(() => grupo.locator('[data-name="txtValor"]').innerText(), '265,30', 'its value');
      assert.notStrictEqual(await grupo.locator('[data-name="edtDataVencimento"]').inputValue(), '', 'its due date');
      await page.screenshot({ path: path.join(artefacts, 'importacao_xml_contrato.png') });

      const danfe = await openedFile(page, () => form.locator('[data-name="btnPreview"]').click());
      assert.strictEqual(danfe.name, `${chave}.pdf`);
      assert.strictEqual(danfe.bytes.subarray(0, 5).toString(), '%PDF-', 'the DANFE opened in the browser, a PDF');
      assert.deepStrictEqual(fs.readdirSync(aberto), [], 'the machine\'s opener was not called');

      const vencimento = grupo.locator('[data-name="edtDataVencimento"]');
      await type(vencimento, '14/12/2026');
      await vencimento.press('Tab');
      await answer(page, 'Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela ' +
        'do título do contrato!', 'OK');

      await form.locator('[data-name="B_Sair"]').click();
      await form.waitFor({ state: 'detached', timeout: waitMs });
      await dados.locator('[data-name="B_Sair"]').click();
      await dados.waitFor({ state: 'detached', timeout: waitMs });
    });
}

main().then(() => console.log('the import expense contract in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
