// The module's five creatable classes.
#pragma once

#include <array>

#include "framework/object_factory.h"

extern const ClassInfo kPluginClass;
extern const ClassInfo kBrowserClass;
extern const ClassInfo kEditorClass;

extern const std::array<const ClassInfo*, 5> kAllClasses;
