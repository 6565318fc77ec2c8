#include "ScenePlayer.h"

#include "HostRecords.h"

#include "Tessaline.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace demo {

namespace {

std::vector<std::string> splitWords(const std::string &line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        if (w[0] == '#')
            break;
        words.push_back(w);
    }
    return words;
}

// The text after the first n words of a line (names may hold blanks).
std::string restAfter(const std::string &line, size_t n)
{
    size_t pos = 0;
    for (size_t i = 0; i < n; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos)
            return std::string();
    }
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos)
        return std::string();
    size_t end = line.find_last_not_of(" \t\r");
    return line.substr(pos, end - pos + 1);
}

bool toInt(const std::string &s, long &out)
{
    char *end = nullptr;
    out = std::strtol(s.c_str(), &end, 0);
    return !s.empty() && end && *end == '\0';
}

// "RRGGBB" as a COLORREF.
bool toColour(const std::string &s, COLORREF &out)
{
    char *end = nullptr;
    unsigned long v = std::strtoul(s.c_str(), &end, 16);
    if (s.size() != 6 || !end || *end != '\0')
        return false;
    out = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    return true;
}

bool readFile(const std::string &path, std::string &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Words from index `from` on as integers; false when one is not a number.
bool ints(const std::vector<std::string> &words, size_t from, std::vector<long> &out)
{
    out.clear();
    for (size_t i = from; i < words.size(); ++i) {
        long v = 0;
        if (!toInt(words[i], v))
            return false;
        out.push_back(v);
    }
    return true;
}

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
        if (w[0] != "track" || !ints(w, 1, v) || v.size() < 4 || (v.size() - 4) % 4 != 0 || v.size() > 44) {
            error = "line " + std::to_string(i + 1) + ": expected: track KIND ID OPERATOR FLAGS X Y HW HH ...";
            return false;
        }
        QelTrackInfo r = {};
        r.nObjectKind = static_cast<int32_t>(v[0]);
        r.nObjectID = static_cast<int32_t>(v[1]);
        r.nOperator = static_cast<int32_t>(v[2]);
        r.nFlags = static_cast<uint8_t>(v[3]);
        r.nPointNum = static_cast<int32_t>((v.size() - 4) / 4);
        r.bBox = r.nPointNum > 0 ? 1 : 0;
        for (int k = 0; k < r.nPointNum; ++k)
            r.points[k] = {static_cast<int16_t>(v[4 + 4 * k]), static_cast<int16_t>(v[5 + 4 * k]),
                           static_cast<int16_t>(v[6 + 4 * k]), static_cast<int16_t>(v[7 + 4 * k])};
        out.push_back(r);
    }
    return true;
}

} // namespace

ScenePlayer::~ScenePlayer() { closePorts(); }

std::string ScenePlayer::path(const std::string &relative) const
{
    if (relative.empty() || relative[0] == '/' || m_baseDir.empty())
        return relative;
    return m_baseDir + "/" + relative;
}

bool ScenePlayer::fail(const std::string &message)
{
    m_error = m_scene + ":" + std::to_string(m_lineNo) + ": " + message;
    return false;
}

void ScenePlayer::closePorts()
{
    m_targets.clear();
    for (int port : m_openPorts)
        DRAW_Close(port);
    m_openPorts.clear();
}

bool ScenePlayer::playFile(const std::string &file)
{
    std::string text;
    if (!readFile(file, text)) {
        m_error = file + ": cannot be read";
        return false;
    }
    std::string base = file.find('/') == std::string::npos ? "." : file.substr(0, file.rfind('/'));
    std::string scene = file.substr(file.rfind('/') + 1);
    if (scene.size() > 6 && scene.compare(scene.size() - 6, 6, ".scene") == 0)
        scene.resize(scene.size() - 6);
    return playText(text, scene, base);
}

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
        backends.clear();
        for (size_t k = 1; k < w.size(); ++k) {
            if (w[k] == "gdi")
                backends.push_back(Backend::Gdi);
            else if (w[k] == "lumacore")
                backends.push_back(Backend::Lumacore);
            else {
                m_lineNo = static_cast<int>(i + 1);
                return fail("unknown back end \"" + w[k] + "\"");
            }
        }
    }
    for (Backend b : backends)
        if (!playOnce(lines, b))
            return false;
    return true;
}

