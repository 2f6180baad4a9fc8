// The manifest window with loading order in the browser: company 2 keeps a loading order, so its
// order list's "&Gerar Romaneio" opens it. Yesterday's demo orders are listed, the still open
// 96403 among them; 96404, of a category with its own cost object, is refused beside 96401, and
// nothing is kept of that addition; 96401 and 96402 get a new manifest, positions 1 and 2, and
// are sent to expedition with those positions.
// Usage: node carregamento_pedido.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, sqlOf, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

function linhaDe(page, grade, pedido) {
  return grade.locator('tbody tr').filter({ has: page.locator('td', { hasText: new RegExp(`^${pedido}$`) }) });
}

function ontem() {
  const dia = new Date();
  dia.setDate(dia.getDate() - 1);
  const dois = (n) => String(n).padStart(2, '0');
  return `${dois(dia.getDate())}/${dois(dia.getMonth() + 1)}/${dia.getFullYear()}`;
}

async function main() {
  assert.ok(host && artefacts, 'usage: node carregamento_pedido.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'carregamento_pedido',
    check: async (db) => {
      assert.strictEqual(
        await sql(db, 'SELECT P.SEQUENCIAL_PEDIDO || \':\' || P.ORDEM_CARREGAMENTO || \':\' || R.EXPEDIDO ' +
                      '  FROM TALVO_VEN.PEDIDO P JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO ' +
                      ' WHERE P.SEQUENCIAL_PEDIDO BETWEEN 96400 AND 96499 ORDER BY P.SEQUENCIAL_PEDIDO'),
        '96401:1:1,96402:2:1');
      // The refused addition's manifest, made from 96404, was not kept.
      assert.strictEqual(await sql(db, 'SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO WHERE CODIGO_OBJETO_CUSTO = 96410'), '0');
    },
  }, async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_DigitacaoPedido"]').click();
    const lista = page.locator('.window[data-name="F_DigitacaoPedido"]');
    await lista.waitFor({ timeout: waitMs });
    const pedidos = lista.locator('[data-name="grd_Pedido"]');
    await lista.locator('select[data-name="ComboEmpresa"]').selectOption({ label: '(02) Distribuidora Demonstração Ltda' });
    await lista.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Periodo Personalizado' });
    for (const edit of ['Data', 'DataFinal']) {
      const data = lista.locator(`[data-name="${edit}"]`);
      await data.click();
      await data.fill(ontem());
      await data.press('Tab');
    }
    await lista.locator('[data-name="B_Localiza"]').click();
    await until(() => linhaDe(page, pedidos, 96401).count(), 1, 'yesterday\'s orders of company 2');

    await lista.locator('[data-name="B_Carregamento"]').click();
    const montagem = page.locator('.window[data-name="F_AdicionaPedidoRomaneioCarregamento"]');
    await montagem.waitFor({ timeout: waitMs });
    const disponiveis = montagem.locator('[data-name="DBGrid1"]');
    const carga = montagem.locator('[data-name="DBGrid2"]');
    await until(() => disponiveis.locator('tbody tr').count(), 5, 'the five orders not cancelled, the open one too');
    await until(() => linhaDe(page, disponiveis, 96403).count(), 1, 'the open order listed');

    // Another cost object: the whole addition is refused and no manifest is kept.
    await linhaDe(page, disponiveis, 96404).locator('td').nth(1).click();
    await linhaDe(page, disponiveis, 96401).locator('td').nth(1).click({ modifiers: ['Control'] });
    await montagem.locator('[data-name="b_Adiciona"]').click();
    await answer(page, 'Deseja gerar um novo romaneio?', 'Sim');
    await answer(page, 'A categoria do pedido (96404) não possui o mesmo objeto de custo do romaneio!', 'OK');
    await until(() => disponiveis.locator('tbody tr').count(), 5, 'every order still listed');
    await until(() => montagem.locator('[data-name="Label4"]').innerText(), '0', 'no manifest in the window');

    await linhaDe(page, disponiveis, 96401).locator('td').nth(1).click();
    await linhaDe(page, disponiveis, 96402).locator('td').nth(1).click({ modifiers: ['Control'] });
    await montagem.locator('[data-name="b_Adiciona"]').click();
    await answer(page, 'Deseja gerar um novo romaneio?', 'Sim');
    await until(() => carga.locator('tbody tr').count(), 2, 'the new manifest\'s orders');
    await until(() => montagem.locator('[data-name="Label4"]').innerText(), '2', 'the count of the manifest');
    await until(() => montagem.locator('[data-name="B_Sair"]').isDisabled(), true, 'no leaving with a manifest');
    await page.screenshot({ path: path.join(artefacts, 'carregamento_pedido_montado.png') });
    await montagem.locator('[data-name="b_Enviar"]').click();
    await until(() => carga.locator('tbody tr').count(), 0, 'the manifest sent');
    await montagem.locator('[data-name="B_Sair"]').click();
    await montagem.waitFor({ state: 'detached', timeout: waitMs });

    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('carregamento_pedido: ok'), (e) => { console.error(e); process.exit(1); });
