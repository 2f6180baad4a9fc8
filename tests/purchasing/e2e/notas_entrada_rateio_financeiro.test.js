// The financial distribution of a purchase invoice in the browser: demo invoice 94100 opened with "&Altera",
// "Fin&anceiro", "Adiciona" opens "Detalhes Distribuição Financeira"; 1.000,00 on commitment 94101 is refused, the
// search offers the operator's 94100, which is saved and listed.
// Usage: node notas_entrada_rateio_financeiro.test.js TALVO_HOST ARTEFACT_DIR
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
  assert.ok(host && artefacts, 'usage: node notas_entrada_rateio_financeiro.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-notas-entrada-rateio-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const talvo = startHost(host, ['--db', path.join(work, 'host.db'), '--sem-console', '--company', '1']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    const { lista, cabecalho } = await abreNota(page, 94100);
    await cabecalho.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Financeiro' }).click();
    const linhas = cabecalho.locator('[data-name="view_DistribuicaoCusto"] tbody tr');
    await until(() => linhas.count(), 0, 'nothing distributed yet');

    await cabecalho.locator('[data-name="b_AdicionaCusto"]').click();
    const dialogo = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Custo_Novo"]');
    await dialogo.waitFor({ timeout: waitMs });
    await dialogo.locator('[data-name="DBEdit4"]').fill('1000');
    const empenho = dialogo.locator('[data-name="DBEdit2"]');
    await empenho.fill('94101');
    await empenho.press('Tab');
    await answer(page, 'Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar ' +
      'ativo ou não ser um empenho financeiro! Verifique no cadastro de empenho!', 'OK');

    await dialogo.locator('[data-name="b_empenho"]').click();
    const busca = page.locator('.window[data-name="F_PesquisaGlobal2"]');
    await busca.waitFor({ timeout: waitMs });
    const escolhida = busca.locator('tbody tr', { hasText: 'Manutenção predial' });
    await until(() => escolhida.count(), 1, "the operator's commitment offered");
    assert.strictEqual(await busca.locator('tbody tr', { hasText: 'Material de limpeza' }).count(), 0,
      'a commitment of no cost object of the operator is not offered');
    await escolhida.dispatchEvent('click');
    await until(() => escolhida.evaluate((tr) => tr.classList.contains('current')), true, 'the commitment chosen');
    await escolhida.dispatchEvent('dblclick');
    await busca.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => dialogo.locator('[data-name="DBTextEmpenho"]').innerText(), 'Manutenção predial',
      'the commitment named');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_rateio_financeiro.png') });
    await dialogo.locator('[data-name="B_Grava"]').click();
    await dialogo.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => linhas.count(), 1, 'the row listed');
    assert.match(await linhas.first().innerText(), /94100[\s\S]*Manutenção predial[\s\S]*1\.000,00/);

    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: 20000 });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) {
      await context.pages()[0].screenshot({ path: path.join(artefacts, 'notas_entrada_rateio_financeiro_failed.png') });
    }
    console.error(talvo.output());
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('the financial distribution of a purchase invoice in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
