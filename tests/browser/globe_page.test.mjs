// The globe pages of the example route and the example plan in headless Chromium: each is
// written with --html, served by `duvovo view`, loaded until it says it is ready, and read
// back against the CSV of the same flight, from outside and through the camera. The
// screenshots stay in the build folder (browser/).
//
// DUVOVO names the tool, SOURCE_DIR the source tree and OUTPUT_DIR where the pages,
// screenshots and the video go; CHROMIUM the browser, else the chromium found on PATH.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync } from "node:fs";
import path from "node:path";
import { launchChromium, pageReady } from "../../tools/output/video/browser.mjs";

const tool = process.env.DUVOVO;
const sourceDir = process.env.SOURCE_DIR;
const outputDir = process.env.OUTPUT_DIR;
const kReadySeconds = 120;

function readCsv(file) {
  const [header, ...rows] = readFileSync(file, "utf8").trim().split("\n");
  const names = header.split(",");
  return rows.map((row) => Object.fromEntries(row.split(",").map((v, i) => [names[i], Number(v)])));
}

// The difference of two angles the short way round (degrees).
function angleGap(a, b) {
  return Math.abs(((a - b) % 360 + 540) % 360 - 180);
}

// Metres between two positions (degrees) on a sphere of the globe's size, near enough.
function groundGap(lon1, lat1, lon2, lat2) {
  const radians = Math.PI / 180;
  const x = angleGap(lon1, lon2) * radians * Math.cos(((lat1 + lat2) / 2) * radians);
  const y = (lat1 - lat2) * radians;
  return Math.hypot(x, y) * 6371000;
}

