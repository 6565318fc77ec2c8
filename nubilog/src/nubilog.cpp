// A small thread-safe file logger with per-tag options and levels.
//
// Lines are cheap for the caller: the time stamp is formatted once per second
// per thread, and debug and trace lines, which come in bursts, are gathered
// in memory and written in one go. What lands in the file is the same as if
// every line were written alone. Gathered lines reach the file
// - at once with the next line of level info or above (operators read those
//   as they come, and a warning must not wait behind debug chatter),
// - when 64 KiB are gathered, before the file changes (a new day, the size
//   limit, new options), and at process exit,
// - otherwise within kFlushDelay, from a flusher thread of the logger's own.
// A process that dies without exiting loses at most that last moment.
#include "nubilog.h"

#include <stdio.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#ifndef _WIN32
#include <pthread.h>
#endif

#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

enum Level { kTrace, kDebug, kInfo, kWarn, kError, kFatal, kHidden };
const char *const kLevelNames[] = {"TRACE", "DEBUG", "INFO", "WARN", "ERROR", "FATAL", "HIDDEN"};
const size_t kCaptureLimit = 4u << 20;
// Gathered lines are written by the flusher kFlushDelay after the first of
// them, or at once when kFlushEarly are gathered; a caller writes them itself
// only when kGatherLimit are (the flusher is behind).
const size_t kGatherLimit = 1u << 20;
const size_t kFlushEarly = 256u << 10;
const std::chrono::milliseconds kFlushDelay(50);

// lock() guards the map, the capture, the flusher's state and everything in
// a TagState except its level (and the FILE itself, see writeLock), which is atomic so that a call below it is
// refused without the lock (through g_published below). The map never
// erases, so a TagState stays where it is for the process's life.
struct TagState {
    std::string prefix;
    std::atomic<int32_t> level{0};
    long long sizeLimit = 0;
    std::string fileName;
    char fileDate[9] = {};  // the day of fileName, YYYYMMDD
    FILE *file = nullptr;
    long long fileSize = 0; // bytes in the file, gathered ones included
    std::string gathered;   // lines of file not written yet
    // The flusher's buffer: gathered lines it writes after letting lock()
    // go, swapped with gathered so that neither grows afresh (flusher only).
    std::string writing;
};

// "YYYY-MM-DD HH:MM:SS" and "YYYYMMDD" of a second (stampOf). One copy for
// all threads under lock(): the logger is loaded at run time, where a
// thread_local lives in TLS blocks the loader allocates behind the thread
// checkers' back.
struct SecondStamp {
    time_t second = -1;
    char stamp[32] = {};
    size_t stampLength = 0;
    char date[9] = {};
};

// The shared state lives for the whole process, also past static destruction,
// so that the flusher thread and late callers never see it destroyed.
struct Shared {
    std::mutex lock;
    // Held for every write to a file and its closing. Taken only while lock
    // is held (so chunks reach a file in the order they were gathered); the
    // flusher then lets lock go for its write, so that callers gathering
    // lines do not wait for the disk.
    std::mutex writeLock;
    std::map<std::string, TagState> tags;
    bool capturing = false;
    std::string capture;
    std::condition_variable flushWake;
    std::thread flusher;
    bool flusherRunning = false;
    bool flusherStopping = false; // before a fork: the flusher ends
    bool flushArmed = false; // lines are gathered and the flusher will write them
    bool flushNow = false;   // kFlushEarly gathered: the flusher writes without waiting
    bool exiting = false;    // from here on every line is written at once
    SecondStamp stamp;
};
Shared &shared()
{
    static Shared *s = new Shared;
    return *s;
}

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

// Under lock() and writeLock.
void writeText(FILE *file, const std::string &text)
{
    if (file && !text.empty()) {
        fwrite(text.data(), 1, text.size(), file);
        fflush(file);
    }
}

