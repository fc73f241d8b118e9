// render-dialog: writes a PNG of one dialog of a plug-in (.so) or of this tool's own sample
// resources, in a chosen language, offscreen.
//   render-dialog --module path/To.so --dialog 102 [--lang 7] --out file.png
//   render-dialog --list --module path/To.so
// A plug-in registers its resources when it is loaded. Programs render their own dialogs with
// "--render-dialog ID --lang L --out F" (HandleRenderDialogArguments).
#include <platform/base.h>
#include <platform/modules.h>
#include <platform/ui.h>
#include <platform/ui/render.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string modulePath;
    RenderRequest request;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--module")
            modulePath = value();
        else if (arg == "--dialog") {
            const char* v = value();
            char* end = nullptr;
            const long id = std::strtol(v, &end, 10);
            if (end != v && *end == '\0')
                request.dialogId = static_cast<int>(id);
            else
                request.dialogName = v;
        } else if (arg == "--lang")
            request.language = static_cast<LANGID>(std::strtoul(value(), nullptr, 10));
        else if (arg == "--out")
            request.outPath = value();
        else if (arg == "--list")
            list = true;
        else {
            std::fprintf(
                stderr, "usage: render-dialog --module FILE (--list | --dialog ID [--lang L] --out PNG)\n");
            return 2;
        }
    }
    if (modulePath.empty()) {
        std::fprintf(stderr, "render-dialog: --module FILE is required\n");
        return 2;
    }
    void* library = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "render-dialog: cannot load %s: %s\n", modulePath.c_str(), dlerror());
        return 1;
    }
    // The module is the loaded library: the registered module whose file is the one given.
    char resolved[4096];
    const std::string wanted = realpath(modulePath.c_str(), resolved) != nullptr ? resolved : modulePath;
    for (HINSTANCE module : RegisteredModules())
        if (ModulePath(module) == wanted)
            request.module = module;
    if (request.module == nullptr) {
        std::fprintf(stderr, "render-dialog: %s registered no resources\n", modulePath.c_str());
        return 1;
    }
    if (list) {
        for (WORD id : RegisteredDialogIds(request.module))
            std::printf("%u\n", id);
        return 0;
    }
    if (request.outPath.empty()) {
        std::fprintf(stderr, "render-dialog: --out FILE is required\n");
        return 2;
    }
    if (request.language != 0 && SUBLANGID(request.language) == 0)
        request.language = MAKELANGID(request.language, SUBLANG_DEFAULT);
    std::string error;
    if (!RenderDialogToPng(request, error)) {
        std::fprintf(stderr, "render-dialog: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", request.outPath.c_str());
    return 0;
}
