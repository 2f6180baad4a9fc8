// Contingency in the browser: on note 30002 the clerk switches the manager to "FS-DA", picks a
// reason and sends; the note is listed in FS-DA. The demo certificate's expiry is warned of, and
// the alert of the EPEC note left unauthorised opens the list of such notes.
// Usage: node contingencia.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, until, answer, inHostPage, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node contingencia.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  await inHostPage(host, ['--sem-console'], async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_GerenciarNFe"]').click();
    await answer(page, 'Identificador:', 'OK', '30002');

    const form = page.locator('.window[data-name="F_eDoc"]');
    await form.waitFor({ timeout: waitMs });
    const coluna = (n) => () => form.locator('[data-name="GridNFe"] tbody tr').first().locator('td').nth(n).innerText();
    await until(coluna(3), 'Digitação', 'the note in typing');
    // The status comes with "Atualiza".
    await form.locator('[data-name="btnAtualizaStatus"]').click();
    await until(() => form.locator('[data-name="lblSefaz"]').innerText(), 'Serviço em Operação', 'the status');
    await until(() => form.locator('[data-name="lblInfoCertificado"]').innerText(),
      'Faltam 30 Dia(s) para vencer o Certificado Digital!', 'the expiry warning');

    // The demo's EPEC note left unauthorised: the alert opens its list.
    await until(() => form.locator('[data-name="lblTextoDocumentosPendentes"]').innerText(),
      'Documentos em Contingência não Autorizados: 1 (Transmitir)', 'the EPEC alert');
    await form.locator('[data-name="btnContingencia"]').click();
    const epec = page.locator('.window[data-name="F_eDocContingenciaEPEC"]');
    await epec.waitFor({ timeout: waitMs });
    await until(() => epec.locator('[data-name="cxGridNFe"] tbody tr').first().locator('td').nth(4).innerText(),
      '35001', 'the EPEC note listed');
    await until(() => epec.locator('[data-name="lblErrosQTD"]').innerText(), '1', 'the error counter');
    await page.screenshot({ path: path.join(artefacts, 'edoc_epec.png') });
    await epec.locator('[data-name="SpeedButton2"]').click();
    await epec.waitFor({ state: 'detached', timeout: waitMs });

    await form.locator('select[data-name="comboModo"]').selectOption({ label: 'FS-DA' });
    await answer(page, 'Deseja realmente mudar o Modo de Transmissão?', 'Sim');
    await answer(page, 'Informe o Motivo da Contingência.', 'OK');
    await form.locator('select[data-name="ComboBoxMotivoContingencia"]').selectOption({ label: 'SEFAZ fora do ar' });
    await form.locator('[data-name="btnEnvia"]').click();
    await until(coluna(3), 'Autorizada', 'the note authorised');
    await until(coluna(4), 'FS-DA', 'the note stored with FS-DA');
    await page.screenshot({ path: path.join(artefacts, 'edoc_contingencia.png') });
    await form.locator('.titlebar button.close').click();
    await form.waitFor({ state: 'detached', timeout: waitMs });
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('contingency send in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
