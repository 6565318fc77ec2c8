// The page that shows what a demo run drew: one row per scene and frame,
// the GDI and the render-library picture side by side. Plain HTML with
// relative links, so it opens from the file system.
#pragma once

#include "ScenePlayer.h"

#include <string>
#include <vector>

namespace demo {

// Writes DIR/index.html for the frames written into DIR; false when it
// cannot be written.
bool writeIndexPage(const std::string &dir, const std::vector<DrawnFrame> &frames);

} // namespace demo
