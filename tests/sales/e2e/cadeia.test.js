// A clerk's whole chain in the browser, from the demo's master data only: in the host's window an
// order of Casa de Carnes Aurora is typed in the order window (three items, one bone-in) and closed, and the order
// list gathers it into a new manifest sent to expedition. The billing console of a second session
// concludes its expedition with the weights typed, closes the manifest with its hooks, pallets, carrier,
// truck, driver and seal, bills it, and the fiscal-document console sends its note (its slip printed
// to the page), previews its DANFE and shows its documents. In a third session "Liquidação de
// Títulos" receives part of the title in cash and the rest by bank, and the return screen takes two
// boxes back through the wizard, which offers the order's title in the instructions. After each step
// the rows it must write are read from the database.
// Usage: node cadeia.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, run, inHostSession, inProgramPage, type, typeInCell, sqlOf, openedFile, consoleToday,
  manifestRow, openClosing, closeEndsHost, onTop } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

// The row of a grid whose cell holds exactly the text.
function linhaDe(grade, texto) {
  return grade.locator('tbody tr').filter({ has: grade.page().locator('td', { hasText: new RegExp(`^${texto}$`) }) });
}

// The item window: the product typed, then its quantity; leaving the price saves it and opens the next item.
async function item(janela, produto, quantidade) {
  const codigo = janela.locator('[data-name="Codigo_Produto"]');
  await until(() => codigo.inputValue(), '', 'an empty item');
  await type(codigo, produto);
  await codigo.press('Tab');
  await until(async () => (await janela.locator('[data-name="DBText1"]').innerText()).trim() !== '', true,
    `product ${produto} named`);
  await type(janela.locator('[data-name="DBEdit2"]'), quantidade);
  await janela.locator('[data-name="DBEdit3"]').click();
  await janela.locator('[data-name="DBEdit3"]').press('Tab');
}

// The order typed from the agent and the client, its three items, saved and closed; its sequence.
async function pedido(page, lista, db) {
  await lista.locator('[data-name="B_Novo"]').click();
  const detalhe = page.locator('.window[data-name="F_DigitacaoPedidoDetalhe"]');
  await detalhe.waitFor({ timeout: waitMs });
  await type(detalhe.locator('[data-name="DBEdit1"]'), '96163');
  await detalhe.locator('[data-name="DBEdit1"]').press('Tab');
  await type(detalhe.locator('[data-name="DBEdit4"]'), '96162');
  await detalhe.locator('[data-name="DBEdit4"]').press('Tab');
  const janela = page.locator('.window[data-name="F_DigitacaoPedidoDetalheProduto"]');
  await janela.waitFor({ timeout: waitMs });
  await item(janela, '9571', '40');
  await item(janela, '9572', '10');
  await item(janela, '96180', '240');
  await until(() => janela.locator('[data-name="Codigo_Produto"]').inputValue(), '', 'the next item, left empty');
  await janela.locator('[data-name="B_Sair"]').click();
  await janela.waitFor({ state: 'detached', timeout: waitMs });
  const itens = detalhe.locator('[data-name="cxGridItens"] tbody tr');
  for (const total of ['2.516,00', '2.955,00', '4.776,00'])
    await until(() => itens.filter({ hasText: total }).count(), 1, `the item of ${total} listed`);
  await page.screenshot({ path: path.join(artefacts, 'cadeia_pedido.png') });
  await detalhe.locator('[data-name="B_Grava"]').click();
  await answer(page, 'Fechar o pedido?', 'Sim');
  await detalhe.waitFor({ state: 'detached', timeout: waitMs });
  const seq = await sql(db, 'SELECT MAX(SEQUENCIAL_PEDIDO) FROM TALVO_VEN.PEDIDO WHERE CODIGO_CLIENTE = 96162');
  assert.strictEqual(await sql(db, 'SELECT FECHADO, SITUACAO, ID_ESPECIE_COBRANCA FROM TALVO_VEN.PEDIDO ' +
    `WHERE SEQUENCIAL_PEDIDO = ${seq}`),
    '1,A,9551', 'the order closed, open to ship, collected by slip');
  assert.strictEqual(await sql(db, "SELECT SEQUENCIAL_PRODUTO || '|' || QUANTIDADE || '|' || VALOR_UNITARIO " +
    `FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = ${seq} ORDER BY SEQUENCIAL_PRODUTO`),
  '"9571|40|62,9","9572|10|295,5","96180|240|19,9"', 'its items as the item window writes them');
  // 2.516,00 + 2.955,00 + 240 x 19,90 = 4.776,00
  assert.strictEqual(await sql(db, 'SELECT TALVO_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(96162, 0, 0) FROM DUAL'), '10247',
    'credit control counts the open order');
  return seq;
}