// Under lock(): writes what st has gathered, at once.
void writeGathered(TagState &st)
{
    std::lock_guard<std::mutex> writing(shared().writeLock);
    writeText(st.file, st.gathered);
    st.gathered.clear();
}

void writeAllGathered()
{
    for (auto &entry : shared().tags)
        writeGathered(entry.second);
}

// Under lock(): writes what st has gathered and closes its file.
void closeFile(TagState &st)
{
    std::lock_guard<std::mutex> writing(shared().writeLock);
    writeText(st.file, st.gathered);
    st.gathered.clear();
    if (st.file)
        fclose(st.file);
    st.file = nullptr;
}

// The file of a line of the given day; under lock().
FILE *fileFor(TagState &st, const char date[9])
{
    if (st.prefix.empty())
        return nullptr;
    if (st.file && memcmp(date, st.fileDate, 8) != 0)
        closeFile(st);
    if (st.file && st.sizeLimit > 0 && st.fileSize > st.sizeLimit) {
        closeFile(st);
        rename(st.fileName.c_str(), (st.fileName + ".1").c_str());
    }
    if (!st.file) {
        std::string name = st.prefix + "_" + std::string(date, 8) + ".log";
        st.file = fopen(name.c_str(), "a");
        st.fileName = st.file ? name : std::string();
        memcpy(st.fileDate, date, sizeof st.fileDate);
        st.fileSize = 0;
        if (st.file && fseek(st.file, 0, SEEK_END) == 0)
            st.fileSize = ftell(st.file);
    }
    return st.file;
}

void flusherLoop()
{
    Shared &s = shared();
    std::unique_lock<std::mutex> hold(s.lock);
    std::vector<std::pair<FILE *, std::string *>> chunks;
    for (;;) {
        s.flushWake.wait(hold, [&s] { return s.flushArmed || s.exiting || s.flusherStopping; });
        if (s.exiting || s.flusherStopping)
            break;
        s.flushWake.wait_for(hold, kFlushDelay, [&s] { return s.flushNow || s.exiting || s.flusherStopping; });
        s.flushArmed = false;
        s.flushNow = false;
        chunks.clear();
        for (auto &entry : s.tags) {
            TagState &st = entry.second;
            if (st.file && !st.gathered.empty()) {
                st.writing.swap(st.gathered);
                try {
                    chunks.emplace_back(st.file, &st.writing);
                } catch (...) {
                    st.writing.swap(st.gathered); // written by the next caller instead
                }
            }
        }
        std::unique_lock<std::mutex> writing(s.writeLock);
        hold.unlock();
        for (const auto &chunk : chunks) {
            writeText(chunk.first, *chunk.second);
            chunk.second->clear();
        }
        writing.unlock();
        hold.lock();
    }
}

// Makes sure gathered lines are written soon, without delay when gathered
// bytes are many: false when no flusher can run, and the caller writes them
// at once. Under lock().
bool armFlusher(size_t gathered)
{
    Shared &s = shared();
    if (s.exiting)
        return false;
    if (!s.flusherRunning) {
        try {
            s.flusher = std::thread(flusherLoop);
        } catch (...) {
            return false;
        }
        s.flusherRunning = true;
    }
    if (!s.flushArmed || (gathered >= kFlushEarly && !s.flushNow)) {
        s.flushArmed = true;
        s.flushNow = gathered >= kFlushEarly;
        s.flushWake.notify_one();
    }
    return true;
}

#ifndef _WIN32
// Before a fork, everything gathered is written and the flusher ends, so
// that the child neither writes the parent's lines again nor starts out with
// a thread that it does not have; the locks are held across the fork so that
// the child finds them free. The next gathered line starts a flusher again.
void beforeFork()
{
    Shared &s = shared();
    s.lock.lock();
    writeAllGathered();
    if (s.flusherRunning) {
        s.flusherStopping = true;
        s.flushWake.notify_all();
        s.lock.unlock();
        s.flusher.join();
        s.lock.lock();
        s.flusherStopping = false;
        s.flusherRunning = false;
        s.flushArmed = false;
        s.flushNow = false;
        writeAllGathered(); // what came while the flusher ended
    }
    s.writeLock.lock();
}

