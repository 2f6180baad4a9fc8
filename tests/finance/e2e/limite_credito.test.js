// Credit-limit requests in the browser: the host's window opens "Solicitação de Limite de Crédito",
// which lists today's demo requests (the pending one, the approved one and the one under
// evaluation, not yesterday's); the approved one opens locked; "&Novo" asks a new limit for the
// person customer 96702, whose name comes with the code, and saves it pending and manual.
// Usage: node limite_credito.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, closeEndsHost, type, sqlOf } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node limite_credito.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  const sql = sqlOf(host);
  const check = async (db) => {
    const gravada = await sql(db, "SELECT CODIGO_CLIENTE || ' ' || VALOR_SOLICITADO || ' ' || SITUACAO || ' ' || ORIGEM " +
      "|| ' ' || USUARIO FROM TALVO_FIN.LIMITE_SOLICITACAO WHERE MOTIVO = 'Abertura de filial'");
    assert.strictEqual(gravada, '96702 9000 P MA OPERADOR');
  };
  await inHostSession({ host, args: ['--sem-console'], artefacts, name: 'limite_credito', check }, async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_SolicitaLimiteCredito"]').click();
    const lista = page.locator('.window[data-name="F_Solicita_Alteracao_Limite_Credito"]');
    await lista.waitFor({ timeout: waitMs });
    const linhas = lista.locator('[data-name="DBGrid1"] tbody tr');
    const linha = (texto) => linhas.filter({ hasText: texto });
    await until(() => linhas.count(), 3, "today's requests");
    assert.strictEqual(await linha('Reajuste anual').count(), 0, "yesterday's request is outside the period");
    assert.ok((await linha('Abertura de novas lojas').innerText()).includes('Pendente'));

    const detalhe = page.locator('.window[data-name="F_Solicita_Alteracao_Limite_Credito_Detalhe"]');
    await linha('Pedido de safra').locator('td').nth(3).click();
    await lista.locator('[data-name="B_Altera"]').click();
    await detalhe.waitFor({ timeout: waitMs });
    await until(() => detalhe.locator('[data-name="B_Grava"]').isDisabled(), true, 'an approved request is locked');
    assert.strictEqual(await detalhe.locator('[data-name="DBE_Valor_Solicitado"]').isDisabled(), true);
    assert.ok((await detalhe.innerText()).includes('Aprovada'));
    await page.screenshot({ path: path.join(artefacts, 'limite_credito_aprovada.png') });
    await detalhe.locator('.titlebar button.close').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });

    await lista.locator('[data-name="B_Novo"]').click();
    await detalhe.waitFor({ timeout: waitMs });
    await type(detalhe.locator('[data-name="DBE_Cliente"]'), '96702');
    await detalhe.locator('[data-name="DBE_Valor_Solicitado"]').click();
    await until(() => detalhe.locator('[data-name="DBE_Razao_Social"]').inputValue(), 'José Carlos Pereira',
      'the customer named by its code');
    await type(detalhe.locator('[data-name="DBE_Valor_Solicitado"]'), '9000');
    await type(detalhe.locator('[data-name="DBE_Motivo"]'), 'Abertura de filial');
    await page.screenshot({ path: path.join(artefacts, 'limite_credito_novo.png') });
    await detalhe.locator('[data-name="B_Grava"]').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
    await until(() => linha('Abertura de filial').count(), 1, 'the new request listed');
    assert.ok((await linha('Abertura de filial').innerText()).includes('Manual'));
    await page.screenshot({ path: path.join(artefacts, 'limite_credito_lista.png') });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('credit-limit requests listed and asked in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
