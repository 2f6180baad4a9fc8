// The route-planner return of the demo's branch 86 (layout "X"): "Roteirização Ravex..." of the host's window
// opens the branch's routing, "Processa Retorno" brings the loopback Ravex's planned route back as a manifest
// with the branch's two open orders, the cancelled one left out, and "Cancelar Rotas" cancels that return.
// Usage: node roteirizacao_ravex.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostSession, sqlOf } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);
const sql = sqlOf(host);

async function steps(page) {
  const hostWindow = page.locator('.window[data-name="F_Host"]');
  await hostWindow.waitFor({ timeout: waitMs });
  await hostWindow.locator('[data-name="B_RoteirizacaoRavex"]').click();
  await answer(page, 'Empresa:', 'OK', '86');
  const form = page.locator('.window[data-name="F_IntegracaoMonitoramentoViagens"]');
  await form.waitFor({ timeout: waitMs });
  await until(() => form.locator('[data-name="btn_Envia"]').isVisible(), false, 'the manifest buttons hidden');
  const log = form.locator('[data-name="memoRetorno"]');
  await form.locator('[data-name="btnProcessaRetorno"]').click();
  await until(async () => (await log.innerText()).includes('Roteirização id: 98986 concluída...'), true,
    'the route brought back');
  assert.match(await log.innerText(), /O Pedido 98953 está cancelado e não será vinculado ao Romaneio \d+/);
  await form.locator('[data-name="btnCancelaRota"]').click();
  await until(async () => (await log.innerText()).includes('Roteirização Cancelada com sucesso...'), true,
    'the return cancelled');
  await page.screenshot({ path: path.join(artefacts, 'roteirizacao_ravex.png') });
  await form.locator('.titlebar button.close').click();
  await form.waitFor({ state: 'detached', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node roteirizacao_ravex.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: ['--sem-console'], artefacts, name: 'roteirizacao_ravex', check: async (db) => {
    const romaneio = "FROM TALVO_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 98986";
    assert.strictEqual(await sql(db, `SELECT CODIGO_EMPRESA || '/' || CODIGO_VEICULO || '/' || (KM_FINAL * 100) ${romaneio}`),
      '86/98950/15234');
    assert.strictEqual(await sql(db, 'SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN (98951, 98952) ' +
      `AND SEQUENCIAL_ROMANEIO = (SELECT SEQUENCIAL_ROMANEIO ${romaneio})`), '2');
    assert.strictEqual(await sql(db, 'SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 98953 ' +
      'AND SEQUENCIAL_ROMANEIO IS NULL'), '1');
    assert.strictEqual(await sql(db, "SELECT COUNT(*) FROM TALVO_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR LIKE " +
      "'Roteirização % cancelada INCLUSÃO'"), '2');
  } }, steps);
}

main().then(() => console.log('Route-planner return in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
