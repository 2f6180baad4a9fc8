// The SEFAZ check of a typed access key in the browser: "Notas Entrada", company (01), "&Novo" opens "Detalhes Nota
// Entrada"; with supplier 63001, category 63001 and model "55" the panel beside the key shows, and the received,
// authorised key of the demo gets the OK mark from the destined-notes service.
// Usage: node notas_entrada_chave_sefaz.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, launchBrowser, answer, closeEndsHost, type } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreLista } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);

// The demo's authorised key as its mask shows it.
const autorizada = '35-2612-98.401.000/0001-06-55-001-000098401-198400001-5';

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_chave_sefaz.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-notas-entrada-chave-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const talvo = startHost(host, ['--db', path.join(work, 'host.db'), '--sem-console', '--company', '1']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    const lista = await abreLista(page);
    const combo = lista.locator('[data-name="Combo_Empresa"]');
    const empresa = (await combo.locator('option').allInnerTexts()).find((t) => t.startsWith('(01)'));
    await combo.selectOption({ label: empresa });
    await lista.locator('[data-name="B_Novo"]').click();
    const cabecalho = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Novo"]');
    await cabecalho.waitFor({ timeout: waitMs });
    for (const [nome, valor] of [['DBEdit1', '63001'], ['DBEdit28', '63001'], ['DBEdtModeloDocumento', '55']]) {
      await type(cabecalho.locator(`[data-name="${nome}"]`), valor);
      await cabecalho.locator(`[data-name="${nome}"]`).press('Tab');
    }
    const painel = cabecalho.locator('[data-name="PnConsultaChaveAcesso"]');
    await painel.waitFor({ timeout: waitMs });
    const chave = cabecalho.locator('[data-name="DBEdit_ChaveAcessoNFe"]');
    await type(chave, autorizada);
    await chave.press('Tab');
    await cabecalho.locator('[data-name="SBResultadoSefazOk"]').waitFor({ timeout: waitMs });
    assert.ok(!(await cabecalho.locator('[data-name="SBResultadoSefazErro"]').isVisible()));
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_chave_sefaz.png') });

    await cabecalho.locator('[data-name="B_Sair"]').click();
    await answer(page, 'Dados alterados. Deseja gravar o registro?', 'Não');
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: 20000 });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'notas_entrada_chave_sefaz_failed.png') });
    console.error(talvo.output());
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('the SEFAZ check of a typed access key in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
