// Where the cells lie on a page. All measures are the page image's pixels.
#pragma once

#include "imagekit/image.h"

// The values are stored.
enum class Orientation { kLandscape = 0, kPortrait = 1 };

struct PageGrid {
  static constexpr int kMostCellsEachWay = 8;

  int rows = 1;
  int columns = 1;
  Orientation orientation = Orientation::kLandscape;
};

struct CellPlace {
  imagekit::Point corner;
  imagekit::Point frameEnd;
  // The middle of the caption's top edge.
  imagekit::Point captionAnchor;
};

struct PageLayout {
  int CellCount() const { return grid.rows * grid.columns; }
  // Cells are counted row by row.
  CellPlace PlaceOf(int index) const;

  PageGrid grid;
  imagekit::Size page;
  imagekit::Size cell;
};

// The printer's sheet gives the page its proportions only. Nothing for a sheet that no picture can stand for.
std::optional<PageLayout> ComputePageLayout(imagekit::Size sheet, PageGrid grid);
