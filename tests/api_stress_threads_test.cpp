// Every export from many threads at once over a few ports, in a seeded random
// mix, as players use the library: opening and closing, every input code with
// valid records, both draw calls (also the first window draw of a port that
// drew on a render surface, which switches it to GDI for good), setters, hit
// tests, regions, clears, extra elements, and callbacks replaced while frames
// draw. Each run is bounded by a call count and a time; a watchdog ends a
// deadlocked run and names the threads that are stuck and where.
//
// TESSALINE_STRESS_SEED=N repeats a run's call sequences (the seed is
// printed); TESSALINE_STRESS_SECONDS and TESSALINE_STRESS_CALLS lengthen it.
#include "Ex2Records.h"
#include "HostInputs.h"
#include "MemoryWindow.h"
#include "TrackRecords.h"
#include "WebRuleBuffer.h"

#include "Tessaline.h"
#include "TessalineRecords.h"

#include <gtest/gtest.h>
#include <lumacore.h>
#include <winlayer/host.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Filled by brace lists in field order, so a new field belongs at the end or every list has to
// change. The ports used are firstPort up to firstPort + ports - 1. The strings in only are
// compared with Call::name, which may carry a suffix, as in "DRAW_Draw window", and so is not
// always the bare export name.
struct Mix {
    int threads;
    int ports;
    long calls;     // the run stops at this many calls ...
    double seconds; // ... or after this long, whichever comes first
    int firstPort;
    std::vector<std::string> only = {}; // the calls of the mix (empty: all)
};

// A call running longer than this is taken for a deadlock.
const double kStuckSeconds = 30.0;
// Each port's render surface and memory window share this size, and the pixel coordinates in the
// mix are drawn from it.
const int kTargetWidth = 160;
const int kTargetHeight = 120;

