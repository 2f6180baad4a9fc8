// A clerk's day in the browser, from the billing console to the settlement of a title: the demo's
// pending manifest 7001 is opened in the closing dialog, whose seal time typed without its colon
// raises the error box over the dialog; corrected, the manifest is weighed, sealed, closed and
// saved, and billed from the console. The fiscal-document console sends its note ("Autorizada"):
// its title's slip is printed, and offered to the page (prints go to the browser here), the DANFE
// previewed in a tab and "Documentos" shows the customer's slip again, none of them handed to the
// machine's opener or spooler. The console closed, the host's window opens the note alone, which
// offers no "Certificados" (a billed note is no loose invoice), and "Liquidação de Títulos"
// settles its title through the bank. Each step is checked in the database.
// Usage: node jornada.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, inProgramPage, onTop, type, sqlOf, openedFile, consoleToday, manifestRow,
  openClosing, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

// The notes of manifest 7001 joined to their NF-e rows, with the columns given.
const notas = (db, colunas) => sql(db, `SELECT ${colunas} FROM TALVO_MAT.NOTA_SAIDA N ` +
  'JOIN TALVO_NFE.NOTA_FISCAL F ON F.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL WHERE N.SEQUENCIAL_ROMANEIO = 7001');

// The titles of manifest 7001's notes, with the columns given.
const titulos = (db, colunas) => sql(db, `SELECT ${colunas} FROM TALVO_FIN.TITULO_RECEBER T ` +
  'JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA WHERE N.SEQUENCIAL_ROMANEIO = 7001');

// Until the console's row of the manifest is drawn in the colour of its state.
async function estado(form, cor, what) {
  await until(() => manifestRow(form, 7001).locator('td').nth(1).evaluate((td) => getComputedStyle(td).color)
    .catch(() => 'sem linha'), cor, what);
}

async function marca(form, nome) {
  const caixa = form.locator(`[data-name="${nome}"] input`);
  await caixa.click();
  await until(() => caixa.isChecked(), true, nome);
}

// The manifest ticked in the console's list.
async function marcaRomaneio(form) {
  const tick = manifestRow(form, 7001).locator('input[type="checkbox"]');
  if (!(await tick.isChecked())) await tick.click();
  await until(() => tick.isChecked(), true, 'manifest 7001 ticked');
}

// The closing dialog: the seal time refused, then typed again, the truck's weighing and the seal; closed and saved.
async function fechamento(page, form, db) {
  const dialog = await openClosing(form, 7001);
  const horario = dialog.locator('[data-name="DBEditHorarioLacre"]');
  await type(horario, '0830');
  await horario.press('Tab');
  const erro = page.locator('.window[data-name="F_Erro"]');
  await until(() => erro.locator('[data-name="Memo1"]').inputValue(), "'0830' não é uma data e hora válida no campo HORARIO_LACRE",
    'the error of the seal time');
  const ok = erro.locator('[data-name="SpeedButton1"]');
  await onTop(ok, 'the error box\'s OK, over the closing dialog');
  await page.screenshot({ path: path.join(artefacts, 'jornada_erro.png') });
  await ok.click();
  await erro.waitFor({ state: 'detached', timeout: waitMs });
  await onTop(horario, 'the seal time, back in the dialog');
  await type(horario, '08:30');
  const pesagem = dialog.locator('[data-name="DBEdit13"]');
  await type(pesagem, '7001');
  await pesagem.press('Tab');
  await until(() => dialog.locator('[data-name="DBEditPlaca"]').inputValue(), 'QRS7T65', 'the weighing\'s plate');
  const lacre = dialog.locator('[data-name="DBEdit6"]');
  await type(lacre, 'L-7001');
  await lacre.press('Tab');
  const encerrar = dialog.locator('[data-name="btnEncerrar"]');
  await encerrar.click();
  await answer(page, 'Deseja fechar o Romaneio?', 'Sim');
  await until(async () => (await encerrar.innerText()).includes('Reabrir Romaneio'), true, 'the manifest is closed');
  await dialog.locator('[data-name="B_Grava"]').click();
  await dialog.waitFor({ state: 'detached', timeout: waitMs });
  assert.strictEqual(await sql(db, "SELECT ID_PESAGEM, PLACA_VEICULO, NUMERO_LACRE, TO_CHAR(HORARIO_LACRE, 'HH24:MI'), " +
    'USUARIO_LIBERACAO_FATURAMENTO FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 7001'),
  '7001,QRS7T65,L-7001,08:30,OPERADOR', 'the closing saved with the corrected time');
}

