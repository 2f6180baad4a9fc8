// A pop-up menu in the browser stays open while the window changes under it: the timer
// rewrites a label ten times a second, the menu opened by the right button is still there once a
// changed window has come, its item runs its handler, and the window is drawn again once the menu closes.
// Usage: node popup_menu.test.js POPUP_MENU_SERVER ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, inProgramPage, until, redrawHeld, closeEndsHost } = require('./host');

const [server, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(server && artefacts, 'usage: node popup_menu.test.js POPUP_MENU_SERVER ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inProgramPage(server, [], async (page, served) => {
    const form = page.locator('.window[data-name="F_Menu"]');
    await form.waitFor({ timeout: waitMs });
    const tique = form.locator('[data-name="lblTique"]');
    const primeiro = await tique.innerText();
    await until(async () => (await tique.innerText()) !== primeiro, true, 'the timer redraws the window');

    await form.locator('[data-name="Panel1"]').click({ button: 'right' });
    const item = page.locator('.menu [data-name="Imprime1"]');
    await item.waitFor({ timeout: waitMs });
    const aberto = await tique.innerText();
    await redrawHeld(page);
    assert.strictEqual(await item.count(), 1, 'the menu is still open after the window changed');
    assert.strictEqual(await tique.innerText(), aberto, 'the window waits for the menu');
    await page.screenshot({ path: path.join(artefacts, 'popup_menu.png') });
    await item.click();
    await until(() => form.locator('[data-name="lblEscolha"]').innerText(), 'Escolhido: Imprime', 'the item\'s handler ran');
    assert.strictEqual(await page.locator('.menu').count(), 0);
    await until(async () => (await tique.innerText()) !== aberto, true, 'the window drawn again');

    await closeEndsHost(form, served);
  });
}

main().then(() => console.log('pop-up menu: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
