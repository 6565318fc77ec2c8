/*
 * Plays scene scripts against the drawing library. playFile() reads a script, playText() picks the
 * back ends, and playOnce() runs the lines once per back end, each time from the same defaults,
 * and closes the opened ports at the end. command() looks the first word up in tables and makes
 * the DRAW_ calls on the current port. Draws and snapshots compare the target's pixels before and
 * after and are recorded as frames by keep(). A failure travels up as false, with scene and line
 * in m_error, and the first one ends the play.
 */
#include "ScenePlayer.h"

#include "HostRecords.h"
#include "RecordFile.h"
#include "SceneText.h"

#include "Tessaline.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace demo {

namespace {

bool points(const std::vector<std::string> &words, std::vector<HostPoint> &out)
{
    std::vector<long> v;
    if (!ints(words, 1, v) || v.size() % 2 != 0)
        return false;
    out.clear();
    for (size_t i = 0; i < v.size(); i += 2)
        out.push_back({static_cast<int32_t>(v[i]), static_cast<int32_t>(v[i + 1])});
    return true;
}

// A tracks file: one record a line, "track KIND ID OPERATOR FLAGS" and then
// up to 10 points of X Y HALFWIDTH HALFHEIGHT (0..1023, or 0..8191 with
// flag bit 7; flag bit 0: a follow track).
bool loadTrackRecords(const std::string &text, std::vector<QelTrackInfo> &out, std::string &error)
{
    std::vector<std::string> lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> w = splitWords(lines[i]);
        if (w.empty())
            continue;
        std::vector<long> v;
        // A valid line has 4 + 4n numbers. The upper limit of 44 is 4 + 4 * 10, so the loop below
        // never writes past the tenth point.
        if (w[0] != "track" || !ints(w, 1, v) || v.size() < 4 || (v.size() - 4) % 4 != 0 || v.size() > 44) {
            error = "line " + std::to_string(i + 1) + ": expected: track KIND ID OPERATOR FLAGS X Y HW HH ...";
            return false;
        }
        QelTrackInfo r = {};
        r.nObjectKind = static_cast<int32_t>(v[0]);
        r.nObjectID = static_cast<int32_t>(v[1]);
        r.nOperator = static_cast<int32_t>(v[2]);
        r.nFlags = static_cast<uint8_t>(v[3]);
        // 12 numbers give (12 - 4) / 4 = 2 points; exactly 4 numbers give a record without points,
        // for which bBox stays 0.
        r.nPointNum = static_cast<int32_t>((v.size() - 4) / 4);
        r.bBox = r.nPointNum > 0 ? 1 : 0;
        // Point k starts at v[4 + 4k], behind the four head numbers, so point 1 is read from v[8]
        // to v[11].
        for (int k = 0; k < r.nPointNum; ++k)
            r.points[k] = {static_cast<int16_t>(v[4 + 4 * k]), static_cast<int16_t>(v[5 + 4 * k]),
                           static_cast<int16_t>(v[6 + 4 * k]), static_cast<int16_t>(v[7 + 4 * k])};
        out.push_back(r);
    }
    return true;
}

} // namespace

// After a finished play the list of open ports is already empty, and this closes nothing.
ScenePlayer::~ScenePlayer() { closePorts(); }

// File names in a script are relative to the script's own directory. Absolute names, and all names
// when no base directory is set, pass unchanged.
std::string ScenePlayer::path(const std::string &relative) const
{
    if (relative.empty() || relative[0] == '/' || m_baseDir.empty())
        return relative;
    return m_baseDir + "/" + relative;
}

// Returns false so that callers can write "return fail(...)". The position comes from m_lineNo,
// which therefore has to be set before a line is worked on.
bool ScenePlayer::fail(const std::string &message)
{
    m_error = m_scene + ":" + std::to_string(m_lineNo) + ": " + message;
    return false;
}

// Releases the targets and their pictures first, then the ports, and empties the lists so that a
// second call does nothing. It runs after every play, so the next back end creates targets of its
// own kind.
void ScenePlayer::closePorts()
{
    m_targets.clear();
    m_lastPicture.clear();
    for (int port : m_openPorts)
        DRAW_Close(port);
    m_openPorts.clear();
}

bool ScenePlayer::playFile(const std::string &file)
{
    std::string text;
    if (!readFile(file, text)) {
        // Set directly, since fail() would add the scene and line of an earlier play.
        m_error = file + ": cannot be read";
        return false;
    }
    // For "a/lines.scene" the base is "a" and the scene "lines"; a file name without a slash has
    // the base ".".
    std::string base = file.find('/') == std::string::npos ? "." : file.substr(0, file.rfind('/'));
    std::string scene = file.substr(file.rfind('/') + 1);
    // The suffix has six characters. The length must be greater than that, so a file called just
    // ".scene" keeps its name instead of ending up with an empty one.
    if (scene.size() > 6 && scene.compare(scene.size() - 6, 6, ".scene") == 0)
        scene.resize(scene.size() - 6);
    return playText(text, scene, base);
}

