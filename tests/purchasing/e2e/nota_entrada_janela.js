// The purchase-invoice list from the host's window, and an invoice of it opened with "&Altera".
'use strict';
const assert = require('assert');
const { waitMs, until, settled, type, answer } = require('../../platform/web/e2e/host.js');

async function abreLista(page) {
  const hostWindow = page.locator('.window[data-name="F_Host"]');
  await hostWindow.waitFor({ timeout: waitMs });
  await hostWindow.locator('[data-name="B_NotasEntrada"]').click();
  const lista = page.locator('.window[data-name="F_Nota_Entrada_Novo"]');
  await lista.waitFor({ timeout: 20000 });
  return lista;
}

// The invoice's row in the list, on whichever page of it the row falls.
async function linhaDaNota(lista, numero) {
  const grade = lista.locator('[data-name="view_NotasEntrada"]');
  await grade.locator('tbody tr').first().waitFor({ timeout: waitMs });
  const linha = grade.locator('tbody tr', { hasText: String(numero) }).first();
  while (await linha.count() === 0) {
    const seguinte = grade.locator('.pager button', { hasText: '▶' });
    assert.ok(await seguinte.count() === 1 && await seguinte.isEnabled(), `invoice ${numero} listed`);
    const pagina = await grade.locator('.pager span').innerText();
    await seguinte.click();
    await until(async () => (await grade.locator('.pager span').innerText()) !== pagina, true, 'the next page');
  }
  return linha;
}

// The invoice's row is picked by a plain cell (other cells may hold buttons); `estado` is what the
// row must show before it is opened.
async function abreNota(page, numero, estado) {
  const lista = await abreLista(page);
  const linha = await linhaDaNota(lista, numero);
  if (estado) assert.match(await linha.innerText(), estado);
  await linha.locator('td').nth(1).click();
  await lista.locator('[data-name="B_Altera"]').click();
  const cabecalho = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Novo"]');
  await cabecalho.waitFor({ timeout: waitMs });
  return { lista, linha, cabecalho };
}

// An invoice found in the open list by its access key (a key search ignores the list's period), opened with "&Altera".
async function abreNotaPorChave(page, lista, chave, numero) {
  await lista.locator('select[data-name="ComboCampo"]').selectOption({ label: 'Chave de Acesso' });
  await type(lista.locator('[data-name="Word_Search"]'), chave);
  await lista.locator('[data-name="Word_Search"]').press('Enter');
  const linha = lista.locator('[data-name="view_NotasEntrada"] tbody tr', { hasText: String(numero) }).first();
  await until(() => linha.count(), 1, `invoice ${numero} found by its key`);
  await linha.locator('td').nth(1).click();
  await lista.locator('[data-name="B_Altera"]').click();
  const cabecalho = page.locator('.window[data-name="F_Nota_Entrada_Detalhe_Novo"]');
  await cabecalho.waitFor({ timeout: waitMs });
  return cabecalho;
}

// Each box with the warning answered "OK", one per item that draws it, until the box that ends the run shows.
async function aceitaAvisos(page, aviso, fim) {
  const caixa = page.locator('.box', { hasText: aviso });
  const final = page.locator('.box', { hasText: fim });
  for (let i = 0; i < 100 && !(await final.count()); i++) {
    await caixa.or(final).first().waitFor({ timeout: waitMs });
    if (await final.count()) break;
    // The next box shows once the host's answer to this one is drawn.
    await caixa.first().locator('button', { hasText: 'OK' }).click();
    await settled(page);
  }
  assert.ok(await final.count(), `"${fim}" after the warnings`);
}

// Closing the header of an invoice left divergent asks first; "Sim" lets it close.
async function saiComDivergencias(page) {
  await answer(page, 'Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?', 'Sim');
}

// The closed invoice leaves the list's default states when the header closes and rereads the list; a search of
// the closed ones lists it.
async function listadaFechada(lista, linha) {
  await until(() => linha.count(), 0, 'a closed invoice out of the open states');
  const fechadas = lista.locator('[data-name="cbFechadas"] input');
  await fechadas.click();
  await until(() => fechadas.isChecked(), true, '"Fechadas" ticked');
  await lista.locator('[data-name="btnLocaliza"]').click();
  await until(() => linha.innerText().then((t) => /FECHADA/.test(t)), true, 'listed closed');
}

module.exports = { abreLista, linhaDaNota, abreNota, abreNotaPorChave, aceitaAvisos, saiComDivergencias, listadaFechada };
