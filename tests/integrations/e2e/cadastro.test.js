// The taxpayer-registry dialog and the postal-code search from the host's window, against the
// demo's manager and postal-code service: the demo customer's registration is found enabled, its
// postal code is found too and the service's address is confirmed; the search by address lists
// the service's CEPs and the one chosen is looked up.
// Usage: node cadastro.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostPage, closeEndsHost, type } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node cadastro.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, ['--sem-console'], async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });

    await hostWindow.locator('[data-name="B_ConsultaCadastro"]').click();
    await answer(page, 'CNPJ:', 'OK', '12.345.678/0001-95');
    const sefaz = page.locator('.window[data-name="F_SEFAZ"]');
    await sefaz.waitFor({ timeout: waitMs });
    await sefaz.locator('select[data-name="cmbUF"]').selectOption({ label: 'MS' });
    await sefaz.locator('[data-name="cxButton1"]').click();
    await until(() => sefaz.locator('[data-name="LProgresso"]').innerText(), 'Escolha o endereço e clique em "Confirmar".',
      'the postal code found');
    assert.strictEqual(await sefaz.locator('[data-name="L_nome"]').innerText(), 'FRIGORIFICO BOA VISTA LTDA');
    assert.strictEqual(await sefaz.locator('[data-name="L_cep"]').innerText(), '79002-000');
    await page.screenshot({ path: path.join(artefacts, 'consulta_cadastro.png') });
    await sefaz.locator('[data-name="R_endereco2"] input').click();
    await sefaz.locator('[data-name="b_confirmar"]').click();
    await sefaz.waitFor({ state: 'detached', timeout: waitMs });

    await hostWindow.locator('[data-name="B_PesquisaCEP"]').click();
    const cep = page.locator('.window[data-name="F_CEP"]');
    await cep.waitFor({ timeout: waitMs });
    await type(cep.locator('[data-name="edtUf"]'), 'MS');
    await type(cep.locator('[data-name="edtEnd"]'), 'PALMEIRAS');
    await cep.locator('[data-name="B_Localiza"]').click();
    const rows = cep.locator('[data-name="DBGrid1"] tbody tr');
    await until(() => rows.count(), 2, 'the two CEPs of the street');
    await rows.nth(1).locator('td').first().click();
    await page.screenshot({ path: path.join(artefacts, 'pesquisa_cep.png') });
    await cep.locator('[data-name="B_OK"]').click();
    await answer(page, 'CEP 79002-010: RUA DAS PALMEIRAS IMPERIAIS - CAMPO GRANDE/MS', 'OK');

    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('registry dialog and postal-code search in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
