// The sample folder that the demonstration opens. Each kind of sample has a file and a writer of its own.
#pragma once

#include <string>

#include "standins/host/picture.h"

namespace standin {

// Makes the folder and runs every writer.
void WriteSamples(const std::string& folder);

void WriteSampleClips(const std::string& folder);
void WriteSampleMessages(const std::string& folder);
void WriteSamplePictures(const std::string& folder);

enum class Daytime { kDawn, kNoon, kDusk, kNight };
// Hills above a bay.
Picture Landscape(Daytime daytime, int width, int height);

}  // namespace standin
