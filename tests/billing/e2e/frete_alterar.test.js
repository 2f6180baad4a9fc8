// Altering a manifest's freight in the browser: the schema owner gives SUPERVISOR a password of
// this run (on sql's standard input); on the "Frete" page of branch 11's manifest 1101 "&Alterar"
// asks for a supervisor: a cancelled login opens nothing; SUPERVISOR opens the value form, a
// justification of 15 characters is refused and a longer one saves the new value.
// Usage: node frete_alterar.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const crypto = require('crypto');
const assert = require('assert');
const { waitMs, startHost, run, launchBrowser, until, settled, answer, type, consoleToday, openClosing, sqlOnStdin } =
  require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node frete_alterar.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-frete-alterar-'));
  const db = path.join(work, 'host.db');
  const senha = `Sv${crypto.randomBytes(9).toString('hex')}`;
  let talvo;
  let context;
  try {
    const demo = await run(host, ['demo', '--db', db]);
    assert.strictEqual(demo.code, 0, demo.output);
    const definida = await sqlOnStdin(host, db, `BEGIN TALVO.PKG_SENHA.DEFINE_SENHA('SUPERVISOR', '${senha}'); END;\n/\n`);
    assert.strictEqual(definida.code, 0, definida.output);
    assert.ok(!definida.output.includes(senha), 'the password is not echoed');

    talvo = startHost(host, ['--db', db, '--company', '11']);
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    // The closing dialog is taller than the default page; "&Alterar" lies below the values of its "Frete" page.
    await page.setViewportSize({ width: 1280, height: 1000 });
    await page.goto(address);

    const dialog = await openClosing(await consoleToday(page), 1101);
    await dialog.locator('[data-name="pgc_dados_gerais"] > .tabs button', { hasText: 'Frete' }).click();
    const valorFrete = dialog.locator('[data-name="edtValorFrete"]');
    await until(() => valorFrete.inputValue(), '0,3500', 'the carrier\'s value per kg');

    const login = page.locator('.window[data-name="F_Login_Confirmacao"]');
    const valor = page.locator('.window[data-name="F_Faturamento_Detalhe_Romaneio_Frete"]');
    await page.screenshot({ path: path.join(artefacts, 'frete_alterar_pagina.png') });
    // A cancelled login opens nothing.
    await dialog.locator('[data-name="b_AlterarFrete"]').click();
    await login.waitFor({ timeout: waitMs });
    await login.locator('[data-name="B_Cancela"]').click();
    await login.waitFor({ state: 'detached', timeout: waitMs });
    await settled(page);
    assert.strictEqual(await valor.count(), 0, 'no value form after a cancelled login');

    await dialog.locator('[data-name="b_AlterarFrete"]').click();
    await login.waitFor({ timeout: waitMs });
    await type(login.locator('[data-name="Usuario"]'), 'SUPERVISOR');
    // The page never gets a password edit's text back, so it is typed once.
    await login.locator('[data-name="Senha"]').fill(senha);
    await login.locator('[data-name="B_OK"]').click();
    await valor.waitFor({ timeout: waitMs });
    await page.screenshot({ path: path.join(artefacts, 'frete_alterar_valor.png') });

    await type(valor.locator('[data-name="DBEditValorFrete"]'), '0,4');
    await type(valor.locator('[data-name="DBMemoJustificativa"]'), '123456789012345');
    await valor.locator('[data-name="B_Grava"]').click();
    await answer(page, 'É Necessário informar uma Justificativa maior que 15 caracteres', 'OK');
    assert.strictEqual(await valor.count(), 1, 'the value form stays after the refusal');
    await type(valor.locator('[data-name="DBMemoJustificativa"]'), 'Tabela renegociada');
    await valor.locator('[data-name="B_Grava"]').click();
    await valor.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => valorFrete.inputValue(), '0,4000', 'the altered value per kg');
    await page.screenshot({ path: path.join(artefacts, 'frete_alterar_gravado.png') });

    const gravado = await run(host, ['sql', '--db', db, '--csv', '-e',
      'SELECT VALOR_FRETE_TABELA, JUSTIFICATIVA_ALTERACAO_FRETE FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 1101']);
    assert.strictEqual(gravado.code, 0, gravado.output);
    assert.ok(gravado.output.includes('Tabela renegociada'), gravado.output);
  } finally {
    if (context) await context.close();
    if (talvo && talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('altering the freight in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