// The order chosen in the list, "Gerar Romaneio": a new manifest with it, sent to expedition; its number.
async function romaneio(page, lista, db, seq) {
  const numero = await sql(db, `SELECT NUMERO_PEDIDO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = ${seq}`);
  const linha = linhaDe(lista.locator('[data-name="grd_Pedido"]'), numero);
  await lista.locator('[data-name="B_Localiza"]').click();
  await until(() => linha.count(), 1, 'the new order listed');
  await linha.locator('td').nth(1).click();
  await lista.locator('[data-name="B_Carregamento"]').click();
  const montagem = page.locator('.window[data-name="F_AdicionaPedidoRomaneio"]');
  await montagem.waitFor({ timeout: waitMs });
  const carga = montagem.locator('[data-name="DBGrid2"]');
  await until(() => montagem.locator('[data-name="DBGrid1"] tbody tr').count(), 1, 'the chosen order');
  await montagem.locator('[data-name="b_Adiciona_Todos"]').click();
  await answer(page, 'Deseja gerar um novo romaneio?', 'Sim');
  await until(() => carga.locator('tbody tr').count(), 1, 'the new manifest\'s order');
  await montagem.locator('[data-name="b_enviar"]').click();
  await until(() => carga.locator('tbody tr').count(), 0, 'the manifest sent');
  await montagem.locator('[data-name="B_Sair"]').click();
  await montagem.waitFor({ state: 'detached', timeout: waitMs });
  const manifesto = await sql(db, `SELECT SEQUENCIAL_ROMANEIO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = ${seq}`);
  assert.ok(Number(manifesto) > 0, `the order in a manifest: ${manifesto}`);
  assert.strictEqual(await sql(db, `SELECT EXPEDIDO FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ${manifesto}`), '1',
    'the manifest sent to expedition');
  return manifesto;
}

// The items of the order, each as product|shipped|to bill|weight|shipped flag.
const expedidos = (db, seq) => sql(db, "SELECT SEQUENCIAL_PRODUTO || '|' || QUANTIDADE_EXPEDIDO || '|' || QUANTIDADE_FATURAR " +
  "|| '|' || QUANTIDADE_PESO || '|' || EXPEDIDO FROM TALVO_VEN.ITEM_PEDIDO " +
  `WHERE SEQUENCIAL_PEDIDO = ${seq} ORDER BY SEQUENCIAL_PRODUTO`);

// The title of the order's note.
const tituloDe = (seq) => '(SELECT T.SEQUENCIAL_TITULO_RECEBER FROM TALVO_FIN.TITULO_RECEBER T JOIN TALVO_MAT.NOTA_SAIDA N ' +
  `ON N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA WHERE N.SEQUENCIAL_PEDIDO = ${seq})`;

async function marca(form, nome) {
  const caixa = form.locator(`[data-name="${nome}"] input`);
  if (!(await caixa.isChecked())) await caixa.click();
  await until(() => caixa.isChecked(), true, nome);
}

async function marcaRomaneio(form, manifesto) {
  const tick = manifestRow(form, manifesto).locator('input[type="checkbox"]');
  if (!(await tick.isChecked())) await tick.click();
  await until(() => tick.isChecked(), true, `manifest ${manifesto} ticked`);
}

