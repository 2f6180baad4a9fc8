// A receivable's instructions in the browser: "Títulos a Receber" finds the demo's IN-96720, whose
// record lists four instructions in its "Instruções" tab. The one sent in a remittance cannot be
// deleted; of the two title-updating abatements the older is refused and the newer deleted; a
// double click shows the long observation with a scroll bar; "Adiciona" gives a protest through
// the instruction dialog. The database keeps the three others and the new protest.
// Usage: node titulo_receber_instrucoes.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const assert = require('assert');
const { waitMs, until, settled, answer, inHostSession, type, sqlOf, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function conferido(db) {
  const restantes = await sql(db, 'SELECT SEQUENCIAL_INSTRUCAO_RECEBER FROM TALVO_FIN.INSTRUCAO_TITULO ' +
    'WHERE SEQUENCIAL_TITULO_RECEBER = 96720 AND SEQUENCIAL_INSTRUCAO_RECEBER IN (96720, 96721, 96722, 96723) ORDER BY 1');
  assert.strictEqual(restantes, '96720,96721,96723', 'the newer abatement deleted, the others kept');
  const nova = await sql(db, 'SELECT CODIGO_INSTRUCAO_COBRANCA, COMPLEMENTO, OBSERVACAO, USUARIO_CRIACAO ' +
    'FROM TALVO_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = 96720 AND SEQUENCIAL_INSTRUCAO_RECEBER < 96720');
  assert.strictEqual(nova, '96722,.,Protesto pelo navegador,OPERADOR', 'the protest given in the dialog');
}

async function main() {
  assert.ok(host && artefacts, 'usage: node titulo_receber_instrucoes.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: ['--sem-console'], artefacts, name: 'titulo_receber_instrucoes', check: conferido },
    async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_TitulosReceber"]').click();
    const lista = page.locator('.window[data-name="F_Titulo_Receber_Novo"]');
    await lista.waitFor({ timeout: waitMs });
    await type(lista.locator('[data-name="Word_Search"]'), 'IN-96720');
    await lista.locator('[data-name="B_Pesquisa"]').click();
    // The list before the search also holds the title, at another row: its row is read once the search is drawn.
    await settled(page);
    const titulo = lista.locator('[data-name="DBGrid1"] tbody tr').filter({ hasText: 'IN-96720' });
    await until(() => titulo.count(), 1, 'the title listed');
    await titulo.locator('td').nth(3).click();
    await lista.locator('[data-name="B_Altera"]').click();

    const detalhe = page.locator('.window[data-name="F_Titulo_Receber_Novo_Detalhe"]');
    await detalhe.waitFor({ timeout: waitMs });
    await detalhe.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Instruções' }).click();
    const linhas = detalhe.locator('[data-name="DBGrid2"] tbody tr');
    await until(() => linhas.count(), 4, 'the title\'s four instructions');
    const exclui = detalhe.locator('[data-name="b_del_instrucao"]');

    await linhas.filter({ hasText: '96720' }).filter({ hasText: 'Protestar' }).locator('td').nth(1).click();
    await until(() => exclui.isDisabled(), true, 'an instruction of a remittance stays');
    assert.ok((await linhas.filter({ hasText: 'Protesto pedido' }).innerText()).includes('412'), 'its remittance number');

    await linhas.filter({ hasText: 'Avaria' }).locator('td').nth(1).click();
    await until(() => exclui.isEnabled(), true, 'the older abatement may be tried');
    await exclui.click();
    await answer(page, 'Deseja excluir registro?', 'Sim');
    await answer(page, 'a última criada deverá ser a primeira a ser excluída.', 'OK');
    await until(() => linhas.count(), 4, 'the older abatement kept');
    await linhas.filter({ hasText: 'Diferença de peso' }).locator('td').nth(1).click();
    await exclui.click();
    await answer(page, 'Deseja excluir registro?', 'Sim');
    await until(() => linhas.count(), 3, 'the newer abatement deleted');

    await linhas.filter({ hasText: 'Cliente pediu' }).locator('td').nth(1).dispatchEvent('dblclick');
    const observacao = page.locator('.window[data-name="F_Titulo_Receber_Novo_Observacao_Instrucao"]');
    await observacao.waitFor({ timeout: waitMs });
    const memo = observacao.locator('[data-name="DBMemo1"]');
    assert.ok((await memo.inputValue()).length > 500, 'the whole observation');
    assert.strictEqual(await memo.evaluate((e) => getComputedStyle(e).overflowY), 'scroll', 'a vertical scroll bar');
    assert.strictEqual(await memo.evaluate((e) => e.readOnly), true, 'read only');
    await page.screenshot({ path: `${artefacts}/titulo_receber_instrucoes_observacao.png` });
    await observacao.locator('[data-name="B_OK"]').click();
    await observacao.waitFor({ state: 'detached', timeout: waitMs });

    await detalhe.locator('[data-name="b_add_instrucao"]').click();
    const dialogo = page.locator('.window[data-name="F_Titulo_Receber_Novo_Detalhe_Instrucao"]');
    await dialogo.waitFor({ timeout: waitMs });
    const codigo = dialogo.locator('[data-name="DBE_Codigo"]');
    await type(codigo, '96722');
    await codigo.press('Tab');
    await until(async () => dialogo.locator('[data-name="DBE_Descricao"]').inputValue(), 'Protestar', 'the code named');
    await until(() => dialogo.locator('[data-name="DBE_Complemento"]').isDisabled(), true, 'no complement to type');
    await type(dialogo.locator('[data-name="DBM_Observacao"]'), 'Protesto pelo navegador');
    await dialogo.locator('[data-name="B_Grava"]').click();
    await dialogo.waitFor({ state: 'hidden', timeout: waitMs });
    await until(() => linhas.count(), 4, 'the protest listed');
    await page.screenshot({ path: `${artefacts}/titulo_receber_instrucoes.png` });

    await detalhe.locator('[data-name="B_Sair"]').click();
    await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('a receivable\'s instructions in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
