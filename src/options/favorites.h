// The favourite folders in the host's registry.
#pragma once

#include <string>
#include <vector>

#include "host/application.h"

struct Favorite {
  std::string alias;
  std::string folder;
};

// In stored order, without those that have no folder.
std::vector<Favorite> ReadFavorites(const CTamsoApplication& host);
void WriteFavorites(CTamsoApplication& host, const std::vector<Favorite>& favorites);

// Set when the options dialog has rewritten the favourites; the frame clears it before it opens that dialog.
extern bool g_favoritesChanged;
