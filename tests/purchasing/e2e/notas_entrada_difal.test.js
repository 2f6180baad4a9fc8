// The item's DIFAL in the browser: demo invoice 91800, "Modifica" on its item bought from MT with CFOP 2102 and
// situation 000 at 12 %: the tab "DIFAL" shows; the internal rate 18 typed gives the difference 6,00 and the DIFAL
// 60,00, which enters the unit cost (4,40 to 4,70) with "DIF (+)" on or off; "Calcular" of the tab with the
// destination rate 18 and the interstate 12 gives 60,00 to the destination state; "&Grava" stores it all.
// Usage: node notas_entrada_difal.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, sqlOf, type } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_difal.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_difal',
    check: async (db) => {
      assert.strictEqual(await sql(db, 'SELECT DIFERENCIAL_ALIQUOTA, BASE_DIFERENCIAL_ALIQUOTA, '
        + 'VALOR_DIFERENCIAL_ALIQUOTA, FORMA_CALCULO_DIFAL, VALOR_UNITARIO, DIFAL_VALOR_ICMS_DESTINO, '
        + 'DIFAL_PERCENTUAL_PARTILHA FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 91800'),
      '6,1000,60,U,"4,7",60,100');
    },
  }, async (page) => {
    const { cabecalho } = await abreNota(page, 91800);
    const itens = cabecalho.locator('[data-name="view_ItensEntrada"] tbody tr');
    await until(() => itens.count(), 1, 'the invoice\'s item');
    await itens.first().locator('td').first().click();
    await cabecalho.locator('[data-name="b_modifica_item"]').click();
    const item = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Item_Novo"]');
    await item.waitFor({ timeout: waitMs });
    const campo = (name) => item.locator(`[data-name="${name}"]`);
    const abaDifal = item.locator('[data-name="PageControl4"] > .tabs button', { hasText: /^DIFAL$/ });
    await until(() => abaDifal.count(), 1, 'the tab DIFAL of an out-of-state CFOP');
    await until(async () => /4,4/.test(await campo('DBEdit10').inputValue()), true, 'the cost without DIFAL');

    await type(campo('DBEdit37'), '18');
    await campo('DBEdit37').press('Tab');
    await until(async () => /^6/.test(await campo('DBEdit45').inputValue()), true, 'the rate difference');
    await until(async () => /^60/.test(await campo('Edt_ValorDiferencialAliquota').inputValue()), true,
      'the item\'s DIFAL');
    for (const marca of [true, false]) {
      const caixa = campo('cbxDifAliquota').locator('input');
      await caixa.click();
      await until(() => caixa.isChecked(), marca, '"DIF (+)"');
      await until(async () => /4,7/.test(await campo('DBEdit10').inputValue()), true, 'the DIFAL in the cost');
    }
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_difal_item.png') });

    await abaDifal.click();
    await type(campo('edtDifaAliquotaUFDestino'), '18');
    await type(campo('edtDifaAliquotaInterEstadual'), '12');
    await campo('btnCalculoDifal').click();
    await until(async () => /^60/.test(await campo('edtDifaValorICMSDestino').inputValue()), true,
      'the destination state\'s share');
    assert.match(await campo('edtDifaPercentualPartilha').inputValue(), /^100/);
    assert.match(await campo('edtDifaValorICMSInicio').inputValue(), /^0/);
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_difal_partilha.png') });
    await item.locator('[data-name="B_Grava"]').click();
    await item.waitFor({ state: 'detached', timeout: waitMs });
    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
