// The export of purchase invoices' supplier XML in the browser: "Notas Entrada", the button "XML" ("Exportar XML
// em pasta local") opens "Exportar XML" on today with demo invoice 97650 of company 1; "Selecionar Todos" and
// "&Exportar" write its stored XML into the demo's base folder under the company's CNPJ and the entry month.
// Usage: node notas_entrada_xml.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, launchBrowser, until, answer, closeEndsHost } =
  require(path.join(__dirname, '../../platform/web/e2e/host'));

const [host, artefacts] = process.argv.slice(2);
const chave = '50261263001630000109550010000976501000976503';
const hoje = new Date();
const mes = `${hoje.getFullYear()}-${String(hoje.getMonth() + 1).padStart(2, '0')}`;
const demo = '/tmp/talvo-demo';
const base = path.join(demo, 'xml-notas-entrada');
// The file under every company-CNPJ folder of the base.
const exportados = () => (fs.existsSync(base) ? fs.readdirSync(base) : [])
  .map((cnpj) => path.join(base, cnpj, mes, `NF${chave}.xml`)).filter((f) => fs.existsSync(f));

async function main() {
  assert.ok(host && artefacts, 'usage: node notas_entrada_xml.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-notas-entrada-xml-'));
  fs.mkdirSync(artefacts, { recursive: true });
  exportados().forEach((f) => fs.rmSync(f));
  // the demo's fixed base folder is removed again when this run made it
  const demoMade = !fs.existsSync(demo);
  const talvo = startHost(host, ['--db', path.join(work, 'host.db'), '--sem-console', '--company', '1']);
  let context;
  try {
    const address = await talvo.address;
    context = await launchBrowser(work);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(address);
    const hostWindow = page.locator('.window[data-name="F_Host"]');
    await hostWindow.waitFor({ timeout: waitMs });
    await hostWindow.locator('[data-name="B_NotasEntrada"]').click();

    const lista = page.locator('.window[data-name="F_Nota_Entrada_Novo"]');
    await lista.waitFor({ timeout: 20000 });
    await lista.locator('[data-name="cxButton2"]').click();
    const dialogo = page.locator('.window[data-name="F_Nota_Entrada_ExportarXml"]');
    await dialogo.waitFor({ timeout: waitMs });
    const linhas = dialogo.locator('[data-name="view_Notas"] tbody tr');
    await until(() => linhas.filter({ hasText: '97650' }).count(), 1, 'invoice 97650 listed');
    await dialogo.locator('[data-name="b_SelecionarTodos"]').click();
    await page.screenshot({ path: path.join(artefacts, 'notas_entrada_xml.png') });
    await dialogo.locator('[data-name="B_Grava"]').click();
    await answer(page, 'Deseja exportar o arquivo XML das Notas selecionadas?', 'Sim');
    await answer(page, 'Arquivos exportados com sucesso no caminho "/tmp/talvo-demo/xml-notas-entrada"!', 'OK');
    const [arquivo, ...outros] = exportados();
    assert.ok(arquivo && outros.length === 0, 'one file exported');
    assert.match(path.basename(path.dirname(path.dirname(arquivo))), /^\d{14}$/);
    assert.match(fs.readFileSync(arquivo, 'utf8'), new RegExp(`NFe${chave}`));

    await dialogo.locator('[data-name="B_Sair"]').click();
    await dialogo.waitFor({ state: 'detached', timeout: waitMs });
    await lista.locator('.titlebar button.close').click();
    await lista.waitFor({ state: 'detached', timeout: 20000 });
    await closeEndsHost(hostWindow, talvo);
  } catch (e) {
    if (context && context.pages()[0]) await context.pages()[0].screenshot({ path: path.join(artefacts, 'notas_entrada_xml_failed.png') });
    console.error(talvo.output());
    throw e;
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
    if (demoMade) fs.rmSync(demo, { recursive: true, force: true });
  }
}

main().then(() => console.log('the export of purchase invoices\' XML in the browser: passed'),
  (e) => { console.error(e.stack || e); process.exit(1); });
