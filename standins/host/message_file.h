// The stand-in's own message format, and its graphics-machine messages. Failures raise.
#pragma once

#include <optional>
#include <string>

#include "standins/host/scene.h"

namespace standin {

// A small message that shows the text; with more than one frame, the text moves and has three key frames.
Scene TitleScene(const std::string& text, long frameCount = 1);
// A message whose one object is the plug-in's background clip, not yet rendered.
Scene ClipScene(const std::string& clipPath, long width = kSheetWidth, long height = kSheetHeight);

void SaveMessage(const std::string& path, const Scene& scene);
// Whatever follows the message in its file, such as tags, is passed over.
Scene LoadMessage(const std::string& path);

// A file of type 702 as far as the font table, followed by the message.
void SaveMachineMessage(const std::string& path, const Scene& scene);
// Nothing unless the type is 702, 714 or 717. A file that we did not write shows its name.
std::optional<Scene> LoadMachineMessage(const std::string& path);

// The offset of the newest tag with that id, or -1.
long FindTag(const std::string& path, const std::string& id);

}  // namespace standin