// The console's Expedição tab: the order called up, each item's quantity and weight typed, the expedition concluded.
async function expedicao(page, form, db, seq) {
  await form.locator('[data-name="edtPedidoExpedicao"]').fill(seq);
  await form.locator('[data-name="btnLocalizaPedidos"]').click();
  const itens = form.locator('[data-name="grdItemPedido"] tbody tr');
  await until(() => itens.count(), 3, 'the order\'s three items');
  for (const [produto, quantidade, peso] of [['9571', '40', '39,85'], ['9572', '10', '201,3'], ['96180', '4', '238,6']]) {
    const linha = itens.filter({ has: page.locator('td', { hasText: new RegExp(`^${produto}$`) }) });
    await typeInCell(linha.locator('td').nth(5), quantidade);
    await typeInCell(linha.locator('td').nth(6), peso);
  }
  await form.locator('[data-name="btnConcluirExpedicao"]').click();
  await answer(page, 'Deseja concluir a expedição do pedido?', 'Sim');
  await until(() => itens.count(), 0, 'the concluded order leaves the tab');
  assert.strictEqual(await expedidos(db, seq), '"9571|40|40|39,85|1","9572|10|10|201,3|1","96180|4|4|238,6|1"', 'the items shipped as weighed');
}

// The closing dialog: a hook for each of the 4 forequarters, two pallets, the company's carrier, truck and
// driver, the seal; closed and saved.
async function fechamento(page, form, db, seq, manifesto) {
  const dialog = await openClosing(form, manifesto);
  for (const [nome, valor] of [['DBEditGanchos', '4'], ['DBEditPallet', '2'], ['DBEditTransportadora', '802'], ['DBEditVeiculo', '901'],
    ['DBEditMotorista', '951'], ['DBEdit6', 'L-CADEIA']]) {
    await type(dialog.locator(`[data-name="${nome}"]`), valor);
    await dialog.locator(`[data-name="${nome}"]`).press('Tab');
  }
  const encerrar = dialog.locator('[data-name="btnEncerrar"]');
  await encerrar.click();
  await answer(page, 'Deseja fechar o Romaneio?', 'Sim');
  await until(async () => (await encerrar.innerText()).includes('Reabrir Romaneio'), true, 'the manifest is closed');
  await page.screenshot({ path: path.join(artefacts, 'cadeia_fechamento.png') });
  await dialog.locator('[data-name="B_Grava"]').click();
  await dialog.waitFor({ state: 'detached', timeout: waitMs });
  assert.strictEqual(await sql(db, 'SELECT NUMERO_LACRE, QUANTIDADE_GANCHO, QUANTIDADE_PALLET, SEQUENCIAL_TRANSPORTADORA, ' +
    'PLACA_VEICULO, ' +
    `USUARIO_LIBERACAO_FATURAMENTO FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ${manifesto}`),
  'L-CADEIA,4,2,802,ABC1D23,OPERADOR', 'the closing saved');
  assert.strictEqual(await expedidos(db, seq), '"9571|40|40|39,85|1","9572|10|10|201,3|1","96180|4|4|238,6|1"', 'the weights kept');
}

