// The reference scene of the many-windows measurements, fed to an open port
// through the DRAW_ calls only: 32 named rules with direction marks (4 of
// them in alarm, blinking), 200 tracked objects with ids and short trails,
// 20 Ex2 objects with plate labels and 8-box trails, and a 64 x 36 crowd
// heat map. The inputs carry kInputFrame and the scene is drawn at kFrame,
// the frame after: drawing it again and again draws the same frame (nothing
// ages or goes stale). `variant` moves the objects so that ports differ.
#pragma once

#include <string>

namespace refscene {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kInputFrame = 100;
constexpr int kFrame = kInputFrame + 1;
constexpr int kRules = 32;
constexpr int kBlinkingRules = 4;
constexpr int kTracks = 200;
constexpr int kEx2Objects = 20;
constexpr int kEx2TrailBoxes = 8;
constexpr int kHeatWidth = 64;
constexpr int kHeatHeight = 36;

// How much of each: the reference scene, or a lighter one of the same kinds.
struct Counts {
    int rules = kRules;
    int blinkingRules = kBlinkingRules;
    int tracks = kTracks;
    int ex2Objects = kEx2Objects;
};

// False with a message when an input call refused the scene.
bool feed(int port, int variant, std::string &error, const Counts &counts = Counts());

// For measuring the scene as deployed: the logger at level 3 (warnings and
// above) for the library's tag, as a KorvaneConfig.ini beside the library
// would set it. The logger lies in TESSALINE_BIN_DIR.
void loggerAtWarnings();

} // namespace refscene
