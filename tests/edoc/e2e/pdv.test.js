// The point of sale and the service notes in the browser: from the host's window the point-of-sale
// stand-in sends the demo's coupon 7801 as NFC-e (the tape ends green, the coupon authorised), and
// the service note 7801 is sent through the console with the city hall's key typed in its dialog.
// Usage: node pdv.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostPage, closeEndsHost, type } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node pdv.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, ['--sem-console'], async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });

    await hostWindow.locator('[data-name="B_PontoVenda"]').click();
    const pdv = page.locator('.window[data-name="F_PontoVendaEDoc"]');
    await pdv.waitFor({ timeout: waitMs });
    await type(pdv.locator('[data-name="edCupom"]'), '7801');
    await pdv.locator('[data-name="btnEnviar"]').click();
    const fita = pdv.locator('[data-name="mmFita"]');
    await until(async () => (await fita.innerText()).includes('Autorizado o uso da NFCe'), true, 'the tape');
    const verde = await fita.locator('div', { hasText: 'Autorizado o uso da NFCe' })
      .evaluate((d) => getComputedStyle(d).color);
    assert.strictEqual(verde, 'rgb(0, 128, 0)');
    await until(() => pdv.locator('[data-name="lblSituacao"]').innerText(), 'Situação: A', 'the coupon authorised');
    await page.screenshot({ path: path.join(artefacts, 'pdv_autorizado.png') });
    await pdv.locator('.titlebar button.close').click();
    await pdv.waitFor({ state: 'detached', timeout: waitMs });

    await hostWindow.locator('[data-name="B_GerenciarNFSe"]').click();
    await answer(page, 'Notas (separadas por vírgula):', 'OK', '7801');
    const form = page.locator('.window[data-name="F_eDoc"]');
    await form.waitFor({ timeout: waitMs });
    const situacao = () => form.locator('[data-name="GridNFSe"] tbody tr').first().locator('td').nth(4).innerText();
    await until(situacao, 'Digitação', 'the service note in typing');
    await form.locator('[data-name="btnEnvia"]').click();
    const chave = page.locator('.window[data-name="F_eDocSetaChaveNFSe"]');
    await chave.waitFor({ timeout: waitMs });
    await type(chave.locator('[data-name="edChave"]'), 'ABCD-XYZW');
    await chave.locator('[data-name="B_OK"]').click();
    await answer(page, 'Ok, chave aplicada!', 'OK');
    // The demo note's titles have no homologated slip account: the slips after the send warn.
    await answer(page, 'não será possível a emissão do boleto, por favor, contacte o administrador do sistema!', 'OK');
    await until(situacao, 'Autorizada', 'the service note authorised');
    await page.screenshot({ path: path.join(artefacts, 'nfse_autorizada.png') });
    await form.locator('.titlebar button.close').click();
    await form.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('point of sale and service notes in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
