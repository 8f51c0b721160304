// Plays a flight that duvovo wrote (flight.czml) on a 3-D globe, watched from outside or
// through the camera itself. Everything comes from this folder: the Natural Earth imagery
// that ships with CesiumJS, on an ellipsoid, and no network service.
//
// window.flightPage tells a test or a script how the page stands: ready once the flight is
// loaded, the imagery's tiles are in and frames have been drawn; error when anything failed.
"use strict";

const flightPage = {
  ready: false,
  error: null,
  view: "outside",
  flightSamples: 0, // the samples of the whole flight
  sampleCount: 0, // the samples written here, the track thinned as the picture thins it
};
window.flightPage = flightPage;

const kFramesBeforeReady = 10;
const kDegrees = 180 / Math.PI;

function fail(message) {
  flightPage.error = flightPage.error || String(message);
  const status = document.getElementById("status");
  status.textContent = "Failed: " + flightPage.error;
  status.className = "failed";
}
window.addEventListener("error", (event) => fail(event.message));
window.addEventListener("unhandledrejection", (event) => fail(event.reason));

function createViewer() {
  const imagery = Cesium.TileMapServiceImageryProvider.fromUrl(
    Cesium.buildModuleUrl("Assets/Textures/NaturalEarthII"));
  return new Cesium.Viewer("globe", {
    baseLayer: Cesium.ImageryLayer.fromProviderAsync(imagery),
    terrainProvider: new Cesium.EllipsoidTerrainProvider(),
    baseLayerPicker: false,
    geocoder: false,
    homeButton: false,
    sceneModePicker: false,
    navigationHelpButton: false,
    fullscreenButton: false,
    infoBox: false,
    selectionIndicator: false,
    shouldAnimate: false,
  });
}

// The camera entity's view at a time: its position, heading and tilt (degrees).
function poseAt(camera, time) {
  const position = camera.position.getValue(time);
  if (!position) return undefined;
  return {
    position,
    heading: camera.properties.heading.getValue(time),
    tilt: camera.properties.tilt.getValue(time),
  };
}

// The tilt is 0 looking straight down and 90 at the horizon; the globe's pitch is -90 and 0.
function orientationOf(pose) {
  return {
    heading: Cesium.Math.toRadians(pose.heading),
    pitch: Cesium.Math.toRadians(pose.tilt - 90),
    roll: 0,
  };
}

// A line from the camera along its line of sight to the ground (or some way towards the
// horizon), so that the outside view shows where the camera looks.
function sightLine(viewer, camera) {
  const scratch = new Cesium.Matrix4();
  return new Cesium.CallbackProperty((time) => {
    const pose = poseAt(camera, time);
    if (!pose || flightPage.view !== "outside") return [];
    const height = Cesium.Cartographic.fromCartesian(pose.position).height;
    const pitch = Cesium.Math.toRadians(pose.tilt - 90);
    const heading = Cesium.Math.toRadians(pose.heading);
    const reach = Math.min(pitch < -0.05 ? height / -Math.sin(pitch) : 3 * height, 20000);
    const local = new Cesium.Cartesian3(
      reach * Math.cos(pitch) * Math.sin(heading),
      reach * Math.cos(pitch) * Math.cos(heading),
      reach * Math.sin(pitch));
    Cesium.Transforms.eastNorthUpToFixedFrame(pose.position, viewer.scene.globe.ellipsoid, scratch);
    return [pose.position, Cesium.Matrix4.multiplyByPoint(scratch, local, new Cesium.Cartesian3())];
  }, false);
}

