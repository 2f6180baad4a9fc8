// A finished inventory in the browser: "Notas Entrada" lists demo invoice 98470 open, "&Altera" opens
// "Detalhes Nota Entrada" and "&Fechar Nota" is refused by inventory 98470, counted after the entry: the button
// still offers "&Fechar Nota" and the invoice is listed "ABERTA".
// Usage: node notas_entrada_totais.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, launchBrowser, until, answer, closeEndsHost } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_totais.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-notas-entrada-fechamento-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const talvo = startHost(host, ['--db', path.join(work, 'host.db'), '--sem-console', '--company', '1']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    const { lista, linha, cabecalho } = await abreNota(page, 98470, /ABERTA/);
    const botao = cabecalho.locator('[data-name="b_conferir_nota"]');
    await until(() => botao.innerText(), 'Fechar Nota', 'the invoice open');
    await botao.click();
    await answer(page, 'Atenção! Não é possível Fechar a Nota pois existe o Inventário 98470 finalizado com data ' +
      'posterior a data de Entrada da Nota.', 'OK');
    assert.strictEqual(await botao.innerText(), 'Fechar Nota');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_totais.png') });

    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => linha.innerText().then((t) => /ABERTA/.test(t)), true, 'listed still open');
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: 20000 });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'notas_entrada_totais_failed.png') });
    console.error(talvo.output());
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('a finished inventory blocking the closing in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
