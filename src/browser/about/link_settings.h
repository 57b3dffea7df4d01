#pragma once

#include <string>

// One of the values named in link_setting; empty when the administrator has not set it.
std::string ReadLinkSetting(const char* name);
