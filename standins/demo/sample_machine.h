// The demonstration's graphics machine.
#pragma once

#include "standins/machine/machine.h"

namespace standin {

// Writes the machine's drives from the sample folder's messages, unless they are there already.
MachineSetup PrepareSampleMachine(const std::string& samples);
// Configures the connection "Studio Machine".
void PresetMachineConnection();

}  // namespace standin