// In the parent and in the child alike.
void afterFork()
{
    shared().writeLock.unlock();
    shared().lock.unlock();
}
#endif

// Writes what is gathered when the process exits (and when the logger is
// unloaded); lines after that are written at once.
struct WriteAtExit {
    WriteAtExit()
    {
#ifndef _WIN32
        pthread_atfork(beforeFork, afterFork, afterFork);
#endif
    }
    ~WriteAtExit()
    {
        Shared &s = shared();
#ifdef _WIN32
        // Process exit ends the other threads first, maybe while one held a lock.
        if (!s.lock.try_lock())
            return;
        if (!s.writeLock.try_lock()) {
            s.lock.unlock();
            return;
        }
        s.writeLock.unlock();
#else
        s.lock.lock();
#endif
        s.exiting = true;
        writeAllGathered();
        s.flushWake.notify_all();
        s.lock.unlock();
#ifndef _WIN32
        // The flusher ends on being woken; a thread left running at exit is
        // a leak to the thread checkers.
        if (s.flusher.joinable())
            s.flusher.join();
#endif
    }
} s_writeAtExit;

// The first tags' states, published for the level check without the lock
// (written once each, under it; a process uses a handful of tags).
constexpr size_t kPublishedTags = 16;
struct PublishedTag {
    std::string name;
    TagState *state; // its fields other than the level only under lock()
};
std::atomic<const PublishedTag *> g_published[kPublishedTags];
size_t g_publishedCount = 0;  // guarded by lock()

// The state of a tag, made when it has none; under lock().
TagState &tagState(const char *tag)
{
    const char *name = tag ? tag : "";
    auto &tags = shared().tags;
    auto it = tags.find(name);
    if (it != tags.end())
        return it->second;
    TagState &st = tags[name];
    if (g_publishedCount < kPublishedTags)
        g_published[g_publishedCount++].store(new PublishedTag{name, &st}, std::memory_order_release);
    return st;
}

// The published state of a tag, or null, without taking the lock.
TagState *knownTag(const char *tag)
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

// The stamp of secs, made again only when the second changes. Under lock().
const SecondStamp &stampOf(time_t secs)
{
    SecondStamp &cached = shared().stamp;
    if (cached.second != secs) {
        tm now{};
#ifdef _WIN32
        localtime_s(&now, &secs);
#else
        localtime_r(&secs, &now);
#endif
        cached.stampLength = strftime(cached.stamp, sizeof cached.stamp, "%Y-%m-%d %H:%M:%S", &now);
        char date[16];
        strftime(date, sizeof date, "%Y%m%d", &now);
        memcpy(cached.date, date, 8);
        cached.date[8] = 0;
        cached.second = secs;
    }
    return cached;
}

// The line's head: "stamp.mmm LEVEL TAG file:line ".
size_t formatHead(char *head, size_t cap, const SecondStamp &when, int millis, Level level, const char *tag,
                  const char *file, int32_t line)
{
    char *p = head;
    char *const end = head + cap;
    auto put = [&p, end](const char *text, size_t n) {
        n = n < size_t(end - p) ? n : size_t(end - p);
        memcpy(p, text, n);
        p += n;
    };
    auto putText = [&put](const char *text) { put(text, strlen(text)); };
    auto putNumber = [&put](long long n, int width) {
        char digits[24];
        auto r = std::to_chars(digits, digits + sizeof digits, n);
        for (int pad = width - int(r.ptr - digits); pad > 0; --pad)
            put("0", 1);
        put(digits, size_t(r.ptr - digits));
    };
    put(when.stamp, when.stampLength);
    put(".", 1);
    putNumber(millis, 3);
    put(" ", 1);
    putText(kLevelNames[level]);
    put(" ", 1);
    putText(tag ? tag : "");
    put(" ", 1);
    putText(baseName(file));
    put(":", 1);
    putNumber(line, 0);
    put(" ", 1);
    return size_t(p - head);
}

