// The day's divergence report of the XML imports in the browser: the host's "Divergências XML" previews it for
// company 1, whose demo holds two divergences of today and one of yesterday.
// Usage: node importacao_xml_divergencias.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, inHostSession, sqlOf } = require(path.join(__dirname, '../../platform/web/e2e/host'));

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node importacao_xml_divergencias.test.js TALVO_HOST ARTEFACT_DIR');
  const sql = sqlOf(host);
  const check = async (db) => {
    assert.strictEqual(await sql(db, `SELECT COUNT(*) FROM TALVO_MAT.DIVERGENCIA_XML X, TALVO_MAT.DIVERGENCIAS_SEFAZ S
      WHERE X.CODIGO_RETORNO_SEFAZ = S.CODIGO_RETORNO_SEFAZ AND X.CODIGO_EMPRESA = 1
      AND X.DATA_IMPORTACAO = TRUNC(SYSDATE)`), '2', "today's divergences the report reads");
  };
  await inHostSession({ host, args: ['--sem-console', '--company', '1'], artefacts, name: 'importacao_xml_divergencias',
    check },
  async (page) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_DivergenciasXML"]').click();
    const preview = page.locator('.window[data-name="F_Preview"]');
    await preview.waitFor({ timeout: 20000 });
    assert.ok(await preview.locator('img').count() >= 1, 'the report page shown');
    await page.screenshot({ path: path.join(artefacts, 'importacao_xml_divergencias.png') });
    await preview.locator('.titlebar button.close').click();
    await preview.waitFor({ state: 'detached', timeout: waitMs });
  });
}

main().then(() => console.log('the XML import divergence report in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
