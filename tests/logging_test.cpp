// The logging bridge end to end: the library loaded from a folder with or
// without the logger, the level from its settings file, and the logger
// itself under many threads.
#include "TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdarg.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Loads the library from `folder` in a child process, opens and closes a
// port; returns the child's exit status (0 when every call answered).
int runLibraryFrom(const std::string &folder)
{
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
        _exit(ok ? 0 : 12);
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

TEST(LoggingThreads, LoggerTakesManyThreadsAtOnce)
{
    void *h = dlopen(TESSALINE_BIN_DIR "/Nubilog.dll", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(h, nullptr);
    struct Options {
        const char *prefix;
        int32_t size, pad;
    };
    auto setOptions = reinterpret_cast<int (*)(const char *, const Options *)>(dlsym(h, "NUBILOG_SetPrintOptions"));
    auto logInfo = reinterpret_cast<LogFn>(dlsym(h, "NUBILOG_LogInfo"));
    ASSERT_TRUE(setOptions && logInfo);
    TempDir dir;
    std::string prefix = dir.path() + "sub\\Threads"; // '\\' is a separator
    fs::create_directory(dir.file("sub"));
    Options opts = {prefix.c_str(), 0, 0};
    setOptions("THREADTEST", &opts);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                callLog(logInfo, "THREADTEST", "thread %d line %d\n", t, i);
        });
    for (auto &th : threads)
        th.join();
    std::string logs = readLogs(dir.file("sub"));
    size_t lines = 0;
    for (char c : logs)
        lines += c == '\n';
    EXPECT_EQ(lines, 1600u);
    EXPECT_NE(logs.find("INFO THREADTEST logging_test.cpp:1 thread 7 line 199\n"), std::string::npos);
}

} // namespace