bool ScenePlayer::playOnce(const std::vector<std::string> &lines, Backend backend)
{
    m_port = 0;
    m_width = 1280;
    m_height = 720;
    m_hasBackground = false;
    m_hasBackgroundRect = false;
    bool ok = true;
    for (size_t i = 0; i < lines.size() && ok; ++i) {
        m_lineNo = static_cast<int>(i + 1);
        std::vector<std::string> words = splitWords(lines[i]);
        if (!words.empty())
            ok = command(words, lines[i], backend);
    }
    closePorts();
    return ok;
}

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
            if (rule)
                return fail(where + "\"rule\" before \"end\"");
            if (w.size() < 3 || !toInt(w[1], v))
                return fail(where + "expected: rule TYPE NAME");
            rules.emplace_back();
            rule = &rules.back();
            rule->type = static_cast<uint32_t>(v);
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
    if (rule)
        return fail(file + ": last rule has no \"end\"");
    return true;
}

bool ScenePlayer::drawFrame(Backend backend, uint32_t frame, const std::string &name)
{
    auto &target = m_targets[m_port];
    if (!target || target->width() != m_width || target->height() != m_height)
        target = DrawTarget::create(backend, m_width, m_height);
    if (!target)
        return fail("cannot create a " + std::to_string(m_width) + "x" + std::to_string(m_height) + " target");
    target->prepare(m_hasBackground ? &m_background : nullptr, m_hasBackgroundRect ? &m_backgroundRect : nullptr);
    DrawnFrame out;
    out.scene = m_scene;
    out.name = name;
    out.backend = backend;
    out.port = m_port;
    out.frame = frame;
    out.result = target->draw(m_port, static_cast<int>(frame));
    if (m_keepPictures)
        out.picture = target->read();
    if (!m_outDir.empty()) {
        out.png = m_outDir + "/" + m_scene + "-" + name + "-" + backendName(backend) + ".png";
        if (!target->savePng(out.png))
            return fail("cannot write " + out.png);
        if (m_verbose)
            std::printf("%s: frame %u on %s -> %s\n", m_scene.c_str(), frame, backendName(backend), out.png.c_str());
    }
    m_frames.push_back(std::move(out));
    return true;
}

