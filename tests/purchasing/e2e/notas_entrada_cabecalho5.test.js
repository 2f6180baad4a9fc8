// The header's layout by the category in the browser: demo import 63170, found in "Notas Entrada" by its access key
// and opened with "&Altera", shows the tabs "Transporte" (with its 12 "Caixas" in the volumes) and "Contábil" below
// the key, "Informações Adicionais do Fisco" beside the observations, and "Recepção"; no "UF Destino". Freight bill
// 63171 on an NF-e model shows no tab "Transporte": "Contábil" alone, the freight modality beside "UF Destino" (MS),
// no volumes, no fiscal group and no reception; model "06" typed there shows the tab "Energia". On "&Novo", once the focus leaves the empty partner fields, the
// placeholders "Código" and "CNPJ" lie over them and take the click: the code field comes to the front with the focus, and once a partner is typed
// the fields stay in front. Category 92200 then shows "Contrato Despesas" in a band the header grows by.
// Usage: node notas_entrada_cabecalho5.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, inHostSession, until, answer, type } = require(path.join(__dirname, '../../platform/web/e2e/host'));
const { abreLista, abreNotaPorChave } = require('./nota_entrada_janela.js');

const [host, artefacts] = process.argv.slice(2);

// The name of the control the page shows at the centre of the named one.
async function naFrente(janela, nome) {
  const caixa = await janela.locator(`[data-name="${nome}"]`).boundingBox();
  if (!caixa) return null;
  return janela.page().evaluate(([x, y]) => {
    const e = document.elementFromPoint(x, y);
    return e && e.closest('[data-name]') ? e.closest('[data-name]').dataset.name : null;
  }, [caixa.x + caixa.width / 2, caixa.y + caixa.height / 2]);
}

// The captions of the lower page control's tabs, in order.
async function abasInferiores(cabecalho) {
  return cabecalho.locator('[data-name="PageControl2"] > .tabs button').allInnerTexts();
}