function setUpViews(viewer, camera, epoch) {
  const button = document.getElementById("view-button");
  viewer.entities.add({
    polyline: {
      positions: sightLine(viewer, camera),
      width: 2,
      arcType: Cesium.ArcType.NONE,
      material: Cesium.Color.WHITE.withAlpha(0.85),
    },
  });

  // Through the camera: the globe's camera takes the flight camera's view every frame.
  viewer.scene.preRender.addEventListener((scene, time) => {
    if (flightPage.view !== "camera") return;
    const pose = poseAt(camera, time);
    if (pose) scene.camera.setView({ destination: pose.position, orientation: orientationOf(pose) });
  });

  flightPage.setView = (view) => {
    flightPage.view = view === "camera" ? "camera" : "outside";
    const inside = flightPage.view === "camera";
    camera.show = !inside;
    viewer.scene.screenSpaceCameraController.enableInputs = !inside;
    viewer.trackedEntity = inside ? undefined : camera;
    button.textContent = inside ? "Watch the camera from outside" : "Look through the camera";
    viewer.scene.requestRender();
  };
  button.addEventListener("click", () =>
    flightPage.setView(flightPage.view === "camera" ? "outside" : "camera"));
  button.disabled = false;

  // For tests and scripts: the clock set to a time of the flight (seconds), and the globe
  // camera's own position and orientation (degrees, metres).
  flightPage.showTime = (seconds, frames = 3) => {
    viewer.clock.shouldAnimate = false;
    viewer.clock.currentTime = Cesium.JulianDate.addSeconds(epoch, seconds, new Cesium.JulianDate());
    return framesDrawn(viewer, frames);
  };
  flightPage.globeCamera = () => {
    const c = viewer.camera.positionCartographic;
    return {
      longitude: c.longitude * kDegrees,
      latitude: c.latitude * kDegrees,
      altitude: c.height,
      heading: viewer.camera.heading * kDegrees,
      pitch: viewer.camera.pitch * kDegrees,
    };
  };
  flightPage.setView("outside");
}

function framesDrawn(viewer, count) {
  return new Promise((resolve) => {
    let left = count;
    const remove = viewer.scene.postRender.addEventListener(() => {
      if (--left > 0) return;
      remove();
      resolve();
    });
    viewer.scene.requestRender();
  });
}

// Ready once the flight is shown, the imagery's tiles are in and a few frames are drawn.
function waitUntilReady(viewer) {
  let frames = 0;
  const remove = viewer.scene.postRender.addEventListener(() => {
    frames = viewer.scene.globe.tilesLoaded ? frames + 1 : 0;
    if (frames < kFramesBeforeReady || flightPage.error) return;
    remove();
    flightPage.ready = true;
    document.getElementById("status").textContent =
      flightPage.sampleCount + " camera views of the flight's " + flightPage.flightSamples + " samples";
  });
}

function describe(czml) {
  const document_ = czml.find((packet) => packet.id === "document");
  const flight = czml.find((packet) => packet.id === "flight");
  const camera = czml.find((packet) => packet.id === "camera");
  flightPage.flightSamples = flight.properties.samples;
  flightPage.sampleCount = camera ? camera.position.cartographicDegrees.length / 4 : 0;
  // The samples as written: [time, longitude, latitude, altitude, heading, tilt].
  flightPage.samples = [];
  for (let i = 0; camera && i < flightPage.sampleCount; ++i) {
    const p = camera.position.cartographicDegrees;
    flightPage.samples.push([p[4 * i], p[4 * i + 1], p[4 * i + 2], p[4 * i + 3],
      camera.properties.heading.number[2 * i + 1], camera.properties.tilt.number[2 * i + 1]]);
  }
  document.title = "Flight of " + document_.name;
  document.getElementById("title").textContent = document_.name;
  document.getElementById("headline").textContent = flight.properties.headline;
}

async function start() {
  const response = await fetch("flight.czml");
  if (!response.ok) throw new Error("flight.czml: " + response.status + " " + response.statusText);
  const czml = await response.json();
  describe(czml);
  const viewer = createViewer();
  window.flightViewer = viewer;
  const source = await viewer.dataSources.add(Cesium.CzmlDataSource.load(czml));
  const camera = source.entities.getById("camera");
  if (!camera) throw new Error("the flight has no camera samples");
  const height = poseAt(camera, viewer.clock.currentTime)
    ? Cesium.Cartographic.fromCartesian(camera.position.getValue(viewer.clock.currentTime)).height : 1000;
  // Behind and above the camera, looking at it: south of it and higher, a few altitudes away.
  camera.viewFrom = new Cesium.Cartesian3(0, -4 * height - 1500, 2 * height + 1500);
  setUpViews(viewer, camera, Cesium.JulianDate.fromIso8601("2000-01-01T00:00:00Z"));
  waitUntilReady(viewer);
}

start().catch(fail);
