// The purchase orders of a purchase invoice in the browser: "Notas Entrada" lists demo invoice 94000, "&Altera" opens
// "Detalhes Nota Entrada", the tab "Ordem Compra" is empty; "Adiciona" opens "Detalhes Ordem Compra", a closed order
// typed is refused, the search lists the head office's and the sibling branch's orders, the head office's is chosen
// and saved: the link is listed with its payment term, the pending 60 sacks become the invoice's item, its products
// 2.500,00, the item listed on "I&tens" in the salt's warehouse with its order history, and a second order is refused; a livestock order
// and a fuel supply are linked from their searches.
// Usage: node notas_entrada_ordens.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, launchBrowser, until, answer, closeEndsHost } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const { abreNota } = require('./nota_entrada_janela.js');
const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_ordens.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-notas-entrada-ordens-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const talvo = startHost(host, ['--db', path.join(work, 'host.db'), '--sem-console', '--company', '1']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    const { lista, cabecalho } = await abreNota(page, 94000);
    await cabecalho.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Ordem Compra' }).click();
    const ordens = cabecalho.locator('[data-name="view_Ordem_Compra"] tbody tr');
    await until(() => ordens.count(), 0, 'no order linked yet');

    await cabecalho.locator('[data-name="b_add_ordem"]').click();
    const dialogo = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Ordem_Novo"]');
    await dialogo.waitFor({ timeout: waitMs });
    const ordem = dialogo.locator('[data-name="DBEdit1"]');
    await ordem.fill('OC-94004');
    await ordem.press('Enter');
    await answer(page, 'Ordem de Compra não cadastrada ou já baixada!', 'OK');
    await until(() => ordem.inputValue(), '', 'the closed order cleared');

    await dialogo.locator('[data-name="b_ordem"]').click();
    const busca = page.locator('.window[data-name="F_PesquisaGlobal"]');
    await busca.waitFor({ timeout: waitMs });
    await until(() => busca.locator('tbody tr').count(), 2, "the head office's and the sibling branch's orders");
    const escolhida = busca.locator('tbody tr', { hasText: 'OC-94001' });
    assert.match(await escolhida.innerText(), /28\/56 dias/);
    await escolhida.dispatchEvent('click');
    await until(() => escolhida.evaluate((tr) => tr.classList.contains('current')), true, 'the order chosen');
    await escolhida.dispatchEvent('dblclick');
    await busca.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => dialogo.locator('[data-name="lblValor"]').innerText(), '2.500,00', 'the order found');
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_ordens.png') });
    await dialogo.locator('[data-name="B_Grava"]').click();
    await dialogo.waitFor({ state: 'detached', timeout: waitMs });

    await until(() => ordens.count(), 1, 'the order linked');
    assert.match(await ordens.first().innerText(), /2026[\s\S]*94001[\s\S]*28\/56 dias/);
    // The pending 60 sacks came in as the invoice's item: the order's goods are its products.
    await until(() => cabecalho.locator('[data-name="DBEdit7"]').inputValue(), '2.500,00', "the order's products");
    await cabecalho.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Itens' }).click();
    const itens = cabecalho.locator('[data-name="view_ItensEntrada"] tbody tr');
    await until(() => itens.count(), 1, 'the generated item listed');
    assert.match(await itens.first().innerText(), /SAL GROSSO PARA SALGA[\s\S]*Depósito de Insumos\t60,0000\tSC\t25,0000000\t1\.500,00\t/);
    // The order's history of the salt: its balance and the invoice delivering it.
    await itens.first().locator('td').nth(1).click();
    await cabecalho.locator('[data-name="b_Historico_OC"]').click();
    const historico = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_OC_Novo"]');
    await historico.waitFor({ timeout: waitMs });
    assert.match(await historico.locator('[data-name="view_Itens"] tbody tr').first().innerText(),
      /2026\/94001[\s\S]*100,0000 UN[\s\S]*40,0000 UN[\s\S]*60,0000 UN/);
    await until(() => historico.locator('[data-name="view_Notas"] tbody tr').count(), 1, 'the invoice delivering it');
    assert.match(await historico.locator('[data-name="view_Notas"] tbody tr').first().innerText(), /94000[\s\S]*ABERTA/);
    await historico.locator('.titlebar button.close').click();
    await historico.waitFor({ state: 'detached', timeout: waitMs });
    await cabecalho.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Ordem Compra' }).click();
    await cabecalho.locator('[data-name="b_add_ordem"]').click();
    await answer(page, 'Atencão! Existem itens lançados na Nota de Entrada. Confirmar a Operação ?', 'Sim');
    await answer(page, 'Operação não permitida! Está configurado nos Parâmetros Nota Entrada que não permite Várias ' +
      'Ordens de Compra para a mesma nota fiscal. Por favor verifique.', 'OK');
    await until(() => ordens.count(), 1, 'still one order');

    // The livestock order with a value is offered in the word search and linked; then the branch's open fuel supply.
    const buscaPalavra = page.locator('.window[data-name="F_PesquisaGlobal5"]');
    const vincula = async (botao, oferecidas, escolhida, grade, esperado) => {
      await cabecalho.locator(`[data-name="${botao}"]`).click();
      await buscaPalavra.waitFor({ timeout: waitMs });
      await until(() => buscaPalavra.locator('tbody tr').count(), oferecidas, `${botao}: ${oferecidas} offered`);
      const linha = buscaPalavra.locator('tbody tr', { hasText: escolhida });
      await linha.dispatchEvent('click');
      await until(() => linha.evaluate((tr) => tr.classList.contains('current')), true, `${botao}: ${escolhida} chosen`);
      await linha.dispatchEvent('dblclick');
      await buscaPalavra.waitFor({ state: 'detached', timeout: waitMs });
      const vinculadas = cabecalho.locator(`[data-name="${grade}"] tbody tr`);
      await until(() => vinculadas.count(), 1, `${grade}: linked`);
      assert.match(await vinculadas.first().innerText(), esperado);
    };
    // The supplier-XML import's demo livestock order 97830 is offered too.
    await vincula('btnAdicionaOc', 2, '94010', 'grdOrdCompAnimais',
      /94010[\s\S]*João Batista[\s\S]*Fazenda Santa Rita[\s\S]*48\.000,00/);
    await vincula('btnAdicionaOrdemAbastecimento', 1, '4021', 'grdOrdemAbastecimento', /04021[\s\S]*94020/);

    await cabecalho.locator('[data-name="B_Sair"]').click();
    await cabecalho.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: 20000 });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) {
      await context.pages()[0].screenshot({ path: path.join(artefacts, 'notas_entrada_ordens_failed.png') });
    }
    console.error(talvo.output());
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('the purchase orders of a purchase invoice in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
