// The order search of the older layouts' import in the browser: the demo NF-e 3.10's key opens "Importação de XML
// CTe 2.00 e NFe 3.10" with the items' order 2026/15 in the memo by its document number; the button beside the memo offers the supplier's
// open order 2026/92810 with its pending value, choosing it adds its document to the memo, "Limpar" empties it.
// Usage: node importacao_xml_v2_ordem.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, inHostSession, until, type, sqlOf } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const [host, artefacts] = process.argv.slice(2);
const chave = '35261297800000000108550010000928011928000013';

async function main() {
  assert.ok(host && artefacts, 'usage: node importacao_xml_v2_ordem.test.js TALVO_HOST ARTEFACT_DIR');
  const sql = sqlOf(host);
  const check = async (db) => {
    assert.strictEqual(await sql(db, `SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA WHERE CHAVE_ACESSO_NFE = '${chave}'`),
      '0', 'choosing orders writes no note');
  };
  await inHostSession({ host, args: ['--sem-console', '--company', '1'], artefacts, name: 'importacao_xml_v2_ordem', check },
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
      await type(form.locator('[data-name="edt_Data"]'), '15/12/2026');
      await form.locator('[data-name="edt_Data"]').press('Tab');
      await type(form.locator('[data-name="edt_CategoriaEntrada"]'), '97800');
      await form.locator('[data-name="edt_CategoriaEntrada"]').press('Tab');
      await until(() => form.locator('[data-name="cxGrid1"] tbody tr').count(), 2, 'one row per item');
      const memo = form.locator('[data-name="Memo_OrdemCompra"]');
      const linhas = async () => (await memo.evaluate((e) => e.value ?? e.innerText)).trim().split(/\s+/).filter(Boolean);
      await until(async () => (await linhas()).join(' '), 'OC-0015', 'the items\' order in the memo, by its document number');

      await form.locator('[data-name="B_OrdemCompra"]').click();
      const busca = page.locator('.window[data-name="F_PesquisaGlobal"]');
      await busca.waitFor({ timeout: waitMs });
      // With the supplier-XML import's open orders 2026/97810 and 2026/97811 of the same supplier.
      await until(() => busca.locator('tbody tr').count(), 3, 'the supplier\'s three open orders');
      const ordem = busca.locator('tbody tr', { hasText: '2026/92810' });
      assert.match(await ordem.innerText(), /140,00/, 'its 28 pending units of 5,00');
      await page.screenshot({ path: path.join(artefacts, 'importacao_xml_v2_ordem_busca.png') });
      await ordem.dispatchEvent('click');
      await until(() => ordem.evaluate((tr) => tr.classList.contains('current')), true, 'the order chosen');
      await ordem.dispatchEvent('dblclick');
      await busca.waitFor({ state: 'detached', timeout: waitMs });
      await until(async () => (await linhas()).join(' '), 'OC-0015 2026/92810', 'the chosen order added to the memo');
      await page.screenshot({ path: path.join(artefacts, 'importacao_xml_v2_ordem.png') });

      await form.locator('[data-name="B_LimpaOC"]').click();
      await until(async () => (await linhas()).length, 0, 'the memo emptied');
    });
}

main().then(() => console.log('the older layouts\' order search in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
