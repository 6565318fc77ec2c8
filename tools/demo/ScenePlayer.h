// Plays scene scripts: text files of one command a line that open ports,
// feed binary records and JSON documents, change settings, draw frames on a
// GDI memory window or a render surface and add the host's own elements
// (format: samples/README.md). A call that fails where the script did not
// say so, and a frame where nothing was drawn, stop the play with an error.
// A script is played once per back end it names, each time on fresh ports,
// so every scene shows the same overlay on both. Uses only the library's
// DRAW_ calls and the hosts' own calls, as a player would.
#pragma once

#include "Targets.h"

#include <map>
#include <string>
#include <vector>

namespace demo {

struct HostRule;
struct BufferCall;
class RecordFile;

// One drawn frame.
struct DrawnFrame {
    std::string scene;
    std::string name;
    std::string about; // the scene's one-line description
    Backend backend = Backend::Gdi;
    int port = 0;
    uint32_t frame = 0;
    int result = 0;   // of DRAW_Draw / DRAW_DrawByRenderHandle
    size_t inked = 0; // pixels that differ from the cleared target
    Picture picture;  // kept when keepPictures is on
    std::string png;  // written file, empty when none
};

class ScenePlayer {
public:
    // outDir empty: no PNG is written.
    explicit ScenePlayer(std::string outDir = std::string()) : m_outDir(std::move(outDir)) {}
    ~ScenePlayer();

    void setKeepPictures(bool keep) { m_keepPictures = keep; }
    void setVerbose(bool verbose) { m_verbose = verbose; }

    // Plays the script of a file; its relative paths are relative to the
    // file's folder. False on the first bad line (error() tells which).
    bool playFile(const std::string &path);
    // Plays a script given as text; baseDir resolves its relative paths.
    bool playText(const std::string &script, const std::string &scene, const std::string &baseDir);

    const std::vector<DrawnFrame> &frames() const { return m_frames; }
    const std::string &error() const { return m_error; }

private:
    bool playOnce(const std::vector<std::string> &lines, Backend backend);
    bool command(const std::vector<std::string> &words, const std::string &line, Backend backend);
    // The buffer a FILE:BUFFER word names in a records file, which stays
    // loaded in `file` while a call reads it.
    bool loadBuffer(const std::string &ref, RecordFile &file, const std::vector<uint8_t> *&buf);
    bool inputRules(const std::string &file, bool compact);
    bool bufferCall(const BufferCall &call, const std::vector<std::string> &words);
    bool loadRules(const std::string &file, std::vector<HostRule> &rules);
    bool drawFrame(Backend backend, uint32_t frame, const std::string &name, bool blank);
    bool snapshot(const std::string &name);
    bool keep(DrawnFrame out, const Picture &before, bool blank);
    // The result of an int-returning DRAW_ call, against the script's
    // "expect" or, without one, against failure (a negative result).
    bool check(const char *call, int result);
    DrawTarget *target() const;
    std::string path(const std::string &relative) const;
    bool fail(const std::string &message);
    void closePorts();

    std::string m_outDir;
    bool m_keepPictures = false;
    bool m_verbose = false;
    std::vector<DrawnFrame> m_frames;
    std::string m_error;

    // per play
    std::string m_scene;
    std::string m_baseDir;
    int m_lineNo = 0;
    std::string m_about;
    bool m_hasExpect = false;
    int m_expect = 0;
    int m_port = 0;
    std::vector<int> m_openPorts;
    int m_width = 1280;
    int m_height = 720;
    Picture m_background;
    bool m_hasBackground = false;
    bool m_hasBackgroundRect = false;
    RECT m_backgroundRect = {0, 0, 0, 0};
    std::map<int, std::unique_ptr<DrawTarget>> m_targets; // per port: the host's window or surface
    std::map<int, Picture> m_lastPicture;                 // per port: as last written
    int m_lastDrawPort = -1;
};

} // namespace demo
