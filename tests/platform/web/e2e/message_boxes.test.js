// The message boxes in the browser: each kind shows its caption, its icon and
// its buttons by their Portuguese names, and answers with the button clicked.
// Usage: node message_boxes.test.js MESSAGE_BOXES_PROGRAM ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startProgram, launchBrowser, endsCleanly } = require('./host');

const [program, artefacts] = process.argv.slice(2);

const boxes = [
  { caption: 'Aviso', icon: 'Warning', text: 'Estoque abaixo do mínimo.', buttons: ['OK'], click: 'OK', result: 1 },
  { caption: 'Erro', icon: 'Error', text: 'Falha na gravação.', buttons: ['OK'], click: 'OK', result: 1 },
  { caption: 'Informação', icon: 'Information', text: 'Nota gravada.', buttons: ['OK'], click: 'OK', result: 1 },
  { caption: 'Confirmação', icon: 'Confirmation', text: 'Deseja gravar o registro?', buttons: ['Sim', 'Não', 'Cancelar'],
    click: 'Não', result: 7 },
  { caption: 'Erro na impressão', icon: 'Error', text: 'Impressora sem papel.', buttons: ['OK', 'Cancelar'],
    click: 'Cancelar', result: 2 },
  { caption: 'Caixas', icon: null, text: 'Sem tipo.', buttons: ['OK'], click: 'OK', result: 1 },
];

async function main() {
  assert.ok(program && artefacts, 'usage: node message_boxes.test.js MESSAGE_BOXES_PROGRAM ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const served = startProgram(program, []);
  let context;
  try {
    const address = await served.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    for (const expected of boxes) {
      const box = page.locator('.box').filter({ hasText: expected.text });
      await box.waitFor({ timeout: waitMs });
      assert.strictEqual(await box.locator('.titlebar .caption').innerText(), expected.caption);
      const icons = await box.locator('.icon').evaluateAll((list) => list.map((e) => e.dataset.icon));
      assert.deepStrictEqual(icons, expected.icon ? [expected.icon] : [], expected.text);
      assert.deepStrictEqual(await box.locator('.boxbuttons button').allInnerTexts(), expected.buttons);
      if (expected.icon === 'Error') await page.screenshot({ path: path.join(artefacts, 'message_box.png') });
      await box.locator('.boxbuttons button', { hasText: expected.click }).click();
      // After the last answer the program ends, and the page keeps what it showed.
      if (expected !== boxes[boxes.length - 1]) await box.waitFor({ state: 'detached', timeout: waitMs });
    }
    await endsCleanly(served);
    assert.deepStrictEqual(served.output().split('\n').slice(1, 1 + boxes.length).map(Number), boxes.map((b) => b.result));
  } finally {
    if (context) await context.close();
    if (served.child.exitCode === null) served.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('message boxes: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
