// A cattle purchase order's notes in the browser: the host's window opens the console on the
// demo's order 8402, whose settlement's slaughter date is closed in SIGSIF; its authorised entry
// note is listed, and cancelling it is refused with the system's message.
// Usage: node ordem_compra.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostPage, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node ordem_compra.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, ['--sem-console'], async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_GerenciarOrdemCompra"]').click();
    await answer(page, 'Ordem de compra:', 'OK', '8402');

    const form = page.locator('.window[data-name="F_eDoc"]');
    await form.waitFor({ timeout: waitMs });
    const notas = form.locator('[data-name="GridOrdemCompra"] tbody tr');
    await until(async () => (await notas.first().innerText()).includes('4021'), true, 'the settlement note listed');
    assert.ok((await notas.first().innerText()).includes('Autorizada'));
    assert.ok(await form.locator('[data-name="btnObservacoesCompraGado"]').isVisible(), 'the order\'s observations');
    await form.locator('[data-name="b_SelecionarTodos"]').click();
    const marcas = () => notas.evaluateAll((rows) => rows.map((r) => r.querySelectorAll('td')[0].textContent.trim()));
    await until(async () => (await marcas()).join(','), '1', 'the note ticked');
    await page.screenshot({ path: path.join(artefacts, 'ordem_compra.png') });

    await form.locator('[data-name="btnCancela"]').click();
    await answer(page, 'Caso seja necessário reabra a apuração.!', 'OK');
    await until(async () => (await notas.first().innerText()).includes('Autorizada'), true, 'the note still authorised');
    await form.locator('.titlebar button.close').click();
    await form.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('purchase-order console in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