async function fecha(cabecalho) {
  await cabecalho.locator('[data-name="B_Sair"]').click();
  await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_cabecalho5.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_cabecalho5' },
    async (page) => {
      const lista = await abreLista(page);
      let cabecalho = await abreNotaPorChave(page, lista, '50261263001630000109550010000631701063170014', 63170);
      const campo = (nome) => cabecalho.locator(`[data-name="${nome}"]`);
      await until(() => abasInferiores(cabecalho), ['Transporte', 'Contábil'], 'the transport and accounting tabs');
      await until(() => campo('DBEditQuantVol').inputValue(), '12,00', 'the import\'s volumes');
      assert.strictEqual(await campo('DBEditEspecieVol').inputValue(), 'Caixas');
      assert.ok(await campo('DBEdit13').isVisible(), 'the carrier on the transport tab');
      assert.ok(await campo('grpInformacoesfisco').isVisible(), 'the fiscal group of an ICMS-credit transfer');
      assert.match(await campo('grpInformacoesfisco').innerText(), /Informações Adicionais do Fisco/);
      assert.ok(await campo('PnRecepcao').isVisible(), 'the reception asked by the category');
      assert.ok(!(await campo('DBLookupComboBox1').isVisible()), 'no destination state outside freight');
      await page.screenshot({ path: path.join(artefacts, 'notas_entrada_cabecalho5_importacao.png') });
      await cabecalho.locator('[data-name="PageControl2"] > .tabs button', { hasText: 'Contábil' }).click();
      await until(() => campo('DBEdit23').isVisible(), true, 'the accounting tab shown');
      assert.ok(!(await campo('DBEdit13').isVisible()), 'the carrier behind the accounting tab');
      await fecha(cabecalho);

      cabecalho = await abreNotaPorChave(page, lista, '50261263002630000115550010000631711063171017', 63171);
      await until(() => abasInferiores(cabecalho), ['Contábil'], 'the accounting tab alone');
      assert.ok(await campo('DBLookupComboBox2').isVisible(), 'the freight modality of a freight bill');
      assert.ok(!(await campo('DBEdit13').isVisible()), 'no carrier without the transport tab');
      await until(() => campo('DBLookupComboBox1').isVisible(), true, 'the destination state of a freight bill');
      assert.strictEqual(await campo('DBLookupComboBox1').evaluate((s) => s.options[s.selectedIndex].text), 'MS');
      for (const nome of ['PnlQuantVol', 'grpInformacoesfisco', 'PnRecepcao'])
        assert.ok(!(await campo(nome).isVisible()), `${nome} hidden`);
      await page.screenshot({ path: path.join(artefacts, 'notas_entrada_cabecalho5_frete.png') });
      await type(campo('DBEdtModeloDocumento'), '06');
      await campo('DBEdtModeloDocumento').press('Tab');
      await until(() => abasInferiores(cabecalho), ['Contábil', 'Energia'], 'the energy tab of an energy bill');
      await cabecalho.locator('[data-name="PageControl2"] > .tabs button', { hasText: 'Energia' }).click();
      await campo('cbTipoLigacao').selectOption({ label: 'Trifásico' });
      await campo('cbGrupoTensao').selectOption({ label: 'B1 - Residencial' });
      await page.screenshot({ path: path.join(artefacts, 'notas_entrada_cabecalho5_energia.png') });
      await cabecalho.locator('[data-name="B_Sair"]').click();
      await answer(page, 'Dados alterados. Deseja gravar o registro?', 'Não');
      await cabecalho.waitFor({ state: 'detached', timeout: waitMs });

      const combo = lista.locator('[data-name="Combo_Empresa"]');
      const empresa = (await combo.locator('option').allInnerTexts()).find((t) => t.startsWith('(01)'));
      await combo.selectOption({ label: empresa });
      await lista.locator('[data-name="B_Novo"]').click();
      cabecalho = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Novo"]');
      await cabecalho.waitFor({ timeout: waitMs });
      // The code field has the focus first; leaving both empty puts the placeholders in front.
      await until(() => page.evaluate(() => document.activeElement && document.activeElement.dataset.name), 'DBEdit1',
        'the code field focused first');
      await until(() => naFrente(cabecalho, 'DBEdit1'), 'DBEdit1', 'the focused field in front');
      await campo('DBEdit4').click();
      await until(() => naFrente(cabecalho, 'DBEdit1'), 'edtCodTransparente', 'the code placeholder in front');
      await until(() => naFrente(cabecalho, 'DBEdtCNPJPessoa'), 'edtCNPJTransparente', 'the CNPJ placeholder in front');
      assert.strictEqual(await campo('edtCodTransparente').inputValue(), 'Código');
      await page.screenshot({ path: path.join(artefacts, 'notas_entrada_cabecalho5_marcadores.png') });
      await campo('edtCodTransparente').click();
      await until(() => naFrente(cabecalho, 'DBEdit1'), 'DBEdit1', 'the code field brought to the front');
      await until(() => page.evaluate(() => document.activeElement && document.activeElement.dataset.name), 'DBEdit1',
        'the code field focused');
      await type(campo('DBEdit1'), '63001');
      await campo('DBEdit1').press('Tab');
      await cabecalho.locator('[data-name="DBText1"]', { hasText: 'Agropecuária Serra Azul' }).waitFor({ timeout: waitMs });
      await until(() => naFrente(cabecalho, 'DBEdit1'), 'DBEdit1', 'a typed partner keeps its fields in front');
      await until(() => naFrente(cabecalho, 'DBEdtCNPJPessoa'), 'DBEdtCNPJPessoa', 'the CNPJ field in front');

      const altura = async () => (await campo('pnTopoEsquerdo').boundingBox()).height;
      const semContrato = await altura();
      assert.ok(!(await campo('grbContratoDespesas').isVisible()), 'no contract group outside a contract category');
      await type(campo('DBEdit28'), '92200');
      await campo('DBEdit28').press('Tab');
      await until(() => campo('grbContratoDespesas').isVisible(), true, 'the expense contract group');
      await until(altura, semContrato + 100, 'the header grown by the contract\'s band');
      await page.screenshot({ path: path.join(artefacts, 'notas_entrada_cabecalho5_contrato.png') });
      await cabecalho.locator('[data-name="B_Sair"]').click();
      await answer(page, 'Dados alterados. Deseja gravar o registro?', 'Não');
      await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
      await lista.locator('.titlebar button.close').click();
      await lista.waitFor({ state: 'detached', timeout: waitMs });
    });
}

main().then(() => console.log('the header\'s layout by the category in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
