#include "options/favorites.h"

#include <algorithm>

#include "framework/text.h"
#include "resources/names.h"

bool g_favoritesChanged = false;

std::vector<Favorite> ReadFavorites(const CTamsoApplication& host) {
  constexpr long kMostFavorites = 10'000;  // bounds a damaged count
  std::vector<Favorite> favorites;
  const long count = std::min(host.GetRegistryLong(setting::kFavoriteCount, 0), kMostFavorites);
  for (int number = 1; number <= count; ++number) {
    Favorite favorite{host.GetRegistryString(Format(setting::kFavoriteAlias, number), Format("Favorite %d", number)),
                      host.GetRegistryString(Format(setting::kFavorite, number))};
    if (!favorite.folder.empty()) favorites.push_back(std::move(favorite));
  }
  return favorites;
}

void WriteFavorites(CTamsoApplication& host, const std::vector<Favorite>& favorites) {
  host.SetRegistryLong(setting::kFavoriteCount, static_cast<long>(favorites.size()));
  for (int number = 1; const Favorite& favorite : favorites) {
    host.SetRegistryString(Format(setting::kFavoriteAlias, number), favorite.alias);
    host.SetRegistryString(Format(setting::kFavorite, number++), favorite.folder);
  }
}
