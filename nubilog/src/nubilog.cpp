// A small thread-safe file logger with per-tag options and levels.
#include "nubilog.h"

#include <stdio.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace {

enum Level { kTrace, kDebug, kInfo, kWarn, kError, kFatal, kHidden };
const char *const kLevelNames[] = {"TRACE", "DEBUG", "INFO", "WARN", "ERROR", "FATAL", "HIDDEN"};
const size_t kCaptureLimit = 4u << 20;

// g_lock guards the map, the capture and everything in a TagState except its
// level, which is atomic so that a call below it is refused without the
// lock (through g_published below). The map never erases, so a TagState
// stays where it is for the process's life.
struct TagState {
    std::string prefix;
    std::atomic<int32_t> level{0};
    long long sizeLimit = 0;
    std::string fileName;
    FILE *file = nullptr;
};

std::mutex g_lock;
std::map<std::string, TagState> g_tags;
bool g_capturing = false;
std::string g_capture;

std::string posixPath(const char *p)
{
    std::string s(p ? p : "");
    for (char &c : s)
        if (c == '\\')
            c = '/';
    return s;
}

const char *baseName(const char *file)
{
    if (!file)
        return "";
    const char *b = file;
    for (const char *p = file; *p; ++p)
        if (*p == '/' || *p == '\\')
            b = p + 1;
    return b;
}

FILE *fileFor(TagState &st, const tm &now)
{
    if (st.prefix.empty())
        return nullptr;
    char date[16];
    strftime(date, sizeof date, "%Y%m%d", &now);
    std::string name = st.prefix + "_" + date + ".log";
    if (st.file && name != st.fileName) {
        fclose(st.file);
        st.file = nullptr;
    }
    if (st.file && st.sizeLimit > 0 && ftell(st.file) > st.sizeLimit) {
        fclose(st.file);
        st.file = nullptr;
        rename(name.c_str(), (name + ".1").c_str());
    }
    if (!st.file) {
        st.file = fopen(name.c_str(), "a");
        st.fileName = st.file ? name : std::string();
    }
    return st.file;
}

// The first tags' states, published for the level check without g_lock
// (written once each, under g_lock; a process uses a handful of tags).
constexpr size_t kPublishedTags = 16;
struct PublishedTag {
    std::string name;
    const TagState *state;
};
std::atomic<const PublishedTag *> g_published[kPublishedTags];
size_t g_publishedCount = 0;  // guarded by g_lock

// The state of a tag, made when it has none; under g_lock.
TagState &tagState(const char *tag)
{
    const char *name = tag ? tag : "";
    auto it = g_tags.find(name);
    if (it != g_tags.end())
        return it->second;
    TagState &st = g_tags[name];
    if (g_publishedCount < kPublishedTags)
        g_published[g_publishedCount++].store(new PublishedTag{name, &st}, std::memory_order_release);
    return st;
}

// The published state of a tag, or null, without taking g_lock.
const TagState *knownTag(const char *tag)
{
    const char *name = tag ? tag : "";
    for (const auto &slot : g_published) {
        const PublishedTag *p = slot.load(std::memory_order_acquire);
        if (!p)
            return nullptr;
        if (p->name == name)
            return p->state;
    }
    return nullptr;
}

int emit(Level level, const char *tag, const char *file, int32_t line, const char *format, va_list args)
{
    if (!format)
        return -1;
    // A line below the tag's level costs this comparison, not a formatting.
    const TagState *known = knownTag(tag);
    if (known && level < known->level.load(std::memory_order_relaxed))
        return 0;
    char message[4096];
    vsnprintf(message, sizeof message, format, args);

    timeval tv{};
    gettimeofday(&tv, nullptr);
    time_t secs = tv.tv_sec;
    tm now{};
#ifdef _WIN32
    localtime_s(&now, &secs);
#else
    localtime_r(&secs, &now);
#endif
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &now);

    std::string out;
    out.reserve(strlen(message) + 96);
    char head[160];
    snprintf(head, sizeof head, "%s.%03d %s %s %s:%d ", stamp, int(tv.tv_usec / 1000), kLevelNames[level],
             tag ? tag : "", baseName(file), int(line));
    out += head;
    out += message;
    if (out.empty() || out.back() != '\n')
        out += '\n';

    std::lock_guard<std::mutex> hold(g_lock);
    TagState &st = tagState(tag);
    if (level < st.level)
        return 0;
    if (FILE *f = fileFor(st, now)) {
        fwrite(out.data(), 1, out.size(), f);
        fflush(f);
    }
    if (g_capturing) {
        if (g_capture.size() + out.size() > kCaptureLimit)
            g_capture.erase(0, g_capture.size() + out.size() - kCaptureLimit);
        g_capture += out;
    }
    return 0;
}

} // namespace

extern "C" {

int NUBILOG_SetPrintOptions(const char *tag, const NubilogOptions *options)
{
    if (!options)
        return -1;
    std::lock_guard<std::mutex> hold(g_lock);
    TagState &st = tagState(tag);
    if (st.file) {
        fclose(st.file);
        st.file = nullptr;
    }
    st.prefix = posixPath(options->pathPrefix);
    st.sizeLimit = options->fileSizeKiB > 0 ? (long long)options->fileSizeKiB * 1024 : 0;
    return 0;
}

int NUBILOG_SetPrintPort(const char *, int32_t) { return 0; }

int NUBILOG_SetLogLevel(const char *tag, int32_t level)
{
    std::lock_guard<std::mutex> hold(g_lock);
    tagState(tag).level = level;
    return 0;
}

#define NUBILOG_FORWARD(Name, level)                                                                    \
    int NUBILOG_##Name(const char *tag, const char *file, int32_t line, const char *format, va_list args) \
    {                                                                                                  \
        return emit(level, tag, file, line, format, args);                                            \
    }
NUBILOG_FORWARD(LogHidden, kHidden)
NUBILOG_FORWARD(LogTrace, kTrace)
NUBILOG_FORWARD(LogDebug, kDebug)
NUBILOG_FORWARD(LogInfo, kInfo)
NUBILOG_FORWARD(LogWarn, kWarn)
NUBILOG_FORWARD(LogError, kError)
NUBILOG_FORWARD(LogFatal, kFatal)

void NUBILOG_CaptureReset(void)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_capturing = true;
    g_capture.clear();
}

size_t NUBILOG_CaptureRead(char *buf, size_t cap)
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (buf && cap) {
        size_t n = g_capture.size() < cap - 1 ? g_capture.size() : cap - 1;
        memcpy(buf, g_capture.data(), n);
        buf[n] = 0;
    }
    return g_capture.size();
}

size_t NUBILOG_CurrentFile(const char *tag, char *buf, size_t cap)
{
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = g_tags.find(tag ? tag : "");
    std::string name = it == g_tags.end() ? std::string() : it->second.fileName;
    if (buf && cap) {
        size_t n = name.size() < cap - 1 ? name.size() : cap - 1;
        memcpy(buf, name.data(), n);
        buf[n] = 0;
    }
    return name.size();
}

} // extern "C"