// Looks for "backends" lines before anything is played, because the choice decides how often the
// whole script runs. Frames recorded by earlier plays are kept, so several scenes can add to one
// list.
bool ScenePlayer::playText(const std::string &script, const std::string &scene, const std::string &baseDir)
{
    m_scene = scene;
    m_baseDir = baseDir;
    m_error.clear();
    std::vector<std::string> lines = splitLines(script);
    // "backends" names the back ends to play on; both by default.
    std::vector<Backend> backends = {Backend::Gdi, Backend::Lumacore};
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> w = splitWords(lines[i]);
        if (w.empty() || w[0] != "backends")
            continue;
        // The default list is dropped, so the line replaces it rather than adding to it; with
        // several such lines the last one counts.
        backends.clear();
        for (size_t k = 1; k < w.size(); ++k) {
            if (w[k] == "gdi")
                backends.push_back(Backend::Gdi);
            else if (w[k] == "lumacore")
                backends.push_back(Backend::Lumacore);
            else {
                // playOnce has not started yet, so the line number for the message has to be set
                // here.
                m_lineNo = static_cast<int>(i + 1);
                return fail("unknown back end \"" + w[k] + "\"");
            }
        }
    }
    // The back ends run one after the other, and a failure on the first keeps the second from
    // being played.
    for (Backend b : backends)
        if (!playOnce(lines, b))
            return false;
    return true;
}

// Puts port, size, background and description back to their defaults before the first line, so
// that both back ends see the same script from the same state.
bool ScenePlayer::playOnce(const std::vector<std::string> &lines, Backend backend)
{
    m_port = 0;
    m_width = 1280;
    m_height = 720;
    m_hasBackground = false;
    m_hasBackgroundRect = false;
    m_about.clear();
    // -1 means that nothing has been drawn in this play; snapshot() relies on finding no target
    // under it.
    m_lastDrawPort = -1;
    // Language and text encoding are process-wide: each play starts from
    // the defaults, whatever the play before left.
    DRAW_SetLanguageEnvi(0);
    DRAW_SetStringEncodeType(0);
    bool ok = true;
    for (size_t i = 0; i < lines.size() && ok; ++i) {
        m_lineNo = static_cast<int>(i + 1);
        std::vector<std::string> words = splitWords(lines[i]);
        if (!words.empty())
            ok = command(words, lines[i], backend);
    }
    // Reached on failure too, since a failed command only ends the loop; no port stays open after
    // a play.
    closePorts();
    return ok;
}

// Reads "rule ... end" blocks and appends them to rules. Limits on points and regions are not
// checked here but in RuleArray::build, which knows the wire form.
bool ScenePlayer::loadRules(const std::string &file, std::vector<HostRule> &rules)
{
    std::string text;
    if (!readFile(path(file), text))
        return fail("cannot read rules file " + file);
    std::vector<std::string> lines = splitLines(text);
    HostRule *rule = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> w = splitWords(lines[i]);
        if (w.empty())
            continue;
        const std::string where = file + ":" + std::to_string(i + 1) + ": ";
        long v = 0;
        std::vector<long> nums;
        if (w[0] == "rule") {
            // Besides catching a forgotten "end", this keeps the pointer valid: rules grows only
            // while rule is null, so a reallocation cannot leave it dangling.
            if (rule)
                return fail(where + "\"rule\" before \"end\"");
            if (w.size() < 3 || !toInt(w[1], v))
                return fail(where + "expected: rule TYPE NAME");
            rules.emplace_back();
            rule = &rules.back();
            rule->type = static_cast<uint32_t>(v);
            // Taken from the line itself, not from the split words, so a name may contain spaces.
            rule->name = restAfter(lines[i], 2);
            continue;
        }
        if (!rule)
            return fail(where + "\"" + w[0] + "\" outside a rule");
        if (w[0] == "end") {
            rule = nullptr;
        } else if (w[0] == "line" || w[0] == "region" || w[0] == "detect" || w[0] == "exclude") {
            std::vector<HostPoint> pts;
            if (!points(w, pts))
                return fail(where + "expected x y pairs");
            // A second "line" replaces the first, while "region", "detect" and "exclude" each add
            // one more polygon.
            if (w[0] == "line")
                rule->line = pts;
            else if (w[0] == "region")
                rule->regions.push_back(pts);
            else if (w[0] == "detect")
                rule->detectRegions.push_back(pts);
            else
                rule->excludeRegions.push_back(pts);
        } else if (w[0] == "dirline" || w[0] == "namepoint") {
            std::vector<HostPoint> pts;
            // Both keywords take a fixed number of points, two for the direction line and one for
            // the name, so the message asks for four or two numbers.
            size_t want = w[0] == "dirline" ? 2 : 1;
            if (!points(w, pts) || pts.size() != want)
                return fail(where + "expected " + std::to_string(want * 2) + " numbers");
            if (want == 2) {
                rule->dirLine[0] = pts[0];
                rule->dirLine[1] = pts[1];
            } else {
                rule->namePoint = pts[0];
            }
        } else if ((w[0] == "enable" || w[0] == "direction" || w[0] == "id" || w[0] == "blinkoff") &&
                   ints(w, 1, nums) && nums.size() == 1) {
            // The enclosing condition also requires exactly one number, so "enable" with none or
            // two of them ends up in the malformed branch below.
            if (w[0] == "enable")
                rule->enable = static_cast<uint32_t>(nums[0]);
            else if (w[0] == "direction")
                rule->direction = static_cast<int32_t>(nums[0]);
            else if (w[0] == "id")
                rule->id = static_cast<int32_t>(nums[0]);
            else
                rule->blinkOff = static_cast<uint8_t>(nums[0]);
        } else {
            return fail(where + "unknown or malformed \"" + w[0] + "\"");
        }
    }
    // The pointer is still set when the file ends inside a block; the incomplete rule must not
    // reach the library.
    if (rule)
        return fail(file + ": last rule has no \"end\"");
    return true;
}

// The target of the port drawn last, which need not be the current port. Null before the first
// draw and after that port has been closed.
DrawTarget *ScenePlayer::target() const
{
    auto it = m_targets.find(m_lastDrawPort);
    return it == m_targets.end() ? nullptr : it->second.get();
}

