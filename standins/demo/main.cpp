// tamso_demo [--screenshot FILE]: the stand-in host with a message and the browser open on the sample folder.
#include <chrono>
#include <cstdio>

#include "framework/file.h"
#include "framework/path.h"
#include "standins/demo/sample_machine.h"
#include "standins/host/host.h"
#include "standins/samples/samples.h"
#include "standins/still_server/samples.h"

using namespace standin;
using namespace std::chrono_literals;

namespace {

constexpr char kSamples[] = R"(C:\Samples)";

// The L suffix matters: a Setting holds either a long or a text, and these numbers are stored as
// longs.
void PresetSettings() {
  const std::pair<const char*, Setting> settings[] = {
      {"LastOpenFolder", kSamples},   {"FavoriteCount", 1L}, {"Favorite_1", kSamples},
      {"FavoriteAlias_1", "Samples"}, {"FrameLeft", 6L},     {"FrameTop", 6L},
      {"FrameWidth", 834L},           {"FrameHeight", 742L}, {"TreePaneWidth", 180L},
      {"TreePaneHeight", 330L}};
  for (const auto& [key, value] : settings) WriteSetting(key, value);
}

// Thumbnails arrive for a while and then some of them cycle, so the screen has settled when it shows nothing new.
Picture CaptureWhenSettled(Host& host) {
  // Holds a hash of each picture seen so far. If the screen alternates between A and B, both are
  // new once; after that the repeats no longer move `quietSince`, and the capture ends a little
  // over 2 seconds after the last new picture.
  std::set<size_t> seen;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  for (auto quietSince = std::chrono::steady_clock::now();; std::this_thread::sleep_for(100ms)) {
    const Picture picture = host.Run([&] { return Capture(host.Handle()); });
    const auto now = std::chrono::steady_clock::now();
    if (seen.insert(std::hash<std::string_view>()(AsText(picture.ToBytes("BGR")))).second) quietSince = now;
    // At the deadline the current picture is returned even if new ones are still appearing.
    if (now > quietSince + 2s || now > deadline) return picture;
  }
}

void SaveScreenshot(Host& host, const std::string& path) {
  // The picture is written before the checks, so a run that fails one of them still leaves it to
  // look at.
  if (!SavePicture(CaptureWhenSettled(host), path, "PNG")) throw std::runtime_error("Cannot write " + path);
  if (const auto failures = host.ModuleFailures(); !failures.empty()) throw std::runtime_error(failures.front());
  if (host.Frames().empty() || !host.IsIdle()) throw std::runtime_error("The browser did not come up");
}

void RunDemo(Host& host, const char* screenshot) {
  RegisterModule(ModulePath());
  if (!PathExists(kSamples)) WriteSamples(kSamples);
  // This server and the machine below are locals of RunDemo, so they last as long as the browser
  // is in use.
  StillServer stillServer("127.0.0.2");
  PutSampleStills(stillServer);
  // Needs the sample folder filled, because the machine's messages are converted from it.
  const StandInMachine machine(PrepareSampleMachine(kSamples));
  // This one setting stands for the whole set. When it exists, nothing is preset, so changed
  // settings survive the next run and the connections are not added twice. The presets have to be
  // in place before the plug-in is loaded.
  if (!ReadSetting("LastOpenFolder")) {
    PresetSettings();
    PresetSampleConnection(stillServer);
    PresetMachineConnection();
  }
  host.LoadPlugin();
  if (const std::string message = JoinPath(kSamples, "00000001.tms"); PathExists(message)) host.Open(message);
  host.PickMenuItem(kBrowserMenuItem);
  screenshot ? SaveScreenshot(host, screenshot) : host.WaitUntilClosed();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 1 && (argc != 3 || argv[1] != std::string_view("--screenshot"))) {
    std::fputs("usage: tamso_demo [--screenshot FILE]\n", stderr);
    return 2;
  }
  // Declared before the host, so that it is destroyed after it and COM stays available while the
  // host shuts down.
  const ComApartment apartment;
  Host host;
  try {
    RunDemo(host, argc == 3 ? argv[2] : nullptr);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tamso_demo: %s\n", error.what());
    // The host may be waiting in a dialog that nobody will answer.
    ExitProcess(1);
  }
}
