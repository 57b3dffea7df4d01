/*
 * Creates the sample folder, then its three subfolders, and runs the five writers, the details
 * after the messages they build on.
 */
#include "standins/samples/samples.h"

#include "framework/path.h"

namespace standin {

void WriteSamples(const std::string& folder) {
  CreateDirectory(folder.c_str(), nullptr);
  for (const char* name : {"Sport", "Stills", "Weather"}) CreateDirectory(JoinPath(folder, name).c_str(), nullptr);
  WriteSampleClips(folder);
  WriteSampleMessages(folder);
  WriteSampleDetails(folder);
  WriteSamplePictures(folder);
  WriteSampleMachineFiles(folder);
}

}  // namespace standin
