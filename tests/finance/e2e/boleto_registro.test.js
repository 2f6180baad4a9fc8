// A receivable title's slip in the browser: the host's window of branch 94 opens "Títulos a Receber", demo
// title 94901-1 (an account whose slips are registered at the outside service) is marked and
// "&Boleto" opens the slip dialog, a justification is typed and "&Visualiza" registers the slip at the demo's
// own service; the title then holds its integration id and the service's PDF is stored with it.
// "Boleto Co&mplementar" then records the title's substitute under the next parcel, and
// "Di&vergências" previews the demo's divergences of a homologated slip configuration.
// Usage: node boleto_registro.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, run, launchBrowser, until, type, answer, closeEndsHost } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node boleto_registro.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-boleto-registro-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const db = path.join(work, 'host.db');
  // The opened PDF goes to no viewer on the test machine.
  process.env.TALVO_SHELL_OPEN = 'true';
  const talvo = startHost(host, ['--db', db, '--sem-console', '--company', '94']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_TitulosReceber"]').click();

    const lista = page.locator('.window[data-name="F_Titulo_Receber_Novo"]');
    await lista.waitFor({ timeout: 20000 });
    const linha = lista.locator('[data-name="DBGrid1"] tbody tr', { hasText: '94901-1' });
    await until(() => linha.count(), 1, 'title 94901-1 listed');
    // The title marked for the batch, which makes its slip through the print dialog.
    await linha.locator('input[type="checkbox"]').click();
    await until(() => linha.locator('input[type="checkbox"]').isChecked(), true, 'title 94901-1 marked');
    await lista.locator('[data-name="b_Boleto"]').click();
    await answer(page, 'Confirma a geração do boleto do Título selecionado?', 'Sim');

    const dialogo = page.locator('.window[data-name="F_Titulo_Receber_Novo_Detalhe_Boleto"]');
    await dialogo.waitFor({ timeout: 20000 });
    await type(dialogo.locator('[data-name="mmJustificativa"]'), 'Segunda via pedida pelo cliente');
    await dialogo.locator('[data-name="B_Visualiza"]').click();
    const registrado = () => run(host, ['sql', '--db', db, '--csv', '-e',
      'SELECT T.ID_INTEGRACAO_PLUGBOLETO, T.TIPO_REMESSA, SUBSTR(B.NOME_ARQUIVO, 1, 3), B.ORIGEM, ' +
      'CASE WHEN SUBSTR(B.BOLETO_IMPRESSO, 1, 4) = \'%PDF\' THEN \'PDF\' END ' +
      'FROM TALVO_FIN.TITULO_RECEBER T JOIN TALVO_FIN.TITULO_RECEBER_BOLETO B ' +
      'ON B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER WHERE T.SEQUENCIAL_TITULO_RECEBER = 94901']);
    await until(async () => (await registrado()).output.trim().split('\n').slice(1).join('|'), 'PB100001,PA,pb_,M,PDF',
      'the registered title and its stored PDF');
    // In the batch the dialog closes itself once the slip is made.
    await dialogo.waitFor({ state: 'detached', timeout: 20000 });
    await page.screenshot({ path: path.join(artefacts, 'boleto_registro.png') });

    await linha.click();
    await lista.locator('[data-name="b_complementar"]').click();
    const complementar = page.locator('.window[data-name="F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar"]');
    await complementar.waitFor({ timeout: 20000 });
    await until(() => complementar.locator('[data-name="edtTitulo"]').inputValue(), '94901-2', 'the proposed number');
    await complementar.locator('[data-name="B_Gravar"]').click();
    const aviso = page.locator('.box', { hasText: 'Conversão realizada com sucesso! Gerado a Chave ' });
    await aviso.waitFor({ timeout: waitMs });
    assert.match(await aviso.locator('.boxbody').innerText(), /Gerado a Chave \d+$/);
    await aviso.locator('button', { hasText: 'OK' }).click();
    await aviso.waitFor({ state: 'detached', timeout: waitMs });
    await page.screenshot({ path: path.join(artefacts, 'boleto_complementar.png') });
    await complementar.locator('.titlebar button.close').click();
    await complementar.waitFor({ state: 'detached', timeout: 20000 });
    // The divergences of the slip configurations' last checks, previewed.
    await lista.locator('[data-name="b_divergencia"]').click();
    const preview = page.locator('.window[data-name="F_Preview"]');
    await preview.waitFor({ timeout: 20000 });
    await page.screenshot({ path: path.join(artefacts, 'divergencias_homologacao.png') });
    await preview.locator('.titlebar button.close').click();
    await preview.waitFor({ state: 'detached', timeout: 20000 });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: 20000 });
    await closeEndsHost(hostWindow, talvo);
    const substituto = await run(host, ['sql', '--db', db, '--csv', '-e',
      'SELECT T.NUMERO_TITULO, T.ORIGEM, I.TIPO FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER I ' +
      'JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_DESTINO ' +
      'WHERE I.SEQUENCIAL_TITULO_ORIGEM = 94901']);
    assert.deepStrictEqual(substituto.output.trim().split('\n').slice(1), ['94901-2,O,S'], substituto.output);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'boleto_registro_failed.png') });
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('a receivable title\'s slip registered in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
