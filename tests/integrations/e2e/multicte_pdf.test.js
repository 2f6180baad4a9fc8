// "&Multi CTe" on the demo's resolved manifest 99000 (branch 97) in the browser: the grid shows its two
// authorised CT-e, the CT-e group's "Visualizar" opens Merge.pdf of both PDFs in a tab of the browser,
// and the MDF-e group's "Imprimir" sends Merge.pdf of the MDF-e to the spooler.
// Usage: node multicte_pdf.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { abreMultiCTe } = require('./multicte_janela.js');
const { waitMs, until, inHostSession, openedFile } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

let aberto;
let impresso;

async function steps(page) {
  const janela = await abreMultiCTe(page, 99000);
  const grade = janela.locator('[data-name="grdNotas"]');
  for (const texto of ['99011', '99012', 'Autorizada'])
    await until(async () => (await grade.innerText()).includes(texto), true, `the grid shows ${texto}`);
  await until(() => janela.locator('[data-name="lblMDFeSituacao"]').textContent(), 'Autorizada', 'the MDF-e');

  await janela.locator('[data-name="b_SelecionarTodos"]').click();
  const visto = await openedFile(page, () => janela.locator('[data-name="btnVisualizarCTe"]').click());
  assert.strictEqual(visto.name, 'Merge.pdf');
  assert.strictEqual(visto.bytes.subarray(0, 4).toString(), '%PDF', 'Merge.pdf opened in the browser, a PDF');
  assert.ok(!fs.existsSync(aberto), 'the desktop\'s opener was not called');
  await janela.locator('[data-name="btnImprimirMDFe"]').click();
  await until(() => fs.existsSync(impresso) && fs.readFileSync(impresso).subarray(0, 4).toString(), '%PDF',
    'the MDF-e at the spooler');
  const vermelhas = await janela.locator('[data-name="RichProgresso"] div')
    .evaluateAll((ds) => ds.filter((d) => getComputedStyle(d).color === 'rgb(255, 0, 0)').length);
  assert.strictEqual(vermelhas, 0, 'no red line');
  await page.screenshot({ path: path.join(artefacts, 'multicte_pdf.png') });
  await janela.locator('[data-name="B_Sair"]').click();
  await janela.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node multicte_pdf.test.js TALVO_HOST ARTEFACT_DIR');
  // The desktop's opener (never called under ui) and the spooler: programs of the test's that keep what they are given.
  const prepare = async (db, work) => {
    aberto = path.join(work, 'aberto.txt');
    impresso = path.join(work, 'impresso.pdf');
    const bin = path.join(work, 'bin');
    fs.mkdirSync(bin);
    fs.writeFileSync(path.join(bin, 'xdg-open'), `#!/bin/sh\nbasename "$1" > '${aberto}'\n`, { mode: 0o755 });
    // The spooler is given the document last.
    fs.writeFileSync(path.join(bin, 'lp'), `#!/bin/sh\nfor f; do :; done\ncat "$f" > '${impresso}'\n`, { mode: 0o755 });
    process.env.PATH = `${bin}:${process.env.PATH}`;
  };
  await inHostSession({ host, args: [], artefacts, name: 'multicte_pdf', prepare }, steps);
}

main().then(() => console.log('Multi CT-e PDFs of the resolved demo manifest in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