int emit(Level level, const char *tag, const char *file, int32_t line, const char *format, va_list args)
{
    if (!format)
        return -1;
    // A line below the tag's level costs this comparison, not a formatting.
    TagState *known = knownTag(tag);
    if (known && level < known->level.load(std::memory_order_relaxed))
        return 0;
    // The head (at most 159 characters, made under the lock with the time
    // stamp it shares), the message (at most 4095) and the newline that ends
    // a line whose message does not end it.
    char text[160 + 4096 + 1];
    char *const message = text + 160;
    timeval tv{};
    gettimeofday(&tv, nullptr);
    vsnprintf(message, 4096, format, args);
    size_t messageLength = strlen(message);
    if (messageLength == 0 || message[messageLength - 1] != '\n')
        message[messageLength++] = '\n';

    Shared &s = shared();
    std::lock_guard<std::mutex> hold(s.lock);
    TagState &st = known ? *known : tagState(tag);
    if (level < st.level)
        return 0;
    const SecondStamp &when = stampOf(tv.tv_sec);
    const size_t headLength = formatHead(text, 159, when, int(tv.tv_usec / 1000), level, tag, file, line);
    // The head goes right before the message, so that the line is one run.
    char *const start = message - headLength;
    memmove(start, text, headLength);
    const size_t length = headLength + messageLength;
    if (fileFor(st, when.date)) {
        st.gathered.append(start, length);
        st.fileSize += static_cast<long long>(length);
        if (level >= kInfo || st.gathered.size() >= kGatherLimit || !armFlusher(st.gathered.size()))
            writeGathered(st);
    }
    if (s.capturing) {
        if (s.capture.size() + length > kCaptureLimit)
            s.capture.erase(0, s.capture.size() + length - kCaptureLimit);
        s.capture.append(start, length);
    }
    return 0;
}

} // namespace

extern "C" {

int NUBILOG_SetPrintOptions(const char *tag, const NubilogOptions *options)
{
    if (!options)
        return -1;
    std::lock_guard<std::mutex> hold(shared().lock);
    TagState &st = tagState(tag);
    if (st.file)
        closeFile(st);
    st.prefix = posixPath(options->pathPrefix);
    st.sizeLimit = options->fileSizeKiB > 0 ? (long long)options->fileSizeKiB * 1024 : 0;
    return 0;
}

int NUBILOG_SetPrintPort(const char *, int32_t) { return 0; }

int NUBILOG_SetLogLevel(const char *tag, int32_t level)
{
    std::lock_guard<std::mutex> hold(shared().lock);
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
    std::lock_guard<std::mutex> hold(shared().lock);
    shared().capturing = true;
    shared().capture.clear();
}

size_t NUBILOG_CaptureRead(char *buf, size_t cap)
{
    std::lock_guard<std::mutex> hold(shared().lock);
    const std::string &capture = shared().capture;
    if (buf && cap) {
        size_t n = capture.size() < cap - 1 ? capture.size() : cap - 1;
        memcpy(buf, capture.data(), n);
        buf[n] = 0;
    }
    return capture.size();
}

size_t NUBILOG_CurrentFile(const char *tag, char *buf, size_t cap)
{
    std::lock_guard<std::mutex> hold(shared().lock);
    const auto &tags = shared().tags;
    auto it = tags.find(tag ? tag : "");
    std::string name = it == tags.end() ? std::string() : it->second.fileName;
    if (buf && cap) {
        size_t n = name.size() < cap - 1 ? name.size() : cap - 1;
        memcpy(buf, name.data(), n);
        buf[n] = 0;
    }
    return name.size();
}

} // extern "C"
