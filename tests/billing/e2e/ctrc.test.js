// Road freight bills in the browser: branch 55's pending manifest 3801 made current in the console;
// "Dis&tribuir" and "&Detalhes" open its invoiced notes; "Gerar CTRC" on both notes opens "Gerar Frete",
// which, with a price, a cargo nature and a carrier, makes the bill of the note that had none and shows the list
// with it; the new bill's form is previewed; the printed bill 102 gets a cargo manifest whose F8 fills
// its invoice, and the manifest report is previewed.
// Usage: node ctrc.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, run, until, inHostSession, type, consoleToday, openInvoicedNotes, sqlOf } =
  require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function closePreview(page, what) {
  const preview = page.locator('.box[data-kind="preview"]');
  await preview.waitFor({ timeout: waitMs });
  const text = await preview.locator('pre.page').innerText();
  await page.screenshot({ path: path.join(artefacts, `ctrc_${what}.png`) });
  await preview.locator('button', { hasText: 'Fechar' }).click();
  await preview.waitFor({ state: 'detached', timeout: waitMs });
  return text;
}

async function main() {
  assert.ok(host && artefacts, 'usage: node ctrc.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  // No window marks a manifest for distribution, which offers "Dis&tribuir": the test marks 3801.
  const prepare = async (db) => {
    const demo = await run(host, ['demo', '--db', db]);
    assert.strictEqual(demo.code, 0, demo.output);
    await sqlOf(host)(db, "UPDATE TALVO_VEN.ROMANEIO SET DISTRIBUIR = 'C' WHERE SEQUENCIAL_ROMANEIO = 3801");
  };
  await inHostSession({ host, args: ['--company', '55'], prepare }, async (page) => {
    const form = await consoleToday(page, 'Três Lagoas');
    const notas = await openInvoicedNotes(form, 3801);
    const linha = (nota) => notas.locator('[data-name="DBGrid1"] tbody tr').filter({ hasText: nota }).first();
    await linha('3012').waitFor({ timeout: waitMs });
    await linha('3011').locator('td').nth(2).click();
    await linha('3012').locator('td').nth(2).click({ modifiers: ['Control'] });
    const ctrc = notas.locator('[data-name="b_Exportacao_Frete"]');
    await until(async () => (await ctrc.innerText()).trim(), 'Gerar CTRC', 'a note without its bill');
    // The button has its own place in the tool bar's row, over none of the others. A redraw may
    // replace an element while it is measured: measure again until it stands.
    const medida = async (botao) => {
      for (let i = 0; i < 100; ++i) {
        const b = await botao.boundingBox();
        if (b) return b;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      return null;
    };
    const caixa = await medida(ctrc);
    assert.ok(caixa, '"Gerar CTRC" is drawn');
    for (const nome of ['B_Sair', 'b_imprime_nota', 'b_imprime_boleto', 'b_imprime_duplicata', 'b_Selecionar',
      'b_volumes', 'SpeedButton2', 'SpeedButton1']) {
      const botao = notas.locator(`[data-name="${nome}"]`);
      if (!await botao.isVisible()) continue;
      const outra = await medida(botao);
      assert.ok(outra && (caixa.x >= outra.x + outra.width || outra.x >= caixa.x + caixa.width),
        `"Gerar CTRC" over ${nome}: ${JSON.stringify(caixa)} ${JSON.stringify(outra)}`);
      assert.ok(Math.abs(outra.y - caixa.y) < 1, `"Gerar CTRC" in the row of ${nome}`);
    }
    await ctrc.click();

    const gerar = page.locator('.window[data-name="F_GerarFrete"]');
    await gerar.waitFor({ timeout: waitMs });
    await until(() => gerar.locator('[data-name="edRemetente"]').inputValue(), '3801', 'the branch as remitter');
    await type(gerar.locator('[data-name="edPrecoFrete"]'), '3801');
    await gerar.locator('[data-name="edPrecoFrete"]').press('Tab');
    await until(async () => (await gerar.locator('[data-name="lblDescricaoPreco"]').innerText()).trim(), 'CAPITAL SP',
      'the price\'s description');
    await type(gerar.locator('[data-name="edNaturezaCarga"]'), '3801');
    await gerar.locator('[data-name="edNaturezaCarga"]').press('Tab');
    await type(gerar.locator('[data-name="edTransportadora"]'), '802');
    await gerar.locator('[data-name="edTransportadora"]').press('Tab');
    await page.screenshot({ path: path.join(artefacts, 'ctrc_gerar.png') });
    await gerar.locator('[data-name="b_GerarFrete"]').click();

    const lista = page.locator('.window[data-name="F_Fretes_CTRC"]');
    await lista.waitFor({ timeout: waitMs });
    const grid = lista.locator('[data-name="DBGrid1"]');
    const nova = grid.locator('tbody tr').filter({ has: page.locator('td:nth-child(1)', { hasText: /^104$/ }) });
    await nova.waitFor({ timeout: waitMs });
    assert.ok((await grid.innerText()).includes('101'), 'the pending typed bill is listed too');
    await page.screenshot({ path: path.join(artefacts, 'ctrc_lista.png') });

    await nova.locator('td').nth(2).click();
    await lista.locator('[data-name="B_Visualiza"]').click();
    const folha = await closePreview(page, 'frete');
    assert.ok(folha.includes('000104'), folha);

    // The printed bill 102: a cargo manifest filled from its invoices.
    await lista.locator('[data-name="cbImpressos"]').click();
    const impresso = grid.locator('tbody tr').filter({ has: page.locator('td:nth-child(1)', { hasText: /^102$/ }) });
    await impresso.waitFor({ timeout: waitMs });
    await impresso.locator('td').nth(2).click();
    const manifesto = lista.locator('[data-name="SpeedButton1"]');
    await until(() => manifesto.isEnabled(), true, '"&Manifesto" on a printed bill');
    await manifesto.click();
    const detalhe = page.locator('.window[data-name="F_ManifestoCargaDetalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await until(() => detalhe.locator('[data-name="DBNumEdit2"]').inputValue(), '102', 'the bill\'s number');
    await detalhe.locator('[data-name="SpeedButton2"]').click();
    await until(async () => (await detalhe.locator('[data-name="DBGrid1"]').innerText()).includes('3011'), true,
      'the bill\'s invoice as the manifest\'s item');
    await page.screenshot({ path: path.join(artefacts, 'ctrc_manifesto.png') });
    await detalhe.locator('[data-name="B_Grava"]').click();
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });

    await impresso.locator('td').nth(2).click();
    await lista.locator('[data-name="SpeedButton2"]').click();
    const relatorio = await closePreview(page, 'relatorio_manifesto');
    assert.ok(relatorio.includes('PLACA:'), relatorio);
  });
}

main().then(() => console.log('freight bills in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
