// The manifest's MDF-e and the carrier's e-mail in the browser: the billing console hands
// yesterday's manifest 4870 to the fiscal-document console; its MDF-e shows on the "MDFe" tab
// with the MDF-e buttons; back on the manifest page "Reenvia Email" queues the carrier's list of
// invoices for both of its addresses.
// Usage: node mdfe_viagem.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, run, launchBrowser, until, answer, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node mdfe_viagem.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-mdfe-viagem-'));
  const db = path.join(work, 'host.db');
  const talvo = startHost(host, ['--db', db]);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);

    const form = page.locator('.window[data-name="F_Faturamento"]');
    await form.waitFor({ timeout: waitMs });
    const box = form.locator('[data-name="cbAutorizados"] input');
    if (!(await box.isChecked())) await box.click();
    await until(() => box.isChecked(), true, 'cbAutorizados');
    await form.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Ontem' });
    const marca = form.locator('[data-name="cxGrid1"] tbody tr').filter({
      has: page.locator('td:nth-child(2)', { hasText: /^4870$/ }) }).locator('input[type="checkbox"]');
    await marca.waitFor({ timeout: waitMs });
    await marca.click();
    await until(() => marca.isChecked(), true, '4870 ticked');
    await form.locator('[data-name="b_eDoc"]').click();

    const console = page.locator('.window[data-name="F_eDoc"]');
    await console.waitFor({ timeout: waitMs });
    const notas = console.locator('[data-name="GridRomaneio"] tbody tr');
    await until(() => notas.count(), 2, 'the two notes of 4870');

    const aba = (titulo) => console.locator('[data-name="PageControl1"] > .tabs button', { hasText: titulo });
    await aba('MDFe').click();
    const mdfe = console.locator('[data-name="GridMDFe"] tbody tr');
    await until(() => mdfe.count(), 1, 'the manifest\'s MDF-e');
    assert.ok((await mdfe.first().innerText()).includes('Autorizada'));
    await until(() => console.locator('[data-name="btnEncerra"]').isVisible(), true, 'Encerra on the MDF-e tab');
    assert.strictEqual(await console.locator('[data-name="btnComprovante"]').isVisible(), false);
    await page.screenshot({ path: path.join(artefacts, 'mdfe_viagem_aba.png') });

    await aba('Romaneio').click();
    await until(() => console.locator('[data-name="btnComprovante"]').isVisible(), true, 'the manifest page again');
    await console.locator('[data-name="b_SelecionarTodos"]').click();
    await console.locator('[data-name="btnReenvia"]').click();
    await answer(page, 'Deseja reenviar o email da nota Fiscal eletrônica?', 'Não');
    const log = console.locator('[data-name="RichProgresso"]');
    await until(async () => (await log.innerText()).includes('E-mail do Romaneio (4870) enviado para Transportadora (4870).'),
      true, 'the carrier\'s e-mail queued');
    await until(async () => (await log.innerText()).includes('Envio de email para Transportadora finalizado.'), true, 'the end');
    await page.screenshot({ path: path.join(artefacts, 'mdfe_viagem_email.png') });

    const fila = await run(host, ['sql', '--db', db, '--csv', '-e',
      'SELECT DESTINATARIO, ASSUNTO, ENVIADO FROM TALVO.NOTIFICACAO WHERE ID_PROCESSO_NOTIFICACAO = 4870 ' +
      'ORDER BY ID_NOTIFICACAO']);
    assert.strictEqual(fila.code, 0, fila.output);
    const linhas = fila.output.trim().split('\n').slice(1);
    assert.deepStrictEqual(linhas, ['notas@aviso.example,Romaneio 4870 - placa AVS4E70,0',
      'trafego@aviso.example,Romaneio 4870 - placa AVS4E70,0'], fila.output);

    await console.locator('.titlebar button.close').click();
    await console.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(form, talvo);
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('the manifest\'s MDF-e and the carrier\'s e-mail in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
