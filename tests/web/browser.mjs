// Starting Debian's Chromium for the browser tests and the benchmark: headless, nothing
// downloaded or synced, a fresh profile each time, a phone's screen when asked.
import { chromium } from 'playwright-core';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const CHROMIUM = ['/usr/lib/chromium/chromium', '/usr/bin/chromium']
  .find((p) => existsSync(p));

// A phone of the common size: 412 x 915 CSS pixels at a device pixel ratio of 2.625, touch.
export const PHONE = {
  viewport: {width: 412, height: 915},
  deviceScaleFactor: 2.625,
  isMobile: true,
  hasTouch: true,
};

// Resolves to {context, profile, close}: a persistent context on a fresh profile folder
// (every process of this browser names it on its command line), which goes again at close.
export async function launch(contextOptions = PHONE) {
  if (!CHROMIUM) throw new Error('Chromium is not installed (tools/deps.sh web-test)');
  const profile = mkdtempSync(join(tmpdir(), 'hexbloom-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    // WebGL without a GPU: Chromium's software GL.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  ];
  // The sandbox needs an unprivileged user; as root Chromium refuses to start with it.
  if (process.geteuid && process.geteuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args,
    ignoreDefaultArgs: ['--enable-automation'],
    ...contextOptions,
  });
  return {
    context,
    profile,
    async close() {
      await context.close().catch(() => {});
      rmSync(profile, {recursive: true, force: true});
    },
  };
}