// "&Faturar": one note of the weighed items, taxed within the state, and its slip title.
async function faturamento(page, form, db, seq, manifesto) {
  await marca(form, 'cbAptosFaturar');
  await marcaRomaneio(form, manifesto);
  await form.locator('[data-name="b_faturar"]').click();
  await answer(page, 'Confirma a geração do Faturamento ?', 'Sim');
  await answer(page, 'Processamento Concluído!', 'OK');
  const nota = `(SELECT SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = ${seq})`;
  assert.strictEqual(await sql(db, 'SELECT N.NOTA_SAIDA, N.SITUACAO, N.VALOR_TOTAL, N.QUANTIDADE_VOLUMES, N.PESO_LIQUIDO, ' +
    'P.SITUACAO FROM TALVO_MAT.NOTA_SAIDA N JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO ' +
    `WHERE P.SEQUENCIAL_PEDIDO = ${seq}`),
  // 2.506,57 + 2.955,00 + 238,6 x 19,90 = 4.748,14; the boxes are the volumes; 39,85 + 201,3 + 238,6 kg
  '11,G,"10209,71",10,"479,75",F', 'one note billed for the order, in typing; the order billed');
  assert.strictEqual(await sql(db, "SELECT CODIGO_PRODUTO || '|' || QUANTIDADE || '|' || PESO || '|' || VALOR_ICMS_NFE " +
    `FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = ${nota} ORDER BY CODIGO_PRODUTO`),
  // 12 % of 4.748,14 = 569,7768
  '"9571|39,85|39,85|300,79","9572|10|201,3|354,6","96180|238,6|238,6|569,78"', 'the note bills what was weighed');
  assert.strictEqual(await sql(db, 'SELECT NUMERO_TITULO, VALOR, CODIGO_CLIENTE FROM TALVO_FIN.TITULO_RECEBER ' +
    `WHERE SEQUENCIAL_NOTA_SAIDA = ${nota}`), '11-1,"10209,71",96162', 'the note\'s title');
  assert.strictEqual(await sql(db, 'SELECT TALVO_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(96162, 0, 0) || \'|\' || ' +
    'TALVO_FIN.PKG_CLIENTE.VALOR_DEBITO(96162) FROM DUAL'), '"0|10209,71"', 'nothing pending, the title owed');
}

// "Envia" in the fiscal-document console: authorised, its slip printed to the page; the DANFE previewed, and
// "Documentos" shows the slip again.
async function envio(page, form, db, seq, manifesto) {
  await marca(form, 'cbAutorizados');
  await marcaRomaneio(form, manifesto);
  await form.locator('[data-name="b_eDoc"]').click();
  const edoc = page.locator('.window[data-name="F_eDoc"]');
  await edoc.waitFor({ timeout: waitMs });
  const nota = edoc.locator('[data-name="GridRomaneio"] tbody tr');
  const situacao = () => nota.first().locator('td').nth(3).innerText();
  await until(() => nota.count(), 1, 'the manifest\'s note');
  await until(situacao, 'Digitação', 'the note in typing');
  const boleto = await openedFile(page, () => edoc.locator('[data-name="btnEnvia"]').click());
  await until(situacao, 'Autorizada', 'the note authorised');
  assert.strictEqual(boleto.bytes.subarray(0, 5).toString(), '%PDF-', `the printed slip ${boleto.name}`);
  assert.match(await sql(db, 'SELECT F.SITUACAO, F.NUMERO_PROTOCOLO FROM TALVO_NFE.NOTA_FISCAL F JOIN TALVO_MAT.NOTA_SAIDA N ' +
    `ON N.ID_NOTA_FISCAL = F.ID_NOTA_FISCAL WHERE N.SEQUENCIAL_PEDIDO = ${seq}`), /^A,\d+$/, 'authorised with its protocol');
  assert.strictEqual(await sql(db, 'SELECT B.VALOR_BOLETO, LENGTH(T.LINHA_DIGITAVEL_BOLETO) FROM TALVO_FIN.TITULO_RECEBER_BOLETO B ' +
    'JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = B.SEQUENCIAL_TITULO_RECEBER ' +
    `WHERE T.SEQUENCIAL_TITULO_RECEBER = ${tituloDe(seq)}`), '"10209,71",54', 'the slip stored with its line');
  const danfe = await openedFile(page, () => edoc.locator('[data-name="btnPreview"]').click());
  assert.match(danfe.name, /^Danfe\d{14}\.pdf$/);
  assert.strictEqual(danfe.bytes.subarray(0, 5).toString(), '%PDF-', 'the DANFE');
  const documento = await openedFile(page, () => edoc.locator('[data-name="btnDocumentos"]').click());
  assert.strictEqual(documento.bytes.subarray(0, 5).toString(), '%PDF-', `the customer's slip ${documento.name}`);
  await page.screenshot({ path: path.join(artefacts, 'cadeia_autorizada.png') });
  await edoc.locator('.titlebar button.close').click();
  await edoc.waitFor({ state: 'detached', timeout: waitMs });
}