// An unset or empty variable gives the fallback. Text that does not start with a number gives 0,
// since the end pointer of strtol is not looked at.
long envNumber(const char *name, long fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

unsigned long long runSeed()
{
    // Only the presence of the variable counts here: when it is set but empty, the seed is 0 and
    // not a random one.
    if (const char *v = std::getenv("TESSALINE_STRESS_SEED"))
        return std::strtoull(v, nullptr, 10);
    // Two 32-bit draws make one 64-bit seed, the first in the upper half and the second in the
    // lower. The cast has to come before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return (static_cast<unsigned long long>(std::random_device{}()) << 32) ^ std::random_device{}();
}

// ---- callbacks: each function checks that it got its own user pointer ----

struct CallbackUser {
    // Equals the template argument N of the callback this user pointer is installed with;
    // checkOwner compares the two.
    int owner;
};
// Each pair belongs to one callback setter, and entry N goes with function N. They have static
// storage, so a pointer held by a port stays valid after the worker that installed it has ended.
CallbackUser g_trackUsers[2] = {{0}, {1}};
CallbackUser g_translateUsers[2] = {{0}, {1}};
CallbackUser g_extraUsers[2] = {{0}, {1}};
// Counts each callback that arrives, right or wrong. The first test prints it, which shows whether
// the check on user pointers had anything to look at.
std::atomic<long> g_callbacks{0};
std::atomic<long> g_tornCallbacks{0}; // a function called with another one's user pointer

// Runs on whichever thread makes the callback, so it only bumps atomics and leaves the verdict to
// the test. If onTrack<1> is called with &g_trackUsers[0], owner 0 differs from 1 and the call
// counts as torn. A null pointer counts too, because setCallback never installs a function without
// one.
void checkOwner(const void *user, int owner)
{
    ++g_callbacks;
    if (!user || static_cast<const CallbackUser *>(user)->owner != owner)
        ++g_tornCallbacks;
}

// The template argument makes two distinct functions out of one body, each knowing at compile time
// whose pointer it must get. A function stored from one setter call and a pointer from another
// then shows up as a mismatch.
template <int N> int onTrack(uint32_t, uint32_t, int32_t, int32_t, const void *, int32_t, void *user)
{
    checkOwner(user, N);
    return 0;
}

// Besides the owner check this one writes into the caller's buffer. It overwrites the first two
// characters, for example with "T1" for N = 1, and only when the stated size is at least 3. The
// rest of the text and textSize stay as they came.
template <int N> int onTranslate(const char *, int32_t, char *text, int32_t *textSize, void *user)
{
    checkOwner(user, N);
    if (text && textSize && *textSize >= 3) {
        text[0] = 'T';
        text[1] = static_cast<char>('0' + N);
    }
    return 0;
}

template <int N> int onExtra(int32_t, const void *, int32_t, void *user)
{
    checkOwner(user, N);
    return 0;
}

// Installs function `which` (0 or 1) with its own user pointer, or none (2).
template <typename F> void setCallback(void (*set)(int, F, void *), int port, int which, const F (&functions)[2],
                                       CallbackUser (&users)[2])
{
    // Function and pointer go over in a single call, so the callee has the chance to swap them as
    // a pair. Clearing passes null for both, and there is no entry 2 in either array to index.
    if (which < 2)
        set(port, functions[which], &users[which]);
    else
        set(port, nullptr, nullptr);
}

// ---- what a host hands over; one set per thread, since some calls write into it ----

std::vector<QelWebRule> fullRules()
{
    // Four rules named "rule 1" to "rule 4". The alarms in HostData and DRAW_SetRuleTrackAlarm use
    // these names, so a rename here has to be made there as well. Odd ones are built with 3 as
    // first argument, even ones with 2.
    std::vector<QelWebRule> rules;
    for (int i = 1; i <= 4; ++i) {
        QelWebRule r = makeWebRule(i % 2 ? 3 : 2, "rule " + std::to_string(i), i);
        // Each count must match the number of points filled in below it. For i = 2 the line runs
        // from (1000, 1000) to (4000, 7000), so the four lines lie side by side, while the
        // triangle is the same for every rule.
        r.nDetectLinePointNum = 2;
        r.detectLine[0] = {500 * i, 1000};
        r.detectLine[1] = {500 * i + 3000, 7000};
        r.nRuleRegionNum = 1;
        r.ruleRegions[0].nPointNum = 3;
        r.ruleRegions[0].points[0] = {100, 100};
        r.ruleRegions[0].points[1] = {6000, 100};
        r.ruleRegions[0].points[2] = {6000, 5000};
        rules.push_back(r);
    }
    return rules;
}

std::vector<QelWebRuleEx> compactRules()
{
    // A single rule in the other record layout. Its name and number 5 lie outside the 1 to 4 of
    // fullRules, so the two sets do not share a rule.
    QelWebRuleEx r = makeWebRuleEx(3, "rule 5", 5);
    r.nDetectLinePointNum = 2;
    r.detectLine[0] = {200, 200};
    r.detectLine[1] = {8000, 8000};
    r.detectRegion.nPointNum = 3;
    r.detectRegion.points[0] = {300, 300};
    r.detectRegion.points[1] = {4000, 300};
    r.detectRegion.points[2] = {4000, 4000};
    return {r};
}

// Built inside each worker and destroyed when that worker ends, which is before runMix closes the
// ports. A pointer into it that a port went on using after the input call returned would therefore
// dangle.
struct HostData {
    WebRuleBuffer rules{fullRules()};
    WebRuleBuffer rulesEx{compactRules()};
    WebRuleBuffer noRules{std::vector<QelWebRule>{}}; // count 0: every rule goes
    std::vector<QelTrackInfo> tracks;
    std::unique_ptr<QelAlarmInfoArray> alarms = alarmBuffer({{"rule 1"}, {"rule 2", 2}, {"rule 3", 0}});
    std::unique_ptr<QelAlarmInfoExArray> alarmsEx = alarmExBuffer(2);
    std::vector<uint8_t> grid = gridBuffer(4, 4, 16);
    std::vector<uint8_t> boxes = timeBoxes({timeBox(4096, 4096, 300, 200, 5), timeBox(1000, 1000, 100, 100, 9)});
    std::vector<uint8_t> motion = motionBuffer({{5, {100, 100, 900, 700}, 1}, {6, {2000, 2000, 500, 500}, 2}});
    std::vector<uint8_t> crowd = crowdBuffer(40, 12, {5, 7}, 4, 3);
    std::vector<uint8_t> heat = heatBuffer(3, 2, {0, 50, 100, 150, 200, 250});
    std::vector<uint8_t> vehicles = vehicleBuffer({vehicle(1, 5), vehicle(2, 9)});
    std::vector<uint8_t> water = waterBuffer(2, 2);
    std::vector<uint8_t> ex2;
    std::vector<uint8_t> bitmap = solidBmp(4, 4, 32, RGB(255, 255, 0)); // read as pixels by the render drawer too
    RuleStatItem statItem = {1, 1, 5, {}};
    RuleStatGroup statGroup = {};
    RuleStatHead statHead = {};
    VelmHostObject velm{7};
    VelmHostObject velmGone{7, 3};
    EventInfoBlock eventInfo = {};
    TextDataItem texts[2] = {};
    ExtraStringInfo stringInfo = {};
    std::vector<unsigned char> ruleDisplay = block({ruleEntry(0)});
    std::vector<unsigned char> objectDisplay = block({objectEntry(0)});

    HostData()
    {
        // Four tracks of two points each. Track 2, for instance, has points at (200, 256) and
        // (230, 300), so every track has a short segment to draw.
        for (int id = 1; id <= 4; ++id)
            tracks.push_back(
                trackRecord(3, id, 1, {{int16_t(100 * id), 256, 40, 20}, {int16_t(100 * id + 30), 300, 40, 20}}));
        // Walks the gauge records packed behind the head. The bound asks for a whole record, so a
        // shorter remainder at the end is never written to.
        for (size_t at = sizeof(QelWaterLevelHead); at + sizeof(WaterGaugeInfo) <= water.size();
             at += sizeof(WaterGaugeInfo)) {
            const float step = 0.5f; // a few ruler ticks; step 0 would draw 400 labels a frame
            // The buffer is plain bytes, so the float is copied in at its offset; writing through
            // a cast pointer would depend on the alignment of the buffer.
            std::memcpy(&water[at + offsetof(WaterGaugeInfo, fRulerStep)], &step, sizeof step);
        }
        // Both entries carry names of rules from fullRules, "rule 1" and "rule 4", so these alarms
        // can meet rules that are set. Indices 0 and 1 rely on alarmExBuffer having been asked for
        // 2.
        setAlarmEx(alarmsEx->alarms[0], {"rule 1"}, 2);
        setAlarmEx(alarmsEx->alarms[1], {"rule 4", 2}, 1);
        ex2 = ex2Buffer({ex2Record(1, 11, 1), ex2Record(2, 12, 2, 3000, 3000)});
        // Head, group and item are chained by pointers to members of this same object, and only
        // the head is passed to the input calls. Copying or moving a HostData would leave the
        // chain pointing into the old object.
        statGroup.pItems = &statItem;
        statGroup.nItemNum = 1;
        statHead.nGroupNum = 1;
        statHead.pGroups = &statGroup;
        velm.with({1, 2, 3, 4});
        velmGone.with({});
        std::snprintf(eventInfo.sText, sizeof eventInfo.sText, "event");
        eventInfo.nDirection = -1;
        // One ASCII and one Chinese text, so both kinds of string go through text input.
        // DRAW_InputTextData takes the first 0, 1 or 2 of them.
        texts[0] = {"host text", 10, 20, 16, 255, 255, 0, 0, 0, {}};
        texts[1] = {"其他文字", 30, 60, 20, 0, 255, 255, 0, 1, {0, 0, 0, 128}};
        stringInfo.fontSize = 18;
        stringInfo.sizeFactor = 1.0f;
        stringInfo.alignMode = 1;
        stringInfo.textColor[0] = stringInfo.textColor[3] = 255;
        stringInfo.bBackground = 1;
        stringInfo.bgColor[3] = 128;
        stringInfo.borderWidth = 1;
    }
};

// The JSON documents: the fuzz seeds (every document kind) and the samples.
std::vector<std::string> loadDocuments()
{
    // The paths are relative to the source directory compiled in as TESSALINE_SOURCE_DIR, so the
    // test does not depend on the working directory.
    const std::string root = TESSALINE_SOURCE_DIR;
    const char *files[] = {
        "tests/fuzz/corpus/json_input/event.json",          "tests/fuzz/corpus/json_input/event_objects.json",
        "tests/fuzz/corpus/json_input/events.json",         "tests/fuzz/corpus/json_input/floor_boxes_coordinate.json",
        "tests/fuzz/corpus/json_input/floor_identification.json",
        "tests/fuzz/corpus/json_input/image_summary.json",  "tests/fuzz/corpus/json_input/image_summary_show.json",
        "tests/fuzz/corpus/json_input/lanes.json",          "tests/fuzz/corpus/json_input/object_list.json",
        "tests/fuzz/corpus/json_input/sub_titles.json",     "tests/fuzz/corpus/json_input/sub_titles_info.json",
        "tests/fuzz/corpus/json_input/traffic_flow_stat.json",
        "tests/fuzz/corpus/json_input/traffic_flow_stat_info.json",
        "tests/fuzz/corpus/json_input/video_analyse_rule.json", "samples/json_rules.json", "samples/traffic_flow.json",
    };
    std::vector<std::string> docs;
    for (const char *f : files) {
        std::ifstream in(root + "/" + f, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // A file that is missing or cannot be opened reads as empty text and is left out without a
        // message. runMix reports a failure only when not one document was loaded.
        if (!text.str().empty())
            docs.push_back(text.str());
    }
    return docs;
}

// ---- the run ----

// Where one thread is: the export it is in (null between calls) and since when.
struct Progress {
    // Written by one worker and read by the watchdog without a lock. The pointer is a Call::name,
    // which is a string literal, so it can be read at any time and nobody has to free it.
    std::atomic<const char *> call{nullptr};
    std::atomic<int> port{0};
    std::atomic<long long> sinceMs{0};
};

// One per port, not per thread: when two workers pick the same port they draw on the same surface
// or window at the same time. Run makes and destroys it, so it exists before the first port opens
// and after the last one closes.
struct Target {
    LcHandle surface = nullptr;
    std::unique_ptr<MemoryWindow> window;
};

// Call::act takes a Run by reference and is declared before Run is complete.
struct Run;

// The weight is relative to the sum of all weights in use: 10 comes up ten times as often as 1.
// The name serves as the key for Mix::only and as the text the watchdog prints, so variants of one
// export need different names.
struct Call {
    const char *name;
    int weight;
    std::function<void(Run &, HostData &, std::mt19937 &, int port, Target &)> act;
};

// State shared by all workers and the watchdog. mix, seed, docs, targets and start are fixed once
// the constructor is done and are read without a lock; what changes later is atomic or guarded by
// failureLock.
struct Run {
    Mix mix;
    unsigned long long seed;
    std::vector<std::string> docs;
    std::vector<Target> targets;
    // Sized once in the constructor. The atomics inside can be neither copied nor moved, so this
    // vector cannot grow afterwards.
    std::vector<Progress> progress;
    // Members are initialised in declaration order, so this is taken after the documents are
    // loaded but before the surfaces and windows are made. Making those counts against the time of
    // the run.
    Clock::time_point start = Clock::now();
    // Counts claims, not finished calls: a worker raises it before it knows whether it may go on.
    std::atomic<long> calls{0};
    std::atomic<bool> stopped{false};
    std::mutex failureLock;
    std::vector<std::string> failures;

    explicit Run(const Mix &m, unsigned long long s) : mix(m), seed(s), docs(loadDocuments()), targets(m.ports),
                                                        progress(m.threads)
    {
        for (Target &t : targets) {
            t.surface = LC_CreateSurface(kTargetWidth, kTargetHeight);
            t.window = std::make_unique<MemoryWindow>(kTargetWidth, kTargetHeight);
        }
    }
    // The surfaces are plain handles and have to be destroyed by hand; the windows go afterwards
    // with their unique_ptr. runMix has closed its ports by then.
    ~Run()
    {
        for (Target &t : targets)
            LC_DestroySurface(t.surface);
    }
    // Milliseconds since start on a steady clock. Workers stamp their calls with it and the
    // watchdog compares against it, so changes of the system time cannot fake a stuck call.
    long long nowMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }
    // A result outside the ones the call documents.
    void expectIn(const char *call, int result, std::initializer_list<int> allowed)
    {
        // An expected result returns before the lock is touched, so the check does not line the
        // workers up one behind another and hide races.
        for (int a : allowed)
            if (result == a)
                return;
        // Failures are kept as text and turned into gtest failures by the tests once all threads
        // have ended. The cap of 20 keeps a call that fails every time from filling memory and the
        // report.
        std::lock_guard<std::mutex> hold(failureLock);
        if (failures.size() < 20)
            failures.push_back(std::string(call) + " returned " + std::to_string(result));
    }
};

// The exports take lengths as int, while size() is a size_t.
int len(const std::vector<uint8_t> &b) { return static_cast<int>(b.size()); }

// Both ends are included, and lo must not exceed hi. How the distribution maps generator output to
// a number is left to the standard library, so a seed repeats the same values only with the same
// library.
int randomIn(std::mt19937 &rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

const char kFontPath[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"; // kept by the port: static
// At file scope because ExtraElementInfo carries a pointer to the colour and not the colour
// itself; the address stays good after the call returns.
const uint32_t kFill = 0x00FF8040;

// The mix: every export, weighted towards drawing and input.
std::vector<Call> calls()
{
    using H = HostData;
    using R = std::mt19937;
    // Workers pick entries by index with weights in the same order. Adding, removing, moving or
    // reweighting an entry therefore changes what a given seed replays. The lambdas capture
    // nothing, so all workers can run one table at once.
    std::vector<Call> c = {
        // life cycle
        {"DRAW_Open", 2,
         [](Run &run, H &, R &, int p, Target &) {
             // 0 is accepted besides 1 because another worker may have the port open already. The
             // slots are switched on only after a 1, and since another worker can close the port
             // in between, the results of DRAW_SetEnable are not checked.
             const int r = DRAW_Open(p);
             run.expectIn("DRAW_Open", r, {0, 1});
             if (r == 1)
                 for (int slot : {7, 25, 28}) // grids, statistics and water level draw when enabled
                     DRAW_SetEnable(p, slot, 1);
         }},
        {"DRAW_Close", 1,
         [](Run &run, H &, R &, int p, Target &) { run.expectIn("DRAW_Close", DRAW_Close(p), {0, -1}); }},
        {"DRAW_Startup", 1,
         [](Run &run, H &, R &, int, Target &) { run.expectIn("DRAW_Startup", DRAW_Startup(), {0}); }},
        {"DRAW_Cleanup", 1, [](Run &, H &, R &, int, Target &) { DRAW_Cleanup(); }},
        {"DRAW_GetLastError", 1,
         [](Run &run, H &, R &, int, Target &) { run.expectIn("DRAW_GetLastError", DRAW_GetLastError(), {0}); }},
        {"DRAW_Reset", 1,
         [](Run &run, H &, R &rng, int p, Target &) {
             // Ports are opened and closed under the feet of every other call, which is why -1
             // stands in nearly all the result lists of this table.
             run.expectIn("DRAW_Reset", DRAW_Reset(p, randomIn(rng, 0, 50)), {-1, 0, 1});
         }},
        {"DRAW_Clean", 1, [](Run &, H &, R &, int p, Target &) { DRAW_Clean(p); }},
        {"DRAW_Idle", 2, [](Run &, H &, R &, int p, Target &) { DRAW_Idle(p); }},
        {"DRAW_Pause", 1, [](Run &, H &, R &rng, int p, Target &) { DRAW_Pause(p, randomIn(rng, 0, 1)); }},

        // drawing
        {"DRAW_Draw window", 6,
         [](Run &run, H &, R &rng, int p, Target &t) {
             // The last argument stays within 0 to 400 and the frame numbers of the input calls
             // within 1 to 400, so draws and data fall into the same span. Moving one range
             // without the other would leave draws with little to match.
             run.expectIn("DRAW_Draw", DRAW_Draw(p, t.window->dc, t.window->wnd, randomIn(rng, 0, 400)), {0, -1});
         }},
        {"DRAW_Draw no window", 1,
         [](Run &run, H &, R &rng, int p, Target &t) {
             // The same device context without its window, so drawing also runs on the path where
             // no window is given.
             run.expectIn("DRAW_Draw", DRAW_Draw(p, t.window->dc, nullptr, randomIn(rng, 0, 400)), {0, -1});
         }},
        {"DRAW_DrawByRenderHandle", 10,
         [](Run &run, H &, R &rng, int p, Target &t) {
             // Has the greatest weight in the table. Sharing ports with the window draws above is
             // what brings about the switch of a port from its surface to GDI.
             run.expectIn("DRAW_DrawByRenderHandle", DRAW_DrawByRenderHandle(p, t.surface, randomIn(rng, 0, 400)),
                          {0, -1});
         }},
        {"DRAW_Refresh", 1,
         [](Run &run, H &, R &rng, int p, Target &) {
             run.expectIn("DRAW_Refresh", DRAW_Refresh(p, randomIn(rng, 0, 400)), {0, -1});
         }},

        // input, every code
        {"DRAW_InputJsonData", 4,
         [](Run &run, H &, R &rng, int p, Target &) {
             const std::string &doc = run.docs[size_t(randomIn(rng, 0, int(run.docs.size()) - 1))];
             const int frame = randomIn(rng, 1, 400);
             run.expectIn("DRAW_InputJsonData", DRAW_InputJsonData(p, doc.data(), int(doc.size()), frame), {-1, 0});
         }},
        {"DRAW_InputRuleData", 2,
         [](Run &run, H &h, R &rng, int p, Target &) {
             // A draw of 0, one in six, sends the empty set. Rules are thus removed now and then
             // but are present most of the time for draws, alarms and hit tests to work on.
             const WebRuleBuffer &b = randomIn(rng, 0, 5) ? h.rules : h.noRules;
             run.expectIn("DRAW_InputRuleData", DRAW_InputRuleData(p, 0, b.data(), b.len()), {-1, 0, 1});
         }},
        {"DRAW_InputRuleDataEx", 1,
         [](Run &run, H &h, R &, int p, Target &) {
             run.expectIn("DRAW_InputRuleDataEx", DRAW_InputRuleDataEx(p, 0, h.rulesEx.data(), h.rulesEx.len()),
                          {-1, 0, 1});
         }},
        {"DRAW_InputEventInfo", 1,
         [](Run &run, H &h, R &, int p, Target &) {
             // 0 is not in this list: unlike the other input calls, this one is held to -1 or 1.
             run.expectIn("DRAW_InputEventInfo", DRAW_InputEventInfo(p, 0, &h.eventInfo, sizeof h.eventInfo), {-1, 1});
         }},
        {"DRAW_InputTrackData", 4,
         [](Run &run, H &h, R &rng, int p, Target &) {
             run.expectIn("DRAW_InputTrackData",
                          DRAW_InputTrackData(p, 0, h.tracks.data(), trackBytes(h.tracks), randomIn(rng, 1, 400)),
                          {-1, 0});
         }},
        {"DRAW_InputTrackDataEx2", 6,
         [](Run &run, H &h, R &rng, int p, Target &) {
             const int frame = randomIn(rng, 1, 400);
             // Seven inputs with equal chance, the default standing for 6. A new case needs the
             // upper bound of randomIn raised too, or it takes the place of the default.
             int r = 0;
             switch (randomIn(rng, 0, 6)) {
             // Code numbers belong to the export they are passed to. The ex2 buffer goes in as 7
             // here but as 14 through DRAW_InputQELData, water as 18 and 28, motion as 21 and 23,
             // boxes as 3 and 16.
             case 0: r = DRAW_InputTrackDataEx2(p, 7, h.ex2.data(), len(h.ex2), frame); break;
             case 1: r = DRAW_InputTrackDataEx2(p, 18, h.water.data(), len(h.water), frame); break;
             case 2: r = DRAW_InputTrackDataEx2(p, 19, &h.statHead, sizeof h.statHead, frame); break;
             case 3: r = DRAW_InputTrackDataEx2(p, 21, h.motion.data(), len(h.motion), frame); break;
             case 4: r = DRAW_InputTrackDataEx2(p, 22, &h.velm.desc, sizeof h.velm.desc, frame); break;
             case 5: r = DRAW_InputTrackDataEx2(p, 25, h.grid.data(), len(h.grid), frame); break;
             default: r = DRAW_InputTrackDataEx2(p, 3, h.boxes.data(), len(h.boxes), frame); break;
             }
             run.expectIn("DRAW_InputTrackDataEx2", r, {-1, 0, 1});
         }},
        {"DRAW_InputAlarmData", 2,
         [](Run &run, H &h, R &, int p, Target &) {
             // sizeof is applied to the pointed-to array record, giving its full size; without the
             // star it would be the size of the unique_ptr.
             run.expectIn("DRAW_InputAlarmData", DRAW_InputAlarmData(p, 0, h.alarms.get(), sizeof *h.alarms), {-1, 0});
         }},
        {"DRAW_InputAlarmDataEx", 2,
         [](Run &run, H &h, R &, int p, Target &) {
             run.expectIn("DRAW_InputAlarmDataEx", DRAW_InputAlarmDataEx(p, 0, h.alarmsEx.get(), sizeof *h.alarmsEx),
                          {-1, 0, 1});
         }},
        {"DRAW_InputMoveCheckData", 1,
         [](Run &run, H &h, R &rng, int p, Target &) {
             run.expectIn("DRAW_InputMoveCheckData",
                          DRAW_InputMoveCheckData(p, 0, h.grid.data(), len(h.grid), randomIn(rng, 1, 400)), {-1, 0});
         }},
        {"DRAW_InputQELData", 8,
         [](Run &run, H &h, R &rng, int p, Target &) {
             const int frame = randomIn(rng, 1, 400);
             int r = 0;
             // Fourteen inputs with equal chance, so the bound 13 and the case labels have to
             // change together. The frame is drawn before the switch, so it takes one draw from
             // the generator whichever case follows.
             switch (randomIn(rng, 0, 13)) {
             case 0: r = DRAW_InputQELData(p, 2, h.alarms.get(), sizeof *h.alarms, frame); break;
             case 1: r = DRAW_InputQELData(p, 6, h.tracks.data(), trackBytes(h.tracks), frame); break;
             case 2: r = DRAW_InputQELData(p, 11, h.rules.data(), h.rules.len(), frame); break;
             case 3: r = DRAW_InputQELData(p, 14, h.ex2.data(), len(h.ex2), frame); break;
             case 4: r = DRAW_InputQELData(p, 16, h.boxes.data(), len(h.boxes), frame); break;
             case 5: r = DRAW_InputQELData(p, 22, &h.statHead, sizeof h.statHead, frame); break;
             case 6: r = DRAW_InputQELData(p, 23, h.motion.data(), len(h.motion), frame); break;
             case 7: r = DRAW_InputQELData(p, 24, &h.velmGone.desc, sizeof h.velmGone.desc, frame); break;
             // Code 25 is used three times with different contents: crowd, heat and vehicle
             // buffers. The call gets no other argument that tells them apart, so the difference
             // lies in the data.
             case 8: r = DRAW_InputQELData(p, 25, h.crowd.data(), len(h.crowd), frame); break;
             case 9: r = DRAW_InputQELData(p, 25, h.heat.data(), len(h.heat), frame); break;
             case 10: r = DRAW_InputQELData(p, 25, h.vehicles.data(), len(h.vehicles), frame); break;
             case 11: r = DRAW_InputQELData(p, 28, h.water.data(), len(h.water), frame); break;
             case 12: r = DRAW_InputQELData(p, 29, h.rulesEx.data(), h.rulesEx.len(), frame); break;
             default: r = DRAW_InputQELData(p, 37, &h.eventInfo, sizeof h.eventInfo, frame); break;
             }
             run.expectIn("DRAW_InputQELData", r, {-1, 0, 1});
         }},
        {"DRAW_InputQELData overlay", 1,
         [](Run &run, H &h, R &rng, int p, Target &) {
             // Kept apart from the entry above because these two codes may return only -1 or 0,
             // and because the last argument is a fixed 3 in place of a random frame.
             run.expectIn("DRAW_InputQELData",
                          DRAW_InputQELData(p, randomIn(rng, 0, 1) ? 36 : 7, h.grid.data(), len(h.grid), 3), {-1, 0});
         }},
        {"DRAW_InputTextData", 1,
         [](Run &run, H &h, R &rng, int p, Target &) {
             // The count 0 is part of the range, so the call is also made with a valid pointer and
             // no texts.
             run.expectIn("DRAW_InputTextData", DRAW_InputTextData(p, h.texts, randomIn(rng, 0, 2)), {-1, 0});
         }},
        {"DRAW_InputJpegData", 1,
         [](Run &run, H &h, R &, int p, Target &) {
             // Only 0 is accepted, and the port may be closed at that moment, so this call must
             // answer 0 in both states.
             run.expectIn("DRAW_InputJpegData", DRAW_InputJpegData(p, h.bitmap.data(), len(h.bitmap)), {0});
         }},

        // element slots and pens
        {"DRAW_SetPen", 2,
         [](Run &run, H &, R &rng, int p, Target &) {
             // Slots 0 to 47 are covered here and in the two setters below. The compiler chooses
             // the order in which several random draws in one argument list are made, so a seed
             // gives the same arguments only with the same build.
             run.expectIn("DRAW_SetPen",
                          DRAW_SetPen(p, randomIn(rng, 0, 47), randomIn(rng, 0, 2), randomIn(rng, 1, 5),
                                      RGB(randomIn(rng, 0, 255), 80, 160)),
                          {-1, 0, 1});
         }},
        {"DRAW_SetLifeCount", 1,
         [](Run &run, H &, R &rng, int p, Target &) {
             // The range starts at -1, so a negative and a zero count are passed as well as
             // ordinary ones.
             run.expectIn("DRAW_SetLifeCount", DRAW_SetLifeCount(p, randomIn(rng, 0, 47), randomIn(rng, -1, 60)),
                          {-1, 0, 1});
         }},
        {"DRAW_SetEnable", 2,
         [](Run &run, H &, R &rng, int p, Target &) {
             // Switches a slot on in four of five cases. With even odds about half the slots would
             // be off at any time and draw nothing.
             run.expectIn("DRAW_SetEnable", DRAW_SetEnable(p, randomIn(rng, 0, 47), randomIn(rng, 0, 4) != 0),
                          {-1, 0, 1});
         }},
        {"DRAW_SetRuleColor", 1,
         [](Run &run, H &, R &rng, int p, Target &) {
             // The array lives on the stack of this call, and the count runs from 0 to 2, so
             // sometimes no colour is passed at all.
             const RuleColor colours[] = {{2, RGB(0, 200, 0)}, {3, RGB(randomIn(rng, 0, 255), 0, 0)}};
             run.expectIn("DRAW_SetRuleColor", DRAW_SetRuleColor(p, colours, randomIn(rng, 0, 2)), {-1, 1});
         }},

        // ioctl and hit testing
        {"DRAW_Ioctl hit test", 4,
         [](Run &run, H &, R &rng, int p, Target &) {
             // A fresh record for every call, since commands 6 and 8 get a writable pointer to it;
             // no other thread sees what comes back. The coordinates cover 0 to 8191, which takes
             // in the points of the rules above.
             HitTestInfo hit = {};
             hit.x = randomIn(rng, 0, 8191);
             hit.y = randomIn(rng, 0, 8191);
             run.expectIn("DRAW_Ioctl", DRAW_Ioctl(p, randomIn(rng, 0, 1) ? 6 : 8, &hit, sizeof hit), {-1, 0});
         }},
        {"DRAW_Ioctl value", 1,
         [](Run &run, H &, R &rng, int p, Target &) {
             // These five commands share one form of argument, a single 32-bit value. It is a
             // local copy, so a command that writes back changes nothing that is shared.
             const int commands[] = {0, 1, 3, 4, 7};
             uint32_t v = uint32_t(randomIn(rng, 0, 30));
             run.expectIn("DRAW_Ioctl", DRAW_Ioctl(p, commands[randomIn(rng, 0, 4)], &v, sizeof v), {-1, 0});
         }},
        {"DRAW_Ioctl other", 1,
         [](Run &run, H &, R &rng, int p, Target &) {
             uint8_t context[128] = {};
             char ship[] = "ship";
             int r = 0;
             switch (randomIn(rng, 0, 2)) {
             case 0: r = DRAW_Ioctl(p, 2, context, sizeof context); break;
             // sizeof counts the terminating null, so the length passed is 5 for the four letters.
             case 1: r = DRAW_Ioctl(p, 9, ship, sizeof ship); break;
             default: r = DRAW_Ioctl(p, 10, nullptr, 0); break;
             }
             run.expectIn("DRAW_Ioctl", r, {-1, 0});
         }},

        // plain setters
        {"DRAW_SetTime", 1,
         [](Run &run, H &, R &rng, int p, Target &) {
             run.expectIn("DRAW_SetTime", DRAW_SetTime(p, randomIn(rng, 0, 1000), randomIn(rng, 0, 4)),
                          {0, -1, -2, -3});
         }},
        {"DRAW_SetShowType", 2, [](Run &, H &, R &rng, int p, Target &) { DRAW_SetShowType(p, randomIn(rng, 0, 7)); }},
        {"DRAW_SetShowTrackType", 1,
         [](Run &, H &, R &rng, int p, Target &) { DRAW_SetShowTrackType(p, randomIn(rng, 0, 3)); }},
        {"DRAW_SetFrameNum", 1,
         [](Run &, H &, R &rng, int p, Target &) { DRAW_SetFrameNum(p, randomIn(rng, 0, 400)); }},
        {"DRAW_SetRuleTrackAlarm", 1,
         [](Run &, H &, R &rng, int p, Target &) { DRAW_SetRuleTrackAlarm(p, "rule 1", randomIn(rng, 0, 1)); }},
        {"DRAW_SetTrackObjectColor", 1,
         [](Run &, H &, R &rng, int p, Target &) {
             DRAW_SetTrackObjectColor(p, 3, randomIn(rng, 0, 4), RGB(0, 0, 255), randomIn(rng, 0, 1),
                                      randomIn(rng, 0, 1));
         }},
        {"DRAW_SetTrackEX2Sharp", 1,
         [](Run &run, H &, R &rng, int p, Target &) {
             run.expectIn("DRAW_SetTrackEX2Sharp", DRAW_SetTrackEX2Sharp(p, randomIn(rng, 0, 1)), {0, 1});
         }},
        {"DRAW_SetTrackEx2Config", 1,
         [](Run &, H &, R &rng, int p, Target &) {
             // Four ints are passed without a length, so the array must not become shorter. The
             // first and third entries vary.
             const int config[4] = {randomIn(rng, 0, 1), 1, randomIn(rng, 0, 1), 0};
             DRAW_SetTrackEx2Config(p, config);
         }},
        {"DRAW_SetRuleNameConfig", 1,
         [](Run &, H &, R &rng, int p, Target &) { DRAW_SetRuleNameConfig(p, randomIn(rng, 0, 1)); }},
        {"DRAW_StopDrawTrackQel", 1,
         [](Run &, H &, R &rng, int p, Target &) { DRAW_StopDrawTrackQel(p, randomIn(rng, 0, 3) == 0); }},
        {"DRAW_SetTrackObjID", 1,
         [](Run &, H &, R &rng, int p, Target &) { DRAW_SetTrackObjID(p, randomIn(rng, -1, 12)); }},
        {"DRAW_SetVideoFrameRate", 1,
         [](Run &, H &, R &rng, int p, Target &) { DRAW_SetVideoFrameRate(p, randomIn(rng, 1, 60)); }},
        {"DRAW_SetKeyValue", 1,
         [](Run &run, H &, R &rng, int p, Target &) {
             const int32_t v = randomIn(rng, 0, 100);
             // The length is either 0 or 4, the size of v, so the call is tried with a valid
             // pointer but no data, which may return -2.
             run.expectIn("DRAW_SetKeyValue", DRAW_SetKeyValue(p, randomIn(rng, 0, 3), &v, randomIn(rng, 0, 1) * 4),
                          {0, -2});
         }},
        {"DRAW_SetDrawSurfaceParam", 1, [](Run &, H &, R &, int p, Target &) { DRAW_SetDrawSurfaceParam(p, nullptr); }},
        {"DRAW_SetDisplayScale", 1, [](Run &, H &, R &, int p, Target &) { DRAW_SetDisplayScale(p, nullptr); }},

        // regions and view proportion
        {"DRAW_SetQELDisplayRegion", 2,
         [](Run &, H &, R &rng, int p, Target &) {
             // The corners are drawn independently, so the rectangle can be empty or inverted:
             // left 70 with right 30 is possible. DRAW_SetQELDisplayRegion has to cope with such
             // input as well as with the null passed in one case of six.
             const RECT rc = {randomIn(rng, 0, 80), randomIn(rng, 0, 60), randomIn(rng, 0, kTargetWidth),
                              randomIn(rng, 0, kTargetHeight)};
             DRAW_SetQELDisplayRegion(p, randomIn(rng, 0, 5) ? &rc : nullptr, randomIn(rng, 0, 1));
         }},
        {"DRAW_SetQELEnlargeRegion", 1,
         [](Run &, H &, R &rng, int p, Target &) {
             // Here left and top end at 4000, where right and bottom begin, so the rectangle is
             // never inverted. At the most it has zero width or height, when both draws give 4000.
             const RECT rc = {randomIn(rng, 0, 4000), randomIn(rng, 0, 4000), randomIn(rng, 4000, 8191),
                              randomIn(rng, 4000, 8191)};
             DRAW_SetQELEnlargeRegion(p, randomIn(rng, 0, 5) ? &rc : nullptr, randomIn(rng, 0, 1));
         }},
        {"DRAW_SetQELRegionDrawEnable", 1,
         [](Run &, H &, R &rng, int p, Target &) { DRAW_SetQELRegionDrawEnable(p, randomIn(rng, 0, 1)); }},
        {"DRAW_SetViewProportion", 2,
         [](Run &, H &, R &rng, int p, Target &) {
             // {0, 0} is in the list on purpose as an input: a proportion with zero sides must not
             // bring down a later draw.
             const int sizes[][2] = {{16, 9}, {4, 3}, {1, 1}, {0, 0}};
             const int *s = sizes[randomIn(rng, 0, 3)];
             DRAW_SetViewProportion(p, s[0], s[1]);
         }},

        // configuration and clears
        {"DRAW_QELGeneralConfig", 1,
         [](Run &run, H &h, R &rng, int p, Target &) {
             int r = 0;
             switch (randomIn(rng, 0, 3)) {
             case 0: r = DRAW_QELGeneralConfig(p, 3, h.ruleDisplay.data(), int(h.ruleDisplay.size())); break;
             case 1: r = DRAW_QELGeneralConfig(p, 14, h.objectDisplay.data(), int(h.objectDisplay.size())); break;
             case 2: r = DRAW_QELGeneralConfig(p, 23, h.objectDisplay.data(), int(h.objectDisplay.size())); break;
             default: {
                 QelIotBoxAssetsConfig assets = {};
                 assets.fontSize = uint8_t(randomIn(rng, 12, 24));
                 // The last argument is 1 for this key, while the three keys above pass the size
                 // of their buffer in bytes.
                 r = DRAW_QELGeneralConfig(p, 40, &assets, 1);
                 break;
             }
             }
             run.expectIn("DRAW_QELGeneralConfig", r, {0, -1});
         }},
        {"DRAW_ClearQELConfigData", 1,
         [](Run &, H &, R &rng, int p, Target &) { DRAW_ClearQELConfigData(p, randomIn(rng, 0, 8)); }},

        // callbacks, replaced while frames draw
        {"DRAW_SetDrawOneTrackCallback", 1,
         [](Run &, H &, R &rng, int p, Target &) {
             // The values 0, 1 and 2 are equally likely, so one call in three removes the
             // callback. Swaps between the two functions happen while other workers draw on the
             // same port, which is what checkOwner is there to watch.
             setCallback(DRAW_SetDrawOneTrackCallback, p, randomIn(rng, 0, 2), {onTrack<0>, onTrack<1>}, g_trackUsers);
         }},
        {"DRAW_SetTranslateCallback", 1,
         [](Run &, H &, R &rng, int p, Target &) {
             setCallback(DRAW_SetTranslateCallback, p, randomIn(rng, 0, 2), {onTranslate<0>, onTranslate<1>},
                         g_translateUsers);
         }},
        {"DRAW_SetDrawExtraCallback", 1,
         [](Run &, H &, R &rng, int p, Target &) {
             setCallback(DRAW_SetDrawExtraCallback, p, randomIn(rng, 0, 2), {onExtra<0>, onExtra<1>}, g_extraUsers);
         }},

        // process-wide settings
        {"DRAW_SetStringEncodeType", 1,
         [](Run &, H &, R &rng, int, Target &) { DRAW_SetStringEncodeType(randomIn(rng, 0, 1)); }},
        {"DRAW_SetLanguageEnvi", 1,
         [](Run &, H &, R &rng, int, Target &) { DRAW_SetLanguageEnvi(randomIn(rng, 0, 1)); }},
        {"DRAW_SetTranslateString", 1,
         [](Run &run, H &, R &rng, int, Target &) {
             // This call and the two setters above take no port, so they change strings and
             // language for all ports while other workers are drawing.
             run.expectIn("DRAW_SetTranslateString", DRAW_SetTranslateString(randomIn(rng, 0, 1) ? "{}" : nullptr),
                          {0, 1});
         }},

        // extra elements, on the target of the port's last draw
        {"DRAW_ExtraString", 2,
         [](Run &run, H &h, R &rng, int p, Target &) {
             // The upper bounds are included, so the anchor can be at x = 160 or y = 120, one
             // pixel past the last column or row of the target.
             const POINT anchor = {randomIn(rng, 0, kTargetWidth), randomIn(rng, 0, kTargetHeight)};
             run.expectIn("DRAW_ExtraString",
                          DRAW_ExtraString(p, "extra 文字", &h.stringInfo, &anchor, float(randomIn(rng, -90, 90))),
                          {0, -1});
         }},
        {"DRAW_ExtraText", 2,
         [](Run &, H &, R &rng, int p, Target &) {
             // Two points, or four with the box; mapped in place when a view proportion is set.
             POINT at[4] = {{randomIn(rng, 0, 80), 10}, {kTargetWidth, 60}, {kTargetWidth, 90}, {0, 90}};
             DRAW_ExtraText(p, "text", at, RGB(255, 255, 255), randomIn(rng, 8, 30), randomIn(rng, 0, 2), 0,
                            randomIn(rng, 0, 1));
         }},
        {"DRAW_SetExtraElementInfo", 1,
         [](Run &, H &, R &rng, int p, Target &) {
             // The record itself is on the stack, while the colour it may point to is the
             // file-scope kFill.
             ExtraElementInfo info = {};
             info.fillColor = randomIn(rng, 0, 1) ? &kFill : nullptr;
             DRAW_SetExtraElementInfo(p, &info);
         }},
        {"DRAW_ExtraEllipse", 1,
         [](Run &, H &, R &rng, int p, Target &) {
             // Left is at most 80 and top at most 60, so the rectangle always keeps a positive
             // size, down to 40 by 40.
             RECT rc = {randomIn(rng, 0, 80), randomIn(rng, 0, 60), 120, 100};
             DRAW_ExtraEllipse(p, &rc, RGB(0, 0, 255));
         }},
        {"DRAW_ExtraPolyLine", 1,
         [](Run &, H &, R &rng, int p, Target &) {
             // The array holds three points, which is the upper limit for the count. Counts of 0
             // and 1, too few for a line, are passed too.
             POINT line[3] = {{10, 10}, {randomIn(rng, 0, kTargetWidth), 50}, {150, 110}};
             DRAW_ExtraPolyLine(p, line, randomIn(rng, 0, 3), RGB(255, 0, 0), randomIn(rng, 1, 4));
         }},
        {"DRAW_ExtraRectangle", 1,
         [](Run &, H &, R &rng, int p, Target &) {
             const RECT rc = {10, 10, randomIn(rng, 20, kTargetWidth), 90};
             DRAW_ExtraRectangle(p, &rc, RGB(0, 255, 0), randomIn(rng, 1, 3));
         }},
        {"DRAW_ExtraBitmap", 1,
         [](Run &, H &h, R &rng, int p, Target &) {
             // The 4 by 4 has to agree with the size given to solidBmp in HostData; a larger size
             // here would let the call read past the buffer.
             const RECT target = {10, 10, 30, 30};
             DRAW_ExtraBitmap(p, h.bitmap.data(), 4, 4, &target, randomIn(rng, 0, 1));
         }},
        {"DRAW_ExtraSetFontFilePath", 1,
         [](Run &, H &, R &rng, int p, Target &) {
             // Three calls in four set the path and the fourth passes null, so the font of a port
             // changes while text is being drawn.
             DRAW_ExtraSetFontFilePath(p, randomIn(rng, 0, 3) ? kFontPath : nullptr);
         }},
        {"DRAW_ExtraGetTextWidthHeight", 1,
         [](Run &, H &, R &rng, int p, Target &) {
             // Width and height go to locals of this thread and are then dropped. The call is
             // there to measure text while others draw it or change the font.
             float w = 0, h = 0;
             DRAW_ExtraGetTextWidthHeight(p, "Ab 文字", randomIn(rng, 8, 40), &w, &h);
         }},
    };
    return c;
}

// What one run did.
struct Outcome {
    // At most the call limit of the mix, though the counter it is taken from can run a little
    // higher.
    long calls = 0;
    double seconds = 0;
    std::vector<std::string> failures;
    // Live GDI objects and textures with the host's windows and surfaces
    // made, before the first port opens and after the last one closed.
    int gdiBefore = 0, gdiAfter = 0;
    int texturesBefore = 0, texturesAfter = 0;
};

// Fails the run (and the process, since stuck threads cannot be joined) when
// a call does not return.
void watch(Run &run)
{
    // For a run of 8 seconds this is 38: a call begun just before the end still gets its full 30
    // seconds before the whole run is given up.
    const double limit = run.mix.seconds + kStuckSeconds;
    while (!run.stopped) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long long now = run.nowMs();
        std::string stuck;
        for (size_t i = 0; i < run.progress.size(); ++i) {
            // The name is read before the time, the reverse of the order in which a worker writes
            // them. If the worker moves on in between, the old name meets a newer time and the
            // call looks younger than it is, so a race here cannot raise a false alarm.
            const char *call = run.progress[i].call;
            const double in = (now - run.progress[i].sinceMs) / 1000.0;
            // A null name means the worker is between calls; its old time stamp then says nothing
            // and must not count.
            if (call && in > kStuckSeconds)
                stuck += "  thread " + std::to_string(i) + ": " + call + " on port " +
                         std::to_string(run.progress[i].port.load()) + " for " + std::to_string(in) + " s\n";
        }
        // Two conditions end the run: one call is stuck, or the run as a whole is past its limit,
        // which also catches a hang outside a table call. In the second case the message says that
        // no call was found stuck.
        if (stuck.empty() && now / 1000.0 < limit)
            continue;
        std::fprintf(stderr, "deadlock: calls that do not return (seed %llu, %ld calls so far):\n%s", run.seed,
                     run.calls.load(), stuck.empty() ? "  none stuck, but the run did not end\n" : stuck.c_str());
        std::fflush(stderr);
        // Ends the whole test program, so tests after this one do not run either. The flush before
        // it makes sure that the report gets out.
        std::abort();
    }
}

// The order of the steps matters: make the targets, count, open the ports, run and join, close the
// ports, count again. Both counts thus include the same windows and surfaces, which Run frees only
// on return, and a difference comes from the ports.
Outcome runMix(const Mix &mix, unsigned long long seed)
{
    Run run(mix, seed);
    for (const Target &t : run.targets) {
        EXPECT_NE(t.surface, nullptr);
        EXPECT_NE(t.window->dc, nullptr);
    }
    if (run.docs.empty())
        ADD_FAILURE() << "no JSON documents found below " << TESSALINE_SOURCE_DIR;
    const std::vector<Call> table = calls();
    // One weight per table entry at the same index. An entry not named in mix.only gets 0 and is
    // never picked, but it keeps its place so that the indices still fit. With the list of the
    // second test DRAW_Open keeps 2 and DRAW_Idle gets 0.
    std::vector<int> weights;
    for (const Call &c : table)
        weights.push_back(mix.only.empty() || std::count(mix.only.begin(), mix.only.end(), c.name) ? c.weight : 0);
    // A misspelt name would match no entry and quietly shrink the mix, so it is reported.
    for (const std::string &name : mix.only)
        if (std::none_of(table.begin(), table.end(), [&](const Call &c) { return name == c.name; }))
            ADD_FAILURE() << "no call " << name << " in the mix";
    Outcome out;
    // Read before any port is open and before a worker exists, so nothing can change the counts in
    // between.
    out.gdiBefore = WinlayerLiveGdiObjects();
    out.texturesBefore = LC_LiveTextureCount();
    // These opens do not switch on the slots that the DRAW_Open entry enables. A port gets them
    // when a worker closes and reopens it, or by a random DRAW_SetEnable.
    for (int i = 0; i < mix.ports; ++i)
        DRAW_Open(mix.firstPort + i);

    // Counted from the making of Run, so the time spent on windows and on opening ports is
    // included. The cast is needed because seconds held in a double do not convert to whole clock
    // ticks by themselves.
    const auto until =
        run.start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(mix.seconds));
    // Started before the workers, so a deadlock in the very first calls is seen too.
    std::thread watchdog(watch, std::ref(run));
    std::vector<std::thread> workers;
    // The references captured here stay valid because all workers are joined before this function
    // returns. t is copied, since the loop goes on changing it.
    for (int t = 0; t < mix.threads; ++t)
        workers.emplace_back([&run, &table, &weights, until, t] {
            // Every thread gets a generator of its own. Seed 1 gives 1000003 for thread 0 and
            // 1000004 for thread 1. The result is cut to 32 bits, so only the lower half of the
            // seed has an effect. How the threads interleave, and how many calls each one gets, is
            // not repeated.
            std::mt19937 rng(static_cast<uint32_t>(run.seed * 1000003u + uint32_t(t)));
            std::discrete_distribution<int> pick(weights.begin(), weights.end());
            HostData host;
            Progress &me = run.progress[size_t(t)];
            // The claim comes before the call, so no more calls are made than the limit allows.
            // Each worker leaves after a refused claim that stays counted: with 16 threads and a
            // limit of 200000 the counter can end at 200016.
            while (run.calls.fetch_add(1) < run.mix.calls && Clock::now() < until) {
                const Call &c = table[size_t(pick(rng))];
                // One index selects both port and target, so a port keeps drawing on its own
                // surface and window. It is drawn for calls without a port too, which keeps the
                // use of the generator the same for every entry.
                const int index = randomIn(rng, 0, run.mix.ports - 1);
                me.port = run.mix.firstPort + index;
                // Port and time are stored before the name. Storing the name first would let the
                // watchdog pair it with the time of the previous call and overstate its age.
                me.sinceMs = run.nowMs();
                me.call = c.name;
                c.act(run, host, rng, run.mix.firstPort + index, run.targets[size_t(index)]);
                // Cleared as soon as the call returns, so that the time spent picking the next one
                // is not charged to it.
                me.call = nullptr;
            }
        });
    for (std::thread &w : workers)
        w.join();
    out.seconds = run.nowMs() / 1000.0;
    // Takes off the refused claims that carried the counter past the limit.
    out.calls = std::min(run.calls.load(), mix.calls);
    // Set only after all workers are joined, since the watchdog has to stay on guard until then.
    // It looks at the flag every 100 ms, so this join can take that long.
    run.stopped = true;
    watchdog.join();

    // A worker may have closed some of these ports already, so the results are not looked at. The
    // closing has to come before the second count and before Run destroys the targets.
    for (int i = 0; i < mix.ports; ++i)
        DRAW_Close(mix.firstPort + i);
    out.gdiAfter = WinlayerLiveGdiObjects();
    out.texturesAfter = LC_LiveTextureCount();
    DRAW_SetStringEncodeType(0); // the process-wide settings as other tests expect them
    DRAW_SetLanguageEnvi(0);
    // Read without failureLock, as every thread that could add to it has been joined.
    out.failures = run.failures;
    return out;
}

// The time passes through a long, so fractions of a second are dropped even when the variable is
// not set: 2.5 would become 2. The mixes that go through here use whole seconds.
Mix fromEnvironment(Mix m)
{
    m.seconds = double(envNumber("TESSALINE_STRESS_SECONDS", long(m.seconds)));
    m.calls = envNumber("TESSALINE_STRESS_CALLS", m.calls);
    return m;
}

TEST(ApiStressThreads, EveryExportFromManyThreadsOverAFewPorts)
{
    // Four times as many threads as ports, so several workers are usually busy on the same one.
    // Ports 9960 to 9963 are used here and 9970 and 9971 by the test below, so the two do not
    // share any.
    const Mix mix = fromEnvironment({16, 4, 200000, 8.0, 9960});
    const unsigned long long seed = runSeed();
    std::printf("[stress] seed %llu (TESSALINE_STRESS_SEED=%llu repeats the call sequences)\n", seed, seed);
    // The counters are global and would otherwise carry over from an earlier run in the same
    // process, for example when the test is repeated.
    g_tornCallbacks = 0;
    g_callbacks = 0;
    const Outcome out = runMix(mix, seed);
    std::printf("[stress] %d threads, %d ports: %ld calls in %.1f s, %ld host callbacks\n", mix.threads, mix.ports,
                out.calls, out.seconds, g_callbacks.load());
    for (const std::string &f : out.failures)
        ADD_FAILURE() << f << " (seed " << seed << ")";
    // Read after the workers have ended and the ports are closed, so the count is final.
    EXPECT_EQ(g_tornCallbacks.load(), 0) << "a callback was called with the user pointer of another";
    EXPECT_GT(out.calls, 0);
}

// Some object made twice or lost when two threads race shows as a count that
// does not come back once every port is closed. The host's windows stay, as
// a player's do: a pen deleted while still selected into one of their
// device contexts stays alive with it (on Windows it cannot be deleted).
TEST(ApiStressThreads, GdiObjectsAndTexturesReturnToTheirStartWhenEveryPortCloses)
{
    // One seed serves both runs below, so the number printed here is enough to repeat either.
    const unsigned long long seed = runSeed();
    std::printf("[stress] seed %llu\n", seed);
    // The calls that make or free GDI objects and textures: pens, brushes,
    // fonts, drawers (the switch to GDI), cached images.
    const std::vector<std::string> makers = {
        "DRAW_Open", "DRAW_Close", "DRAW_Draw window", "DRAW_DrawByRenderHandle", "DRAW_SetPen", "DRAW_SetRuleColor",
        "DRAW_QELGeneralConfig", "DRAW_SetExtraElementInfo", "DRAW_ExtraEllipse", "DRAW_ExtraText",
        "DRAW_ExtraRectangle", "DRAW_ExtraPolyLine", "DRAW_ExtraBitmap", "DRAW_InputRuleData", "DRAW_InputQELData",
        "DRAW_InputJsonData"};
    // The single-threaded run comes first as a control: if its counts already differ, the loss
    // does not need a race. Its size is fixed, and the environment variables lengthen only the run
    // with eight threads.
    const struct {
        const char *what;
        Mix mix;
    } runs[] = {
        {"one thread", {1, 2, 3000, 2.0, 9970, makers}},
        {"eight threads", fromEnvironment({8, 2, 100000, 4.0, 9970, makers})},
    };
    for (const auto &r : runs) {
        const Outcome out = runMix(r.mix, seed);
        std::printf("[stress] %s: %ld calls in %.1f s; live GDI objects %d -> %d, textures %d -> %d\n", r.what,
                    out.calls, out.seconds, out.gdiBefore, out.gdiAfter, out.texturesBefore, out.texturesAfter);
        // Each run takes its own starting count, so something left over by the first run is not
        // charged to the second.
        EXPECT_EQ(out.gdiAfter, out.gdiBefore) << r.what << ", seed " << seed;
        EXPECT_EQ(out.texturesAfter, out.texturesBefore) << r.what << ", seed " << seed;
        for (const std::string &f : out.failures)
            ADD_FAILURE() << f << " (" << r.what << ", seed " << seed << ")";
    }
}

} // namespace
