// The objects that the host hands to a plug-in. Those of a stage come as NoObject() without one.
#pragma once

#include "standins/host/automation.h"

namespace standin {

using StagePtr = std::shared_ptr<Stage>;

COleVariant ApplicationObject(StudioPtr studio);
COleVariant CanvasObject(StudioPtr studio, StagePtr stage);
COleVariant SceneObject(StudioPtr studio, StagePtr stage);
COleVariant DrawListObject(StudioPtr studio, StagePtr stage, int nodeId, long frameBuffer);
COleVariant PropertiesObject(StudioPtr studio, StagePtr stage, int nodeId, const std::string& qualifiedSet);
// Shows what `source` gives at the time of each call, until it is handed pixels of its own.
COleVariant ImageObject(StudioPtr studio, std::function<Picture()> source);

}  // namespace standin
