// The console's buttons in the browser, on yesterday's demo manifests: "&Agrupar" merges 8102
// into 8101; "&eDoc" refuses a manifest apt to bill and hands a billed one over; "Pe&didos" lists
// 8110's order and "&Faturar" bills it by the advance note 8199; the count panel of notes in typing
// opens the inconsistent documents and "Exibir Notas" lists their manifest; "&Gerar MDFe" creates
// 8103's MDF-e and refuses a second one.
// Usage: node acoes.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, run, until, answer, inHostSession, closeEndsHost, sqlOf } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node acoes.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  // No window puts an order in a container: the test puts 8110's order in the one billed in advance.
  const prepare = async (db) => {
    const demo = await run(host, ['demo', '--db', db]);
    assert.strictEqual(demo.code, 0, demo.output);
    await sqlOf(host)(db, 'UPDATE TALVO_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = 81101 WHERE ID_CONTAINER = 8001');
  };
  await inHostSession({ host, args: [], prepare }, async (page, talvo) => {
    const form = page.locator('.window[data-name="F_Faturamento"]');
    await form.waitFor({ timeout: waitMs });
    await until(() => form.locator('[data-name="pnl_EtiquetaSituacaoFat"]').innerText(), 'ABERTO', 'today is open');
    for (const name of ['cbAptosFaturar', 'cbFaturados', 'cbAutorizados']) {
      const box = form.locator(`[data-name="${name}"] input`);
      await box.click();
      await until(() => box.isChecked(), true, name);
    }
    await form.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Ontem' });
    const grid = form.locator('[data-name="cxGrid1"]');
    const manifests = () => grid.locator('tbody tr').evaluateAll((rows) =>
      rows.map((r) => r.querySelectorAll('td')[1].textContent).sort());
    const row = (manifest) => grid.locator('tbody tr').filter({
      has: page.locator('td:nth-child(2)', { hasText: new RegExp(`^${manifest}$`) }) });
    const tick = async (manifest) => {
      const box = row(manifest).locator('input[type="checkbox"]');
      await box.click();
      await until(() => box.isChecked(), true, `${manifest} ticked`);
    };
    // Other demo areas date manifests yesterday too; these are the ones this test works on.
    const ours = ['8101', '8102', '8103', '8104', '8105', '8106', '8107', '8108', '8110'];
    await until(async () => { const shown = await manifests(); return ours.every((m) => shown.includes(m)); }, true,
      "yesterday's manifests");

    // Grouping: 8102's order and note move onto 8101, which 8102 leaves without orders.
    await tick('8101');
    await tick('8102');
    await form.locator('[data-name="b_Agrupar"]').click();
    await answer(page, 'Deseja agrupar os romaneios? Esse processo não poderá ser desfeito.', 'Sim');
    const agrupar = page.locator('.window[data-name="F_Faturamento_Agrupar_Romaneios"]');
    await agrupar.waitFor({ timeout: waitMs });
    await until(() => agrupar.locator('tbody tr').count(), 2, 'the two manifests to group');
    await page.screenshot({ path: path.join(artefacts, 'console_agrupar.png') });
    await agrupar.locator('[data-name="B_Grava"]').click();
    await answer(page, 'Deseja agrupar os romaneios? Esse processo não poderá ser desfeito.', 'Sim');
    await agrupar.waitFor({ state: 'detached', timeout: waitMs });
    await until(async () => { const shown = await manifests(); return shown.includes('8101') && !shown.includes('8102'); },
      true, '8102 grouped into 8101');

    // eDoc: a manifest apt to bill is refused; a billed one reaches the fiscal-document console.
    await tick('8110');
    await form.locator('[data-name="b_eDoc"]').click();
    await answer(page, 'Para continuar todos os romaneios selecionados devem estar na situação "Faturado" ou "Autorizado".', 'OK');
    await form.locator('[data-name="b_DesmarcarTodos"]').click();
    await tick('8104');
    await form.locator('[data-name="b_eDoc"]').click();
    const edoc = page.locator('.window[data-name="F_eDoc"]');
    const erro = page.locator('.window[data-name="F_Erro"]');
    await until(async () => (await edoc.count()) + (await erro.count()) > 0, true, 'eDoc handed the manifest');
    if (await edoc.count()) {
      await edoc.locator('.titlebar button.close').click();
      await edoc.waitFor({ state: 'detached', timeout: waitMs });
    } else {
      // Without the fiscal-document console in the build, the clear error of the missing window.
      assert.strictEqual(await erro.locator('[data-name="Memo1"]').inputValue(),
        'A janela "eDoc" não faz parte desta instalação.');
      await erro.locator('[data-name="SpeedButton1"]').click();
      await erro.waitFor({ state: 'detached', timeout: waitMs });
    }

    // The orders of a manifest, then its billing by the note issued in advance for its container.
    await form.locator('[data-name="b_DesmarcarTodos"]').click();
    await tick('8110');
    await form.locator('[data-name="b_Pedidos"]').click();
    const detalhe = page.locator('.window[data-name="F_Faturamento_Detalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await until(() => detalhe.locator('tbody tr').count(), 1, "8110's order");
    await detalhe.locator('.titlebar button.close').click();
    await detalhe.waitFor({ state: 'detached', timeout: waitMs });
    await form.locator('[data-name="b_faturar"]').click();
    const antecipado = page.locator('.window[data-name="F_FaturamentoAntecipadoContainer"]');
    await antecipado.waitFor({ timeout: waitMs });
    await antecipado.locator('[data-name="edtNotaFiscal"]').fill('8199');
    await antecipado.locator('[data-name="edtNotaFiscal"]').press('Tab');
    await until(async () => (await antecipado.locator('[data-name="lblDescricaoNota"]').innerText()).startsWith('8199-'),
      true, 'the advance note');
    await antecipado.locator('[data-name="btnConfirmar"]').click();
    await antecipado.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => row('8110').locator('td').nth(1).evaluate((td) => getComputedStyle(td).color), 'rgb(0, 0, 128)',
      '8110 billed by the advance note');

    // The panel of notes in typing: its documents, then their manifest alone in the console.
    await form.locator('[data-name="DBTXT_Digitacao"]').click();
    const documentos = page.locator('.window[data-name="F_DocumentosInconsistentes"]');
    await documentos.waitFor({ timeout: waitMs });
    await page.screenshot({ path: path.join(artefacts, 'console_documentos.png') });
    await documentos.locator('[data-name="b_exibir_notas"]').click();
    await documentos.waitFor({ state: 'detached', timeout: waitMs });
    await until(manifests, ['8105'], 'the manifest of the notes in typing');
    assert.strictEqual(await form.locator('select[data-name="ComboPeriodo"] option:checked').innerText(),
      'Periodo Personalizado');

    // The MDF-e tab: 8103's MDF-e is created, and a second one refused.
    await form.locator('[data-name="pgcPrincipal"] .tabs button', { hasText: 'MDFe' }).click();
    await form.locator('select[data-name="comboPeriodoMDfe"]').selectOption({ label: 'Ontem' });
    const mdfe = form.locator('[data-name="grdMDFe"]');
    const marcaMdfe = async () => {
      const marca = mdfe.locator('tbody tr').filter({
        has: page.locator('td:nth-child(2)', { hasText: /^8103$/ }) }).locator('input[type="checkbox"]');
      await marca.waitFor({ timeout: waitMs });
      await marca.click();
      await until(() => marca.isChecked(), true, '8103 ticked for its MDF-e');
    };
    await marcaMdfe();
    await form.locator('[data-name="btnGerarMDFe"]').click();
    await answer(page, 'Operação concluída.', 'OK');
    await marcaMdfe();
    await form.locator('[data-name="btnGerarMDFe"]').click();
    await answer(page, 'Para gerar o MDFe o Romaneio deve estar com a situação "Sem MDFe".', 'OK');
    await page.screenshot({ path: path.join(artefacts, 'console_mdfe.png') });

    await closeEndsHost(form, talvo);
  });
}

main().then(() => console.log('console actions in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