// A later session of talvo-host ui on the database; a failing step leaves NAME_falha.png in the artefacts.
async function sessao(db, args, name, steps) {
  await inProgramPage(host, ['ui', '--db', db, ...args], (page, talvo) => steps(page, talvo).catch(async (e) => {
    await page.screenshot({ path: path.join(artefacts, `${name}_falha.png`) });
    throw new Error(`${name}: ${e.message}\nboxes: ${await page.locator('.box').allInnerTexts()}\nhost: ${talvo.output()}`);
  }));
}

// The billing console of a session on the database: the chain from the expedition to the documents.
async function console_(db, seq, manifesto) {
  await sessao(db, [], 'cadeia_console', async (page, talvo) => {
    const form = page.locator('.window[data-name="F_Faturamento"]');
    await form.waitFor({ timeout: waitMs });
    await expedicao(page, form, db, seq);
    await form.locator('[data-name="pgcPrincipal"] > .tabs button', { hasText: 'Faturamento' }).click();
    await consoleToday(page);
    await fechamento(page, form, db, seq, manifesto);
    await faturamento(page, form, db, seq, manifesto);
    await envio(page, form, db, seq, manifesto);
    await closeEndsHost(form, talvo);
  });
}

// "Liquidação de Títulos" on the customer's open titles: 3.000,00 in cash, then the rest by bank.
async function liquidacao(page, hostWindow, db, seq) {
  await hostWindow.locator('[data-name="B_LiquidacaoTitulos"]').click();
  const form = page.locator('.window[data-name="F_Recebimento_Titulo"]');
  await form.waitFor({ timeout: waitMs });
  await form.locator('select[data-name="ComboBox1"]').selectOption({ label: 'Cliente' });
  const cliente = form.locator('[data-name="Edit2"]');
  await type(cliente, '96162');
  await cliente.press('Tab');
  await form.locator('[data-name="b_executa"]').click();
  const titulo = form.locator('[data-name="DBGrid3"] tbody tr', { hasText: '11-1' });
  await until(() => titulo.count(), 1, 'the billed title listed for settlement');
  const baixa = async (tipo, nome) => {
    const edit = form.locator('[data-name="Edit3"]');
    await type(edit, tipo);
    await edit.press('Tab');
    await until(async () => (await form.locator('[data-name="Label_TipoBaixa"]').innerText()).trim(), nome, 'the kind named');
    await titulo.locator('td').nth(3).click();
    await form.locator('[data-name="b_baixar"]').click();
  };
  const t = tituloDe(seq);
  await baixa('5', 'A Vista');
  const dinheiro = page.locator('.window[data-name="F_Recebimento_Titulo_Banco_Detalhe"]');
  await dinheiro.waitFor({ timeout: waitMs });
  await type(dinheiro.locator('[data-name="DBEdit1"]'), '3000');
  await dinheiro.locator('[data-name="DBEdit1"]').press('Tab');
  await dinheiro.locator('[data-name="B_Grava"]').click();
  await dinheiro.waitFor({ state: 'detached', timeout: waitMs });
  assert.strictEqual(await sql(db, 'SELECT VALOR_BRUTO, VALOR_LIQUIDO FROM TALVO_FIN.RECEBIMENTO_FATURA ' +
    `WHERE SEQUENCIAL_TITULO_RECEBER = ${t}`),
    '3000,3000', 'the cash received');
  assert.strictEqual(await sql(db, `SELECT TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(${t}) FROM DUAL`), '"7209,71"', 'what stays open');
  await baixa('2', 'Banco');
  const banco = page.locator('.window[data-name="F_Recebimento_Titulo_Banco"]');
  await until(() => banco.locator('[data-name="DBGrid1"] tbody tr').count(), 1, 'one title to settle');
  await onTop(banco.locator('[data-name="B_OK"]'), 'the bank dialog\'s OK');
  await banco.locator('[data-name="B_OK"]').click();
  await banco.waitFor({ state: 'detached', timeout: waitMs });
  await until(() => titulo.count(), 0, 'the settled title leaves the open list');
  assert.strictEqual(await sql(db, 'SELECT M.VALOR, CASE WHEN T.DATA_BAIXA IS NULL THEN 0 ELSE 1 END FROM TALVO_FIN.MOVIMENTO_BANCARIO M ' +
    'JOIN TALVO_FIN.RECEBIMENTO_TITULO R ON R.SEQUENCIAL_MOVIMENTO_BANCARIO = M.SEQUENCIAL_MOVIMENTO_BANCARIO ' +
    'JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER ' +
    `WHERE T.SEQUENCIAL_TITULO_RECEBER = ${t}`),
  '"7209,71",1', 'the bank moves only what was open; the title settled');
  assert.strictEqual(await sql(db, "SELECT TALVO_FIN.PKG_CLIENTE.VALOR_DEBITO(96162) FROM DUAL"), '0', 'nothing owed');
  await form.locator('.titlebar button.close').click();
  await form.waitFor({ state: 'detached', timeout: waitMs });
}

