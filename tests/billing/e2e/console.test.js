// The billing console in the browser: talvo-host ui opens on it, today's manifests show
// in their states' colours, a date is opened, the company changes, a manifest is ticked,
// and closing the console ends talvo-host.
// Usage: node console.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostPage, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

function dateText(days) {
  const d = new Date();
  d.setDate(d.getDate() + days);
  return [d.getDate(), d.getMonth() + 1].map((n) => String(n).padStart(2, '0')).join('/') + '/' + d.getFullYear();
}

async function main() {
  assert.ok(host && artefacts, 'usage: node console.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, [], async (page, talvo) => {
    const form = page.locator('.window[data-name="F_Faturamento"]');
    await form.waitFor({ timeout: waitMs });
    const situacao = form.locator('[data-name="pnl_EtiquetaSituacaoFat"]');
    await until(() => situacao.innerText(), 'ABERTO', 'today is open in the demo');

    // Every state ticked, then "Hoje" lists today's manifests in their colours.
    for (const name of ['cbAptosFaturar', 'cbFaturados', 'cbAutorizados']) {
      const box = form.locator(`[data-name="${name}"] input`);
      await box.click();
      await until(() => box.isChecked(), true, name);
    }
    await form.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Hoje' });
    const grid = form.locator('[data-name="cxGrid1"]');
    const manifests = () => grid.locator('tbody tr').evaluateAll((rows) =>
      rows.map((r) => r.querySelectorAll('td')[1].textContent).sort());
    // Other demo areas add manifests of their own; these are the console's and the three it must leave out.
    const listed = ['101', '102', '103', '104', '105', '106', '107', '108', '109', '112', '113', '114', '115', '116'];
    const leftOut = ['110', '111', '201'];
    await until(async () => {
      const shown = await manifests();
      return listed.every((m) => shown.includes(m)) && !leftOut.some((m) => shown.includes(m));
    }, true, 'today\'s manifests of company 1');
    // Read again until steady: a redraw that replaces the rows while they are read leaves no colour.
    const colours = async () => Object.fromEntries(await grid.locator('tbody tr').evaluateAll((rows) =>
      rows.map((r) => [r.querySelectorAll('td')[1].textContent, getComputedStyle(r.querySelectorAll('td')[1]).color])));
    await until(async () => {
      const shown = await colours();
      return { pending: shown['101'], apt: shown['102'], billed: shown['108'], authorized: shown['109'] };
    }, { pending: 'rgb(0, 0, 0)', apt: 'rgb(62, 158, 255)', billed: 'rgb(0, 0, 128)', authorized: 'rgb(0, 128, 0)' },
    'the states\' colours');
    await page.screenshot({ path: path.join(artefacts, 'console_today.png') });

    // Tomorrow has no control row: "Abrir" opens it after the question.
    const data = form.locator('[data-name="edtDataFaturamentoControle"]');
    await data.fill(dateText(1));
    await data.press('Tab');
    await until(() => situacao.isVisible(), false, 'no control row for tomorrow');
    await form.locator('[data-name="btn_abrir"]').click();
    const box = page.locator('.box');
    await box.waitFor({ timeout: waitMs });
    // The body shows the question icon's mark before the text.
    const pergunta = await box.locator('.boxbody').innerText();
    assert.ok(pergunta.endsWith(`Deseja Abrir o Faturamento do dia ${dateText(1)}?`), pergunta);
    await box.locator('button', { hasText: 'Sim' }).click();
    await until(() => situacao.innerText(), 'ABERTO', 'tomorrow opened');

    // A tick on a manifest.
    const firstTick = grid.locator('tbody tr').first().locator('input[type="checkbox"]');
    await firstTick.click();
    await until(() => firstTick.isChecked(), true, 'the ticked manifest');

    // Company 2 lists its own manifest.
    const empresas = form.locator('select[data-name="combo_empresas"]');
    const outra = (await empresas.locator('option').allTextContents()).find((t) => t.includes('Distribuidora'));
    await empresas.selectOption({ label: outra });
    // Company 2 ships with the simplified expedition: the console goes to its Expedição tab.
    await form.locator('.tabs button', { hasText: 'Faturamento' }).click();
    await until(manifests, ['201'], 'company 2\'s manifests');
    await page.screenshot({ path: path.join(artefacts, 'console_company2.png') });

    await closeEndsHost(form, talvo);
  });
}

main().then(() => console.log('billing console: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
