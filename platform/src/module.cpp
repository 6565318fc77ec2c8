// Module paths, run-time library loading and file-system calls. Win32 paths
// may use '\\' as separator; they are mapped to '/' before use.
#include <io.h>
#include <windows.h>

#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <mutex>
#include <set>
#include <string>

namespace {
std::string toPosixPath(const char *path)
{
    std::string p(path);
    for (char &c : p)
        if (c == '\\')
            c = '/';
    return p;
}

// Handles returned by LoadLibraryExA are dlopen handles; any other module
// handle is an address inside a loaded module.
std::mutex g_libsLock;
// Filled by LoadLibraryExA, emptied by FreeLibrary and accessed only under g_libsLock. Membership
// decides whether a handle may go to dlinfo, dlsym or dlclose, or is just an address to look up.
std::set<void *> g_libs;

bool isLoadedLibrary(void *h)
{
    std::lock_guard<std::mutex> hold(g_libsLock);
    return g_libs.count(h) != 0;
}

// A null module means the running executable. A library handle is resolved through its link map,
// any other value through dladdr, and a module without a name falls back to the executable's path.
std::string modulePath(HMODULE module)
{
    if (!module) {
        char buf[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        // readlink writes no terminator, so the string is built from the returned length. A
        // failure gives an empty path.
        return n > 0 ? std::string(buf, size_t(n)) : std::string();
    }
    const char *name = nullptr;
    if (isLoadedLibrary(module)) {
        link_map *map = nullptr;
        if (dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map)
            name = map->l_name;
    } else {
        Dl_info info{};
        if (dladdr(module, &info) && info.dli_fname)
            name = info.dli_fname;
    }
    if (!name || !*name)
        return modulePath(nullptr);
    char resolved[PATH_MAX];
    // The loader may report a relative or symlinked name; if it can't be resolved, it is returned
    // as it stands.
    if (realpath(name, resolved))
        return resolved;
    return name;
}
} // namespace

extern "C" {

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    std::string path = modulePath(module);
    // The terminator must fit too: a 10-character path with size 10 gets 9 characters and a zero,
    // and returns 10. Size 11 holds it whole and also returns 10, but without setting the error.
    if (path.size() >= size) {
        memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    memcpy(buffer, path.c_str(), path.size() + 1);
    return DWORD(path.size());
}

HMODULE LoadLibraryExA(LPCSTR path, HANDLE, DWORD)
{
    if (!path || !*path)
        return nullptr;
    std::string p = toPosixPath(path);
    void *h = dlopen(p.c_str(), RTLD_NOW);
    // Second attempt under the usual shared-library name: "Dir\Codec.DLL" becomes "Dir/Codec.DLL",
    // then "Dir/libcodec.so". Only the base name is lowercased; the directory keeps its case.
    if (!h && p.size() > 4 && strcasecmp(p.c_str() + p.size() - 4, ".dll") == 0) {
        size_t slash = p.rfind('/');
        std::string dir = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
        std::string base = p.substr(dir.size(), p.size() - dir.size() - 4);
        for (char &c : base)
            c = char(tolower((unsigned char)c));
        std::string alt = dir + "lib" + base + ".so";
        if (access(alt.c_str(), F_OK) == 0)
            h = dlopen(alt.c_str(), RTLD_NOW);
    }
    if (h) {
        // The lock is taken only after dlopen has returned. A library's initialisers may call back
        // into these functions, and g_libsLock is not recursive.
        std::lock_guard<std::mutex> hold(g_libsLock);
        g_libs.insert(h);
    }
    return static_cast<HMODULE>(h);
}

HMODULE LoadLibraryA(LPCSTR path) { return LoadLibraryExA(path, nullptr, 0); }

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    // An address-type handle passes the null test but is no dlopen handle, so it must not reach
    // dlsym.
    if (!module || !name || !isLoadedLibrary(module))
        return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(module, name));
}

BOOL FreeLibrary(HMODULE module)
{
    {
        // The inner scope drops the lock before dlclose, whose finalisers may re-enter this file.
        // Erasing first also means that an unknown handle is refused without being closed.
        std::lock_guard<std::mutex> hold(g_libsLock);
        if (!module || !g_libs.erase(module))
            return FALSE;
    }
    return dlclose(module) == 0;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES)
{
    if (!path || !*path)
        return FALSE;
    std::string p = toPosixPath(path);
    // Trailing separators are dropped, but a lone "/" stays. Only the last component is created,
    // so a missing parent or an existing directory gives FALSE.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return mkdir(p.c_str(), 0755) == 0;
}

int _access(const char *path, int mode)
{
    if (!path)
        return -1;
    // F_OK is zero, so mode 0 tests existence alone and mode 6 asks for both reading and writing.
    int m = F_OK;
    if (mode & 2)
        m |= W_OK;
    if (mode & 4)
        m |= R_OK;
    return access(toPosixPath(path).c_str(), m) == 0 ? 0 : -1;
}

} // extern "C"
