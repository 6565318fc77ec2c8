// The logging bridge end to end: the library loaded from a folder with or
// without the logger, the level from its settings file, and the logger
// itself under many threads.
#include "TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdarg.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <chrono>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Loads the library from `folder` in a child process, opens and closes a
// port; returns the child's exit status (0 when every call answered). The
// child ends through exit, as a host process does, so that the logger writes
// the lines it still holds; the streams are flushed before the fork so that
// the child does not write the parent's output again.
int runLibraryFrom(const std::string &folder)
{
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        void *lib = dlopen((folder + "libtessaline.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            _exit(10);
        auto open = reinterpret_cast<int (*)(int)>(dlsym(lib, "DRAW_Open"));
        auto close = reinterpret_cast<int (*)(int)>(dlsym(lib, "DRAW_Close"));
        auto startup = reinterpret_cast<int (*)()>(dlsym(lib, "DRAW_Startup"));
        if (!open || !close || !startup)
            _exit(11);
        startup();
        int ok = open(1) == 1 && open(1) == 0 && close(1) == 0 && close(1) == -1;
        std::exit(ok ? 0 : 12);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readLogs(const std::string &folder)
{
    std::string all;
    for (const auto &entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        std::stringstream s;
        s << in.rdbuf();
        all += s.str();
    }
    return all;
}

TEST(Logging, WithoutTheLoggerEverythingWorksAndNoFolderIsMade)
{
    TempDir dir;
    fs::copy_file(TESSALINE_BIN_DIR "/libtessaline.so", dir.file("libtessaline.so"));
    EXPECT_EQ(runLibraryFrom(dir.path()), 0);
    EXPECT_FALSE(fs::exists(dir.file("korvane_log")));
}

TEST(Logging, LoggerBesideTheLibraryWritesItsFolder)
{
    TempDir dir;
    fs::copy_file(TESSALINE_BIN_DIR "/libtessaline.so", dir.file("libtessaline.so"));
    fs::copy_file(TESSALINE_BIN_DIR "/Nubilog.dll", dir.file("Nubilog.dll"));
    EXPECT_EQ(runLibraryFrom(dir.path()), 0);
    ASSERT_TRUE(fs::is_directory(dir.file("korvane_log")));
    std::string logs = readLogs(dir.file("korvane_log"));
    EXPECT_NE(logs.find("DEBUG TESSALINE Tessaline.cpp:"), std::string::npos) << logs;
    EXPECT_NE(logs.find("DRAW_Open nPort:1\n"), std::string::npos);
    EXPECT_NE(logs.find("INFO TESSALINE Tessaline.cpp:"), std::string::npos);
    for (const auto &entry : fs::directory_iterator(dir.file("korvane_log")))
        EXPECT_EQ(entry.path().filename().string().rfind("Tessaline_", 0), 0u) << entry.path();
}

TEST(Logging, LevelComesFromTheSettingsFile)
{
    TempDir dir;
    fs::copy_file(TESSALINE_BIN_DIR "/libtessaline.so", dir.file("libtessaline.so"));
    fs::copy_file(TESSALINE_BIN_DIR "/Nubilog.dll", dir.file("Nubilog.dll"));
    dir.write("KorvaneConfig.ini", "loglevel=2\n"); // info and above
    EXPECT_EQ(runLibraryFrom(dir.path()), 0);
    std::string logs = readLogs(dir.file("korvane_log"));
    EXPECT_NE(logs.find("Tessaline Version: "), std::string::npos);
    EXPECT_EQ(logs.find("DRAW_Open nPort:1"), std::string::npos) << "debug lines are below the level";
}

typedef int (*LogFn)(const char *, const char *, int32_t, const char *, va_list);

int callLog(LogFn fn, const char *tag, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int r = fn(tag, "logging_test.cpp", 1, format, args);
    va_end(args);
    return r;
}

// The logger that this process loaded, called directly under tags of the
// tests' own.
struct Logger {
    struct Options {
        const char *prefix;
        int32_t size, pad;
    };
    int (*setOptions)(const char *, const Options *) = nullptr;
    LogFn logDebug = nullptr;
    LogFn logInfo = nullptr;
    void (*captureReset)() = nullptr;
    size_t (*captureRead)(char *, size_t) = nullptr;

    Logger()
    {
        void *h = dlopen(TESSALINE_BIN_DIR "/Nubilog.dll", RTLD_NOW | RTLD_NOLOAD);
        if (!h)
            return;
        setOptions = reinterpret_cast<int (*)(const char *, const Options *)>(dlsym(h, "NUBILOG_SetPrintOptions"));
        logDebug = reinterpret_cast<LogFn>(dlsym(h, "NUBILOG_LogDebug"));
        logInfo = reinterpret_cast<LogFn>(dlsym(h, "NUBILOG_LogInfo"));
        captureReset = reinterpret_cast<void (*)()>(dlsym(h, "NUBILOG_CaptureReset"));
        captureRead = reinterpret_cast<size_t (*)(char *, size_t)>(dlsym(h, "NUBILOG_CaptureRead"));
    }
    bool bound() const { return setOptions && logDebug && logInfo && captureReset && captureRead; }
    // Points tag at prefix (size limit in KiB, 0 for none).
    void writeTo(const char *tag, const std::string &prefix, int32_t sizeKiB) const
    {
        Options opts = {prefix.c_str(), sizeKiB, 0};
        setOptions(tag, &opts);
    }
    std::string captured() const
    {
        std::vector<char> buf(captureRead(nullptr, 0) + 1);
        captureRead(buf.data(), buf.size());
        return std::string(buf.data());
    }
};

// Calls line(t, i) for i below lines on each of threads threads at once.
template <typename F> void fromThreads(int threads, int lines, F line)
{
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&line, t, lines] {
            for (int i = 0; i < lines; ++i)
                line(t, i);
        });
    for (auto &th : running)
        th.join();
}

// The logger bound, writing one tag's lines under a fresh folder.
class LoggerFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(logger.bound()); }
    // tag's lines go to folder/name_DATE.log (size limit in KiB, 0 for none).
    void writeTo(const char *tag, const char *name, int32_t sizeKiB = 0)
    {
        logger.writeTo(tag, dir.path() + name, sizeKiB);
    }
    Logger logger;
    TempDir dir;
};
using LoggerFileThreads = LoggerFile;

