// Rope, minimap markers, web links and the drone package.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/log/Log.h"
#include "platform/misc/Device.h"
#include "platform/misc/Drone.h"
#include "platform/misc/Minimap.h"
#include "platform/misc/Rope.h"
#include "support/Frames.h"

namespace {

using testsupport::kFrame;

using testsupport::seconds;

// The rope hangs between its owner (the anchor) and the object in `end`. Once the swing has died
// out the hook must be straight below the anchor, so the expected height is anchor height minus
// applied length: 10 - 3 = 7, later 10 - 5 = 5, and 12 - 5 = 7 after the boom moves.
TEST(Rope, TheEndSettlesBelowTheAnchorAtTheAppliedLength) {
  at::Engine engine;
  auto& tip = engine.createObject("BoomTip");
  tip.transform().setPosition(at::Vec3(2, 10, 0));
  auto& hook = engine.createObject("Hook");
  hook.transform().setPosition(at::Vec3(4, 9, 1));  // swung out to the side
  auto& rope = tip.addComponent<at::Rope>();
  rope.end.reset(&hook);
  rope.length = 3;
  // Without this the hook could start at rest, and the velocity check below would have no swing to
  // see.
  rope.settleOnStart = false;
  seconds(engine, 0.2);
  EXPECT_GT(glm::length(rope.endVelocity()), 0.1f) << "the hook swings";
  // Long enough for the swing to fade to within the 0.01 tolerance used below.
  seconds(engine, 15);
  at::Vec3 p = hook.transform().position();
  EXPECT_NEAR(p.x, 2, 0.01);
  EXPECT_NEAR(p.y, 7, 0.01);
  EXPECT_NEAR(p.z, 0, 0.01);

  // Paying out changes nothing until the length is applied.
  rope.length = 5;
  seconds(engine, 2);
  EXPECT_NEAR(hook.transform().position().y, 7, 0.01);
  // Setting `length` is a request; this call makes it the length the rope works to, which
  // currentLength() then reports.
  rope.applyLength();
  seconds(engine, 15);
  EXPECT_NEAR(hook.transform().position().y, 5, 0.01);
  EXPECT_NEAR(rope.currentLength(), 5, 0.01);

  // The hook follows a moving boom.
  tip.transform().setPosition(at::Vec3(-3, 12, 4));
  seconds(engine, 15);
  p = hook.transform().position();
  EXPECT_NEAR(p.x, -3, 0.01);
  EXPECT_NEAR(p.y, 7, 0.01);
  EXPECT_NEAR(p.z, 4, 0.01);
}

TEST(Minimap, MarkersFollowTheirObjectsWhileEnabled) {
  at::Engine engine;
  auto& truck = engine.createObject("Truck");
  auto& car = engine.createObject("Car");
  auto& truckMarker = truck.addComponent<at::MinimapMarker>();
  auto& carMarker = car.addComponent<at::MinimapMarker>();
  truckMarker.isPlayer = true;
  auto& map = at::Minimap::current();
  map.setRadius(100);
  ASSERT_EQ(map.markers().size(), 2u);

  truck.transform().setPosition(at::Vec3(10, 0, 20));
  truck.transform().setEulerAngles(at::Vec3(0, 90, 0));
  car.transform().setPosition(at::Vec3(60, 0, -30));
  // The markers' position and heading are read after a frame has run with the new transforms.
  engine.frame(kFrame);
  EXPECT_EQ(truckMarker.position(), at::Vec3(10, 0, 20));
  EXPECT_NEAR(truckMarker.heading(), 90, 1e-3);
  EXPECT_EQ(map.centre(), &truckMarker);
  // Map coordinates are the offset from the centre marker divided by the radius, with world z as
  // map y. The car is at (60, -30) and the truck at (10, 20), so (50, -50) / 100 gives (0.5,
  // -0.5). The truck faces 90 degrees, yet the offset is not turned by its heading.
  at::Vec2 onMap = map.mapPosition(carMarker.position());
  EXPECT_NEAR(onMap.x, 0.5, 1e-5);
  EXPECT_NEAR(onMap.y, -0.5, 1e-5);

  // The hand-over switches markers; a disabled or inactive one is not shown.
  truckMarker.setEnabled(false);
  // No frame runs between the switch and these checks, so the marker list and the centre must
  // react at once. The centre passes to the car's marker although the test did not flag it as the
  // player.
  EXPECT_EQ(map.markers(), std::vector<at::MinimapMarker*>{&carMarker});
  EXPECT_EQ(map.centre(), &carMarker);
  car.setActive(false);
  EXPECT_TRUE(map.markers().empty());
  EXPECT_EQ(map.centre(), nullptr);
  truckMarker.setEnabled(true);
  // Destruction takes effect at the end of a frame, hence the frame before the check. The marker
  // was enabled again first, so it is the destroyed truck that takes it off the map; the car is
  // still inactive.
  engine.destroy(&truck);
  engine.frame(kFrame);
  EXPECT_TRUE(map.markers().empty());
}

// A link passes with an http or https scheme in either letter case, followed by a host. Other
// schemes, a missing host, and spaces or line breaks anywhere in the text are refused.
TEST(Device, OnlyWebLinksAreOpened) {
  struct Case {
    const char* url;
    bool accepted;
  } cases[] = {
      {"https://example.com/rate?id=army.transport", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/Privacy", true},
      {"https://user@example.com:8443/x#top", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"JavaScript://example.com/%0Aalert(1)", false},
      {"ftp://example.com/file", false},
      {"https://", false},
      {"https:///path", false},
      {"https://example.com/a b", false},
      {" https://example.com", false},
      {"https://example.com/\n", false},
      {"--help", false},
      {"", false},
  };
  at::Engine engine;
  auto& device = at::Device::current();
  at::LogCapture log;
  for (const auto& c : cases) {
    EXPECT_EQ(device.openURL(c.url), c.accepted) << c.url;
    if (c.accepted) {
      // The link is kept exactly as given, capitals included.
      EXPECT_EQ(device.lastUrl(), c.url);
    }
  }
  // Four of the cases are accepted; a refused link leaves no entry here, just an error in the log.
  EXPECT_EQ(device.openedUrls().size(), 4u);
  EXPECT_TRUE(log.containsError("refused to open \"file:///etc/passwd\""));
}

TEST(Device, ALaunchedLinkReachesTheOpenerAsOneUntouchedArgument) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // directory.
  auto dir = std::filesystem::temp_directory_path() / ("looks_open_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto opener = dir / "opener";
  {
    // The inner block closes the stream before the script is launched: its text is then fully
    // written, and Linux will not execute a file that is still open for writing.
    std::ofstream f(opener);
    f << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/out.tmp\" && mv \"$(dirname "
         "\"$0\")/out.tmp\" "
         "\"$(dirname \"$0\")/out\"\n";
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  at::Engine engine;
  auto& device = at::Device::current();
  device.setUrlOpener(opener.string());
  device.setLaunchUrls(true);
  // Shell syntax in a link must arrive as text, not run.
  const std::string url = "https://example.com/x;touch$IFS/tmp/pwned&y=$(id)`id`";
  ASSERT_TRUE(device.openURL(url));
  std::string got;
  // The opener runs as a process of its own and may finish after openURL() returns, so its output
  // is polled for up to 200 x 10 ms = 2 seconds.
  for (int i = 0; i < 200 && got.empty(); ++i) {
    std::ifstream in(dir / "out");
    std::getline(in, got);
    if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A count of 1 shows the link was not split, and the equal text shows that nothing in it was
  // expanded.
  EXPECT_EQ(got, "1|" + url);
  // The scheme check still holds when launching is switched on.
  EXPECT_FALSE(device.openURL("file:///etc/passwd"));
  std::filesystem::remove_all(dir);
}

// Saved window sizes are read strictly: anything but a playable WIDTHxHEIGHT
// is refused (the default window is then kept).
TEST(Device, WindowSizesReadBackAsWritten) {
  struct Case {
    const char* text;
    bool ok;
    int width, height;
  };
  // 640x360 passes and 639x360 does not, so the lower bound is inclusive. The oversized entries
  // cover a width above the upper limit and one too large for a 32-bit int.
  const Case cases[] = {
      {"1280x720", true, 1280, 720},
      {"1920x1080", true, 1920, 1080},
      {"640x360", true, 640, 360},
      {"639x360", false, 0, 0},
      {"1280x", false, 0, 0},
      {"x720", false, 0, 0},
      {"1280*720", false, 0, 0},
      {"-1280x720", false, 0, 0},
      {"1280x720x2", false, 0, 0},
      {"99999999999x720", false, 0, 0},
      {"", false, 0, 0},
      {"20000x720", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    at::Device::WindowSize size;
    EXPECT_EQ(at::Device::parseWindowSize(c.text, size), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(size, (at::Device::WindowSize{c.width, c.height}));
    // Writing the parsed size must give back the same text, so a saved size survives a round trip.
    EXPECT_EQ(at::Device::windowSizeText(size), c.text);
  }
  // A request is taken once; what the window tells is no request.
  at::Engine engine;
  at::Device& d = at::Device::of(engine);
  EXPECT_FALSE(d.takeWindowRequest());
  // This reports the state the window is in. If it counted as a request, the window's own news
  // would come back to it as an order to change.
  d.noteWindow(false, {1024, 576});
  EXPECT_FALSE(d.takeWindowRequest());
  d.setFullscreen(true);
  EXPECT_TRUE(d.takeWindowRequest());
  EXPECT_FALSE(d.takeWindowRequest());
  EXPECT_TRUE(d.fullscreen());
}

TEST(Drone, TheChosenDroneFliesAndTheCameraAndPropellersFollowIt) {
  at::Engine engine;
  auto& droneA = engine.createObject("DroneA");
  auto& droneB = engine.createObject("DroneB");
  droneB.transform().setPosition(at::Vec3(20, 0, 0));
  auto& a = droneA.addComponent<at::DroneController>();
  auto& b = droneB.addComponent<at::DroneController>();
  std::vector<at::GameObject*> props;
  for (const char* n : {"FL", "FR", "BL", "BR"}) {
    auto& p = engine.createObject(n, &droneA);
    props.push_back(&p);
  }
  auto& spin = droneA.addComponent<at::DronePropellerBehaviour>();
  // The list order is FL, FR, BL, BR, so in speeds() index 0 is a front propeller and index 2 a
  // back one.
  for (auto* p : props) spin.propellers.emplace_back(p);
  spin.setupPropellers();
  auto& camObject = engine.createObject("DroneCam");
  auto& cam = camObject.addComponent<at::DroneCameraBehaviour>();
  // Smoothing is off so that the camera does not trail behind and the follow distance can be
  // checked closely.
  cam.followSmoothing = 0;

  // The test does not mark a drone as controlled itself; after these first frames the first one
  // must have been chosen.
  seconds(engine, 0.1);
  EXPECT_TRUE(a.controlled);
  EXPECT_FALSE(b.controlled);

  a.setInputs(0, 0, 1, 0);  // full forward
  b.setInputs(1, 0, 1, 0);  // not under control: hovers
  seconds(engine, 3);
  EXPECT_GT(droneA.transform().position().z, 10);
  EXPECT_NEAR(droneB.transform().position().z, 0, 1e-4);
  // The drone flies along +z, so a positive z difference means the camera is behind it.
  at::Vec3 behind = droneA.transform().position() - camObject.transform().position();
  EXPECT_NEAR(behind.z, cam.followDistance, 0.5) << "the camera stays behind the drone";
  EXPECT_GT(spin.speeds()[2], spin.speeds()[0]) << "tilting forward speeds the back propellers";
  EXPECT_NE(props[0]->transform().localRotation(), at::kIdentity);

  // Negative zoom input narrows the field of view; held for 5 seconds it must stop exactly at the
  // minimum, not run past it.
  cam.zoomInput = -1;
  seconds(engine, 5);
  EXPECT_FLOAT_EQ(cam.fieldOfView, cam.minFieldOfView);

  // Selecting by index hands control over at once, with no frame in between, and takes it from the
  // first drone.
  cam.selectDrone(1);
  EXPECT_FALSE(a.controlled);
  EXPECT_TRUE(b.controlled);
}

}  // namespace
