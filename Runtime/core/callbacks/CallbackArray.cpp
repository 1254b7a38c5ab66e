/*
 * Logs the error for a full callback array, keeping logging out of the template header.
 */
#include "Runtime/core/callbacks/CallbackArray.h"

#include "Runtime/core/log/LogMessage.h"

void ReportCallbackArrayFull()
{
    LogMessage("Callback registration failed. Increase kMaxCallback.", 0, "Runtime/core/callbacks/CallbackArray.h", 100,
               kLogModeError, 0);
}
