// A payable's invoice and history tabs in the browser: "Título a Pagar..." on NF 7140/1 shows its
// purchase invoice on "Nota Entrada", whose " &Anexos" lists the scanned DANFE and "&Vencimentos"
// the invoice's title; its cancelled settlement and approvals have their tabs. The advance
// ADT 7141/1 shows "Compensação" with a balance of 600,00, and TRX 7145/1 its conversion.
// Usage: node titulo_pagar_notas.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, inHostSession, closeEndsHost } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function abre(page, chave) {
  await page.locator('.window[data-name="F_Host"] [data-name="B_TituloPagar"]').click();
  const box = page.locator('.box');
  await box.waitFor({ timeout: waitMs });
  await box.locator('input').fill(String(chave));
  await box.locator('button', { hasText: 'OK' }).click();
  const detalhe = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe"]');
  await detalhe.waitFor({ timeout: waitMs });
  return detalhe;
}

async function aba(detalhe, legenda) {
  await detalhe.locator('[data-name="PageControl1"] > .tabs button', { hasText: legenda }).click();
}

async function fecha(janela) {
  await janela.locator('.titlebar button.close').click();
  await janela.waitFor({ state: 'hidden', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node titulo_pagar_notas.test.js TALVO_HOST ARTEFACT_DIR');
  await inHostSession({ host, args: ['--sem-console'], artefacts, name: 'titulo_pagar_notas' }, async (page, talvo) => {
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    let detalhe = await abre(page, 97140);
    await aba(detalhe, 'Nota Entrada');
    const notas = detalhe.locator('[data-name="DBGrid_NotaEntrada"] tbody tr');
    await until(() => notas.filter({ hasText: '7140' }).count(), 1, 'the purchase invoice of the title');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_nota_entrada.png') });
    await detalhe.locator('[data-name="B_AnexosNotaEntrada"]').click();
    const anexos = page.locator('.window[data-name="F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada"]');
    await anexos.waitFor({ timeout: waitMs });
    await until(() => anexos.locator('[data-name="cxGrid1"] tbody tr', { hasText: 'DANFE digitalizado' }).count(), 1,
      'the invoice\'s scanned copy');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_anexos_nota.png') });
    await fecha(anexos);
    await detalhe.locator('[data-name="SpeedButton6"]').click();
    const vencimentos = page.locator('.window[data-name="F_Titulo_Pagar_Vencimentos_Notas_Entrada"]');
    await vencimentos.waitFor({ timeout: waitMs });
    await until(() => vencimentos.locator('[data-name="DBGrid1"] tbody tr', { hasText: 'NF 7140/1' }).count(), 1,
      'the invoice\'s title');
    await until(() => vencimentos.locator('[data-name="DBGrid1"] tbody tr', { hasText: 'Notas de Entradas' }).count(), 1,
      'its origin as text');
    await fecha(vencimentos);
    await aba(detalhe, 'Hist. Cancelamento Baixa');
    await until(() => detalhe.locator('[data-name="DBGrid_HistoricoCancelamento"] tbody tr', { hasText: '500,00' }).count(),
      1, 'the cancelled settlement');
    await aba(detalhe, 'Histórico Aprovação');
    const aprovacoes = detalhe.locator('[data-name="DBGrid_HistoricoAprovacao"] tbody tr');
    await until(() => aprovacoes.count(), 2, 'the creation and the visa');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_aprovacao.png') });
    await fecha(detalhe);

    detalhe = await abre(page, 97141);
    await aba(detalhe, 'Compensação');
    await until(() => detalhe.locator('[data-name="dbtSALDO"]').innerText(), '600,00', 'the advance\'s balance');
    await until(() => detalhe.locator('[data-name="DBGrid_TipoBaixa"] tbody tr', { hasText: 'NF 7142/1' }).count(), 1,
      'the title settled with it');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_compensacao.png') });
    await fecha(detalhe);

    detalhe = await abre(page, 97145);
    await aba(detalhe, 'Conversão');
    await until(() => detalhe.locator('[data-name="cxOrigem"] tbody tr').count(), 2, 'the two converted titles');
    await until(() => detalhe.locator('[data-name="cxDestino"] tbody tr', { hasText: 'TRX 7145/1' }).count(), 1,
      'the title they became');
    await page.screenshot({ path: path.join(artefacts, 'titulo_pagar_conversao.png') });
    await fecha(detalhe);
    await closeEndsHost(hostWindow, talvo);
  });
}

main().then(() => console.log('payable invoice and history tabs in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
