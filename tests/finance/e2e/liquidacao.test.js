// The settlement of receivable titles in the browser: the host's window opens "Liquidação de
// Títulos"; client 77's open titles are listed, kind 2 "Banco" is keyed and the overdue demo title
// 96901 is settled through the bank dialog, 96903 by a typed cheque of kind 1 and 96902 converted by
// kind 6 into a promissory-note title; the database holds the receipts, the cheque's link and the
// conversion and closes the titles, and the tab "Títulos Liquidados" lists
// today's movement with its title.
// Usage: node liquidacao.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const assert = require('assert');
const { waitMs, until, inHostSession, type, sqlOf, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

function hoje() {
  return daqui(0);
}

function daqui(dias) {
  const d = new Date();
  d.setDate(d.getDate() + dias);
  return `${String(d.getDate()).padStart(2, '0')}/${String(d.getMonth() + 1).padStart(2, '0')}/${d.getFullYear()}`;
}

// The receipt written with the fine and interest of the overdue title, and the title closed.
async function conferido(db) {
  const recebido = await sql(db, 'SELECT COUNT(*), MAX(VALOR_BRUTO), MAX(ACRESCIMO1) FROM TALVO_FIN.RECEBIMENTO_TITULO ' +
    'WHERE SEQUENCIAL_TITULO_RECEBER = 96901');
  assert.strictEqual(recebido, '1,1000,25', 'the receipt with fine and interest');
  const baixado = await sql(db, 'SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER ' +
    'WHERE SEQUENCIAL_TITULO_RECEBER = 96901 AND DATA_BAIXA IS NOT NULL');
  assert.strictEqual(baixado, '1', 'the title closed');
  const cheque = await sql(db, 'SELECT C.CODIGO_BANCO, C.NUMERO_CHEQUE, C.VALOR, R.SEQUENCIAL_TITULO_RECEBER ' +
    'FROM TALVO_FIN.CHEQUE_PRE C JOIN TALVO_FIN.LINK_RECEBIMENTO_CHEQUE L ON L.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE ' +
    'JOIN TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE R ON R.ID_RECEBIMENTO_TITULO_CHEQUE = L.ID_RECEBIMENTO_TITULO_CHEQUE ' +
    'WHERE R.SEQUENCIAL_TITULO_RECEBER = 96903');
  assert.strictEqual(cheque, '237,000321,400,96903', 'the cheque linked to the title\'s receipt');
  const convertido = await sql(db, 'SELECT O.SEQUENCIAL_TITULO_ORIGEM, D.VALOR, E.CODIGO_ESPECIE ' +
    'FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER O JOIN TALVO_FIN.ITEM_CONVERSAO_RECEBER I ON I.SEQUENCIAL_CONVERSAO = O.SEQUENCIAL_CONVERSAO ' +
    'JOIN TALVO_FIN.TITULO_RECEBER D ON D.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_DESTINO ' +
    'JOIN TALVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = D.SEQUENCIAL_ESPECIE_TITULO WHERE O.SEQUENCIAL_TITULO_ORIGEM = 96902');
  assert.strictEqual(convertido, '96902,600,NPR', 'the conversion of 96902 into a promissory note');
}

async function main() {
  assert.ok(host && artefacts, 'usage: node liquidacao.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: ['--sem-console'], artefacts, name: 'liquidacao', check: conferido },
    async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_LiquidacaoTitulos"]').click();
    const form = page.locator('.window[data-name="F_Recebimento_Titulo"]');
    await form.waitFor({ timeout: waitMs });

    await form.locator('select[data-name="ComboBox1"]').selectOption({ label: 'Cliente' });
    const cliente = form.locator('[data-name="Edit2"]');
    await type(cliente, '77');
    await cliente.press('Tab');
    await form.locator('[data-name="b_executa"]').click();
    const abertos = form.locator('[data-name="DBGrid3"] tbody tr');
    const vencido = abertos.filter({ hasText: 'LQ-96901' });
    await until(() => vencido.count(), 1, 'the overdue demo title listed');
    assert.strictEqual(await abertos.filter({ hasText: 'LQ-96904' }).count(), 0, 'another client\'s title is not listed');

    const tipo = form.locator('[data-name="Edit3"]');
    await type(tipo, '2');
    await tipo.press('Tab');
    await until(async () => (await form.locator('[data-name="Label_TipoBaixa"]').innerText()).trim(), 'Banco',
      'the kind named');
    await vencido.locator('td').nth(3).click();
    await form.locator('[data-name="b_baixar"]').click();

    const dialogo = page.locator('.window[data-name="F_Recebimento_Titulo_Banco"]');
    await dialogo.waitFor({ timeout: waitMs });
    assert.strictEqual(await dialogo.locator('[data-name="Edit3"]').inputValue(), '96901', 'the kind\'s account');
    await until(async () => (await dialogo.locator('[data-name="DBGrid1"] tbody tr').count()), 1, 'one title to settle');
    await page.screenshot({ path: `${artefacts}/liquidacao_banco.png` });
    await dialogo.locator('[data-name="B_OK"]').click();
    await dialogo.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => vencido.count(), 0, 'the settled title leaves the open list');

    // 96903 by a typed cheque of kind 1: the cheque is proposed at the title's net.
    await type(tipo, '1');
    await tipo.press('Tab');
    await until(async () => (await form.locator('[data-name="Label_TipoBaixa"]').innerText()).trim(), 'Cheque Pré-Datado',
      'the cheque kind named');
    await abertos.filter({ hasText: 'LQ-96903' }).locator('td').nth(3).click();
    await form.locator('[data-name="b_baixar"]').click();
    const cheques = page.locator('.window[data-name="F_Recebimento_Titulo_Cheque"]');
    await cheques.waitFor({ timeout: waitMs });
    await cheques.locator('[data-name="SpeedButton1"]').click();
    const cheque = page.locator('.window[data-name="F_Recebimento_Titulo_Cheque_Detalhe"]');
    await cheque.waitFor({ timeout: waitMs });
    assert.strictEqual(await cheque.locator('[data-name="DBEdit_Valor"]').inputValue(), '400,00', 'the net proposed, with cents');
    for (const [nome, valor] of [['DBEdit_Banco', '237'], ['DBEdit_Agencia', '1234'], ['DBEdit_Conta', '556677'],
      ['DBEdit_Cheque', '000321'], ['DBEdit_Vencimento', daqui(15)]]) {
      const campo = cheque.locator(`[data-name="${nome}"]`);
      await type(campo, valor);
      await campo.press('Tab');
    }
    await until(async () => (await cheque.locator('[data-name="Label_Banco"]').innerText()).trim(), 'Bradesco',
      'the bank named');
    await page.screenshot({ path: `${artefacts}/liquidacao_cheque.png` });
    await cheque.locator('[data-name="B_Grava"]').click();
    await cheque.waitFor({ state: 'hidden', timeout: waitMs });
    await until(async () => (await cheques.locator('[data-name="lbTotalCheque"]').innerText()).trim(), '400,00',
      'the cheque total');
    await cheques.locator('[data-name="B_OK"]').click();
    await cheques.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => abertos.filter({ hasText: 'LQ-96903' }).count(), 0, 'the title paid by cheque leaves the list');

    // 96902 converted by kind 6 into one promissory-note title of its open value.
    await type(tipo, '6');
    await tipo.press('Tab');
    await until(async () => (await form.locator('[data-name="Label_TipoBaixa"]').innerText()).trim(), 'Conversão',
      'the conversion kind named');
    await abertos.filter({ hasText: 'LQ-96902' }).locator('td').nth(3).click();
    await form.locator('[data-name="b_baixar"]').click();
    const conversao = page.locator('.window[data-name="F_Recebimento_Titulo_Conversao"]');
    await conversao.waitFor({ timeout: waitMs });
    await conversao.locator('[data-name="b_adiciona"]').click();
    const novo = page.locator('.window[data-name="F_Recebimento_Titulo_Conversao_Detalhe"]');
    await novo.waitFor({ timeout: waitMs });
    assert.strictEqual(await novo.locator('[data-name="DBEdit_CODIGO_ESPECIE"]').inputValue(), 'NPR', 'a promissory note');
    const original = novo.locator('[data-name="DBEdit_VencimentoOriginal"]');
    await type(original, daqui(45));
    await original.press('Tab');
    await until(() => novo.locator('[data-name="DBEdit_Vencimento"]').inputValue(), daqui(45), 'the due date follows');
    await page.screenshot({ path: `${artefacts}/liquidacao_conversao.png` });
    await novo.locator('[data-name="B_Grava"]').click();
    await novo.waitFor({ state: 'hidden', timeout: waitMs });
    await until(async () => (await conversao.locator('[data-name="lbTotalTitulo"]').innerText()).trim(), '600,00',
      'the new title covers the old one');
    await conversao.locator('[data-name="B_OK"]').click();
    await conversao.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => abertos.filter({ hasText: 'LQ-96902' }).count(), 0, 'the converted title leaves the list');

    await form.locator('.tabs button', { hasText: 'Títulos Liquidados' }).click();
    for (const nome of ['DateEdit3', 'DateEdit4']) {
      const data = form.locator(`[data-name="${nome}"]`);
      await type(data, hoje());
      await data.press('Tab');
    }
    await form.locator('[data-name="SpeedButton1"]').click();
    const movimento = form.locator('[data-name="DBGrid1"] tbody tr', { hasText: 'LQ-96901' });
    await until(() => movimento.count(), 1, 'today\'s movement names the title');
    await movimento.locator('td').nth(1).click();
    await until(async () => (await form.locator('[data-name="DBGrid2"] tbody tr', { hasText: 'LQ-96901' }).count()), 1,
      'the movement\'s details hold the title');
    await page.screenshot({ path: `${artefacts}/liquidacao_liquidados.png` });
    await form.locator('.titlebar button.close').click();
    await form.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('receivable titles settled by bank in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
