// Writes the answers the launcher gives without loading the program (src/launcher/main.cpp):
// --help's text and --version's line, made by the functions the program itself uses, as a C++
// header. Run by the build.
#include "cli/CommandLine.h"
#include "model/common/VersionText.h"

#include <cstdio>

namespace {
void literal(const char *name, const QByteArray &text)
{
    // One string literal a line of the text; bytes outside printable ASCII as octal escapes.
    std::printf("inline constexpr char %s[] =", name);
    std::printf("\n    \"");
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\n')
            std::printf("\\n\"\n    \"");
        else if (b == '"' || b == '\\')
            std::printf("\\%c", b);
        else if (b < 32 || b > 126)
            std::printf("\\%03o", unsigned(b));
        else
            std::putchar(b);
    }
    std::printf("\";\n");
}
} // namespace

int main()
{
    std::printf("#pragma once\n// Made by orlenby-answers; do not edit.\n");
    literal("kUsage", CommandLine::usage().toLocal8Bit());
    literal("kVersion", "orlenby " + VersionText::text().mid(8).toLocal8Bit() + '\n');
    return 0;
}
