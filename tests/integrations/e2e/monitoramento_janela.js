// The trip-monitoring window of the billing console over one of yesterday's manifests of a branch,
// and the lines of its progress log with their colours.
'use strict';
const assert = require('assert');
const { waitMs, until, consoleToday, manifestRow } = require('../../platform/web/e2e/host.js');

const verde = 'rgb(0, 128, 0)';

async function linhas(janela) {
  const lidas = [];
  for (const linha of await janela.locator('[data-name="memoRetorno"] div').all())
    lidas.push({ texto: await linha.textContent(), cor: await linha.evaluate((d) => getComputedStyle(d).color) });
  return lidas;
}

// Opens "Monitoramento" on the manifest and checks the window's provider and the manifest on top.
async function abreMonitoramento(page, filial, romaneio, provedor) {
  const form = await consoleToday(page, filial);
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
  await form.locator('[data-name="b_Monitoramento"]').click();

  const janela = page.locator('.window[data-name="F_IntegracaoMonitoramentoViagens"]');
  await janela.waitFor({ timeout: waitMs });
  assert.match(await janela.locator('.titlebar').innerText(), new RegExp(`Integração Monioramento de Viagem - ${provedor}`));
  await until(() => janela.locator('[data-name="dbRomaneio"]').textContent(), String(romaneio), 'the manifest on top');
  return janela;
}

module.exports = { verde, linhas, abreMonitoramento };