// The return screen on the billed order: two of the ten boxes back, through the wizard with its reason.
async function devolucao(page, hostWindow, db, seq) {
  await hostWindow.locator('[data-name="B_DevolucaoMercadoria"]').click();
  const tela = page.locator('.window[data-name="F_DevolucaoMercadoria"]');
  await tela.waitFor({ timeout: waitMs });
  await type(tela.locator('[data-name="edtPedido"]'), seq);
  await tela.locator('[data-name="edtPedido"]').press('Tab');
  const itens = tela.locator('[data-name="grdItens"] tbody tr');
  await until(() => itens.count(), 3, 'the order\'s items');
  for (const [produto, quantidade] of [['9571', '0'], ['9572', '2'], ['96180', '0']]) {
    await itens.filter({ has: page.locator('td', { hasText: new RegExp(`^${produto}$`) }) }).locator('td').first().click();
    await type(tela.locator('[data-name="edtQuantidade"]'), quantidade);
    await tela.locator('[data-name="edtQuantidade"]').press('Tab');
  }
  await page.screenshot({ path: path.join(artefacts, 'cadeia_devolucao.png') });
  await tela.locator('[data-name="B_Devolver"]').click();
  const assistente = page.locator('.window[data-name="F_DevolucaoMercadoriaAssistente"]');
  await assistente.waitFor({ timeout: waitMs });
  await type(assistente.locator('[data-name="CurrencyEdit1"]'), '96501');
  await assistente.locator('[data-name="CurrencyEdit1"]').press('Tab');
  await until(() => assistente.locator('[data-name="Lb_Motivo"]').innerText(), 'Avaria no transporte', 'the reason');
  await assistente.locator('[data-name="B_Avancar6"]').click();
  await assistente.locator('[data-name="B_GerarPedido"]').click();
  await answer(page, 'Confirma atualização do pedido?', 'Sim');
  await answer(page, 'Processamento Concluído!', 'OK');
  await assistente.locator('[data-name="B_Avancar0"]').click();
  // The order's title, already settled, is offered for an instruction; none is given.
  await assistente.locator('[data-name="B_Instrucao1"]').click();
  const instrucao = page.locator('.window[data-name="F_Instrucao_Titulo"]');
  await instrucao.waitFor({ timeout: waitMs });
  await until(() => instrucao.locator('tbody tr', { hasText: '11-1' }).count(), 1, 'the order\'s title offered');
  await instrucao.locator('.titlebar button.close').click();
  await instrucao.waitFor({ state: 'detached', timeout: waitMs });
  await assistente.locator('[data-name="B_Avancar1"]').click();
  await assistente.waitFor({ state: 'detached', timeout: waitMs });
  await answer(page, 'Devolução registrada: 1', 'OK');
  await until(() => tela.locator('[data-name="grdDevolucoes"] tbody tr').count(), 1, 'the recorded return listed');
  assert.strictEqual(await sql(db, "SELECT I.SEQUENCIAL_PRODUTO || '|' || I.QUANTIDADE FROM TALVO_VEN.DEVOLUCAO_PEDIDO_ITEM I " +
    'JOIN TALVO_VEN.DEVOLUCAO_PEDIDO D ON D.ID_DEVOLUCAO_PEDIDO = I.ID_DEVOLUCAO_PEDIDO ' +
    `WHERE D.SEQUENCIAL_PEDIDO = ${seq}`), '9572|2', 'the returned boxes');
  assert.strictEqual(await sql(db, "SELECT SEQUENCIAL_PRODUTO || '|' || NVL(QUANTIDADE_DEVOLVIDA, 0) FROM TALVO_VEN.ITEM_PEDIDO " +
    `WHERE SEQUENCIAL_PEDIDO = ${seq} ORDER BY SEQUENCIAL_PRODUTO`), '9571|0,9572|2,96180|0', 'the order\'s items updated');
  assert.strictEqual(await sql(db, 'SELECT D.CODIGO_MOTIVO_DEVOLUCAO, D.TIPO_DEVOLUCAO, P.SITUACAO FROM TALVO_VEN.DEVOLUCAO_PEDIDO D ' +
    `JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO WHERE D.SEQUENCIAL_PEDIDO = ${seq}`),
  '96501,D,F', 'the return recorded, the order still billed');
  await tela.locator('[data-name="B_Sair"]').click();
  await tela.waitFor({ state: 'detached', timeout: waitMs });
}

