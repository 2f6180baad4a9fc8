// The materials receipt in the browser: the schema owner gives OPERADOR a password of this run (on sql's standard
// input); on "Notas Entrada" the pop-up's "Recibo Materiais" on demo invoice 92700 asks it again with the user
// locked: a cancelled login prints nothing; the right password and two copies in the printer dialog send two
// receipts to the spooler, each with orders 92700/2026 and 92701/2026, their authorizers, buyers and receiver.
// Usage: node notas_entrada_recibo.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const assert = require('assert');
const { execFileSync } = require('child_process');
const { waitMs, inHostSession, run, until, settled, sqlOnStdin } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const [host, artefacts] = process.argv.slice(2);
const senha = `Op${crypto.randomBytes(9).toString('hex')}`;
let jobs;

const impressos = () => fs.readdirSync(jobs).map((f) =>
  execFileSync('pdftotext', ['-layout', path.join(jobs, f), '-']).toString());

async function abreRecibo(page, lista) {
  const linha = lista.locator('[data-name="view_NotasEntrada"] tbody tr')
    .filter({ has: page.locator('td', { hasText: /^92700$/ }) });
  await until(() => linha.count(), 1, 'invoice 92700 listed');
  await linha.locator('td').nth(2).click();
  await linha.locator('td').nth(2).click({ button: 'right' });
  await page.locator('.menu [data-name="ReciboMateriais1"]').click();
  const login = page.locator('.window[data-name="F_Login_Confirmacao"]');
  await login.waitFor({ timeout: waitMs });
  assert.strictEqual(await login.locator('[data-name="Usuario"]').inputValue(), 'OPERADOR');
  assert.ok(await login.locator('[data-name="Usuario"]').isDisabled(), 'the user is locked');
  return login;
}

async function steps(page) {
  const hostWindow = page.locator('.window[data-name="F_Host"]');
  await hostWindow.waitFor({ timeout: waitMs });
  await hostWindow.locator('[data-name="B_NotasEntrada"]').click();
  const lista = page.locator('.window[data-name="F_Nota_Entrada_Novo"]');
  await lista.waitFor({ timeout: 20000 });

  let login = await abreRecibo(page, lista);
  await login.locator('[data-name="B_Cancela"]').click();
  await login.waitFor({ state: 'detached', timeout: waitMs });
  await settled(page);
  assert.strictEqual(impressos().length, 0, 'a cancelled login prints nothing');

  login = await abreRecibo(page, lista);
  // The page never gets a password edit's text back, so it is typed once.
  await login.locator('[data-name="Senha"]').fill(senha);
  await page.screenshot({ path: path.join(artefacts, 'notas_entrada_recibo_login.png') });
  await login.locator('[data-name="B_OK"]').click();
  const impressora = page.locator('.box', { has: page.locator('input[type="number"]') });
  await impressora.waitFor({ timeout: waitMs });
  await impressora.locator('input[type="number"]').fill('2');
  await impressora.locator('button', { hasText: 'OK' }).click();
  await impressora.waitFor({ state: 'detached', timeout: waitMs });
  await until(() => impressos().length, 2, 'two copies at the spooler');
  for (const texto of impressos()) {
    for (const parte of ['Recibo Materiais', '92700/2026; 92701/2026;', 'OPERADOR; TALVO;', 'COMPRADOR1; COMPRADOR2;',
      '92700-Embalagens Pantanal Ltda', 'CAIXA PAPELÃO 20KG', '1.000,00', '980,00'])
      assert.ok(texto.includes(parte), `the receipt shows ${parte}:\n${texto}`);
    assert.match(texto, /Receptor Compra: +OPERADOR/);
  }
  await page.screenshot({ path: path.join(artefacts, 'notas_entrada_recibo.png') });
  await lista.locator('.titlebar button.close').click();
  await lista.waitFor({ state: 'detached', timeout: 20000 });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_recibo.test.js TALVO_HOST ARTEFACT_DIR');
  // The demo with OPERADOR's password, and a spooler of the test's that keeps each document in a file of its own.
  const prepare = async (db, work) => {
    const demo = await run(host, ['demo', '--db', db]);
    assert.strictEqual(demo.code, 0, demo.output);
    const definida = await sqlOnStdin(host, db, `BEGIN TALVO.PKG_SENHA.DEFINE_SENHA('OPERADOR', '${senha}'); END;\n/\n`);
    assert.strictEqual(definida.code, 0, definida.output);
    assert.ok(!definida.output.includes(senha), 'the password is not echoed');
    jobs = path.join(work, 'jobs');
    fs.mkdirSync(jobs);
    const bin = path.join(work, 'bin');
    fs.mkdirSync(bin);
    fs.writeFileSync(path.join(bin, 'lp'), `#!/bin/sh\ncat > "$(mktemp -p '${jobs}' job.XXXXXX)"\n`, { mode: 0o755 });
    process.env.PATH = `${bin}:${process.env.PATH}`;
  };
  await inHostSession({ host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_recibo', prepare },
    steps);
}

main().then(() => console.log('the materials receipt in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
