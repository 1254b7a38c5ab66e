#pragma once

#include <cstdint>

#include "Runtime/scripting/ScriptingTypes.h"

// What engine-side code (the content loader) asks of a managed download
// handler beyond its script members: a length limit set before its request
// starts (a file is bounded by what the index says it is), the bytes
// received so far, and whether the handler's request has left the connection
// queue (the loader's time-outs watch both). The web-request bindings fill
// these in when they are linked; until then nothing is limited, 0 bytes are
// reported and a request counts as sent.
struct ManagedDownloadAccess
{
    void (*setMaxLength)(ScriptingObjectPtr handler, uint64_t maxLength) = nullptr;
    uint64_t (*bytesReceived)(ScriptingObjectPtr handler) = nullptr;
    bool (*requestSent)(ScriptingObjectPtr request) = nullptr;
    // The same for a managed WWW.
    bool (*wwwRequestSent)(ScriptingObjectPtr www) = nullptr;
};

inline ManagedDownloadAccess gManagedDownloadAccess;