// Judges the result of a DRAW_ call. Normally 0 and above pass; under "expect" only the given
// number does, so "expect -1" accepts a -1 that would otherwise fail, and rejects a 0.
bool ScenePlayer::check(const char *call, int result)
{
    const bool expected = m_hasExpect ? result == m_expect : result >= 0;
    if (!expected)
        return fail(std::string(call) + " returned " + std::to_string(result) +
                    (m_hasExpect ? ", expected " + std::to_string(m_expect) : std::string()));
    return true;
}

// Finishes a frame for drawFrame() and snapshot(): counts the changed pixels, checks them against
// the expectation, writes the PNG and records the frame. Both callers make sure beforehand that
// out.port has a target, which is used here without a null test.
bool ScenePlayer::keep(DrawnFrame out, const Picture &before, bool blank)
{
    DrawTarget *t = m_targets[out.port].get();
    Picture after = t->read();
    // Counts pixels that differ from the picture taken before, not pixels of some colour, so a
    // background does not count as ink.
    for (size_t i = 0; i < after.pixels.size() && i < before.pixels.size(); ++i)
        out.inked += after.pixels[i] != before.pixels[i];
    // One comparison covers both errors: a frame announced as blank with inked above 0, and a
    // normal frame with inked equal to 0.
    if (blank != (out.inked == 0))
        return fail(blank ? "frame " + out.name + " should be blank but has ink"
                          : "nothing was drawn on frame " + out.name);
    out.about = m_about;
    if (!m_outDir.empty()) {
        // Scene, frame name and back end form the file name, so a name used twice in a scene on
        // one back end overwrites the first picture.
        out.png = m_outDir + "/" + m_scene + "-" + out.name + "-" + backendName(out.backend) + ".png";
        if (!t->savePng(out.png))
            return fail("cannot write " + out.png);
        if (m_verbose)
            std::printf("%s: frame %u on %s -> %s\n", m_scene.c_str(), out.frame, backendName(out.backend),
                        out.png.c_str());
    }
    // The copy has to be made before the next statement moves the pixels out of after.
    if (m_keepPictures)
        out.picture = after;
    // Becomes the baseline for the next snapshot on this port, which then counts only what changed
    // since now.
    m_lastPicture[out.port] = std::move(after);
    m_frames.push_back(std::move(out));
    return true;
}

// Prepares the target, takes a picture, lets the library draw and hands both to keep(). The result
// is checked first, so a call with the wrong result leaves neither a PNG nor a frame entry.
bool ScenePlayer::drawFrame(Backend backend, uint32_t frame, const std::string &name, bool blank)
{
    auto &target = m_targets[m_port];
    // A port keeps its target from draw to draw; a new one is made on the first draw or when
    // "size" has changed the dimensions since.
    if (!target || target->width() != m_width || target->height() != m_height)
        target = DrawTarget::create(backend, m_width, m_height);
    if (!target)
        return fail("cannot create a " + std::to_string(m_width) + "x" + std::to_string(m_height) + " target");
    target->prepare(m_hasBackground ? &m_background : nullptr, m_hasBackgroundRect ? &m_backgroundRect : nullptr);
    // Read after prepare, so that the background is already in the picture and only the library's
    // drawing shows up as a difference.
    const Picture before = target->read();
    DrawnFrame out;
    out.scene = m_scene;
    out.name = name;
    out.backend = backend;
    out.port = m_port;
    out.frame = frame;
    out.result = target->draw(m_port, static_cast<int>(frame));
    m_lastDrawPort = m_port;
    // An expected error result passes this check and still goes on to keep(). A call that is meant
    // to fail without drawing therefore needs "blank" as well.
    if (!check(backend == Backend::Gdi ? "DRAW_Draw" : "DRAW_DrawByRenderHandle", out.result))
        return false;
    return keep(std::move(out), before, blank);
}

// Records what has changed on the last drawn target since its previous picture, such as elements
// added by the extra commands. No DRAW_ call is made here, so there is no result to check.
bool ScenePlayer::snapshot(const std::string &name)
{
    if (!target())
        return fail("snapshot before any draw");
    // Each draw and each snapshot stores its picture here, so two snapshots in a row without
    // drawing in between fail: the second one finds no changed pixel.
    const Picture before = m_lastPicture[m_lastDrawPort];
    DrawnFrame out;
    out.scene = m_scene;
    out.name = name;
    // A snapshot has no frame number or back end of its own and takes both from the frame recorded
    // last.
    out.backend = m_frames.empty() ? Backend::Gdi : m_frames.back().backend;
    out.port = m_lastDrawPort;
    out.frame = m_frames.empty() ? 0 : m_frames.back().frame;
    return keep(std::move(out), before, false);
}

