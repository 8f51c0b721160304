// Records a globe page's flight through the camera, a PNG a frame:
//   node record.mjs URL FOLDER FPS [WIDTH HEIGHT]
// writes FOLDER/frame-00000.png ... at FPS frames a second of the flight's simulated time,
// with a progress line on stderr when it is a terminal.
import path from "node:path";
import { launchChromium, pageReady } from "./browser.mjs";

const [url, folder, fpsText, widthText = "800", heightText = "500"] = process.argv.slice(2);
const fps = Number(fpsText);
const size = { width: Number(widthText), height: Number(heightText) };

const browser = await launchChromium(size);
try {
  const page = await browser.newPage();
  await page.goto(url);
  await pageReady(page, 180);
  await page.evaluate("flightPage.setView('camera')");
  const [start, end] = await page.evaluate(
    "[flightPage.samples[0][0], flightPage.samples[flightPage.samples.length - 1][0]]");
  const frames = Math.floor((end - start) * fps) + 1;
  const began = Date.now();
  for (let i = 0; i < frames; ++i) {
    await page.evaluate(`flightPage.showTime(${start + i / fps}, 1)`);
    await page.screenshot({ path: path.join(folder, `frame-${String(i).padStart(5, "0")}.png`) });
    if (process.stderr.isTTY) process.stderr.write(`\rvideo: frame ${i + 1} of ${frames}`);
  }
  if (process.stderr.isTTY) process.stderr.write("\n");
  if (process.env.DUVOVO_VIDEO_TIMES) console.error(`${frames} frames in ${(Date.now() - began) / 1000} s`);
} finally {
  await browser.close();
}
