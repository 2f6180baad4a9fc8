// The equipment notes of a purchase invoice in the browser: "Notas Entrada" lists demo invoice 93000, "&Altera" opens
// "Detalhes Nota Entrada", the tab "Histórico do Bem" lists the boiler's note; "Adiciona" refuses the forklift, which
// no item reached, takes the cold room with a note and lists it.
// Usage: node notas_entrada_historico_bem.test.js TALVO_HOST ARTEFACT_DIR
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
  assert.ok(host && artefacts, 'usage: node notas_entrada_historico_bem.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-notas-entrada-historico-bem-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const talvo = startHost(host, ['--db', path.join(work, 'host.db'), '--sem-console', '--company', '1']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    const { lista, cabecalho } = await abreNota(page, 93000);
    await cabecalho.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Histórico do Bem' }).click();
    const notas = cabecalho.locator('[data-name="view_HistoricoEquip"] tbody tr');
    await until(() => notas.count(), 1, "the boiler's note listed");
    assert.match(await notas.first().innerText(), /Caldeira a vapor/);

    await cabecalho.locator('[data-name="b_AdicionaHistorico"]').click();
    const dialogo = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo"]');
    await dialogo.waitFor({ timeout: waitMs });
    const bem = dialogo.locator('[data-name="DBEdit4"]');
    await bem.fill('93002');
    await bem.press('Tab');
    await answer(page, 'Bem Inválido! Não existe lançamento para o mesmo nesta nota !', 'OK');
    await bem.fill('93001');
    await bem.press('Tab');
    await until(() => dialogo.locator('[data-name="DBTextDescricao"]').innerText(), 'Câmara fria de resfriamento',
      'the asset named');
    await dialogo.locator('[data-name="DBMemo1"]').fill('Isolamento das portas refeito');
    await dialogo.locator('[data-name="B_Grava"]').click();
    await dialogo.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => notas.count(), 2, 'the new note listed');
    assert.match((await notas.allInnerTexts()).join('\n'), /93001[\s\S]*Isolamento das portas refeito/);
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_historico_bem.png') });

    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: 20000 });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) {
      await context.pages()[0].screenshot({ path: path.join(artefacts, 'notas_entrada_historico_bem_failed.png') });
    }
    console.error(talvo.output());
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('the equipment notes of a purchase invoice in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
