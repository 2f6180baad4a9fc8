// A payable's payment modality in the browser: the host's window opens a demo payable,
// the Modalidade page's first button opens the modality form, paying bank 399, HSBC's federal tax collection with its
// INSS code, then HSBC's slip settlement, a typed digitable line fills bank, factor and value;
// the row is saved.
// Usage: node modalidade.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, run, launchBrowser, until, closeEndsHost } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const [host, artefacts] = process.argv.slice(2);
// The slip carries the demo title's value, 1,234.56.
const linha = '39991172099000758964252040300502448690000123456';

async function main() {
  assert.ok(host && artefacts, 'usage: node modalidade.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-modalidade-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const db = path.join(work, 'host.db');
  const talvo = startHost(host, ['--db', db, '--sem-console']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_TituloPagar"]').click();
    const box = page.locator('.box');
    await box.waitFor({ timeout: 20000 });
    await box.locator('input').fill('9001');
    await box.locator('button', { hasText: 'OK' }).click();

    const titulo = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe"]');
    await titulo.waitFor({ timeout: 20000 });
    await titulo.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Modalidade' }).click();
    await titulo.locator('[data-name="SpeedButton1"]').click();
    const form = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe_Modalidade"]');
    await form.waitFor({ timeout: 20000 });

    const banco = form.locator('[data-name="DBEdit2"]');
    await banco.click();
    await banco.fill('399');
    await banco.press('Tab');
    await until(() => form.locator('[data-name="DBText_BancoModalidade"]').innerText(), 'HSBC', 'the paying bank\'s name');
    const modalidade = form.locator('select[data-name="cbModalidadeHSBC"]');
    await modalidade.waitFor({ timeout: 20000 });
    // Federal tax collection: the INSS payment code shows and brings its description.
    await modalidade.selectOption({ label: 'Arrecadação de Tributos Federais' });
    const inss = form.locator('[data-name="dbeCodigoInssHSBC"]');
    await inss.waitFor({ state: 'visible', timeout: 20000 });
    await inss.click();
    await inss.fill('2100');
    await inss.press('Tab');
    await until(() => form.locator('[data-name="dbtDescricaoInssHSBC"]').innerText(), 'Empresas em Geral CNPJ',
      'the INSS code\'s description');
    await modalidade.selectOption({ label: 'Liquidação de Títulos em Carteira de Cobrança no HSBC' });
    // A new row starts with the supplier's own bank (237); the slip is HSBC's.
    const bancoBoleto = form.locator('[data-name="DBEdit13"]');
    await until(() => bancoBoleto.inputValue(), '237', 'the supplier\'s bank on the new row');
    await bancoBoleto.click();
    await bancoBoleto.fill('399');
    await bancoBoleto.press('Tab');
    await until(() => bancoBoleto.inputValue(), '399', 'the slip\'s bank');
    await form.locator('[data-name="rgTipoLayoutHSBC"] label', { hasText: 'Linha Digitável' }).locator('input').click();
    const codigo = form.locator('[data-name="edtCodBarHSBC"]');
    await codigo.click();
    await codigo.fill(linha);
    await codigo.press('Enter');
    const grade = form.locator('[data-name="TabSheet2_Grid"]');
    await until(async () => (await grade.innerText()).includes('1.234,56') || (await grade.innerText()).includes('1234,56'),
      true, `the value in the slip grid:\n${await grade.innerText()}`);
    assert.match(await grade.innerText(), /4869/);
    assert.match(await grade.innerText(), /399/);
    await page.screenshot({ path: path.join(artefacts, 'modalidade.png') });

    await form.locator('[data-name="B_Grava"]').click();
    await form.waitFor({ state: 'detached', timeout: 20000 });
    await until(async () => (await titulo.locator('[data-name="DBGrid_Modalidade"]').innerText()).includes('HSBC'), true,
      'the saved row in the payable\'s grid');
    await titulo.locator('.titlebar button.close').click();
    await closeEndsHost(hostWindow, talvo);
    const saved = await run(host, ['sql', '--db', db, '--csv', '-e',
      'SELECT CODIGO_BANCO, FATOR_VENCIMENTO, VALOR_DOCUMENTO FROM TALVO_FIN.TITULO_PAGAR_MODALIDADE']);
    assert.match(saved.output, /399,4869,"?1234[.,]56/, saved.output);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'modalidade_failed.png') });
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('payment modality: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
