/*
 * Holds the process-wide table of display callbacks, null until installed.
 */
#include "platform/ios/DisplayShellCalls.h"

DisplayShellCalls& GetDisplayShellCalls()
{
    static DisplayShellCalls calls;
    return calls;
}
