// The promissory note of a conversion in the browser: "Liquidação de Títulos", tab "Títulos
// Liquidados" from yesterday, the demo conversion 96913 is chosen and "Imprime" shows the note of
// its new title NP-96914 in the preview.
// Usage: node notas_promissorias.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const assert = require('assert');
const { waitMs, until, inHostSession, type, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

function daqui(dias) {
  const d = new Date();
  d.setDate(d.getDate() + dias);
  return `${String(d.getDate()).padStart(2, '0')}/${String(d.getMonth() + 1).padStart(2, '0')}/${d.getFullYear()}`;
}

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_promissorias.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: ['--sem-console'], artefacts, name: 'notas_promissorias' }, async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_LiquidacaoTitulos"]').click();
    const form = page.locator('.window[data-name="F_Recebimento_Titulo"]');
    await form.waitFor({ timeout: waitMs });
    await form.locator('.tabs button', { hasText: 'Títulos Liquidados' }).click();
    for (const [nome, dias] of [['DateEdit3', -1], ['DateEdit4', 0]]) {
      const data = form.locator(`[data-name="${nome}"]`);
      await type(data, daqui(dias));
      await data.press('Tab');
    }
    await form.locator('[data-name="SpeedButton1"]').click();
    const conversao = form.locator('[data-name="DBGrid1"] tbody tr', { hasText: 'CONVERSÃO DE TÍTULOS' });
    await until(() => conversao.count(), 1, 'the demo conversion listed');
    await conversao.locator('td').nth(1).click();
    const imprime = form.locator('[data-name="B_Imprime"]');
    await imprime.waitFor({ timeout: waitMs });
    await imprime.click();
    const preview = page.locator('.box[data-kind="preview"]');
    await preview.waitFor({ timeout: waitMs });
    await page.screenshot({ path: `${artefacts}/nota_promissoria.png` });
    await preview.locator('button', { hasText: 'Fechar' }).click();
    await preview.waitFor({ state: 'detached', timeout: waitMs });
    await form.locator('.titlebar button.close').click();
    await form.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('a conversion\'s promissory note previewed in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
