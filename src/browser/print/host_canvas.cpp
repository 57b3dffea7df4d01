#include "browser/print/host_canvas.h"

#include "framework/error.h"
#include "media/util/file_names.h"
#include "media/util/module_files.h"
#include "media/util/shell.h"

std::optional<PrintRowInfo> CaptureFrame(const CTamsoApplication& host) {
  const auto canvas = host.GetActiveCanvas();
  if (!canvas) return std::nullopt;
  const std::string name = canvas->GetCurrentMessage();
  const auto scene = canvas->GetScene();
  const auto image = scene ? scene->BackgroundImage() : nullptr;
  const std::optional<std::string> folder = GetModuleFolder(true);
  if (!image || !folder) return std::nullopt;

  auto file = std::make_unique<TemporaryFile>(*folder + NewGuidString() + ".jpg");
  if (!image->Save(file->Path(), R"(format="JPG")")) return std::nullopt;
  return PrintRowInfo{name, file->Path(), scene->GetCurrentFrame(), std::move(file)};
}

bool ShowLastFrame(CTamsoApplication& host, const std::string& path) {
  if (IsOrrelanMessageName(path) && !host.ReadOrrelan(path)) return false;
  if (GetFileKindByExtension(path) == ExtensionKind::kMessage) host.Open(path);
  const auto canvas = host.GetActiveCanvas();
  // A count below one names no last frame to go to, and the least count has no number below it.
  if (const long count = canvas ? canvas->GetFrameCount() : 0; count >= 1) canvas->SetFrame(count - 1);
  return true;
}

void ShowFrame(CTamsoApplication& host, const std::string& message, long frame) {
  if (!GuardQuietly([&] { host.Open(message); })) return;
  if (const auto canvas = host.GetActiveCanvas()) canvas->SetFrame(frame);
}
