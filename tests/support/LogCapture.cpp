/*
 * Looks up the two capture calls of Nubilog.dll at first use and keeps them for the process. Each
 * new LogCapture resets the one shared capture, so a second object also restarts what the first
 * one reads.
 */
#include "LogCapture.h"

#include <dlfcn.h>

#include <stdexcept>
#include <vector>

namespace {
struct CaptureApi {
    void (*reset)() = nullptr;
    size_t (*read)(char *, size_t) = nullptr;
    CaptureApi()
    {
        // RTLD_NOLOAD loads nothing: it gives a handle only if the library is already in the
        // process.
        void *h = dlopen(TESSALINE_BIN_DIR "/Nubilog.dll", RTLD_NOW | RTLD_NOLOAD);
        if (!h)
            throw std::runtime_error("Nubilog.dll is not loaded");
        reset = reinterpret_cast<void (*)()>(dlsym(h, "NUBILOG_CaptureReset"));
        read = reinterpret_cast<size_t (*)(char *, size_t)>(dlsym(h, "NUBILOG_CaptureRead"));
    }
};
const CaptureApi &api()
{
    static CaptureApi a;
    return a;
}
} // namespace

LogCapture::LogCapture() { api().reset(); }

std::string LogCapture::text() const
{
    // The first call, without a buffer, asks for the length; one byte more leaves room for the
    // terminating zero.
    size_t n = api().read(nullptr, 0);
    std::vector<char> buf(n + 1);
    api().read(buf.data(), buf.size());
    return std::string(buf.data());
}

size_t LogCapture::count(const std::string &needle) const
{
    std::string t = text();
    size_t n = 0;
    for (size_t pos = t.find(needle); pos != std::string::npos; pos = t.find(needle, pos + needle.size()))
        ++n;
    return n;
}
