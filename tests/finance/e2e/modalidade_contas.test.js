// A Sicoob payable in the browser: "Contas e Tributos com Código de Barras", a reading from the
// serial barcode reader (a pseudo-terminal playing the device) fills the barcode and, on Enter, its
// value, due date and line blocks; then an Itaú Pix row takes an e-mail key in capitals. Both saved.
// Usage: node modalidade_contas.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { spawn } = require('child_process');
const { waitMs, startHost, run, launchBrowser, until, type, closeEndsHost } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const [host, artefacts] = process.argv.slice(2);
const codigo = '83650000001234500012024021512345678901234567';

// A pseudo-terminal whose slave the host opens as its reader port; what the test writes reaches it.
function leitor() {
  const child = spawn('script', ['-q', '-c', 'tty; stty raw -echo; sleep 600', '/dev/null'], { stdio: ['pipe', 'pipe', 'pipe'] });
  const porta = new Promise((resolve, reject) => {
    let saida = '';
    child.stdout.on('data', (chunk) => {
      saida += chunk;
      const linha = saida.match(/(\/dev\/pts\/\d+)/);
      if (linha) resolve(linha[1]);
    });
    child.on('exit', () => reject(new Error(`no pseudo-terminal: ${saida}`)));
  });
  return { child, porta };
}

async function main() {
  assert.ok(host && artefacts, 'usage: node modalidade_contas.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-contas-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const db = path.join(work, 'host.db');
  const device = leitor();
  process.env.ClientName = 'DEMO';
  let talvo;
  let context;
  try {
    const porta = await device.porta;
    talvo = startHost(host, ['--db', db, '--sem-console']);
    const address = await talvo.address;
    // The demo's reader row, loaded by the host, gets the pseudo-terminal as its port.
    const ajuste = await run(host, ['sql', '--db', db, '-e',
      `UPDATE TALVO_PCP.PARAMETRO_BALANCA SET PORTA_LEITOR = '${porta}' WHERE ESTACAO = 'DEMO'`]);
    assert.strictEqual(ajuste.code, 0, ajuste.output);
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_TituloPagar"]').click();
    const box = page.locator('.box');
    await box.waitFor({ timeout: 20000 });
    await box.locator('input').fill('95511');
    await box.locator('button', { hasText: 'OK' }).click();
    const titulo = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe"]');
    await titulo.waitFor({ timeout: 20000 });

    await titulo.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Modalidade' }).click();
    await titulo.locator('[data-name="SpeedButton1"]').click();
    let form = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe_Modalidade"]');
    await form.waitFor({ timeout: 20000 });
    let banco = form.locator('[data-name="DBEdit2"]');
    await banco.click();
    await banco.fill('756');
    await banco.press('Tab');
    await until(() => form.locator('[data-name="DBText_BancoModalidade"]').innerText(), 'Sicoob', 'the paying bank\'s name');
    // The favoured party's name is typed in capitals.
    const favorecido = form.locator('[data-name="dbeFavorecidoSicoob"]');
    await favorecido.click();
    await favorecido.fill('açougue da vila');
    await until(() => favorecido.inputValue(), 'AÇOUGUE DA VILA', 'the favoured name in capitals');
    await form.locator('select[data-name="DBLkC_ModalidadeSicoob"]').selectOption({ label: 'Contas e Tributos com Código de Barras' });
    await until(() => form.locator('[data-name="LblCodBarCtoSicoob"]').innerText(), 'Leitor CodBar ativado', 'the reader\'s lamp');
    // The reading comes in two chunks, framed at CR LF.
    device.child.stdin.write(codigo.slice(0, 15));
    await new Promise((resolve) => setTimeout(resolve, 300));
    device.child.stdin.write(`${codigo.slice(15)} \r\n`);
    const edit = form.locator('[data-name="EdtCodBarraSicoobCtaTriComCodigoBarra"]');
    await until(() => edit.inputValue(), codigo, 'the reading in the barcode edit');
    await edit.click();
    await edit.press('Enter');
    await until(() => form.locator('[data-name="edtValorSicoobCtaTriComCodigoBarra"]').inputValue(), '123,45', 'the bill\'s value');
    await until(() => form.locator('[data-name="EdtLinDig1SicoobCtaTriComCodigoBarra"]').inputValue(), '836500000010', 'the first line block');
    // A barcode bill is posted with its payment date.
    const pagamento = form.locator('[data-name="dbePagamentoContasSicoob"]');
    await pagamento.click();
    await pagamento.fill('15/02/2024');
    await pagamento.press('Tab');
    await page.screenshot({ path: path.join(artefacts, 'modalidade_contas.png') });
    await form.locator('[data-name="B_Grava"]').click();
    await form.waitFor({ state: 'detached', timeout: 20000 });

    await titulo.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Modalidade' }).click();
    await titulo.locator('[data-name="SpeedButton1"]').click();
    form = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe_Modalidade"]');
    await form.waitFor({ timeout: 20000 });
    banco = form.locator('[data-name="DBEdit2"]');
    await banco.click();
    await banco.fill('341');
    await banco.press('Tab');
    await until(() => form.locator('[data-name="DBText_BancoModalidade"]').innerText(), 'Itaú', 'the paying bank\'s name');
    await form.locator('select[data-name="dbFormaLancamentoItau"]').selectOption({ label: 'PIX TRANSFERÊNCIA' });
    await form.locator('[data-name="cxTipoChave"] label', { hasText: 'E-mail' }).locator('input').click();
    const chave = form.locator('[data-name="memoChave"]');
    await chave.click();
    await type(chave, 'pagar@sicoob-demo.example');
    await chave.press('Tab');
    await until(() => chave.inputValue(), 'PAGAR@SICOOB-DEMO.EXAMPLE', 'the key in capitals');
    await form.locator('[data-name="B_Grava"]').click();
    await form.waitFor({ state: 'detached', timeout: 20000 });

    await titulo.locator('.titlebar button.close').click();
    await closeEndsHost(hostWindow, talvo);
    const saved = await run(host, ['sql', '--db', db, '--csv', '-e',
      'SELECT CODIGO_BANCO_MODALIDADE, MODALIDADE_PAGAMENTO, CODIGO_BARRA_BOLETO, VALOR, CHAVE_PIX, TIPO_CHAVE ' +
      'FROM TALVO_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = 95511 ORDER BY ID_TITULO_PAGAR_MODALIDADE']);
    assert.match(saved.output, new RegExp(`756,11,${codigo},"?123[.,]45`), saved.output);
    assert.match(saved.output, /341,45,.*PAGAR@SICOOB-DEMO\.EXAMPLE,02/, saved.output);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'modalidade_contas_failed.png') });
    if (talvo) console.error(talvo.output());
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo && talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    device.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('utility bill and Pix key: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