// The host's window of a third session: the title settled, part of the goods returned.
async function financeiro(db, seq) {
  await sessao(db, ['--sem-console'], 'cadeia_financeiro', async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await liquidacao(page, hostWindow, db, seq);
    await devolucao(page, hostWindow, db, seq);
    await page.screenshot({ path: path.join(artefacts, 'cadeia_devolvida.png') });
    await closeEndsHost(hostWindow, talvo);
  });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node cadeia.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  // The host's own registers: the clerk may type a manifest's hooks and pallets, and the company ships by hand.
  const prepare = async (db) => {
    const demo = await run(host, ['demo', '--db', db]);
    assert.strictEqual(demo.code, 0, demo.output);
    await sql(db, 'UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_INF_QTDE_GANCHOS_ROMAN = 1, PERMITE_INF_QTDE_PALLET_ROMAN = 1 ' +
      "WHERE USERNAME = 'OPERADOR'");
    await sql(db, 'UPDATE TALVO_VEN.PARAMETROS SET EXPEDICAO_MANUAL_SIMPLIFICADA = 1 WHERE CODIGO_EMPRESA = 1');
  };
  let db;
  let seq;
  let manifesto;
  let saida;
  await inHostSession({ host, args: ['--sem-console'], artefacts, name: 'cadeia',
    prepare: async (file, work) => {
      db = file;
      await prepare(file);
      // Prints go to the page; what the machine's opener or spooler would take lands in a folder that must stay empty.
      saida = path.join(work, 'saida');
      fs.mkdirSync(saida);
      process.env.TALVO_SHELL_PRINT_IN_BROWSER = '1';
      process.env.TALVO_SHELL_OPEN = `cp -t ${saida}`;
      process.env.TALVO_SHELL_PRINT = `cp -t ${saida}`;
    },
    check: async () => {
      await console_(db, seq, manifesto);
      await financeiro(db, seq);
      assert.deepStrictEqual(fs.readdirSync(saida), [], 'nothing went to the machine\'s opener or spooler');
    } },
  async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_DigitacaoPedido"]').click();
    const lista = page.locator('.window[data-name="F_DigitacaoPedido"]');
    await lista.waitFor({ timeout: waitMs });
    seq = await pedido(page, lista, db);
    manifesto = await romaneio(page, lista, db, seq);
    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('the chain in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
