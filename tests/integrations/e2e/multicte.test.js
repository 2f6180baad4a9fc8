// "&Multi CTe" on the demo's manifest 9750 (branch 97) in the browser: "Envia" sends its three notes as one load
// of the demo's freight platform, the progress log shows the steps in green, the button becomes
// "Reenvia" and the header shows the load's situation.
// Usage: node multicte.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { abreMultiCTe } = require('./multicte_janela.js');
const { waitMs, inHostPage, until } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node multicte.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, [], async (page) => {
    const janela = await abreMultiCTe(page, 9750);
    const situacao = janela.locator('[data-name="lblSituacaoCarga"]');
    await until(() => situacao.textContent(), 'Aguardando Envio', 'the load not sent yet');
    const envia = janela.locator('[data-name="btnEnviarNFe"]');
    await until(() => envia.textContent(), 'Envia', 'the send button');
    await envia.click();
    await until(() => envia.textContent(), 'Reenvia', 'the send button after the send');
    await until(() => situacao.textContent(), 'Aguardando NFe', 'the load situation');

    const linhas = janela.locator('[data-name="RichProgresso"] div');
    const verdes = [];
    for (const linha of await linhas.all())
      if (await linha.evaluate((d) => getComputedStyle(d).color) === 'rgb(0, 128, 0)') verdes.push(await linha.textContent());
    for (const nota of ['9751', '9752', '9753'])
      assert.ok(verdes.includes(`NFe: ${nota} adicionada a carga com sucesso!`), verdes.join('\n'));
    const vermelhas = await linhas.evaluateAll((ds) => ds.filter((d) => getComputedStyle(d).color === 'rgb(255, 0, 0)').length);
    assert.strictEqual(vermelhas, 0, 'no red line');
    await page.screenshot({ path: path.join(artefacts, 'multicte_enviado.png') });
    await janela.locator('[data-name="B_Sair"]').click();
    await janela.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => console.log('Multi CT-e send from the billing console in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
