// The credit-bureau slip of a receivable title in the browser: company 2's overdue PF-96940 opens
// its record, whose "Serasa/PEFIN" tab lists the two titles of its slip item and the item's slip;
// "Visualiza" stores the slip on the item and leaves no temporary title. PF-96942's remittance is
// not closed: the same button is refused with the system's message.
// Usage: node serasa_pefin.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const path = require('path');
const assert = require('assert');
const { waitMs, until, type, answer, inHostSession, closeEndsHost, sqlOf, openedFile } = require('../../platform/web/e2e/host.js');

const [host, artefacts] = process.argv.slice(2);

// Opens the record of the title numbered `numero` from the list on its "Serasa/PEFIN" tab.
async function abreSerasa(page, lista, numero) {
  await type(lista.locator('[data-name="Word_Search"]'), numero);
  await lista.locator('[data-name="B_Pesquisa"]').click();
  const linha = lista.locator('[data-name="DBGrid1"] tbody tr', { hasText: numero });
  await until(() => linha.count(), 1, `${numero} listed`);
  await linha.locator('td').nth(3).click();
  await lista.locator('[data-name="B_Altera"]').click();
  const detalhe = page.locator('.window[data-name="F_Titulo_Receber_Novo_Detalhe"]');
  await detalhe.waitFor({ timeout: waitMs });
  await detalhe.locator('[data-name="PageControl1"] > .tabs button', { hasText: 'Serasa/PEFIN' }).click();
  return detalhe;
}

async function fecha(detalhe) {
  await detalhe.locator('[data-name="B_Sair"]').click();
  await detalhe.waitFor({ state: 'hidden', timeout: waitMs });
}

async function main() {
  assert.ok(host && artefacts, 'usage: node serasa_pefin.test.js TALVO_HOST ARTEFACT_DIR');
  const sql = sqlOf(host);
  const check = async (db) => {
    const item = await sql(db, "SELECT NVL(TO_CHAR(SEQUENCIAL_TITULO_GERADO), '-'), SUBSTR(BOLETO_IMPRESSO, 1, 4), " +
      'LENGTH(LINHA_DIGITAVEL) FROM TALVO_FIN.SERASA_PEFIN_ITEM WHERE ID_SERASA_PEFIN_ITEM = 96940');
    assert.strictEqual(item, '-,%PDF,54', 'the slip stored on the item, its temporary title cleared');
    const titulos = await sql(db, "SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE NUMERO_TITULO LIKE 'PEFIN-%'");
    assert.strictEqual(titulos, '0', 'no temporary title left');
  };
  await inHostSession({ host, args: ['--sem-console', '--company', '2'], artefacts, name: 'serasa_pefin', check },
    async (page, talvo) => {
      const hostWindow = page.locator('.window[data-name="F_Host"]');
      await hostWindow.waitFor({ timeout: waitMs });
      await hostWindow.locator('[data-name="B_TitulosReceber"]').click();
      const lista = page.locator('.window[data-name="F_Titulo_Receber_Novo"]');
      await lista.waitFor({ timeout: waitMs });
      await lista.locator('[data-name="CB_Vencidos"] input[type="checkbox"]').click();

      let detalhe = await abreSerasa(page, lista, 'PF-96940');
      const origem = detalhe.locator('[data-name="DBGrid_OrigemSerasa"] tbody tr');
      await until(() => origem.count(), 2, 'the two titles of the slip item');
      assert.ok((await origem.first().innerText()).includes('PF-96940'));
      assert.ok((await origem.nth(1).innerText()).includes('PF-96941'));
      const boleto = detalhe.locator('[data-name="DBGrid_BoletoSerasa"] tbody tr');
      await until(() => boleto.count(), 1, 'the item\'s slip');
      assert.ok((await boleto.first().innerText()).includes('950,00'));
      await page.screenshot({ path: path.join(artefacts, 'serasa_pefin.png') });
      const visto = await openedFile(page, () => detalhe.locator('[data-name="btnVisualizaBoletoSerasa"]').click());
      assert.strictEqual(visto.bytes.subarray(0, 4).toString(), '%PDF', `the slip ${visto.name} opened in the browser`);
      assert.strictEqual(await page.locator('.box').count(), 0, 'the slip produced without a message');
      await fecha(detalhe);

      detalhe = await abreSerasa(page, lista, 'PF-96942');
      await until(() => detalhe.locator('[data-name="DBGrid_BoletoSerasa"] tbody tr').count(), 1, 'the open item');
      await detalhe.locator('[data-name="btnVisualizaBoletoSerasa"]').click();
      await answer(page, 'Atenção! Não é possivel visualizar o boleto pois a remessa 96941 ainda não foi fechada. ' +
        'Por favor, verifique!', 'OK');
      await fecha(detalhe);
      await lista.locator('.titlebar button.close').click();
      await lista.waitFor({ state: 'detached', timeout: waitMs });
      await closeEndsHost(hostWindow, talvo);
    });
}

main().then(() => console.log('a receivable title\'s credit-bureau slip in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
