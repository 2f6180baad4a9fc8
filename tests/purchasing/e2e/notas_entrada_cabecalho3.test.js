// A transport document's partner brings its carrier in the browser: "&Altera" on demo freight invoice 63151 shows
// carrier 63152 ("Transportes Cerrado"); supplier 63151 typed as the partner asks "Deseja alterar a Transportadora
// da aba de Transporte ?": "Não" keeps the carrier; the partner typed again after another one and "Sim" puts
// "Expresso Pantaneiro" (63151) in its place with its plate. The reception's search button then offers that
// partner's reception 63161 alone, and choosing it fills "Recepção". The window closes without saving.
// Usage: node notas_entrada_cabecalho3.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, inHostSession, until, answer, type } = require(path.join(__dirname, '../../platform/web/e2e/host'));
const { abreLista, linhaDaNota } = require('./nota_entrada_janela.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_cabecalho3.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_cabecalho3' },
    async (page) => {
      // The oldest invoice of the list's period: its row may be on a later page.
      const lista = await abreLista(page);
      const linha = await linhaDaNota(lista, 63151);
      await linha.locator('td').nth(1).click();
      await lista.locator('[data-name="B_Altera"]').click();
      const cabecalho = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Novo"]');
      await cabecalho.waitFor({ timeout: waitMs });
      const transportadora = cabecalho.locator('[data-name="DBEdit13"]');
      const nome = cabecalho.locator('[data-name="DBText18"]');
      await until(() => transportadora.inputValue(), '63152', 'the invoice\'s carrier');
      const fornecedor = cabecalho.locator('[data-name="DBEdit1"]');
      const parceiro = async (codigo, pergunta) => {
        await type(fornecedor, codigo);
        await fornecedor.press('Tab');
        if (pergunta) await answer(page, 'Deseja alterar a Transportadora da aba de Transporte ?', pergunta);
      };
      await parceiro('63151', 'Não');
      await cabecalho.locator('[data-name="DBText1"]', { hasText: 'Expresso Pantaneiro' }).waitFor({ timeout: waitMs });
      assert.strictEqual(await transportadora.inputValue(), '63152', '"Não" keeps the carrier');

      await parceiro('63152');
      await until(() => transportadora.inputValue(), '', 'a partner without a carrier of its own clears it');
      await type(transportadora, '63152');
      await transportadora.press('Tab');
      await nome.filter({ hasText: 'Transportes Cerrado' }).waitFor({ timeout: waitMs });
      await parceiro('63151', 'Sim');
      await until(() => transportadora.inputValue(), '63151', 'the partner\'s carrier in place');
      await nome.filter({ hasText: 'Expresso Pantaneiro' }).waitFor({ timeout: waitMs });
      assert.strictEqual(await cabecalho.locator('[data-name="DBEdit14"]').inputValue(), 'PAN 1A01', 'the plate in its mask');
      await page.screenshot({ path: path.join(artefacts, 'notas_entrada_cabecalho3.png') });

      // The reception's search offers the new partner's reception not yet invoiced.
      await cabecalho.locator('[data-name="SpeedButton7"]').click();
      const pesquisa = page.locator('.window[data-name="F_PesquisaGlobal5"]');
      await pesquisa.waitFor({ timeout: waitMs });
      const linhas = pesquisa.locator('tbody tr');
      await until(() => linhas.count(), 1, 'only reception 63161 offered');
      const recepcao = linhas.filter({ hasText: '63161' });
      await recepcao.dispatchEvent('click');
      await until(() => recepcao.evaluate((tr) => tr.classList.contains('current')), true, 'the reception chosen');
      await page.screenshot({ path: path.join(artefacts, 'notas_entrada_cabecalho3_recepcao.png') });
      await recepcao.dispatchEvent('dblclick');
      await pesquisa.waitFor({ state: 'detached', timeout: waitMs });
      await until(() => cabecalho.locator('[data-name="DBEdit16"]').inputValue(), '63161', 'the reception in its field');

      await cabecalho.locator('[data-name="B_Sair"]').click();
      await answer(page, 'Dados alterados. Deseja gravar o registro?', 'Não');
      await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
      await lista.locator('.titlebar button.close').click();
      await lista.waitFor({ state: 'detached', timeout: waitMs });
    });
}

main().then(() => console.log('a transport document\'s partner brings its carrier in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
