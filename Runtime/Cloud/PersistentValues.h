#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

class JsonReadTransfer;
class JsonWriteTransfer;

namespace DazazEngine::Connect
{
// What the analytics client remembers per installation, stored as one JSON
// text (members missing from a stored text keep their values).
class BasePersistentValues
{
public:
    virtual ~BasePersistentValues() = default;
    // Clears the etag, the device-info hash and the installed flag; the two
    // versions stay.
    virtual void Reset();
    virtual void Read(JsonReadTransfer& transfer);
    virtual void Write(JsonWriteTransfer& transfer);

    core::string configEtag{kMemString};
    core::string engineVersion{kMemString};
    core::string appVersion{kMemString};
    UInt32 appInfoHash = 0;
    bool appInstalled = false;
};

class PersistentValues : public BasePersistentValues
{
public:
    void Reset() override;
    void Read(JsonReadTransfer& transfer) override;
    void Write(JsonWriteTransfer& transfer) override;

    // Carried through the text only.
    UInt64 customEventTime = 0;
    UInt32 customEventCount = 0;
};

core::string PersistentValuesToJsonText(BasePersistentValues& values);
// False for an empty text; otherwise applies what the text holds.
bool PersistentValuesFromJsonText(BasePersistentValues& values, const core::string& text);
} // namespace DazazEngine::Connect
