#pragma once

#include <string>

// Starts the updater in the module's folder, and does not wait for it.
void StartUpdater();

// With a hidden window. False when the program could not be started.
bool RunProgram(std::string commandLine);