// Starts `duvovo view` and resolves with its address once it prints it.
function serve(folder) {
  const server = spawn(tool, ["view", folder], { stdio: ["ignore", "pipe", "inherit"] });
  const address = new Promise((resolve, reject) => {
    let printed = "";
    server.stdout.on("data", (chunk) => {
      printed += chunk;
      const match = printed.match(/at (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (match) resolve(match[1]);
    });
    server.on("exit", (code) => reject(new Error("duvovo view exited with " + code + ": " + printed)));
    setTimeout(() => reject(new Error("duvovo view printed no address")), 10000);
  });
  return { server, address };
}

function stopped(server) {
  return new Promise((resolve) => {
    server.removeAllListeners("exit");
    server.on("exit", (code, signal) => resolve({ code, signal }));
    server.kill("SIGINT");
  });
}

// Flies or plays an example with a page and a CSV, and checks the page against the CSV.
async function checkPage(browser, name, command, example) {
  const folder = path.join(outputDir, name + "-page");
  const csv = path.join(outputDir, name + ".csv");
  const tour = path.join(outputDir, name + ".tour.kml");
  const written = spawnSync(tool, [command, path.join(sourceDir, "examples", example),
    "--html", folder, "--track", csv, "--track", tour], { encoding: "utf8" });
  assert.equal(written.status, 0, written.stderr);
  const rows = readCsv(csv);

  // A KML reader opens the tour: GDAL's LIBKML driver finds the camera's path in it.
  const opened = spawnSync("ogrinfo", ["-ro", "-al", "-so", tour], { encoding: "utf8" });
  assert.equal(opened.status, 0, opened.stderr);
  assert.match(opened.stdout, /using driver `LIBKML' successful/);
  assert.match(opened.stdout, /Feature Count: 1/);

  const { server, address } = serve(folder);
  const page = await browser.newPage();
  const problems = [];
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(message.text());
  });
  page.on("pageerror", (error) => problems.push(error.message));
  page.on("requestfailed", (request) => problems.push("failed: " + request.url()));
  page.on("response", (response) => {
    if (response.status() >= 400) problems.push(response.status() + ": " + response.url());
  });
  const started = Date.now();
  const log = (what) => console.log(`${name}: ${what} after ${(Date.now() - started) / 1000} s`);
  try {
    await page.goto(await address);
    await pageReady(page, kReadySeconds);
    log("ready");
    assert.deepEqual(problems, []);

    // Every view the page holds is a row of the CSV, with its numbers.
    assert.equal(await page.evaluate("flightPage.flightSamples"), rows.length);
    const samples = await page.evaluate("flightPage.samples");
    assert.ok(samples.length >= 2 && samples.length <= rows.length);
    const byTime = new Map(rows.map((row) => [row.time_s.toFixed(3), row]));
    for (const [time, lon, lat, alt, heading, tilt] of samples) {
      const row = byTime.get(time.toFixed(3));
      assert.ok(row, "no CSV row at " + time);
      assert.ok(angleGap(lon, row.longitude_deg) < 1e-6, `longitude at ${time}`);
      assert.ok(Math.abs(lat - row.latitude_deg) < 1e-6, `latitude at ${time}`);
      assert.ok(Math.abs(alt - row.altitude_m) < 0.006, `altitude at ${time}`);
      assert.ok(angleGap(heading, row.heading_deg) < 0.0006, `heading at ${time}`);
      assert.ok(Math.abs(tilt - row.tilt_deg) < 0.0006, `tilt at ${time}`);
    }

    // Through the camera, at three times of the flight, the globe's camera is where the
    // CSV has the flight's camera, looking the same way.
    await page.evaluate("flightPage.setView('camera')");
    for (const share of [0.2, 0.5, 0.8]) {
      const row = rows[Math.round(share * (rows.length - 1))];
      await page.evaluate(`flightPage.showTime(${row.time_s})`);
      const seen = await page.evaluate("flightPage.globeCamera()");
      const at = `${name} at ${row.time_s} s`;
      assert.ok(groundGap(seen.longitude, seen.latitude, row.longitude_deg, row.latitude_deg) < 3, at);
      assert.ok(Math.abs(seen.altitude - row.altitude_m) < 3, at + ": altitude " + seen.altitude);
      assert.ok(angleGap(seen.heading, row.heading_deg) < 2.5, at + ": heading " + seen.heading);
      assert.ok(Math.abs(seen.pitch - (row.tilt_deg - 90)) < 2.5, at + ": pitch " + seen.pitch);
      if (share === 0.5) await page.screenshot({ path: path.join(outputDir, name + "-camera.png") });
    }
    log("camera views checked");
    await page.evaluate("flightPage.setView('outside')");
    await page.evaluate(`flightPage.showTime(${rows[Math.round(0.5 * (rows.length - 1))].time_s})`);
    await page.waitForFunction("flightViewer.scene.globe.tilesLoaded", { timeout: 30000 });
    await page.screenshot({ path: path.join(outputDir, name + "-outside.png") });
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
    const end = await stopped(server);
    assert.deepEqual(end, { code: 0, signal: null });
  }
}

test("the globe pages play the example flights as their CSV has them", { timeout: 600000 }, async () => {
  assert.ok(tool && sourceDir && outputDir, "DUVOVO, SOURCE_DIR and OUTPUT_DIR must be set");
  rmSync(outputDir, { recursive: true, force: true });
  mkdirSync(outputDir, { recursive: true });
  const browser = await launchChromium({ width: 800, height: 500 });
  try {
    await checkPage(browser, "tour", "fly", "tour.xml");
    await checkPage(browser, "plan", "play", "plan.xml");
  } finally {
    await browser.close();
  }
});

test("--video records two seconds of the flight through the camera", { timeout: 900000 }, async () => {
  mkdirSync(outputDir, { recursive: true });
  const clip = path.join(outputDir, "tour-2s.mp4");
  // 120 frames at 60 fps: two seconds of the tour, 25 video frames a second, both ends in.
  const made = spawnSync(tool, ["fly", path.join(sourceDir, "examples", "tour.xml"),
    "--frames", "120", "--video", clip], { encoding: "utf8" });
  assert.equal(made.status, 0, made.stderr);
  assert.match(made.stdout, /Wrote .*tour-2s\.mp4/);
  const probed = spawnSync("ffprobe", ["-v", "error", "-count_frames", "-select_streams", "v:0",
    "-show_entries", "stream=nb_read_frames,width,height,codec_name", "-of", "json", clip],
  { encoding: "utf8" });
  assert.equal(probed.status, 0, probed.stderr);
  const [stream] = JSON.parse(probed.stdout).streams;
  assert.deepEqual(stream, { codec_name: "h264", width: 800, height: 500, nb_read_frames: "51" });
});
