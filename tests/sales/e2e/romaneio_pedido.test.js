// Load manifests from the order list in the browser: yesterday's demo orders 96301 and 96302,
// chosen with Ctrl, get a new manifest and are sent to expedition; 96303 joins OPERADOR's open
// manifest 96390 through the manifest picker. The billing console of a second session on the same
// database then lists the new manifest among today's.
// Usage: node romaneio_pedido.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, sqlOf, closeEndsHost, startHost, launchBrowser, consoleToday,
  manifestRow } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

// The billing console of a session on the database: today's manifests hold the one given.
async function consoleLista(db, manifest) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-'));
  const talvo = startHost(host, ['--db', db]);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const form = await consoleToday(page);
    await until(() => manifestRow(form, manifest).count(), 1, `the console lists manifest ${manifest}`)
      .finally(() => page.screenshot({ path: path.join(artefacts, 'romaneio_pedido_console.png') }));
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) {
      talvo.child.kill('SIGTERM');
      await talvo.exited;
    }
    fs.rmSync(work, { recursive: true, force: true });
  }
}

function linhaDe(page, grade, pedido) {
  return grade.locator('tbody tr').filter({ has: page.locator('td', { hasText: new RegExp(`^${pedido}$`) }) });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node romaneio_pedido.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({
    host, args: ['--sem-console'], artefacts, name: 'romaneio_pedido',
    check: async (db) => {
      const novo = await sql(db, 'SELECT SEQUENCIAL_ROMANEIO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 96301');
      assert.ok(Number(novo) > 0, `96301 in a manifest: ${novo}`);
      assert.strictEqual(
        await sql(db, 'SELECT SEQUENCIAL_PEDIDO || \':\' || ORDEM_CARREGAMENTO FROM TALVO_VEN.PEDIDO ' +
                      `WHERE SEQUENCIAL_ROMANEIO = ${novo} ORDER BY ORDEM_CARREGAMENTO`),
        '96301:1,96302:2');
      assert.strictEqual(
        await sql(db, `SELECT EXPEDIDO || ':' || USUARIO_VISTO FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ${novo}`),
        '1:OPERADOR');
      assert.strictEqual(
        await sql(db, 'SELECT SEQUENCIAL_PEDIDO || \':\' || ORDEM_CARREGAMENTO FROM TALVO_VEN.PEDIDO ' +
                      'WHERE SEQUENCIAL_ROMANEIO = 96390 ORDER BY ORDEM_CARREGAMENTO'),
        '96305:1,96303:2');
      await consoleLista(db, novo);
    },
  }, async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_DigitacaoPedido"]').click();
    const lista = page.locator('.window[data-name="F_DigitacaoPedido"]');
    await lista.waitFor({ timeout: waitMs });
    const pedidos = lista.locator('[data-name="grd_Pedido"]');
    await lista.locator('select[data-name="ComboPeriodo"]').selectOption({ label: 'Ontem' });
    await lista.locator('[data-name="B_Localiza"]').click();
    await until(() => linhaDe(page, pedidos, 96302).count(), 1, 'yesterday\'s orders');

    // Two orders chosen with Ctrl: the window lists them alone; both go to a new manifest.
    await linhaDe(page, pedidos, 96301).locator('td').nth(1).click();
    await linhaDe(page, pedidos, 96302).locator('td').nth(1).click({ modifiers: ['Control'] });
    await lista.locator('[data-name="B_Carregamento"]').click();
    const montagem = page.locator('.window[data-name="F_AdicionaPedidoRomaneio"]');
    await montagem.waitFor({ timeout: waitMs });
    const disponiveis = montagem.locator('[data-name="DBGrid1"]');
    const carga = montagem.locator('[data-name="DBGrid2"]');
    await until(() => disponiveis.locator('tbody tr').count(), 2, 'the two chosen orders');
    await montagem.locator('[data-name="b_Adiciona_Todos"]').click();
    await answer(page, 'Deseja gerar um novo romaneio?', 'Sim');
    await until(() => carga.locator('tbody tr').count(), 2, 'the new manifest\'s orders');
    await until(() => montagem.locator('[data-name="Label4"]').innerText(), '2', 'the count of the manifest');
    await page.screenshot({ path: path.join(artefacts, 'romaneio_pedido_montado.png') });
    await montagem.locator('[data-name="b_enviar"]').click();
    await until(() => carga.locator('tbody tr').count(), 0, 'the manifest sent');
    await montagem.locator('[data-name="B_Sair"]').click();
    await montagem.waitFor({ state: 'detached', timeout: waitMs });

    // One more order into the open manifest chosen in the picker.
    await linhaDe(page, pedidos, 96303).locator('td').nth(1).click();
    await lista.locator('[data-name="B_Carregamento"]').click();
    await montagem.waitFor({ timeout: waitMs });
    await until(() => disponiveis.locator('tbody tr').count(), 1, 'the chosen order');
    await linhaDe(page, disponiveis, 96303).locator('td').nth(1).click();
    await montagem.locator('[data-name="b_Adiciona"]').click();
    await answer(page, 'Deseja gerar um novo romaneio?', 'Não');
    const seletor = page.locator('.window[data-name="F_DigitacaoPedidoSelecionaRomaneio"]');
    await seletor.waitFor({ timeout: waitMs });
    await seletor.locator('[data-name="NumEdit1"]').fill('96390');
    await seletor.locator('[data-name="B_Sair"]').click();
    await seletor.waitFor({ state: 'detached', timeout: waitMs });
    await until(() => carga.locator('tbody tr').count(), 2, 'the open manifest with its two orders');
    await page.screenshot({ path: path.join(artefacts, 'romaneio_pedido_aberto.png') });
    await montagem.locator('[data-name="b_enviar"]').click();
    await until(() => carga.locator('tbody tr').count(), 0, 'the open manifest sent');
    await montagem.locator('[data-name="B_Sair"]').click();
    await montagem.waitFor({ state: 'detached', timeout: waitMs });

    await lista.locator('[data-name="B_Sair"]').click();
    await lista.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('romaneio_pedido: ok'), (e) => { console.error(e); process.exit(1); });
