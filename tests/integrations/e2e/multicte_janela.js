// The Multi CT-e window of the billing console over one of yesterday's manifests of branch 97, the
// branch that works with the freight platform.
'use strict';
const { waitMs, until, consoleToday, manifestRow } = require('../../platform/web/e2e/host.js');

async function abreMultiCTe(page, romaneio) {
  const form = await consoleToday(page, 'Filial Multi CTe');
  for (const name of ['cbAptosFaturar', 'cbFaturados', 'cbAutorizados']) {
    const box = form.locator(`[data-name="${name}"] input`);
    if (!await box.isChecked()) await box.click();
    await until(() => box.isChecked(), true, name);
  }
  await form.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Ontem' });
  const row = manifestRow(form, romaneio);
  await until(() => row.count(), 1, `manifest ${romaneio} listed`);
  const tick = row.locator('input[type="checkbox"]');
  await tick.click();
  await until(() => tick.isChecked(), true, `manifest ${romaneio} ticked`);
  await form.locator('[data-name="b_MultiCTe"]').click();
  const janela = page.locator('.window[data-name="F_MultiCTe"]');
  await janela.waitFor({ timeout: waitMs });
  return janela;
}

module.exports = { abreMultiCTe };
