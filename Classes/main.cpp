#include "Runtime/core/utilities/CommandLine.h"

// Program entry of the player. Until the app shell drives the engine, it takes
// the command line and exits cleanly.
int main(int argc, char** argv)
{
    InitCommandLine(argc, argv);
    return 0;
}