// "&Faturar" on the ticked manifest: one note in typing, its items taxed as a sale within the state, one slip title.
async function faturamento(page, form, db) {
  await marcaRomaneio(form);
  await form.locator('[data-name="b_faturar"]').click();
  await answer(page, 'Confirma a geração do Faturamento ?', 'Sim');
  await answer(page, 'Processamento Concluído!', 'OK');
  assert.strictEqual(await notas(db, 'N.NOTA_SAIDA, N.SITUACAO, N.ORIGEM, F.ORIGEM, F.SITUACAO, N.VALOR_TOTAL'),
    '11,G,A,F,D,"2722,5"', 'one note billed for the order, in typing');
  assert.strictEqual(await sql(db, "SELECT DISTINCT I.CODIGO_NATUREZA_OPERACAO || '/' || I.SITUACAO_TRIBUTARIA_ICMS " +
    'FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA ' +
    'WHERE N.SEQUENCIAL_ROMANEIO = 7001'), '5101/000', 'the items\' nature and tax situation');
  assert.strictEqual(await titulos(db, 'T.NUMERO_TITULO, T.VALOR, T.CODIGO_BANCO, T.CODIGO_EMPRESA_LOCAL'),
    '11-1,"2722,5",237,1', 'the note\'s slip title');
}

// "Envia" of the fiscal-document console on the manifest's note: authorised, its slip generated and printed to the page.
async function envio(page, form, db) {
  await marca(form, 'cbAutorizados');
  await estado(form, 'rgb(0, 128, 0)', '7001 billed, its note counted as printed by its category');
  await marcaRomaneio(form);
  await form.locator('[data-name="b_eDoc"]').click();
  const edoc = page.locator('.window[data-name="F_eDoc"]');
  await edoc.waitFor({ timeout: waitMs });
  const nota = edoc.locator('[data-name="GridRomaneio"] tbody tr');
  const situacao = () => nota.first().locator('td').nth(3).innerText();
  await until(() => nota.count(), 1, 'the note of 7001');
  await until(situacao, 'Digitação', 'the note in typing');
  const boleto = await openedFile(page, () => edoc.locator('[data-name="btnEnvia"]').click());
  await until(situacao, 'Autorizada', 'the note authorised');
  const log = edoc.locator('[data-name="RichProgresso"]');
  await until(async () => (await log.innerText()).includes('Geração dos Boletos Concluída...'), true, 'the slips generated');
  assert.strictEqual(boleto.type, 'application/pdf', boleto.name);
  assert.strictEqual(boleto.bytes.subarray(0, 5).toString(), '%PDF-', 'the printed slip');
  assert.match(await notas(db, 'F.SITUACAO, F.NUMERO_PROTOCOLO'), /^A,\d+$/, 'the note authorised with its protocol');
  assert.strictEqual(await titulos(db, 'LENGTH(T.LINHA_DIGITAVEL_BOLETO), (SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER_BOLETO B ' +
    'WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)'), '54,1', 'the slip stored with its line');
  await page.screenshot({ path: path.join(artefacts, 'jornada_autorizada.png') });
  return edoc;
}

// "Preview" and "Documentos": the DANFE and the customer's slip open in tabs of the page.
async function impressos(page, edoc) {
  const danfe = await openedFile(page, () => edoc.locator('[data-name="btnPreview"]').click());
  assert.match(danfe.name, /^Danfe\d{14}\.pdf$/);
  assert.strictEqual(danfe.type, 'application/pdf');
  assert.strictEqual(danfe.bytes.subarray(0, 5).toString(), '%PDF-', 'the DANFE');
  const documento = await openedFile(page, () => edoc.locator('[data-name="btnDocumentos"]').click());
  assert.strictEqual(documento.type, 'application/pdf', documento.name);
  assert.strictEqual(documento.bytes.subarray(0, 5).toString(), '%PDF-', 'the customer\'s slip');
  await edoc.locator('.titlebar button.close').click();
  await edoc.waitFor({ state: 'detached', timeout: waitMs });
}

