// What the operator drags out of the host's own windows.
#pragma once

#include <string>
#include <vector>

#include "standins/host/automation.h"

namespace standin {

enum class DragKind { kBitmap, kMessage, kFont, kStill, kMachineItem };

struct DragItem {
  DragKind kind;
  std::string path;
};

// Offers one format for each item. Its data is the 32-bit address of a host object that holds the path.
ComPtr<IDataObject> MakeDragData(StudioPtr studio, const std::vector<DragItem>& items);

// Drags until the left button is up, and gives the effect that the target reported.
DWORD DragUntilDropped(IDataObject* data);

}  // namespace standin
