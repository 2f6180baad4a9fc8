// CT-e in the browser: from the host's window the demo's trip 95100 is opened on the trip page,
// its two CT-e are sent to the demo's manager in one lot and authorised; trip 95200's CT-e,
// billed by mistake, has its billing undone with "Desfazer Manifestação".
// Usage: node cte.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostPage, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function viagem(page, hostWindow, id) {
  await hostWindow.locator('[data-name="B_GerenciarViagem"]').click();
  await answer(page, 'Identificador:', 'OK', id);
  const form = page.locator('.window[data-name="F_eDoc"]');
  await form.waitFor({ timeout: waitMs });
  return form;
}

async function fecha(form) {
  await form.locator('.titlebar button.close').click();
  await form.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node cte.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, ['--sem-console'], async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });

    let form = await viagem(page, hostWindow, '95100');
    const linhas = form.locator('[data-name="GridViagem"] tbody tr');
    const situacoes = () => linhas.evaluateAll((rows) => rows.map((r) => r.querySelectorAll('td')[4].textContent));
    await until(async () => (await situacoes()).join(','), 'Digitação,Digitação', 'the trip CT-e in typing');
    await form.locator('[data-name="btnAtualizaStatus"]').click();
    await until(() => form.locator('[data-name="lblSefaz"]').innerText(), 'Serviço em Operação', 'the CT-e status');
    await form.locator('[data-name="btnEnvia"]').click();
    await until(async () => (await situacoes()).join(','), 'Autorizada,Autorizada', 'both CT-e authorised');
    const log = form.locator('[data-name="RichProgresso"]');
    await until(async () => /CTe: 9501 : Resultado: 100\s+Autorizado o uso do CT-e/.test(await log.innerText()),
      true, 'the log');
    const verde = await log.locator('div', { hasText: 'CTe: 9502 : Resultado: 100' })
      .evaluate((d) => getComputedStyle(d).color);
    assert.strictEqual(verde, 'rgb(0, 128, 0)');
    await page.screenshot({ path: path.join(artefacts, 'cte_viagem_autorizada.png') });
    await fecha(form);

    form = await viagem(page, hostWindow, '95200');
    await until(() => form.locator('[data-name="GridViagem"] tbody tr').count(), 1, "trip 95200's CT-e");
    await form.locator('[data-name="btnDesfazerFaturamentoCTe"]').click();
    await answer(page, 'Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?', 'Sim');
    await answer(page, 'Processamento Concluído!', 'OK');
    await until(() => form.locator('[data-name="GridViagem"] tbody tr').count(), 0, 'the CT-e billing undone');
    await page.screenshot({ path: path.join(artefacts, 'cte_desfeito.png') });
    await fecha(form);
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('CT-e in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
