// What the browser tests share: talvo-host ui started on a fresh database, and
// Debian's Chromium through playwright-core.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const assert = require('assert');

const chromiumPath = '/usr/bin/chromium';

// A program that serves the page; `address` resolves to the address it prints.
function startProgram(program, args) {
  const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const address = new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const found = /Open (http:\/\/127\.0\.0\.1:\d+\/\S*)/.exec(output);
      if (found) resolve(found[1]);
    });
    child.stderr.on('data', (chunk) => { output += chunk; });
    child.on('exit', (code) => reject(new Error(`${path.basename(program)} ended (${code}) before serving:\n${output}`)));
  });
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  return { child, address, exited, output: () => output };
}

// talvo-host ui with its arguments.
function startHost(host, args) {
  return startProgram(host, ['ui', ...args]);
}

// A command that must end by itself: its exit code and what it wrote.
function run(host, args) {
  return new Promise((resolve) => {
    const child = spawn(host, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    child.stdout.on('data', (chunk) => { output += chunk; });
    child.stderr.on('data', (chunk) => { output += chunk; });
    child.on('exit', (code) => resolve({ code, output }));
  });
}

async function launchBrowser(work) {
  if (!fs.existsSync(chromiumPath))
    throw new Error(`${chromiumPath} is missing: install Debian's chromium (scripts/setup.sh does)`);
  const { chromium } = require('playwright-core');
  return chromium.launchPersistentContext(path.join(work, 'profile'), {
    executablePath: chromiumPath,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
    viewport: { width: 1024, height: 700 },
    permissions: ['clipboard-read', 'clipboard-write'],
  });
}

// Reads until the value is the one expected (compared deeply), for at most 8 seconds.
async function until(read, expected, what) {
  let value;
  for (let i = 0; i < 80; ++i) {
    value = await read();
    if (JSON.stringify(value) === JSON.stringify(expected)) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.deepStrictEqual(value, expected, what);
}

module.exports = { startProgram, startHost, run, launchBrowser, until };
