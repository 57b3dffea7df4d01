// The demonstration's still server.
#pragma once

#include "standins/still_server/still_server.h"

namespace standin {

// Landscapes and title cards.
void PutSampleStills(StillServer& server);
// Configures the connection "Still Store", with a saved search for each kind of sample.
void PresetSampleConnection(const StillServer& server);

}  // namespace standin
