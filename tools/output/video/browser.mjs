// Headless Chromium for the globe page, as the video recorder and the page's test start
// it: the browser of the system (CHROMIUM, else chromium on PATH), software WebGL through
// SwiftShader, none of its network services, a profile of its own.
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  const found = spawnSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]);
  return found.stdout.toString().trim();
}

export async function launchChromium({ width, height }) {
  const executablePath = chromiumPath();
  if (!executablePath) throw new Error("no chromium on PATH (set CHROMIUM)");
  const args = [
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-quic",
    "--no-first-run", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", `--window-size=${width},${height}`,
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");  // Chromium will not start as root without it
  const profile = mkdtempSync(path.join(tmpdir(), "duvovo-chromium-"));
  const browser = await puppeteer.launch({
    executablePath, headless: true, args, userDataDir: profile,
    defaultViewport: { width, height },
  });
  browser.on("disconnected", () => rmSync(profile, { recursive: true, force: true }));
  return browser;
}

// Resolves once the page says it is ready; fails with the page's error, if it has one.
export async function pageReady(page, seconds) {
  await page.waitForFunction("window.flightPage && (flightPage.ready || flightPage.error)",
    { timeout: seconds * 1000, polling: 250 });
  const error = await page.evaluate("flightPage.error");
  if (error) throw new Error("the page failed: " + error);
}
