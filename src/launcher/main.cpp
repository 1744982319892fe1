// The orlenby executable. It links no Qt library: asked only for its version or its usage it
// answers at once, as a console program that loads nothing; every other run (the window, the
// commands) is the program library's, loaded here. Linked into the executable, Qt Gui, Widgets
// and Print Support with their libraries (each bound in full when loaded) were most of the time
// of a run that only says its version.
#include "Answers.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

using Main = int (*)(int, char **);

std::string executableFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    path[n] = '\0';
    char *slash = std::strrchr(path, '/');
    if (slash)
        *slash = '\0';
    return path;
}

// Beside the executable (a build folder), in the library folder's orlenby/ found from the
// executable's folder (a package under another prefix), and where the build installs it.
Main programMain(std::string &tried)
{
    const std::string here = executableFolder();
    const std::string folders[] = {here, here + "/" ORLENBY_MODULE_RELATIVE, ORLENBY_MODULE_DIR};
    for (const std::string &folder : folders) {
        const std::string path = folder + "/liborlenby-program.so";
        if (void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            if (auto found = reinterpret_cast<Main>(dlsym(library, "orlenby_main")))
                return found;
        }
        if (const char *why = dlerror())
            tried += std::string(tried.empty() ? "" : "; ") + why;
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    // The one-word questions; anything more goes through the program's own reading of its
    // arguments, which gives the same answers.
    if (argc == 2) {
        const std::string word = argv[1];
        if (word == "--version" || word == "-v")
            return std::fputs(kVersion, stdout) < 0;
        if (word == "--help" || word == "-h")
            return std::fputs(kUsage, stdout) < 0;
    }
    std::string tried;
    const Main run = programMain(tried);
    if (!run) {
        std::fprintf(stderr, "orlenby: a part of this installation is missing (%s)\n",
                     tried.c_str());
        return 1;
    }
    return run(argc, argv);
}
