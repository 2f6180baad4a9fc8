// The browser session: a second tab is refused while the first answers and takes
// the session over once it is closed; a new tab does so too, showing the same
// windows; a tab without the address's secret is refused; `ui` refuses a port
// it cannot own.
// Usage: node session.test.js TALVO_HOST ARTEFACT_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { waitMs, startHost, run, launchBrowser, endsCleanly } = require('./host');

const [host, artefacts] = process.argv.slice(2);
// The host's heartbeat period, a retry of the refused tab and some slack.
const takeOver = 5000 + 1000 + 3000;

async function sameWindows(page) {
  const box = page.locator('.window[data-name="F_Erro"]');
  await box.waitFor({ timeout: takeOver });
  assert.strictEqual(await box.locator('[data-name="Memo1"]').inputValue(), 'Falha mantida entre abas');
  const hostWindow = page.locator('.window[data-name="F_Host"]');
  assert.match(await hostWindow.innerText(), /Empresa: 1 - Frigorífico Demonstração Ltda/);
  assert.match(await hostWindow.innerText(), /Usuário: OPERADOR/);
}

async function main() {
  assert.ok(host && artefacts, 'usage: node session.test.js TALVO_HOST ARTEFACT_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvo-e2e-'));
  fs.mkdirSync(artefacts, { recursive: true });
  const talvo = startHost(host, ['--db', path.join(work, 'host.db'), '--raise', 'ORA-20001: Falha mantida entre abas']);
  let context;
  try {
    const address = await talvo.address;
    assert.match(address, /^http:\/\/127\.0\.0\.1:\d+\/#chave=[0-9a-f]{32}$/);
    const origin = new URL(address).origin;

    // The port is this host's alone, and a port outside 1..65535 is no port.
    for (const port of [new URL(address).port, '99999']) {
      const other = await run(host, ['ui', '--db', path.join(work, 'other.db'), '--port', port]);
      assert.notStrictEqual(other.code, 0, `a second ui on port ${port} started:\n${other.output}`);
      assert.match(other.output, port === '99999' ? /99999.*1.*65535|1.*65535.*99999/ : /já está em uso/, other.output);
      assert.doesNotMatch(other.output, /Abra http/);
    }

    context = await launchBrowser(work);
    const first = context.pages()[0] || await context.newPage();
    await first.goto(address);
    await sameWindows(first);
    assert.strictEqual(new URL(first.url()).hash, '', 'the secret stays on the address bar');
    await first.reload();
    await sameWindows(first);

    const bare = await context.newPage();
    await bare.goto(origin + '/');
    await bare.locator('#refused').waitFor({ timeout: waitMs });
    assert.match(await bare.locator('#refused').innerText(), /chave de acesso/);
    await bare.close();

    const second = await context.newPage();
    await second.goto(address);
    await second.locator('#refused').waitFor({ timeout: waitMs });
    assert.match(await second.locator('#refused').innerText(), /aberta em outra aba.*até 5 segundos depois/s);
    await second.screenshot({ path: path.join(artefacts, 'second_tab.png') });

    // The refused tab takes the session over by itself once the first is closed.
    await first.close();
    await sameWindows(second);
    await second.screenshot({ path: path.join(artefacts, 'taken_over.png') });

    // A new tab after the last one was closed.
    await second.close();
    const third = await context.newPage();
    await third.goto(address);
    await sameWindows(third);

    talvo.child.kill('SIGTERM');
    await endsCleanly(talvo);
    await third.locator('#notice').filter({ hasText: 'Sem resposta do talvo-host' }).waitFor({ timeout: waitMs });
  } finally {
    if (context) await context.close();
    if (talvo.child.exitCode === null) talvo.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => console.log('session: passed'), (e) => { console.error(e.stack || e); process.exit(1); });
