// Demo host: loads the drawing library as a player would, opens ports,
// exercises the calls and says where the log went.
#include "Tessaline.h"
#include "nubilog.h"

#include <dlfcn.h>
#include <stdio.h>

#include <string>

int main(int argc, char **argv)
{
    (void)argc;
    (void)argv;
    printf("DRAW_Startup -> %d\n", DRAW_Startup());
    for (int port = 0; port < 3; ++port)
        printf("DRAW_Open(%d) -> %d\n", port, DRAW_Open(port));
    printf("DRAW_Open(0) again -> %d\n", DRAW_Open(0));
    printf("DRAW_SetPen(1, 0, 0, 2, red) -> %d\n", DRAW_SetPen(1, 0, 0, 2, RGB(255, 0, 0)));
    printf("DRAW_Reset(1, 100) -> %d\n", DRAW_Reset(1, 100));
    printf("DRAW_SetKeyValue(42 closed) -> %d\n", DRAW_SetKeyValue(42, 1, "x", 1));
    for (int port = 0; port < 3; ++port)
        printf("DRAW_Close(%d) -> %d\n", port, DRAW_Close(port));
    printf("DRAW_Close(0) again -> %d\n", DRAW_Close(0));

    void *self = dlopen("libtessaline.so", RTLD_NOW | RTLD_NOLOAD);
    Dl_info info{};
    if (self && dladdr(dlsym(self, "DRAW_Open"), &info))
        printf("library: %s\n", info.dli_fname);
    typedef size_t (*CurrentFileFn)(const char *, char *, size_t);
    void *logger = nullptr;
    if (info.dli_fname) {
        std::string folder(info.dli_fname);
        folder = folder.substr(0, folder.rfind('/') + 1);
        logger = dlopen((folder + "Nubilog.dll").c_str(), RTLD_NOW | RTLD_NOLOAD);
    }
    char file[1024] = "";
    if (logger)
        if (auto fn = reinterpret_cast<CurrentFileFn>(dlsym(logger, "NUBILOG_CurrentFile")))
            fn("TESSALINE", file, sizeof file);
    printf("log file: %s\n", *file ? file : "(none: Nubilog.dll not beside the library)");
    return 0;
}
