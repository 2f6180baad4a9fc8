// The single-invoice report in the browser: on "Notas Entrada" the pop-up's "Imprime Nota de Entrada" on demo
// invoice 97303 (number 9730) opens "Nota de Entrada"; without a destination company "Visualiza" refuses, with
// company 1 it previews the report.
// Usage: node notas_entrada_impressao.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, inHostSession, until, type } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_impressao.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: ['--sem-console', '--company', '1'], artefacts, name: 'notas_entrada_impressao' },
    async (page) => {
      const hostWindow = page.locator('.window[data-name="F_Host"]');
      await hostWindow.waitFor({ timeout: waitMs });
      await hostWindow.locator('[data-name="B_NotasEntrada"]').click();
      const lista = page.locator('.window[data-name="F_Nota_Entrada_Novo"]');
      await lista.waitFor({ timeout: 20000 });
      const linha = lista.locator('[data-name="view_NotasEntrada"] tbody tr')
        .filter({ has: page.locator('td', { hasText: /^9730$/ }) });
      await until(() => linha.count(), 1, 'invoice 97303 listed');
      await linha.locator('td').nth(2).click();
      await linha.locator('td').nth(2).click({ button: 'right' });
      await page.locator('.menu [data-name="ImprimeNota1"]').click();

      const dialogo = page.locator('.window[data-name="F_Rel_Nota_Entrada_Unica"]');
      await dialogo.waitFor({ timeout: waitMs });
      assert.strictEqual(await dialogo.locator('[data-name="edNota"]').inputValue(), '9730');
      assert.strictEqual(await dialogo.locator('[data-name="edEmpresaOrigem"]').inputValue(), '1');
      await dialogo.locator('[data-name="B_Visualiza"]').click();
      const erro = page.locator('.box', { hasText: 'A empresa destino deve ser informada!' });
      await erro.waitFor({ timeout: waitMs });
      await erro.locator('button', { hasText: 'OK' }).click();
      await erro.waitFor({ state: 'detached', timeout: waitMs });

      await type(dialogo.locator('[data-name="edEmpresaDestino"]'), '1');
      await dialogo.locator('[data-name="edEmpresaDestino"]').press('Tab');
      await until(() => dialogo.locator('[data-name="lblNomeEmpresaDestino"]').innerText(),
        'Frigorífico Demonstração Ltda', 'the destination company named');
      await page.screenshot({ path: path.join(artefacts, 'notas_entrada_impressao.png') });
      await dialogo.locator('[data-name="B_Visualiza"]').click();
      const preview = page.locator('.box', { hasText: 'Visualização' });
      await preview.waitFor({ timeout: 20000 });
      await page.screenshot({ path: path.join(artefacts, 'notas_entrada_impressao_preview.png') });
      await preview.locator('button', { hasText: 'Fechar' }).click();
      await preview.waitFor({ state: 'detached', timeout: 20000 });
      await dialogo.locator('[data-name="B_Sair"]').click();
      await dialogo.waitFor({ state: 'detached', timeout: waitMs });
      await lista.locator('.titlebar button.close').click();
      await lista.waitFor({ state: 'detached', timeout: 20000 });
    });
}

main().then(() => console.log('the single-invoice report in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
