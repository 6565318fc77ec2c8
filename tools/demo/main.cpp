// Demo host: plays the scene scripts of a folder (or one script) as a video
// player would drive the drawing library, writes every drawn frame as a PNG
// and a page, index.html, that shows them all. Usage: tessaline-demo
// SAMPLES_DIR_OR_SCENE OUT_DIR
#include "IndexPage.h"
#include "ScenePlayer.h"
#include "Tessaline.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SAMPLES_DIR_OR_SCENE OUT_DIR\n", argv[0]);
        return 2;
    }
    const fs::path input = argv[1];
    const fs::path out = argv[2];
    std::vector<std::string> scenes;
    std::error_code ec;
    if (fs::is_directory(input, ec)) {
        for (const auto &entry : fs::directory_iterator(input, ec))
            if (entry.path().extension() == ".scene")
                scenes.push_back(entry.path().string());
        std::sort(scenes.begin(), scenes.end());
    } else {
        scenes.push_back(input.string());
    }
    if (scenes.empty()) {
        std::fprintf(stderr, "%s: no .scene files\n", input.c_str());
        return 1;
    }
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }

    DRAW_Startup();
    int failed = 0;
    std::vector<demo::DrawnFrame> frames;
    for (const std::string &scene : scenes) {
        demo::ScenePlayer player(out.string());
        player.setVerbose(true);
        if (!player.playFile(scene)) {
            std::fprintf(stderr, "error: %s\n", player.error().c_str());
            ++failed;
        }
        frames.insert(frames.end(), player.frames().begin(), player.frames().end());
    }
    DRAW_Cleanup();
    if (!demo::writeIndexPage(out.string(), frames)) {
        std::fprintf(stderr, "%s/index.html: cannot be written\n", out.c_str());
        ++failed;
    }
    std::printf("%zu scene(s), %zu picture(s) and index.html in %s%s\n", scenes.size(), frames.size(), out.c_str(),
                failed ? ", with errors" : "");
    return failed ? 1 : 0;
}