// The note alone in the fiscal-document console, from the host's window: authorised, without "Certificados".
async function notaSozinha(page, hostWindow, db) {
  const id = await notas(db, 'F.ID_NOTA_FISCAL');
  await hostWindow.locator('[data-name="B_GerenciarNFe"]').click();
  await answer(page, 'Identificador:', 'OK', id);
  const edoc = page.locator('.window[data-name="F_eDoc"]');
  await until(() => edoc.locator('[data-name="GridNFe"] tbody tr').first().locator('td').nth(3).innerText(), 'Autorizada',
    'the note alone, authorised');
  assert.strictEqual(await edoc.locator('[data-name="btnDocumentos"]').isVisible(), true, 'its documents offered');
  assert.strictEqual(await edoc.locator('[data-name="btnCertificados"]').isVisible(), false,
    'no certificates for a billed note');
  await edoc.locator('.titlebar button.close').click();
  await edoc.waitFor({ state: 'detached', timeout: waitMs });
}

// "Liquidação de Títulos": the customer's open title settled by kind 2 "Banco".
async function liquidacao(page, hostWindow, db) {
  await hostWindow.locator('[data-name="B_LiquidacaoTitulos"]').click();
  const form = page.locator('.window[data-name="F_Recebimento_Titulo"]');
  await form.waitFor({ timeout: waitMs });
  await form.locator('select[data-name="ComboBox1"]').selectOption({ label: 'Cliente' });
  const cliente = form.locator('[data-name="Edit2"]');
  await type(cliente, '7001');
  await cliente.press('Tab');
  await form.locator('[data-name="b_executa"]').click();
  const titulo = form.locator('[data-name="DBGrid3"] tbody tr', { hasText: '11-1' });
  await until(() => titulo.count(), 1, 'the billed title listed for settlement');
  const tipo = form.locator('[data-name="Edit3"]');
  await type(tipo, '2');
  await tipo.press('Tab');
  await until(async () => (await form.locator('[data-name="Label_TipoBaixa"]').innerText()).trim(), 'Banco', 'the kind named');
  await titulo.locator('td').nth(3).click();
  await form.locator('[data-name="b_baixar"]').click();
  const banco = page.locator('.window[data-name="F_Recebimento_Titulo_Banco"]');
  await until(() => banco.locator('[data-name="DBGrid1"] tbody tr').count(), 1, 'one title to settle');
  await onTop(banco.locator('[data-name="B_OK"]'), 'the bank dialog\'s OK');
  await banco.locator('[data-name="B_OK"]').click();
  await banco.waitFor({ state: 'detached', timeout: waitMs });
  await until(() => titulo.count(), 0, 'the settled title leaves the open list');
  assert.strictEqual(await sql(db, 'SELECT R.VALOR_BRUTO, CASE WHEN T.DATA_BAIXA IS NULL THEN 0 ELSE 1 END ' +
    'FROM TALVO_FIN.RECEBIMENTO_TITULO R JOIN TALVO_FIN.TITULO_RECEBER T ' +
    'ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER ' +
    'JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA WHERE N.SEQUENCIAL_ROMANEIO = 7001'),
  '"2722,5",1', 'the title received whole, once, and closed');
  await form.locator('.titlebar button.close').click();
  await form.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node jornada.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  let saida;
  // Prints go to the page; what the machine's opener or spooler would take is copied to a folder that must stay empty.
  const prepare = (db, work) => {
    saida = path.join(work, 'saida');
    fs.mkdirSync(saida);
    process.env.TALVO_SHELL_PRINT_IN_BROWSER = '1';
    process.env.TALVO_SHELL_OPEN = `cp -t ${saida}`;
    process.env.TALVO_SHELL_PRINT = `cp -t ${saida}`;
  };
  const segundaSessao = (db) => inProgramPage(host, ['ui', '--db', db, '--sem-console'], async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await notaSozinha(page, hostWindow, db);
    await liquidacao(page, hostWindow, db);
    await page.screenshot({ path: path.join(artefacts, 'jornada_liquidada.png') });
    await closeEndsHost(hostWindow, talvo);
  });
  let db;
  await inHostSession({ host, args: [], artefacts, name: 'jornada',
    prepare: (file, work) => { db = file; prepare(file, work); },
    check: async (file) => {
      await segundaSessao(file);
      assert.deepStrictEqual(fs.readdirSync(saida), [], 'nothing went to the machine\'s opener or spooler');
    } },
  async (page, talvo) => {
    const form = await consoleToday(page);
    await estado(form, 'rgb(0, 0, 0)', '7001 listed pending');
    await fechamento(page, form, db);
    await marca(form, 'cbAptosFaturar');
    await estado(form, 'rgb(62, 158, 255)', '7001 apt to bill');
    await faturamento(page, form, db);
    const edoc = await envio(page, form, db);
    await impressos(page, edoc);
    await closeEndsHost(form, talvo);
  });
}

main().then(() => console.log('a clerk\'s day in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
