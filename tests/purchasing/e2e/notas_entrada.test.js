// The purchase-invoice list in the browser: the host's window of company 1 opens "Notas Entrada", demo
// invoice 63001 is listed "ABERTA", "&Novo" with "<Todas>" chosen is refused with its box, and with company 1
// "&Novo" opens "Detalhes Nota Entrada", where supplier, category, model, number, series, total and emission date
// are typed; "&Grava" closes the invoice on the way, shows its divergences and lists it "DIVERGÊNCIAS".
// Usage: node notas_entrada.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, launchBrowser, until, closeEndsHost, type } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));
const { saiComDivergencias } = require('./nota_entrada_janela.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-notas-entrada-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const talvo = startHost(host, ['--db', path.join(work, 'host.db'), '--sem-console', '--company', '1']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_NotasEntrada"]').click();

    const lista = page.locator('.window[data-name="F_Nota_Entrada_Novo"]');
    await lista.waitFor({ timeout: 20000 });
    const linha = lista.locator('[data-name="view_NotasEntrada"] tbody tr', { hasText: '63001' });
    await until(() => linha.count(), 1, 'invoice 63001 listed');
    assert.match(await linha.innerText(), /ABERTA/);
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada.png') });

    await lista.locator('[data-name="Combo_Empresa"]').selectOption({ label: '<Todas>' });
    await lista.locator('[data-name="B_Novo"]').click();
    const aviso = page.locator('.box', { hasText: 'Empresa não foi selecionada.' });
    await aviso.waitFor({ timeout: waitMs });
    await aviso.locator('button', { hasText: 'OK' }).click();
    await aviso.waitFor({ state: 'detached', timeout: waitMs });

    const combo = lista.locator('[data-name="Combo_Empresa"]');
    const empresa = (await combo.locator('option').allInnerTexts()).find((t) => t.startsWith('(01)'));
    await combo.selectOption({ label: empresa });
    await lista.locator('[data-name="B_Novo"]').click();
    const cabecalho = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Novo"]');
    await cabecalho.waitFor({ timeout: waitMs });
    const campos = [['DBEdit1', '63001'], ['DBEdit28', '63001'], ['DBEdit4', '9901'],
      ['DBEdit3', '1'], ['DBEdit7', '150'], ['DBEdit10', '150']];
    for (const [nome, valor] of campos) {
      await type(cabecalho.locator(`[data-name="${nome}"]`), valor);
      await cabecalho.locator(`[data-name="${nome}"]`).press('Tab');
    }
    // The category named itself and brought its document model.
    await cabecalho.locator('[data-name="DBTextCategoria"]', { hasText: 'Compra de gado para abate' }).waitFor({ timeout: waitMs });
    assert.strictEqual(await cabecalho.locator('[data-name="DBEdtModeloDocumento"]').inputValue(), '01');
    // Saving closes the invoice on the way: it needs its emission date, and its products without items diverge.
    const entrada = await cabecalho.locator('[data-name="DBDateEdit1"]').inputValue();
    await type(cabecalho.locator('[data-name="dbDataEmissao"]'), entrada);
    await cabecalho.locator('[data-name="dbDataEmissao"]').press('Tab');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_detalhe.png') });
    await cabecalho.locator('[data-name="B_Grava"]').click();
    const divergencias = page.locator('.window[data-name="F_Consulta_Divergencia_Detalhe_Novo"]');
    await divergencias.waitFor({ timeout: waitMs });
    await divergencias.locator('.titlebar button.close').click();
    await saiComDivergencias(page);
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
    const nova = lista.locator('[data-name="view_NotasEntrada"] tbody tr', { hasText: '9901' });
    await until(() => nova.count(), 1, 'the new invoice listed');
    assert.match(await nova.innerText(), /DIVERGÊNCIAS/);
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_gravada.png') });

    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: 20000 });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'notas_entrada_failed.png') });
    console.error(talvo.output());
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('the purchase-invoice list in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
