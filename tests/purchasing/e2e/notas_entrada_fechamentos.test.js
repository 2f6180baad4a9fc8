// The closings a purchase invoice settles, in the browser: demo invoice 93001 opened with "&Altera", the tab
// "Fin&anceiro" shows both closing panels; the search of "Fechamento Comissão Venda" offers the representative's
// closing 93000 and takes it; a typed "Fechamento Comissão Compra" that does not exist is refused and cleared, the
// entity's closing 93000 is accepted; "Grava" stores both.
// Usage: node notas_entrada_fechamentos.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, launchBrowser, until, settled, answer, closeEndsHost, sqlOf } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota, saiComDivergencias } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_fechamentos.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-notas-entrada-fechamentos-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const banco = path.join(work, 'host.db');
  const sql = sqlOf(host);
  const talvo = startHost(host, ['--db', banco, '--sem-console', '--company', '1']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    const { lista, cabecalho } = await abreNota(page, 93001);
    await cabecalho.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'anceiro' }).click();
    const venda = cabecalho.locator('[data-name="PnlContaCorrente"]');
    const compra = cabecalho.locator('[data-name="Pnl_FechamentoComissaEntidade"]');
    await venda.waitFor({ timeout: waitMs });
    assert.match(await venda.innerText(), /Fechamento Comissão Venda/);
    assert.match(await compra.innerText(), /Fechamento Comissão Compra/);

    await venda.locator('[data-name="SbtContaCorrente"]').click();
    const pesquisa = page.locator('.window[data-name="F_PesquisaGlobal"]');
    await pesquisa.waitFor({ timeout: waitMs });
    const oferta = pesquisa.locator('tbody tr', { hasText: 'Serra Azul Rep.' });
    await until(() => oferta.count(), 1, "the representative's closing offered");
    assert.match(await oferta.innerText(), /93000/);
    await oferta.dispatchEvent('click');
    await until(() => oferta.evaluate((tr) => tr.classList.contains('current')), true, 'the closing chosen');
    await oferta.dispatchEvent('dblclick');
    await pesquisa.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => venda.locator('[data-name="DBContaCorrente"]').inputValue(), '93000', 'the closing taken');

    const entidade = compra.locator('[data-name="DBE_ComissaoEntidade"]');
    await entidade.fill('93999');
    await entidade.press('Tab');
    await answer(page, 'Se a Espécie de Comissão de Fechamento está configurada para gerar título a pagar!', 'OK');
    await until(() => entidade.inputValue(), '', 'the unknown closing cleared');
    await entidade.fill('93000');
    await entidade.press('Tab');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_fechamentos.png') });

    // The demo invoice has products without items: the save and the closing it goes on to list that divergence,
    // then the header closes.
    await cabecalho.locator('[data-name="B_Grava"]').click();
    // The header keeps one divergence window and shows it again at each check that finds some.
    const divergencias = page.locator('.window[data-name="F_Consulta_Divergencia_Detalhe_Novo"]:visible');
    await divergencias.first().waitFor({ timeout: waitMs });
    for (let abertas = 1; abertas > 0; abertas = await divergencias.count()) {
      await divergencias.first().locator('.titlebar button.close').click();
      await settled(page);
    }
    await until(async () => (await sql(banco,
      'SELECT ID_CONTA_CORRENTE_AGENTE, ID_CONTA_CORRENTE_ENTIDADE FROM TALVO_MAT.NOTA_ENTRADA ' +
      'WHERE SEQUENCIAL_NOTA_ENTRADA = 93001')).trim(), '93000,93000', 'both closings stored');
    await saiComDivergencias(page);
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: 20000 });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) {
      await context.pages()[0].screenshot({ path: path.join(artefacts, 'notas_entrada_fechamentos_failed.png') });
    }
    console.error(talvo.output());
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('the closings of a purchase invoice in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
