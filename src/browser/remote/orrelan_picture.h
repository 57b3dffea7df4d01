#pragma once

#include <string>

class CTamsoApplication;

// Makes the picture in a graphics machine's file an object of the host's active scene, under that name. Nothing
// happens when the file is no whole picture, or the host has no scene.
void ImportOrrelanPicture(CTamsoApplication& host, const std::string& path, const std::string& name);
