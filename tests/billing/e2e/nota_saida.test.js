// The invoiced notes of a manifest corrected in the browser: the demo's pending manifest 2401 of
// branch 55, which bills note by note, made current in the console; "Dis&tribuir" opens the manual
// invoice window, whose "&Detalhes" lists the manifest's notes; "&Modifica" on note 2401 opens
// "Detalhes Nota Fiscal", where the titles page generates the note's two duplicatas; the printed
// note 2402 is cancelled; the manual invoice window then refuses to be left with an order of the
// manifest unbilled.
// Usage: node nota_saida.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { waitMs, run, until, answer, answerIfAsked, inHostSession, type, consoleToday, openInvoicedNotes, sqlOf } =
  require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

async function main() {
  assert.ok(host && artefacts, 'usage: node nota_saida.test.js TALVO_HOST ARTEFACT_DIR');
  fs.mkdirSync(artefacts, { recursive: true });
  // No window marks a manifest for distribution, which offers "Dis&tribuir": the test marks 2401.
  const prepare = async (db) => {
    const demo = await run(host, ['demo', '--db', db]);
    assert.strictEqual(demo.code, 0, demo.output);
    await sqlOf(host)(db, "UPDATE TALVO_VEN.ROMANEIO SET DISTRIBUIR = 'C' WHERE SEQUENCIAL_ROMANEIO = 2401");
  };
  await inHostSession({ host, args: [], prepare }, async (page) => {
    const form = await consoleToday(page, 'Três Lagoas');
    const notas = await openInvoicedNotes(form, 2401);
    const nota = notas.locator('[data-name="DBGrid1"] tbody tr').filter({ hasText: '2401' }).first();
    await nota.waitFor({ timeout: waitMs });
    await nota.locator('td').nth(2).click();
    const modifica = notas.locator('[data-name="b_modifica"]');
    await until(() => modifica.isEnabled(), true, '"&Modifica" on a generated note');
    await modifica.click();

    const edicao = page.locator('.window[data-name="F_Faturamento_Nota_Saida"]');
    await edicao.waitFor({ timeout: waitMs });
    await until(async () => (await edicao.innerText()).includes('Costela bovina resfriada'), true, 'the note\'s item');
    await edicao.locator('[data-name="PageControl1"] .tabs button', { hasText: 'Tít' }).click();
    await type(edicao.locator('[data-name="Edit_Agente"]'), '5100');
    await type(edicao.locator('[data-name="Edit_Especie_Cobranca"]'), '2');
    await type(edicao.locator('[data-name="Edit_Condicao"]'), '30');
    await edicao.locator('[data-name="Edit_Condicao"]').press('Tab');
    await until(async () => (await edicao.locator('[data-name="Label_Descricao_Edit_Condicao"]').innerText()).trim(),
      '30 dias', 'the condition\'s description');
    const gerar = edicao.locator('[data-name="b_gerar_titulos"]');
    await gerar.click();
    const titulos = edicao.locator('[data-name="DBGrid_Titulos"]');
    await until(async () => {
      const text = await titulos.innerText();
      // titles without an index show their value without a mask
      return text.includes('2401-1') && text.includes('2401-2') && text.includes('9800');
    }, true, 'the two duplicatas of the note');
    await until(() => gerar.isEnabled(), false, 'generation done once');
    await page.screenshot({ path: path.join(artefacts, 'nota_saida_titulos.png') });

    await edicao.locator('[data-name="B_Sair"]').click();
    const perguntou = await answerIfAsked(page, 'Dados alterados. Deseja gravar o registro?', 'Não');
    await edicao.waitFor({ state: perguntou ? 'hidden' : 'detached', timeout: waitMs });
    // The printed note 2402 cancelled.
    const impressa = notas.locator('[data-name="DBGrid1"] tbody tr').filter({ hasText: '2402' }).first();
    await impressa.locator('td').nth(2).click();
    const cancela = notas.locator('[data-name="b_Cancelar"]');
    await until(() => cancela.isEnabled(), true, '"&Cancela" on a printed note');
    await cancela.click();
    const motivo = page.locator('.window[data-name="F_Nota_Fiscal_Cancela"]');
    await motivo.waitFor({ timeout: waitMs });
    await type(motivo.locator('[data-name="Edit1"]'), 'Pedido devolvido');
    await motivo.locator('[data-name="B_OK"]').click();
    await answer(page, 'Confirma o cancelamento da Nota de Saida!', 'Sim');
    await answer(page, 'Cancelamento Concluído!', 'OK');
    await motivo.waitFor({ state: 'detached', timeout: waitMs });
    await until(async () => (await notas.locator('[data-name="DBGrid1"] tbody tr').filter({ hasText: '2402' }).first()
      .innerText()).includes('Cancelada'), true, 'note 2402 cancelled');
    await page.screenshot({ path: path.join(artefacts, 'nota_saida_cancelada.png') });
    await notas.locator('[data-name="B_Sair"]').click();
    await notas.waitFor({ state: 'hidden', timeout: waitMs });
    // The manual invoice window is not left while an order of the manifest has no note.
    const gera = page.locator('.window[data-name="F_Gera_Nota_Saida"]');
    await gera.locator('.titlebar button.close').click();
    await answer(page, 'Deseja Sair?', 'Sim');
    await answer(page, 'Quantidade de Notas inferior à Quantidade de Pedidos!', 'OK');
    assert.ok(await gera.isVisible(), 'the manual invoice window stays open');
  });
}

main().then(() => console.log('invoice edit in the browser: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