namespace {

// One script line as a command sees it.
struct Call {
    // References to the arguments of command(), so a Call must not be kept beyond that function.
    const std::vector<std::string> &w;
    const std::string &line;
    Backend backend;
    int port;
    std::vector<long> n; // the words after the command, when all are numbers
    bool numeric;
    // Has to be true before i() is used, since i() does not check its index. One word that is no
    // number makes it false whatever the count.
    bool wants(size_t count) const { return numeric && n.size() == count; }
    int i(size_t k) const { return static_cast<int>(n[k]); }
    // An optional number at word `at` (left as it is when absent).
    bool optional(size_t at, long &v) const { return w.size() <= at || toInt(w[at], v); }
};

int bufferSize(const std::vector<uint8_t> *buf) { return static_cast<int>(buf->size()); }

// Takes four numbers starting at from without checking their count; callers verify it first.
RECT toRect(const std::vector<long> &n, size_t from)
{
    return {static_cast<LONG>(n[from]), static_cast<LONG>(n[from + 1]), static_cast<LONG>(n[from + 2]),
            static_cast<LONG>(n[from + 3])};
}

// "L T R B" sets a region, "off" clears it.
bool regionSetting(const Call &c, void (*set)(int, const RECT *, bool))
{
    // Exactly four numbers switch the region on. Anything else but the single word "off" returns
    // false, which command() reports as wrong usage.
    const bool on = c.wants(4);
    if (!on && !(c.w.size() == 2 && c.w[1] == "off"))
        return false;
    const RECT rc = on ? toRect(c.n, 0) : RECT{0, 0, 0, 0};
    set(c.port, on ? &rc : nullptr, on);
    return true;
}

} // namespace

// Calls that take one buffer of a records file: "NAME [TYPE] FILE:BUFFER
// [FRAME]". Each gets a copy of the buffer (the alarm call writes into it).
struct BufferCall {
    const char *name;
    const char *call;
    bool typed;   // a type or code word before the buffer
    int frame;    // 0 none, 1 optional, 2 required
    // The buffer is not const because a call may write into it. Entries without a type word ignore
    // the type argument.
    int (*run)(int port, int type, std::vector<uint8_t> &buf, int frame);
};

namespace {

int length(const std::vector<uint8_t> &buf) { return static_cast<int>(buf.size()); }
// Rows for commands that differ only in their DRAW_ call and in the words around the buffer;
// bufferCall() does the parsing and checking for all of them.
const BufferCall kBufferCalls[] = {
    {"input", "DRAW_InputQELData", true, 1,
     [](int port, int type, std::vector<uint8_t> &b, int frame) {
         return DRAW_InputQELData(port, type, b.data(), length(b), frame);
     }},
    {"ex2", "DRAW_InputTrackDataEx2", true, 1,
     [](int port, int type, std::vector<uint8_t> &b, int frame) {
         return DRAW_InputTrackDataEx2(port, type, b.data(), length(b), frame);
     }},
    {"movecheck", "DRAW_InputMoveCheckData", false, 2,
     [](int port, int, std::vector<uint8_t> &b, int frame) {
         return DRAW_InputMoveCheckData(port, 0, b.data(), length(b), frame);
     }},
    {"alarmex", "DRAW_InputAlarmDataEx", false, 0,
     [](int port, int, std::vector<uint8_t> &b, int) { return DRAW_InputAlarmDataEx(port, 0, b.data(), length(b)); }},
    {"eventinfo", "DRAW_InputEventInfo", false, 0,
     [](int port, int, std::vector<uint8_t> &b, int) { return DRAW_InputEventInfo(port, 0, b.data(), length(b)); }},
    {"texts", "DRAW_InputTextData", false, 0,
     [](int port, int, std::vector<uint8_t> &b, int) {
         // This call takes a count of items instead of a length in bytes: a buffer of three
         // records gives 3, and bytes beyond the last whole item are not counted.
         return DRAW_InputTextData(port, reinterpret_cast<const TextDataItem *>(b.data()),
                                   static_cast<int>(b.size() / sizeof(TextDataItem)));
     }},
    {"keyvalue", "DRAW_SetKeyValue", true, 0,
     [](int port, int key, std::vector<uint8_t> &b, int) { return DRAW_SetKeyValue(port, key, b.data(), length(b)); }},
};

} // namespace

// Reads the rules, builds the wire records and passes only the header to the library. The header
// points into array, so array has to stay alive and in place until the call has returned.
bool ScenePlayer::inputRules(const std::string &file, bool compact)
{
    std::vector<HostRule> rules;
    RuleArray array;
    std::string error;
    if (!loadRules(file, rules))
        return false;
    if (!array.build(rules, compact, error))
        return fail(error);
    // The size passed is that of the header alone; the rule records are reached through its
    // pointers.
    return compact ? check("DRAW_InputRuleDataEx", DRAW_InputRuleDataEx(m_port, 0, array.header(), array.headerSize()))
                   : check("DRAW_InputRuleData", DRAW_InputRuleData(m_port, 0, array.header(), array.headerSize()));
}

// Runs one row of kBufferCalls: checks the words against the shape the row describes, loads the
// buffer and passes a copy to the call.
bool ScenePlayer::bufferCall(const BufferCall &call, const std::vector<std::string> &w)
{
    const size_t at = call.typed ? 2 : 1; // the FILE:BUFFER word
    long type = 0, frame = 0;
    // Counts the words including the command. "input", typed with an optional frame, has at = 2
    // and allows 3 or 4 words; "movecheck", untyped with a required frame, has at = 1 and needs
    // exactly 3.
    const bool sized = w.size() == at + 1 + (call.frame == 2) || (call.frame == 1 && w.size() == at + 2);
    // The count is tested first, which is what makes the accesses to w[1] and w[at + 1] valid.
    if (!sized || (call.typed && !toInt(w[1], type)) || (w.size() > at + 1 && !toInt(w[at + 1], frame))) {
        std::string usage = std::string(call.name) + (call.typed ? " TYPE" : "") + " FILE:BUFFER";
        usage += call.frame == 2 ? " FRAME" : call.frame == 1 ? " [FRAME]" : "";
        return fail("expected: " + usage);
    }
    // Has to live until the call has returned: pointer fields inside the buffer refer to other
    // buffers and texts that this object owns.
    RecordFile file;
    const std::vector<uint8_t> *buf = nullptr;
    if (!loadBuffer(w[at], file, buf))
        return false;
    // Only the bytes of this one buffer are copied. Pointers in the copy still lead into file, not
    // to copies of their own.
    std::vector<uint8_t> copy = *buf;
    return check(call.call, call.run(m_port, static_cast<int>(type), copy, static_cast<int>(frame)));
}

