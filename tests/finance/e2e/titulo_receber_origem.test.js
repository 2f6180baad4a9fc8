// Receivable titles in the browser, where they come from and how many rows the grid holds: with
// "Liquidados" alone the grid holds a window of 100 of the demo's settled titles, all of them while
// "Opções de filtragem" is on, and with it off again fetches the rest when its pages go on. Billing
// title 91400 opens with its "Documento Origem" and the return purchase invoice of its note; title
// 91401 shows the correspondent bank, account and number it is collected through.
// Usage: node titulo_receber_origem.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, until, startHost, launchBrowser, type, run, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node titulo_receber_origem.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-titulo-receber-origem-'));
  const db = path.join(work, 'host.db');
  const talvo = startHost(host, ['--db', db, '--sem-console']);
  let context;
  try {
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(await talvo.address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_TitulosReceber"]').click();
    const lista = page.locator('.window[data-name="F_Titulo_Receber_Novo"]');
    await lista.waitFor({ timeout: waitMs });
    const grade = lista.locator('[data-name="DBGrid1"]');
    const paginas = grade.locator('.pager span');
    const caixa = (nome) => lista.locator(`[data-name="${nome}"] input[type="checkbox"]`);

    // "Liquidados" alone: checked first, so that unchecking "Abertos" leaves it the only one.
    await caixa('CB_Liquidados').click();
    await caixa('CB_Abertos').click();
    await lista.locator('[data-name="B_Pesquisa"]').click();
    await until(() => paginas.innerText(), '1 / 2 (100)', 'a window of 100 settled titles');
    assert.strictEqual(await grade.locator('button.cellbutton').count(), 0,
      'titles without slip inconsistencies show a plain "Gerado" cell');
    const liquidados = await run(host, ['sql', '--db', db, '--csv', '-e',
      'SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NOT NULL']);
    const todas = Number(liquidados.output.trim().split('\n').slice(1).join());
    assert.ok(todas > 150, liquidados.output);
    const paginasTodas = Math.ceil(todas / 50);
    await caixa('ToggleSwitchFiltros').click();
    await until(() => paginas.innerText(), `1 / ${paginasTodas} (${todas})`, 'with the filter options every row at once');
    await caixa('ToggleSwitchFiltros').click();
    await lista.locator('[data-name="B_Pesquisa"]').click();
    await until(() => paginas.innerText(), '1 / 2 (100)', 'the window again');
    await grade.locator('.pager button').last().click();
    await until(() => paginas.innerText(), `2 / ${paginasTodas} (${todas})`, 'the next page fetched the rest');
    await page.screenshot({ path: path.join(artefacts, 'titulo_receber_janela.png') });

    // Back to the open titles, one number at a time.
    await caixa('CB_Abertos').click();
    await caixa('CB_Liquidados').click();
    const linhas = grade.locator('tbody tr');
    const abre = async (numero) => {
      await type(lista.locator('[data-name="Word_Search"]'), numero);
      await lista.locator('[data-name="B_Pesquisa"]').click();
      const linha = linhas.filter({ hasText: numero });
      await until(() => linha.count(), 1, `title ${numero} listed`);
      await linha.locator('td').nth(3).click();
      await lista.locator('[data-name="B_Altera"]').click();
      const detalhe = page.locator('.window[data-name="F_Titulo_Receber_Novo_Detalhe"]');
      await detalhe.waitFor({ timeout: waitMs });
      return detalhe;
    };

    let detalhe = await abre('91400/1');
    await until(() => detalhe.locator('[data-name="Label_Documento_Origem"]').innerText(), 'Documento Origem',
      'the billing title shows its origin');
    await until(() => detalhe.locator('[data-name="DBT_Documento_Origem"]').innerText(), '91455', 'the NF-e number');
    await until(() => detalhe.locator('[data-name="DBE_Nota_Entrada"]').inputValue(), '91460', 'the return invoice');
    assert.strictEqual(await detalhe.locator('[data-name="DBE_Especie_Entrada"]').inputValue(), 'NFE');
    assert.strictEqual(await detalhe.locator('[data-name="DBE_Serie_Entrada"]').inputValue(), '1');
    await page.screenshot({ path: path.join(artefacts, 'titulo_receber_origem.png') });
    await detalhe.locator('[data-name="B_Sair"]').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });

    detalhe = await abre('91401');
    await until(() => detalhe.locator('[data-name="DBE_Banco_Correspondente"]').inputValue(), '756', 'the chosen bank');
    assert.strictEqual(await detalhe.locator('[data-name="DBE_Conta_Correspondente"]').inputValue(), '95070');
    assert.strictEqual(await detalhe.locator('[data-name="DBE_Nosso_Numero_Correspondente"]').inputValue(), '000914017');
    assert.strictEqual(await detalhe.locator('[data-name="Label_Documento_Origem"]').isVisible(), false,
      'no origin document outside billing');
    assert.strictEqual(await detalhe.locator('[data-name="DBE_Nota_Entrada"]').isVisible(), false,
      'no incoming-invoice row without a return');
    await page.screenshot({ path: path.join(artefacts, 'titulo_receber_correspondente.png') });
    await detalhe.locator('[data-name="B_Sair"]').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'titulo_receber_origem_failed.png') });
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('receivable titles\' origin and row window in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
