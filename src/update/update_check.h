#pragma once

// Set once an update lies unpacked in the module's folder. The plug-in then starts the updater as it goes.
extern bool g_bUpdatePending;

// Asks the update page for the latest build and offers to fetch a newer one. Only an interactive check reports that it
// failed or found nothing.
void CheckForUpdate(bool interactive, bool atStartup);

// Asks the operator first, once a key to check the package with is set. True when an update is pending afterwards.
bool DownloadUpdate(bool interactive);