// The caller provides the RecordFile because buf points into it; a local one would be gone before
// the buffer is used.
bool ScenePlayer::loadBuffer(const std::string &ref, RecordFile &file, const std::vector<uint8_t> *&buf)
{
    // The last colon separates the two names, so the file part may contain colons but the buffer
    // name may not.
    const size_t colon = ref.rfind(':');
    if (colon == std::string::npos)
        return fail("expected FILE:BUFFER, got " + ref);
    std::string error;
    if (!file.load(path(ref.substr(0, colon)), error))
        return fail(error);
    buf = file.buffer(ref.substr(colon + 1));
    // An empty buffer counts as missing, so on success callers can rely on at least one byte of
    // data.
    if (!buf || buf->empty())
        return fail(ref + ": no such buffer");
    return true;
}

// Runs one script line. After the "expect" prefix the first word is looked up among the buffer
// calls, then the plain calls, then the general table; a word found in none of them is an error.
bool ScenePlayer::command(const std::vector<std::string> &w, const std::string &line, Backend backend)
{
    // "expect R COMMAND ...": the command's DRAW_ call must return R.
    if (w[0] == "expect") {
        long r = 0;
        if (w.size() < 3 || !toInt(w[1], r))
            return fail("expected: expect RESULT COMMAND ...");
        // Set only for the duration of the inner command, where check() reads it, and cleared
        // again whatever the outcome, so the next line is judged normally.
        m_hasExpect = true;
        m_expect = static_cast<int>(r);
        // The inner call gets the words and the raw line without the prefix, both cut by two
        // words, so handlers that read text from the line still count from their own command.
        const std::vector<std::string> rest(w.begin() + 2, w.end());
        const bool ok = command(rest, restAfter(line, 2), backend);
        m_hasExpect = false;
        return ok;
    }

    Call c{w, line, backend, m_port, {}, false};
    // Tries the words after the command as numbers once for all handlers. Commands that mix
    // numbers with names or colours find numeric false and parse their words themselves.
    c.numeric = ints(w, 1, c.n);
    using Handler = bool (*)(ScenePlayer &, const Call &);
    // A handler returns false in two cases: after fail() has set a message, or with m_error empty,
    // when the words did not fit. In the second case usage becomes the message.
    struct Command {
        const char *name;
        const char *usage;
        Handler run;
    };
// The lambdas capture nothing and so convert to plain function pointers; player and line come in
// as p and c. Being written inside a member function, they may use the player's private members.
#define HANDLER []([[maybe_unused]] ScenePlayer &p, [[maybe_unused]] const Call &c) -> bool
    static const Command kCommands[] = {
        {"backends", "backends gdi lumacore", HANDLER { return true; }}, // read before the play
        {"about", "about TEXT",
         HANDLER {
             p.m_about = restAfter(c.line, 1);
             return !p.m_about.empty();
         }},
        {"size", "size W H",
         HANDLER {
             if (!c.wants(2))
                 return false;
             p.m_width = c.i(0);
             p.m_height = c.i(1);
             return true;
         }},
        {"background", "background FILE [L T R B] | background none",
         HANDLER {
             const auto &w = c.w;
             std::vector<long> r;
             if ((w.size() != 2 && w.size() != 6) || (w.size() == 6 && (!ints(w, 2, r) || r.size() != 4)))
                 return false;
             p.m_hasBackground = false;
             p.m_hasBackgroundRect = w.size() == 6;
             if (w[1] == "none")
                 return true;
             if (p.m_hasBackgroundRect)
                 p.m_backgroundRect = toRect(r, 0);
             if (!loadPicture(p.path(w[1]), p.m_background))
                 return p.fail("cannot read picture " + w[1]);
             p.m_hasBackground = true;
             return true;
         }},
        {"open", "open PORT",
         HANDLER {
             if (!c.wants(1))
                 return false;
             p.m_port = c.i(0);
             if (DRAW_Open(p.m_port) != 1)
                 return p.fail("DRAW_Open(" + c.w[1] + ") failed");
             p.m_openPorts.push_back(p.m_port);
             return true;
         }},
        {"port", "port PORT",
         HANDLER {
             if (!c.wants(1))
                 return false;
             p.m_port = c.i(0);
             return true;
         }},
        {"close", "close PORT",
         HANDLER {
             if (!c.wants(1))
                 return false;
             const int port = c.i(0);
             p.m_targets.erase(port);
             p.m_lastPicture.erase(port);
             auto &open = p.m_openPorts;
             open.erase(std::remove(open.begin(), open.end(), port), open.end());
             return p.check("DRAW_Close", DRAW_Close(port));
         }},
        {"translate", "translate FILE",
         HANDLER {
             std::string text;
             if (c.w.size() != 2)
                 return false;
             if (!readFile(p.path(c.w[1]), text))
                 return p.fail("cannot read " + c.w[1]);
             // 1: the document was read (0 when it is not JSON).
             return p.check("DRAW_SetTranslateString", DRAW_SetTranslateString(text.c_str()) - 1);
         }},
        {"rules", "rules FILE", HANDLER { return c.w.size() == 2 && p.inputRules(c.w[1], false); }},
        {"rulesex", "rulesex FILE", HANDLER { return c.w.size() == 2 && p.inputRules(c.w[1], true); }},
        {"json", "json FILE [FRAME]",
         HANDLER {
             std::string text;
             long frame = 0;
             if ((c.w.size() != 2 && c.w.size() != 3) || !c.optional(2, frame))
                 return false;
             if (!readFile(p.path(c.w[1]), text))
                 return p.fail("cannot read " + c.w[1]);
             return p.check("DRAW_InputJsonData", DRAW_InputJsonData(p.m_port, text.data(),
                                                                     static_cast<int>(text.size()),
                                                                     static_cast<int>(frame)));
         }},
        {"tracks", "tracks FILE FRAME",
         HANDLER {
             std::string text, error;
             long frame = 0;
             std::vector<QelTrackInfo> recs;
             if (c.w.size() != 3 || !toInt(c.w[2], frame))
                 return false;
             if (!readFile(p.path(c.w[1]), text))
                 return p.fail("cannot read " + c.w[1]);
             if (!loadTrackRecords(text, recs, error))
                 return p.fail(c.w[1] + ": " + error);
             return p.check("DRAW_InputTrackData",
                            DRAW_InputTrackData(p.m_port, 0, recs.data(),
                                                static_cast<int>(recs.size() * sizeof(QelTrackInfo)),
                                                static_cast<int>(frame)));
         }},
        {"alarm", "alarm STATUS EVENTTYPE RULENAME",
         HANDLER {
             long status = 0, eventType = 0;
             if (c.w.size() < 4 || !toInt(c.w[1], status) || !toInt(c.w[2], eventType))
                 return false;
             HostAlarm alarm;
             alarm.status = static_cast<uint32_t>(status);
             alarm.eventType = static_cast<uint32_t>(eventType);
             alarm.ruleName = restAfter(c.line, 3);
             std::vector<uint8_t> buf = buildAlarmBuffer({alarm});
             return p.check("DRAW_InputAlarmData",
                            DRAW_InputAlarmData(p.m_port, 0, buf.data(), static_cast<int>(buf.size())));
         }},
        {"jpeg", "jpeg FILE",
         HANDLER {
             std::string data;
             if (c.w.size() != 2)
                 return false;
             if (!readFile(p.path(c.w[1]), data))
                 return p.fail("cannot read " + c.w[1]);
             return p.check("DRAW_InputJpegData",
                            DRAW_InputJpegData(p.m_port, data.data(), static_cast<int>(data.size())));
         }},
        {"config", "config TYPE FILE:BUFFER [SIZE]",
         HANDLER {
             RecordFile file;
             const std::vector<uint8_t> *buf = nullptr;
             long type = 0, length = 0;
             if (c.w.size() < 3 || c.w.size() > 4 || !toInt(c.w[1], type) || !c.optional(3, length))
                 return false;
             if (!p.loadBuffer(c.w[2], file, buf))
                 return false;
             return p.check("DRAW_QELGeneralConfig",
                            DRAW_QELGeneralConfig(p.m_port, static_cast<int>(type), buf->data(),
                                                  c.w.size() == 4 ? static_cast<int>(length) : bufferSize(buf)));
         }},
        // Settings.
        {"life", "life TYPE COUNT",
         HANDLER { return c.wants(2) && p.check("DRAW_SetLifeCount", DRAW_SetLifeCount(p.m_port, c.i(0), c.i(1))); }},
        {"enable", "enable TYPE 0|1",
         HANDLER { return c.wants(2) && p.check("DRAW_SetEnable", DRAW_SetEnable(p.m_port, c.i(0), c.i(1))); }},
        {"pen", "pen TYPE STYLE WIDTH RRGGBB",
         HANDLER {
             long type = 0, style = 0, width = 0;
             COLORREF col = 0;
             if (c.w.size() != 5 || !toInt(c.w[1], type) || !toInt(c.w[2], style) || !toInt(c.w[3], width) ||
                 !toColour(c.w[4], col))
                 return false;
             return p.check("DRAW_SetPen", DRAW_SetPen(p.m_port, static_cast<int>(type), static_cast<int>(style),
                                                       static_cast<int>(width), col));
         }},
        {"rulecolor", "rulecolor TYPE RRGGBB [TYPE RRGGBB ...]",
         HANDLER {
             std::vector<RuleColor> colours;
             if (c.w.size() < 3 || c.w.size() % 2 == 0)
                 return false;
             for (size_t i = 1; i < c.w.size(); i += 2) {
                 // The word count was found to be odd, so each type at i has its colour at i + 1:
                 // with five words i is 1 and then 3.
                 long type = 0;
                 COLORREF col = 0;
                 if (!toInt(c.w[i], type) || !toColour(c.w[i + 1], col))
                     return false;
                 colours.push_back({static_cast<uint32_t>(type), col});
             }
             return p.check("DRAW_SetRuleColor",
                            DRAW_SetRuleColor(p.m_port, colours.data(), static_cast<int>(colours.size())));
         }},
        {"objectcolor", "objectcolor CLASS ID RRGGBB SPECIALSHAPE SPECIALSINGLE",
         HANDLER {
             long cls = 0, id = 0, shape = 0, single = 0;
             COLORREF col = 0;
             if (c.w.size() != 6 || !toInt(c.w[1], cls) || !toInt(c.w[2], id) || !toColour(c.w[3], col) ||
                 !toInt(c.w[4], shape) || !toInt(c.w[5], single))
                 return false;
             return p.check("DRAW_SetTrackObjectColor",
                            DRAW_SetTrackObjectColor(p.m_port, static_cast<int>(cls), static_cast<int>(id), col,
                                                     shape != 0, single != 0));
         }},
        {"ex2sharp", "ex2sharp 0|1",
         HANDLER {
             if (!c.wants(1))
                 return false;
             DRAW_SetTrackEX2Sharp(p.m_port, c.n[0] != 0); // its result is the flag given
             return true;
         }},
        {"ex2config", "ex2config A B C D",
         HANDLER {
             if (!c.wants(4))
                 return false;
             const int config[4] = {c.i(0), c.i(1), c.i(2), c.i(3)};
             DRAW_SetTrackEx2Config(p.m_port, config);
             return true;
         }},
        {"settime", "settime TIME OBJECTID",
         HANDLER { return c.wants(2) && p.check("DRAW_SetTime", DRAW_SetTime(p.m_port, c.i(0), c.i(1))); }},
        {"ruletrackalarm", "ruletrackalarm 0|1 RULENAME",
         HANDLER {
             long on = 0;
             if (c.w.size() < 3 || !toInt(c.w[1], on))
                 return false;
             DRAW_SetRuleTrackAlarm(p.m_port, restAfter(c.line, 2).c_str(), on != 0);
             return true;
         }},
        {"displayregion", "displayregion L T R B | displayregion off",
         HANDLER { return regionSetting(c, DRAW_SetQELDisplayRegion); }},
        {"enlargeregion", "enlargeregion L T R B | enlargeregion off",
         HANDLER { return regionSetting(c, DRAW_SetQELEnlargeRegion); }},
        {"viewproportion", "viewproportion W H",
         HANDLER {
             if (!c.wants(2))
                 return false;
             DRAW_SetViewProportion(p.m_port, c.i(0), c.i(1));
             return true;
         }},
        {"reset", "reset TYPE",
         HANDLER { return c.wants(1) && p.check("DRAW_Reset", DRAW_Reset(p.m_port, c.i(0))); }},
        {"refresh", "refresh FRAME",
         HANDLER { return c.wants(1) && p.check("DRAW_Refresh", DRAW_Refresh(p.m_port, c.i(0))); }},
        {"draw", "draw FRAME NAME [blank]",
         HANDLER {
             long frame = 0;
             const bool blank = c.w.size() == 4 && c.w[3] == "blank";
             if ((c.w.size() != 3 && !blank) || !toInt(c.w[1], frame) || frame < 0)
                 return false;
             return p.drawFrame(c.backend, static_cast<uint32_t>(frame), c.w[2], blank);
         }},
        {"snapshot", "snapshot NAME",
         HANDLER { return c.w.size() == 2 && p.snapshot(c.w[1]); }},
        // The host's own elements, drawn at once on the last drawn target.
        {"extrastring", "extrastring FILE:BUFFER X Y ANGLE TEXT",
         HANDLER {
             RecordFile file;
             const std::vector<uint8_t> *buf = nullptr;
             std::vector<long> xy;
             char *end = nullptr;
             if (c.w.size() < 6 || !ints({c.w[2], c.w[3]}, 0, xy))
                 return false;
             const float angle = std::strtof(c.w[4].c_str(), &end);
             if (*end != '\0' || !p.loadBuffer(c.w[1], file, buf))
                 return false;
             if (buf->size() != sizeof(ExtraStringInfo))
                 return p.fail(c.w[1] + " is not one ExtraStringInfo");
             const POINT anchor = {static_cast<LONG>(xy[0]), static_cast<LONG>(xy[1])};
             return p.check("DRAW_ExtraString",
                            DRAW_ExtraString(p.m_port, restAfter(c.line, 5).c_str(),
                                             reinterpret_cast<const ExtraStringInfo *>(buf->data()), &anchor, angle));
         }},
        {"extratext", "extratext 2|4 X Y X Y [X Y X Y] RRGGBB SIZE ALIGN LINEFEED TEXT",
         HANDLER {
             // Two points: the text along them; four: in their rectangle.
             long np = 0;
             COLORREF col = 0;
             std::vector<long> v, rest;
             if (c.w.size() < 2 || !toInt(c.w[1], np) || (np != 2 && np != 4) ||
                 c.w.size() < static_cast<size_t>(2 + 2 * np + 5))
                 return false;
             const auto first = c.w.begin() + 2, colour = first + 2 * np;
             if (!ints({first, colour}, 0, v) || !toColour(*colour, col) || !ints({colour + 1, colour + 4}, 0, rest))
                 return false;
             POINT pts[4] = {};
             for (long k = 0; k < np; ++k)
                 pts[k] = {static_cast<LONG>(v[2 * k]), static_cast<LONG>(v[2 * k + 1])};
             DRAW_ExtraText(p.m_port, restAfter(c.line, static_cast<size_t>(6 + 2 * np)).c_str(), pts, col,
                            static_cast<int>(rest[0]), static_cast<int>(rest[1]), static_cast<int>(rest[2]), np == 4);
             return true;
         }},
        {"extrafill", "extrafill RRGGBB | extrafill none",
         HANDLER {
             static uint32_t fill = 0; // read during the call only
             COLORREF col = 0;
             if (c.w.size() != 2 || (c.w[1] != "none" && !toColour(c.w[1], col)))
                 return false;
             fill = col;
             ExtraElementInfo info = {};
             info.fillColor = c.w[1] == "none" ? nullptr : &fill;
             DRAW_SetExtraElementInfo(p.m_port, &info);
             return true;
         }},
        {"extraellipse", "extraellipse L T R B RRGGBB",
         HANDLER {
             COLORREF col = 0;
             std::vector<long> v;
             if (c.w.size() != 6 || !ints({c.w.begin() + 1, c.w.begin() + 5}, 0, v) || !toColour(c.w[5], col))
                 return false;
             RECT rc = toRect(v, 0);
             DRAW_ExtraEllipse(p.m_port, &rc, col);
             return true;
         }},
        {"extrarect", "extrarect L T R B RRGGBB WIDTH",
         HANDLER {
             COLORREF col = 0;
             std::vector<long> v;
             long width = 0;
             if (c.w.size() != 7 || !ints({c.w.begin() + 1, c.w.begin() + 5}, 0, v) || !toColour(c.w[5], col) ||
                 !toInt(c.w[6], width))
                 return false;
             const RECT rc = toRect(v, 0);
             DRAW_ExtraRectangle(p.m_port, &rc, col, static_cast<int>(width));
             return true;
         }},
        {"extrapolyline", "extrapolyline RRGGBB WIDTH X Y [X Y ...]",
         HANDLER {
             COLORREF col = 0;
             std::vector<long> v;
             long width = 0;
             if (c.w.size() < 5 || c.w.size() % 2 == 0 || !toColour(c.w[1], col) || !toInt(c.w[2], width) ||
                 !ints(c.w, 3, v))
                 return false;
             std::vector<POINT> pts;
             for (size_t k = 0; k < v.size(); k += 2)
                 pts.push_back({static_cast<LONG>(v[k]), static_cast<LONG>(v[k + 1])});
             DRAW_ExtraPolyLine(p.m_port, pts.data(), static_cast<int>(pts.size()), col, static_cast<int>(width));
             return true;
         }},
        {"extrabitmap", "extrabitmap FILE.bmp L T R B TRANSPARENT",
         HANDLER {
             std::string bmp;
             std::vector<long> v;
             if (c.w.size() != 7 || !ints(c.w, 2, v))
                 return false;
             if (!readFile(p.path(c.w[1]), bmp) || bmp.size() < 26)
                 return p.fail("cannot read " + c.w[1]);
             int32_t bw = 0, bh = 0;
             std::memcpy(&bw, bmp.data() + 18, 4);
             std::memcpy(&bh, bmp.data() + 22, 4);
             const RECT rc = toRect(v, 0);
             DRAW_ExtraBitmap(p.m_port, bmp.data(), bw, bh < 0 ? -bh : bh, &rc, v[4] != 0);
             return true;
         }},
        {"extrafont", "extrafont FILE",
         HANDLER {
             static std::string font; // the port keeps the pointer
             if (c.w.size() != 2)
                 return false;
             font = p.path(c.w[1]);
             DRAW_ExtraSetFontFilePath(p.m_port, font.c_str());
             return true;
         }},
    };
#undef HANDLER
    // Calls of one word or one number: the same shape, so a table of them
    // (the first two are process-wide).
    struct Plain {
        const char *name;
        // 0 or 1. The count must match exactly, so a number after "idle" is refused just like a
        // missing one after "pause".
        int args;
        void (*run)(int port, int a);
    };
    // The results of these calls are dropped, so a row here suits only a call whose outcome the
    // script does not need to check.
    static const Plain kPlain[] = {
        {"encoding", 1, [](int, int a) { DRAW_SetStringEncodeType(a); }},
        {"language", 1, [](int, int a) { DRAW_SetLanguageEnvi(a); }},
        {"idle", 0, [](int port, int) { DRAW_Idle(port); }},
        {"clean", 0, [](int port, int) { DRAW_Clean(port); }},
        {"pause", 1, [](int port, int a) { DRAW_Pause(port, a != 0); }},
        {"showtype", 1, [](int port, int a) { DRAW_SetShowType(port, a); }},
        {"showtracktype", 1, [](int port, int a) { DRAW_SetShowTrackType(port, a); }},
        {"framenum", 1, [](int port, int a) { DRAW_SetFrameNum(port, a); }},
        {"framerate", 1, [](int port, int a) { DRAW_SetVideoFrameRate(port, a); }},
        {"trackobjid", 1, [](int port, int a) { DRAW_SetTrackObjID(port, a); }},
        {"rulenameconfig", 1, [](int port, int a) { DRAW_SetRuleNameConfig(port, a != 0); }},
        {"regiondraw", 1, [](int port, int a) { DRAW_SetQELRegionDrawEnable(port, a != 0); }},
        {"stopdraw", 1, [](int port, int a) { DRAW_StopDrawTrackQel(port, a != 0); }},
        {"clearconfig", 1, [](int port, int a) { DRAW_ClearQELConfigData(port, a); }},
    };
    for (const BufferCall &call : kBufferCalls)
        if (w[0] == call.name)
            return bufferCall(call, w);
    for (const Plain &cmd : kPlain)
        if (w[0] == cmd.name) {
            if (!c.wants(static_cast<size_t>(cmd.args)))
                return fail(std::string("expected: ") + cmd.name + (cmd.args ? " N" : ""));
            // Nothing here goes through check(), so an expectation would pass unnoticed; it is
            // refused instead.
            if (m_hasExpect)
                return fail(w[0] + " has no result to expect");
            cmd.run(m_port, cmd.args ? c.i(0) : 0);
            return true;
        }
    for (const Command &cmd : kCommands)
        if (w[0] == cmd.name) {
            // Cleared so that an empty text after the handler's return means wrong usage and
            // nothing else.
            m_error.clear();
            if (cmd.run(*this, c))
                return true;
            // A message set by the handler is kept, as it says more than the usage line.
            return m_error.empty() ? fail(std::string("expected: ") + cmd.usage) : false;
        }
    return fail("unknown command: " + line);
}

} // namespace demo