TEST(LoggingThreads, LoggerTakesManyThreadsAtOnce)
{
    Logger logger;
    ASSERT_TRUE(logger.bound());
    TempDir dir;
    fs::create_directory(dir.file("sub"));
    logger.writeTo("THREADTEST", dir.path() + "sub\\Threads", 0); // '\\' is a separator
    fromThreads(8, 200, [&](int t, int i) { callLog(logger.logInfo, "THREADTEST", "thread %d line %d\n", t, i); });
    std::string logs = readLogs(dir.file("sub"));
    size_t lines = 0;
    for (char c : logs)
        lines += c == '\n';
    EXPECT_EQ(lines, 1600u);
    EXPECT_NE(logs.find("INFO THREADTEST logging_test.cpp:1 thread 7 line 199\n"), std::string::npos);
}

// Debug lines that many threads log are gathered before they are written;
// the file must still hold exactly the lines in the order they were logged
// (the capture sees each line as it is logged), each whole.
TEST_F(LoggerFileThreads, GatheredLinesLandWholeAndInOrder)
{
    writeTo("GATHERTEST", "Gather");
    logger.captureReset();
    fromThreads(8, 300, [&](int t, int i) {
        callLog(logger.logDebug, "GATHERTEST", "thread %d line %d %s\n", t, i, i % 7 ? "" : "(longer)");
    });
    callLog(logger.logInfo, "GATHERTEST", "done"); // no newline of its own: the logger ends it
    const std::string captured = logger.captured();
    std::string own; // this tag's lines: other tags may log meanwhile
    for (size_t at = 0, next; (next = captured.find('\n', at)) != std::string::npos; at = next + 1) {
        const std::string line = captured.substr(at, next + 1 - at);
        if (line.find(" GATHERTEST ") != std::string::npos)
            own += line;
    }
    EXPECT_EQ(readLogs(dir.path()), own);
    EXPECT_NE(own.find(" INFO GATHERTEST logging_test.cpp:1 done\n"), std::string::npos);
}

// A gathered debug line reaches the file by itself, without a later line or
// the end of the process.
TEST_F(LoggerFile, GatheredDebugLinesReachTheFileSoon)
{
    writeTo("SOONTEST", "Soon");
    callLog(logger.logDebug, "SOONTEST", "first\n");
    callLog(logger.logDebug, "SOONTEST", "second\n");
    std::string logs;
    for (int wait = 0; wait < 200 && logs.find("second\n") == std::string::npos; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        logs = readLogs(dir.path());
    }
    EXPECT_NE(logs.find("DEBUG SOONTEST logging_test.cpp:1 first\n"), std::string::npos) << logs;
    EXPECT_NE(logs.find("DEBUG SOONTEST logging_test.cpp:1 second\n"), std::string::npos) << logs;
}

// Lines gathered before a fork are written once: a child that ends through
// exit must not write the parent's lines again.
TEST_F(LoggerFile, LinesGatheredBeforeAForkAreWrittenOnce)
{
    writeTo("FORKTEST", "Fork");
    callLog(logger.logDebug, "FORKTEST", "before the fork\n");
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
        std::exit(0);
    int status = 0;
    waitpid(pid, &status, 0);
    callLog(logger.logInfo, "FORKTEST", "after the fork\n");
    const std::string logs = readLogs(dir.path());
    EXPECT_EQ(logs.find("before the fork"), logs.rfind("before the fork")) << logs;
    EXPECT_NE(logs.find("before the fork"), std::string::npos) << logs;
    EXPECT_NE(logs.find("after the fork"), std::string::npos) << logs;
}

// A file that has grown past its limit starts over as ".1" before the next
// line, also when the lines before were gathered and not yet written.
TEST_F(LoggerFile, SizeLimitCutsAtTheFirstLineBeyondIt)
{
    writeTo("ROLLTEST", "Roll", 1); // 1 KiB
    const std::string filler(50, 'x');
    for (int i = 0; i < 15; ++i) // about 1.4 KiB: one start-over
        callLog(logger.logDebug, "ROLLTEST", "%02d %s\n", i, filler.c_str());
    callLog(logger.logInfo, "ROLLTEST", "end\n");
    std::string rolled, current;
    for (const auto &entry : fs::directory_iterator(dir.path())) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        (entry.path().extension() == ".1" ? rolled : current) = text.str();
    }
    // Every line is the same length: the old file holds whole lines, the
    // fewest that pass 1024 bytes, and the new one the rest.
    const size_t lineLength = rolled.find('\n') + 1;
    ASSERT_GT(lineLength, 1u);
    EXPECT_EQ(rolled.size(), (1024 / lineLength + 1) * lineLength);
    const std::string source = "logging_test.cpp:1 ";
    char firstOfNew[8];
    std::snprintf(firstOfNew, sizeof firstOfNew, "%02d", int(1024 / lineLength + 1));
    EXPECT_EQ(current.substr(current.find(source) + source.size(), 2), firstOfNew) << current;
    EXPECT_NE(current.find("end\n"), std::string::npos);
}
} // namespace
