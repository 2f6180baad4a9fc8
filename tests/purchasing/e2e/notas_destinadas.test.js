// The intake tab in the browser: on "Notas Entrada", tab "Importação XML" lists the demo's documents addressed to
// company 1; the cancelled one is struck through, the ignored one hidden. Ticking the supplier's authorized NF-e
// 4.00 and "&Gerar Nota Entrada" hands its stored XML to the import form, which shows its sender and value.
// Usage: node notas_destinadas.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, inHostSession, until } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_destinadas.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_destinadas' },
    async (page) => {
      const hostWindow = page.locator('.window[data-name="F_Host"]');
      await hostWindow.waitFor({ timeout: waitMs });
      await hostWindow.locator('[data-name="B_NotasEntrada"]').click();
      const lista = page.locator('.window[data-name="F_Nota_Entrada_Novo"]');
      await lista.waitFor({ timeout: 20000 });
      await lista.locator('[data-name="pgPrincipal"] .tabs button', { hasText: 'Importação XML' }).click();

      const grid = lista.locator('[data-name="cxGridImportacaoXml"]');
      const linhas = grid.locator('tbody tr');
      await until(() => linhas.count(), 4, 'the four documents not ignored');
      const linha = (numero) => linhas.filter({ has: page.locator('td', { hasText: new RegExp(`^${numero}$`) }) });
      assert.match(await linha('98403').innerText(), /Transportes Exemplo Ltda/);
      const cancelada = linha('98402').locator('td').nth(1);
      assert.strictEqual(await cancelada.evaluate((td) => getComputedStyle(td).textDecorationLine), 'line-through');
      const autorizada = linha('98401').locator('td').nth(1);
      assert.strictEqual(await autorizada.evaluate((td) => getComputedStyle(td).textDecorationLine), 'none');

      await linha('97801').locator('input[type="checkbox"]').click();
      await until(() => linha('97801').locator('input[type="checkbox"]').isChecked(), true, 'the NF-e ticked');
      await linha('98403').locator('input[type="checkbox"]').click();
      await until(async () => (await lista.locator('[data-name="redtResultado"]').innerText())
        .includes('Não é permitido selecionar NF-e e CTe simultaneamente!'), true, 'the species mix refused');
      await until(() => linha('98403').locator('input[type="checkbox"]').isChecked(), false, 'the CT-e mark undone');
      assert.strictEqual(await linha('98403').locator('td').nth(5).innerText(), '97801000000122');
      await page.screenshot({ path: path.join(artefacts, 'notas_destinadas.png') });
      await lista.locator('[data-name="b_importa_nota"]').click();

      const importacao = page.locator('.window[data-name="F_Nota_Entrada_DE_PARA_Produtos_V3_Novo"]');
      await importacao.waitFor({ timeout: 20000 });
      await until(() => importacao.locator('[data-name="L_Remetente"]').innerText(), 'Charqueada Exemplo do Sul Ltda',
        'the sender of the stored XML');
      assert.strictEqual(await importacao.locator('[data-name="L_Valor"]').innerText(), '265.30');
      await page.screenshot({ path: path.join(artefacts, 'notas_destinadas_importacao.png') });
      await importacao.locator('[data-name="B_Sair"]').click();
      await importacao.waitFor({ state: 'detached', timeout: waitMs });
      await until(() => linhas.count(), 4, 'the documents listed again');
      await lista.locator('.titlebar button.close').click();
      await lista.waitFor({ state: 'detached', timeout: 20000 });
    });
}

main().then(() => console.log('the intake tab in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
