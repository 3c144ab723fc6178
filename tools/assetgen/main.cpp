/*
 * Parses the command line and runs the requested outputs, assets first, then the contact sheet.
 * Exit status is 0 on success, 1 when a step fails and 2 for bad usage.
 */
#include <cstdio>
#include <string>

#include "tools/assetgen/AssetGenerator.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: assetgen [--out DIR] [--contact-sheet FILE]\n"
                 "  --out DIR             write the atlas, the splash and the sounds into DIR\n"
                 "  --contact-sheet FILE  write a PNG showing every frame and the splash\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, sheet;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option in last place has no value and falls through to the error. A repeated option
        // keeps its last value.
        if ((arg == "--out" || arg == "--contact-sheet") && i + 1 < argc) {
            (arg == "--out" ? out : sheet) = argv[++i];
        } else {
            std::fprintf(stderr, "assetgen: unknown or incomplete argument %s\n", arg.c_str());
            return usage();
        }
    }
    if (out.empty() && sheet.empty()) return usage();
    if (!out.empty() && !AssetGenerator::writeAssets(out)) return 1;
    if (!sheet.empty() && !AssetGenerator::writeContactSheet(sheet)) return 1;
    return 0;
}
