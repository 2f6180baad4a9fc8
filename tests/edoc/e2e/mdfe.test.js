// The MDF-e in the browser: the billing console's MDF-e tab hands manifest 112's MDF-e to the
// fiscal-document console through "e&Doc"; "Envia" authorises it at the demo's manager,
// "Encerra" closes it, and "Preview" opens the merged DAMDFE in a tab of the browser.
// Usage: node mdfe.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, openedFile, until, answer, inHostPage, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node mdfe.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  // The machine's opener would copy the document here: under ui the document goes to the page instead.
  const abertos = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-mdfe-abertos-'));
  process.env.TALVO_SHELL_OPEN = `cp -t ${abertos}`;
  try {
    await inHostPage(host, [], async (page, talvo) => {
      const form = page.locator('.window[data-name="F_Faturamento"]');
      await form.waitFor({ timeout: waitMs });
      await form.locator('[data-name="pgcPrincipal"] .tabs button', { hasText: 'MDFe' }).click();
      for (const name of ['cbMDFeAbertos', 'cbMDFeEmitidos']) {
        const box = form.locator(`[data-name="${name}"] input`);
        if (!(await box.isChecked())) await box.click();
        await until(() => box.isChecked(), true, name);
      }
      const grade = form.locator('[data-name="grdMDFe"]');
      const marca = grade.locator('tbody tr').filter({
        has: page.locator('td:nth-child(2)', { hasText: /^112$/ }) }).locator('input[type="checkbox"]');
      await marca.waitFor({ timeout: waitMs });
      await marca.click();
      await until(() => marca.isChecked(), true, '112 ticked');
      await form.locator('[data-name="b_eDocMDFe"]').click();

      const console = page.locator('.window[data-name="F_eDoc"]');
      await console.waitFor({ timeout: waitMs });
      const linha = () => console.locator('[data-name="GridMDFe"] tbody tr').first().innerText();
      await until(async () => (await linha()).includes('Digitação'), true, 'the MDF-e in typing');
      await console.locator('[data-name="btnEnvia"]').click();
      await until(async () => (await linha()).includes('Autorizada'), true, 'the MDF-e authorised');
      const log = console.locator('[data-name="RichProgresso"]');
      await until(async () => (await log.innerText()).includes('MDFe: 3112 : Resultado: 100'), true, 'the log');
      await page.screenshot({ path: path.join(artefacts, 'mdfe_autorizada.png') });

      await console.locator('[data-name="btnEncerra"]').click();
      await answer(page, 'Deseja realmente Encerrar esta(s) MDFe(s)?', 'Sim');
      await until(async () => (await linha()).includes('Encerrada'), true, 'the MDF-e closed');
      await page.screenshot({ path: path.join(artefacts, 'mdfe_encerrada.png') });

      const aberto = await openedFile(page, () => console.locator('[data-name="btnPreview"]').click());
      assert.match(aberto.name, /^MDFe\d{14}\.pdf$/);
      assert.strictEqual(aberto.bytes.subarray(0, 4).toString(), '%PDF', 'the merged DAMDFE opened in the browser, a PDF');
      assert.deepStrictEqual(fs.readdirSync(abertos), [], 'the machine\'s opener was not called');

      await console.locator('.titlebar button.close').click();
      await console.waitFor({ state: 'detached', timeout: waitMs });
      await closeEndsHost(form, talvo);
    });
  } finally {
    fs.rmSync(abertos, { recursive: true, force: true });
  }
}

main().then(() => console.log('MDF-e in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
