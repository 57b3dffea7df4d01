// The sample folder that the demonstration opens. Each kind of sample has a file and a writer of its own.
#pragma once

#include <string>

#include "standins/host/scene.h"

namespace standin {

// Makes the folder and runs every writer.
void WriteSamples(const std::string& folder);

void WriteSampleClips(const std::string& folder);
void WriteSampleMessages(const std::string& folder);
// After the messages, to which it adds.
void WriteSampleDetails(const std::string& folder);
void WriteSamplePictures(const std::string& folder);
void WriteSampleMachineFiles(const std::string& folder);

// As if the message had been saved with the browser open, and described by the operator.
void SaveTaggedMessage(const std::string& path, const Scene& scene, const std::string& keyWords);

// The payload of a custom-properties tag: three containers, and a value of every kind that is shown apart.
Bytes SampleCustomProperties();

enum class Daytime { kDawn, kNoon, kDusk, kNight };
// Hills above a bay.
Picture Landscape(Daytime daytime, int width, int height);

}  // namespace standin
