/*
 * Passes the command line to platformMain, whose result becomes the exit code.
 */
#include "engine/platform/PlatformMain.h"

int main(int argc, char** argv) {
    return engine::platformMain(argc, argv);
}
