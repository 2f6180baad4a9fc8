// "&Faturar" on the demo's manifest 9430 in the browser: the customers' check lists one customer
// the taxpayer registry finds not enabled as "BLOQUEADO" and billing is refused. Once the block
// is lifted (and the registry's answer of the day says enabled), the check asks to release the
// remittance customer it could not ask about, a supervisor logs in, and billing posts the
// manifest's reclassification to the demo's webhook API, whose call the integration log holds.
// Usage: node reclassificacao.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, run, launchBrowser, until, answer, closeEndsHost, type } =
  require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const senha = 'Supervisor#Demo9';

async function sql(db, statement) {
  const result = await run(host, ['sql', '--db', db, '--csv', '-e', statement]);
  assert.strictEqual(result.code, 0, result.output);
  return result.output.trim().split('\n').slice(1);
}

// One session of talvo-host on the database: the console's "Ontem" list, manifest 9430 ticked and
// "&Faturar" pressed, then the steps given on the check window.
async function fatura(db, work, steps) {
  const talvo = startHost(host, ['--db', db]);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const form = page.locator('.window[data-name="F_Faturamento"]');
    await form.waitFor({ timeout: waitMs });
    for (const name of ['cbAptosFaturar', 'cbFaturados', 'cbAutorizados']) {
      const box = form.locator(`[data-name="${name}"] input`);
      if (!await box.isChecked()) await box.click();
      await until(() => box.isChecked(), true, name);
    }
    await form.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Ontem' });
    const row = form.locator('[data-name="cxGrid1"] tbody tr').filter({
      has: page.locator('td:nth-child(2)', { hasText: /^9430$/ }) });
    await until(() => row.count(), 1, 'manifest 9430 listed');
    const tick = row.locator('input[type="checkbox"]');
    await tick.click();
    await until(() => tick.isChecked(), true, 'manifest 9430 ticked');
    await form.locator('[data-name="b_faturar"]').click();
    const check = page.locator('.window[data-name="F_FaturamentoConsultaClienteSefaz"]');
    await check.waitFor({ timeout: waitMs });
    const result = check.locator('[data-name="redtResultado"]');
    // The table is done when its closing separator follows the header's two.
    await until(async () => (await result.textContent()).split('+--------+').length, 4, 'the check table written');
    await steps(page, check, (await result.textContent()));
    await closeEndsHost(form, talvo);
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
  }
}

async function main() {
  assert.ok(host && artefacts, 'usage: node reclassificacao.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-reclassificacao-'));
  const db = path.join(work, 'host.db');
  try {
    // The deployment's password of the demo's supervisor.
    await sql(db, `BEGIN TALVO.PKG_SENHA.DEFINE_SENHA('SUPERVISOR', '${senha}'); END;`);

    await fatura(db, work, async (page, check, text) => {
      assert.ok(text.includes('| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |'), text);
      assert.ok(text.includes('|   94302|   94302-Pantanal              | BLOQUEADO       |     SIM    |'), text);
      assert.ok(text.includes('|   94301|   94301-Boa Vista             | HABILITADO      |     NÃO    |'), text);
      assert.ok(text.includes('|   94303|   94303-João Ferreira         | HABILITADO      |     NAO    |'), text);
      await page.screenshot({ path: path.join(artefacts, 'reclassificacao_bloqueado.png') });
      await check.locator('[data-name="B_Sair"]').click();
      const refusal = page.locator('.box', { hasText: 'possui Cliente(s) Bloqueado(s).' });
      await refusal.waitFor({ timeout: waitMs });
      assert.ok((await refusal.locator('.boxbody').innerText()).includes('O Romaneio (9430)'));
      assert.ok((await refusal.locator('.boxbody').innerText()).includes('94302'));
      await refusal.locator('button', { hasText: 'OK' }).click();
      await refusal.waitFor({ state: 'detached', timeout: waitMs });
    });
    assert.deepStrictEqual(await sql(db, 'SELECT COUNT(*) FROM TALVO_MAT.INTEGRACAO_LOG'), ['0']);
    assert.deepStrictEqual(await sql(db, 'SELECT SITUACAO_SEFAZ_FATURAMENTO FROM TALVO_VEN.PEDIDO ' +
      'WHERE SEQUENCIAL_PEDIDO = 94302'), ['B']);

    // The customer's department lifts the block; SEFAZ's answer of the day now says enabled.
    await sql(db, 'INSERT INTO TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, ' +
      "TIPO, MOTIVO, USUARIO, TIPO_MOTIVO) VALUES (94399, 94302, SYSDATE + 1 / 1440, 'D', 'REGULARIZADO NA SEFAZ', " +
      "'SUPERVISOR', 7)");
    await sql(db, "UPDATE TALVO.CACHE_CADASTRO SET XML = REPLACE(XML, '<cSit>0</cSit>', '<cSit>1</cSit>')");
    // No window ties an order item to the product account it leaves from: the test ties 94301's.
    await sql(db, 'UPDATE TALVO_VEN.ITEM_PEDIDO SET SEQ_CONTA_CORRENTE_ENTRADA = 94301 WHERE SEQUENCIAL_PEDIDO = 94301');

    await fatura(db, work, async (page, check, text) => {
      assert.ok(text.includes('|   94302|   94302-Pantanal              | HABILITADO      |     NÃO    |'), text);
      assert.ok(text.includes('|   94301|   94304-Entreposto Aquidauana | NAO CONSULTADO |     NÃO     |'), text);
      await check.locator('[data-name="B_Sair"]').click();
      await answer(page, 'Deseja Liberar o Romaneio para Faturar?', 'Sim');
      const login = page.locator('.window[data-name="F_ExpedicaoLogin"]');
      await login.waitFor({ timeout: waitMs });
      await type(login.locator('[data-name="Usuario"]'), 'SUPERVISOR');
      // A password edit never shows its text back.
      const edit = login.locator('[data-name="Senha"]');
      await edit.fill(senha);
      await edit.press('Enter');
      await answer(page, 'Confirma a geração do Faturamento ?', 'Sim');
      await answer(page, 'Processamento Concluído!', 'OK');
      await page.screenshot({ path: path.join(artefacts, 'reclassificacao_faturado.png') });
    });

    const log = await sql(db, 'SELECT IDENTIFICADOR, CHAVE, SITUACAO, INSTR(JSON_ENVIO, \'"documento":"ROM9430"\') ' +
      'FROM TALVO_MAT.INTEGRACAO_LOG');
    assert.strictEqual(log.length, 1, log.join('\n'));
    assert.ok(/^INCLUSÃO,9430,Integração Concluida,[1-9]/.test(log[0]), log[0]);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('reclassification and taxpayer check in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