bool ScenePlayer::command(const std::vector<std::string> &w, const std::string &line, Backend backend)
{
    const std::string &cmd = w[0];
    std::vector<long> n;
    const bool numeric = ints(w, 1, n);
    auto wants = [&](size_t count) { return numeric && n.size() == count; };
    auto rect = [&](RECT &rc) {
        rc = {static_cast<LONG>(n[0]), static_cast<LONG>(n[1]), static_cast<LONG>(n[2]), static_cast<LONG>(n[3])};
    };

    if (cmd == "backends")
        return true; // read before the play
    if (cmd == "size" && wants(2)) {
        m_width = static_cast<int>(n[0]);
        m_height = static_cast<int>(n[1]);
        return true;
    }
    if (cmd == "background" && (w.size() == 2 || w.size() == 6)) {
        m_hasBackground = false;
        m_hasBackgroundRect = w.size() == 6;
        if (w[1] == "none")
            return true;
        std::vector<long> r;
        if (m_hasBackgroundRect && (!ints(w, 2, r) || r.size() != 4))
            return fail("expected: background FILE [L T R B]");
        if (m_hasBackgroundRect)
            m_backgroundRect = {static_cast<LONG>(r[0]), static_cast<LONG>(r[1]), static_cast<LONG>(r[2]),
                                static_cast<LONG>(r[3])};
        if (!loadPicture(path(w[1]), m_background))
            return fail("cannot read picture " + w[1]);
        m_hasBackground = true;
        return true;
    }
    if (cmd == "open" && wants(1)) {
        m_port = static_cast<int>(n[0]);
        if (DRAW_Open(m_port) != 1)
            return fail("DRAW_Open(" + w[1] + ") failed");
        m_openPorts.push_back(m_port);
        return true;
    }
    if (cmd == "port" && wants(1)) {
        m_port = static_cast<int>(n[0]);
        return true;
    }
    if (cmd == "close" && wants(1)) {
        int port = static_cast<int>(n[0]);
        m_targets.erase(port);
        DRAW_Close(port);
        m_openPorts.erase(std::remove(m_openPorts.begin(), m_openPorts.end(), port), m_openPorts.end());
        return true;
    }
    if (cmd == "encoding" && wants(1)) {
        DRAW_SetStringEncodeType(static_cast<int>(n[0]));
        return true;
    }
    if (cmd == "language" && wants(1)) {
        DRAW_SetLanguageEnvi(static_cast<int>(n[0]));
        return true;
    }
    if ((cmd == "rules" || cmd == "rulesex") && w.size() == 2) {
        std::vector<HostRule> rules;
        if (!loadRules(w[1], rules))
            return false;
        RuleArray array;
        std::string error;
        if (!array.build(rules, cmd == "rulesex", error))
            return fail(error);
        if (cmd == "rules")
            DRAW_InputRuleData(m_port, 0, array.header(), array.headerSize());
        else
            DRAW_InputRuleDataEx(m_port, 0, array.header(), array.headerSize());
        return true;
    }
    if (cmd == "json" && (w.size() == 2 || w.size() == 3)) {
        std::string text;
        long frame = 0;
        if (w.size() == 3 && !toInt(w[2], frame))
            return fail("expected: json FILE [FRAME]");
        if (!readFile(path(w[1]), text))
            return fail("cannot read " + w[1]);
        DRAW_InputJsonData(m_port, text.data(), static_cast<int>(text.size()), static_cast<int>(frame));
        return true;
    }
    if (cmd == "alarm" && w.size() >= 4) {
        long status = 0, eventType = 0;
        if (!toInt(w[1], status) || !toInt(w[2], eventType))
            return fail("expected: alarm STATUS EVENTTYPE RULENAME");
        HostAlarm alarm;
        alarm.status = static_cast<uint32_t>(status);
        alarm.eventType = static_cast<uint32_t>(eventType);
        alarm.ruleName = restAfter(line, 3);
        std::vector<uint8_t> buf = buildAlarmBuffer({alarm});
        DRAW_InputAlarmData(m_port, 0, buf.data(), static_cast<int>(buf.size()));
        return true;
    }
    if (cmd == "tracks" && w.size() == 3) {
        std::string text, error;
        long frame = 0;
        std::vector<QelTrackInfo> records;
        if (!toInt(w[2], frame))
            return fail("expected: tracks FILE FRAME");
        if (!readFile(path(w[1]), text))
            return fail("cannot read " + w[1]);
        if (!loadTrackRecords(text, records, error))
            return fail(w[1] + ": " + error);
        DRAW_InputTrackData(m_port, 0, records.data(), static_cast<int>(records.size() * sizeof(QelTrackInfo)),
                            static_cast<int>(frame));
        return true;
    }
    if (cmd == "life" && wants(2)) {
        DRAW_SetLifeCount(m_port, static_cast<int>(n[0]), static_cast<int>(n[1]));
        return true;
    }
    if (cmd == "enable" && wants(2)) {
        DRAW_SetEnable(m_port, static_cast<int>(n[0]), static_cast<int>(n[1]));
        return true;
    }
    if (cmd == "pen" && w.size() == 5) {
        long type = 0, style = 0, width = 0;
        COLORREF c = 0;
        if (!toInt(w[1], type) || !toInt(w[2], style) || !toInt(w[3], width) || !toColour(w[4], c))
            return fail("expected: pen TYPE STYLE WIDTH RRGGBB");
        DRAW_SetPen(m_port, static_cast<int>(type), static_cast<int>(style), static_cast<int>(width), c);
        return true;
    }
    if (cmd == "rulecolor" && w.size() >= 3 && w.size() % 2 == 1) {
        std::vector<RuleColor> colours;
        for (size_t i = 1; i < w.size(); i += 2) {
            long type = 0;
            COLORREF c = 0;
            if (!toInt(w[i], type) || !toColour(w[i + 1], c))
                return fail("expected: rulecolor TYPE RRGGBB ...");
            colours.push_back({static_cast<uint32_t>(type), c});
        }
        DRAW_SetRuleColor(m_port, colours.data(), static_cast<int>(colours.size()));
        return true;
    }
    if (cmd == "showtype" && wants(1)) {
        DRAW_SetShowType(m_port, static_cast<int>(n[0]));
        return true;
    }
    if ((cmd == "displayregion" || cmd == "enlargeregion") && (wants(4) || (w.size() == 2 && w[1] == "off"))) {
        RECT rc = {0, 0, 0, 0};
        const bool on = w.size() == 5;
        if (on)
            rect(rc);
        if (cmd == "displayregion")
            DRAW_SetQELDisplayRegion(m_port, on ? &rc : nullptr, on);
        else
            DRAW_SetQELEnlargeRegion(m_port, on ? &rc : nullptr, on);
        return true;
    }
    if (cmd == "regiondraw" && wants(1)) {
        DRAW_SetQELRegionDrawEnable(m_port, n[0] != 0);
        return true;
    }
    if (cmd == "viewproportion" && wants(2)) {
        DRAW_SetViewProportion(m_port, static_cast<int>(n[0]), static_cast<int>(n[1]));
        return true;
    }
    if (cmd == "refresh" && wants(1)) {
        DRAW_Refresh(m_port, static_cast<int>(n[0]));
        return true;
    }
    if (cmd == "idle" && w.size() == 1) {
        DRAW_Idle(m_port);
        return true;
    }
    if (cmd == "draw" && w.size() == 3) {
        long frame = 0;
        if (!toInt(w[1], frame) || frame < 0)
            return fail("expected: draw FRAME NAME");
        return drawFrame(backend, static_cast<uint32_t>(frame), w[2]);
    }
    return fail("unknown or malformed command: " + line);
}

} // namespace demo
