// Grids and lookups in the browser: a lookup box lists its list source's rows
// and choosing one writes the key into the field; the grid component's view
// shows its group rows, footer and the draw event's red text, a button-edit
// cell's button runs its handler, a refused entry stays in edit with its
// message, text typed while the host answers Tab late stays where it was typed,
// keys typed into an edit leave the window drawn as it was, a choice redraws
// only the controls it changes; closing the window ends the server.
// Usage: node grid_lookup.test.js GRID_SERVER ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, inProgramPage, until, settled, closeEndsHost } = require('./host');

const [server, artefacts] = process.argv.slice(2);

// The host answers Tab late: meanwhile the person goes back into the freight edit and selects its text. The
// answer, drawn, must not move the focus away from there: the text typed next replaces the freight.
async function typingAfterASlowTab(page, form) {
  const frete = form.locator('input[data-name="cbFrete"]');
  await frete.click();
  await form.locator('input[data-name="cbFrete"].focused').waitFor({ timeout: waitMs });
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  let tabHeld;
  const tabSent = new Promise((resolve) => { tabHeld = resolve; });
  await page.route('**/api/action', async (route) => {
    if (route.request().postDataJSON().key !== 9) return route.continue();
    const response = await route.fetch();
    tabHeld();
    await released;
    return route.fulfill({ response });
  });
  try {
    await frete.press('Tab');
    await tabSent;
    await frete.selectText();
    release();
    await settled(page);
    await page.keyboard.type('FOB');
    await until(() => frete.inputValue(), 'FOB', 'the freight typed after the late Tab');
    await settled(page);
    assert.strictEqual(await frete.inputValue(), 'FOB', 'the host has the freight typed');
  } finally {
    await page.unroute('**/api/action');
  }
}

// Each key typed into the freight is answered with the text the edit already shows: the window stays the
// element drawn before, the edit keeps its list of choices and the keys land where the caret was.
async function typingKeepsTheWindow(page, form) {
  const frete = form.locator('input[data-name="cbFrete"]');
  await frete.click();
  await settled(page);
  const drawn = await form.elementHandle();
  await frete.press('End');
  for (const key of 'XY') {
    await frete.pressSequentially(key);
    await settled(page);
  }
  assert.strictEqual(await frete.inputValue(), 'FOBXY', 'the keys typed after the freight');
  assert.ok(await drawn.evaluate((w) => w.isConnected), 'the window typed into is the one drawn before the keys');
  assert.ok(await frete.evaluate((e) => e.list !== null && e.list.options.length > 0), 'the freight\'s choices stay listed');
}

async function main() {
  assert.ok(server && artefacts, 'usage: node grid_lookup.test.js GRID_SERVER ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inProgramPage(server, [], async (page, served) => {
    const form = page.locator('.window[data-name="F_Distribuicao"]');
    await form.waitFor({ timeout: waitMs });

    // The lookup lists the clients and shows the order's one; choosing another writes its key.
    const lookup = form.locator('select[data-name="combo_clientes"]');
    const options = await lookup.locator('option').allTextContents();
    assert.deepStrictEqual(options, ['', 'Frigorífico Sul', 'Açougue Central', 'Casa de Carnes']);
    assert.strictEqual(await lookup.evaluate((e) => e.options[e.selectedIndex].textContent), 'Açougue Central');
    // The controls the choice leaves as they were keep the elements drawn before it.
    const untouched = await Promise.all(['cxGridRedes', 'cxGridBandas', 'cbFrete'].map((name) => form.locator(`[data-name="${name}"]`).elementHandle()));
    await lookup.selectOption({ label: 'Casa de Carnes' });
    const key = form.locator('[data-name="edtCliente"]');
    await until(() => key.inputValue(), '30', 'the chosen client\'s key in the order');
    await until(() => lookup.getAttribute('data-key'), '30', 'the lookup\'s key');
    await settled(page);
    for (const control of untouched)
      assert.ok(await control.evaluate((e) => e.isConnected), 'a control the choice did not change is the element drawn before it');

    // The grouped view: group rows with their sums, the footer, red text from the draw event.
    const grid = form.locator('[data-name="cxGridRedes"]');
    const groups = await grid.locator('tr.group td').allTextContents();
    assert.deepStrictEqual(groups, ['Região : LESTEQtde: 157,500', 'Região : NORTEQtde: 189,000', 'Região : SULQtde: 126,000']);
    assert.strictEqual(await grid.locator('tfoot td').nth(3).textContent(), '472,500');
    const color = (text) => grid.locator('td', { hasText: new RegExp(`^${text}$`) }).evaluate((e) => getComputedStyle(e).color);
    assert.strictEqual(await color('LOJA 4'), 'rgb(255, 0, 0)');
    assert.strictEqual(await color('LOJA 1'), 'rgb(0, 0, 0)');
    const bands = await form.locator('[data-name="cxGridBandas"] tr.bands th').allTextContents();
    assert.deepStrictEqual(bands, ['Itens', 'Distribuição']);
    await page.screenshot({ path: path.join(artefacts, 'grid_lookup.png') });

    // The supplier cell's button runs the column's search.
    const loja2 = grid.locator('tr[data-row="2"]');
    await loja2.locator('button.cellbutton').click();
    // The focused cell shows its editor, the others their text.
    const shown = (e) => (e.querySelector('input') ? e.querySelector('input').value : e.querySelector('span').textContent);
    await until(() => grid.locator('tr[data-row="2"] td').nth(5).evaluate(shown), 'F100', 'the supplier the button chose');

    // Typing into a cell: a refused quantity keeps the cell in edit with the message.
    const quantidade = () => grid.locator('tr[data-row="5"] td').nth(3);
    await quantidade().click();
    await quantidade().locator('input.celleditor').waitFor({ timeout: waitMs });
    await quantidade().locator('input.celleditor').fill('250');
    await quantidade().locator('input.celleditor').press('Enter');
    const box = page.locator('.box');
    await box.waitFor({ timeout: waitMs });
    assert.match(await box.locator('.boxbody').innerText(), /não pode ultrapassar a quantidade do pedido/);
    await page.screenshot({ path: path.join(artefacts, 'grid_refusal.png') });
    await box.locator('button').first().click();
    await box.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => quantidade().evaluate((e) => e.classList.contains('refused')), true, 'the refused cell stays in edit');
    assert.strictEqual(await quantidade().locator('input.celleditor').inputValue(), '250');
    await quantidade().locator('input.celleditor').fill('55');
    await quantidade().locator('input.celleditor').press('Enter');
    await until(() => quantidade().evaluate(shown), '55,000', 'the accepted quantity');
    assert.strictEqual(await grid.locator('tr.group td').first().textContent(), 'Região : LESTEQtde: 160,000');

    await typingAfterASlowTab(page, form);
    await typingKeepsTheWindow(page, form);

    await closeEndsHost(form, served);
  });
}

main().then(() => console.log('grid and lookup: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
