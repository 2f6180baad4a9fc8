// Printing fiscal documents in the browser: the billing console hands yesterday's manifest 2801
// to the fiscal-document console; its two authorised notes are selected, "Imprime" sends one merged
// DANFE to the print command, "Preview" opens another in a tab of the browser (the file the host
// would open, nothing left for the machine's opener), and "Comprovantes" shows the delivery receipts
// in the preview.
// Usage: node impressao.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostPage, closeEndsHost, openedFile } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node impressao.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  // The shell's print and open commands copy the document here; downloads go to a folder of the run.
  const saida = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-impressao-saida-'));
  const temporaria = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-impressao-temp-'));
  process.env.TALVO_SHELL_PRINT = `cp -t ${saida}`;
  process.env.TALVO_SHELL_OPEN = `cp -t ${saida}`;
  process.env.TALVO_EDOC_PASTA_TEMPORARIA = temporaria;
  const merged = (prefixo) => fs.readdirSync(saida).filter((f) => new RegExp(`^${prefixo}\\d{14}\\.pdf$`).test(f));
  try {
    await inHostPage(host, [], async (page, talvo) => {
      const form = page.locator('.window[data-name="F_Faturamento"]');
      await form.waitFor({ timeout: waitMs });
      const box = form.locator('[data-name="cbAutorizados"] input');
      if (!(await box.isChecked())) await box.click();
      await until(() => box.isChecked(), true, 'cbAutorizados');
      await form.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Ontem' });
      const linha = form.locator('[data-name="cxGrid1"] tbody tr').filter({
        has: page.locator('td:nth-child(2)', { hasText: /^2801$/ }) });
      const marca = linha.locator('input[type="checkbox"]');
      await marca.waitFor({ timeout: waitMs });
      await marca.click();
      await until(() => marca.isChecked(), true, '2801 ticked');
      await form.locator('[data-name="b_eDoc"]').click();

      const console = page.locator('.window[data-name="F_eDoc"]');
      await console.waitFor({ timeout: waitMs });
      const notas = console.locator('[data-name="GridRomaneio"] tbody tr');
      await until(() => notas.count(), 2, 'the two notes of 2801');
      for (let i = 0; i < 2; ++i) assert.ok((await notas.nth(i).innerText()).includes('Autorizada'));
      await console.locator('[data-name="b_SelecionarTodos"]').click();
      const marcadas = () => notas.evaluateAll((rows) => rows.map((r) => r.querySelectorAll('td')[0].textContent.trim()));
      await until(async () => (await marcadas()).join(','), '1,1', 'both notes ticked');

      await console.locator('[data-name="btnImprime"]').click();
      await answer(page, 'Documentos impressos na impressora padrão!', 'OK');
      await until(() => merged('Danfe').length, 1, 'the merged DANFE printed');
      const impresso = path.join(saida, merged('Danfe')[0]);
      assert.strictEqual(fs.readFileSync(impresso).subarray(0, 4).toString(), '%PDF');
      // The downloads and the printed file are gone from the temporary folder.
      assert.deepStrictEqual(fs.readdirSync(temporaria), []);
      fs.unlinkSync(impresso);

      // The tab holds the PDF the library wrote, as the page fetched it.
      const danfe = await openedFile(page, () => console.locator('[data-name="btnPreview"]').click());
      assert.match(danfe.name, /^Danfe\d{14}\.pdf$/);
      assert.strictEqual(danfe.type, 'application/pdf');
      assert.strictEqual(danfe.bytes.subarray(0, 5).toString(), '%PDF-');
      assert.deepStrictEqual(merged('Danfe'), [], 'the machine\'s opener was not called');
      await page.screenshot({ path: path.join(artefacts, 'impressao_danfe.png') });

      await console.locator('[data-name="btnComprovante"]').click();
      const escolha = page.locator('.window[data-name="F_eDoc_Impressao_Comprovantes"]');
      await escolha.waitFor({ timeout: waitMs });
      await escolha.locator('[data-name="cbxRelacaoCanhotos"] input').click();
      await escolha.locator('[data-name="B_Visualiza"]').click();
      const preview = page.locator('.window[data-name="F_Preview"]');
      await preview.waitFor({ timeout: waitMs });
      // The viewer lays the receipts out and shows their first page.
      const pagina = () => preview.locator('[data-name="NumEdit1"]').evaluate(
        (e) => (e.value !== undefined ? e.value : (e.querySelector('input') || e).value || e.textContent).trim());
      await until(pagina, '1', 'the receipts shown');
      const figura = preview.locator('[data-name="ppViewer1"] img[data-name="Page"]');
      await until(() => figura.evaluate((e) => e.complete && e.naturalWidth > 0 && e.getBoundingClientRect().height > 0),
        true, 'the receipts\' page drawn');
      await page.screenshot({ path: path.join(artefacts, 'impressao_comprovantes.png') });
      await preview.locator('.titlebar button.close').click();
      await preview.waitFor({ state: 'detached', timeout: waitMs });

      await console.locator('.titlebar button.close').click();
      await console.waitFor({ state: 'detached', timeout: waitMs });
      await closeEndsHost(form, talvo);
    });
  } finally {
    fs.rmSync(saida, { recursive: true, force: true });
    fs.rmSync(temporaria, { recursive: true, force: true });
  }
}

main().then(() => console.log('printing fiscal documents in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
