/*
 * Converts the remembered analytics values to JSON text and back. One template per class lists its
 * members for both directions, so reading and writing cannot drift apart. The virtual Read and
 * Write let the two text functions work through a base reference and still cover the derived
 * members.
 */
#include "Runtime/Cloud/PersistentValues.h"

#include <string>

#include "Runtime/serialize/json/JsonReadTransfer.h"
#include "Runtime/serialize/json/JsonWriteTransfer.h"

namespace DazazEngine::Connect
{
namespace
{
// The quoted names are the stored format: after renaming one, the value in an existing text is no
// longer found.
template <class TransferFunction> void TransferBase(BasePersistentValues& values, TransferFunction& transfer)
{
    transfer.Transfer(values.configEtag, "config_etag");
    transfer.Transfer(values.appInfoHash, "app_info_hash");
    transfer.Transfer(values.appInstalled, "app_installed");
    transfer.Transfer(values.engineVersion, "engine_ver");
    transfer.Transfer(values.appVersion, "app_ver");
}

template <class TransferFunction> void TransferCustom(PersistentValues& values, TransferFunction& transfer)
{
    transfer.Transfer(values.customEventTime, "custom_event_time");
    transfer.Transfer(values.customEventCount, "custom_event_count");
}
} // namespace

void BasePersistentValues::Reset()
{
    configEtag.clear();
    appInfoHash = 0;
    appInstalled = false;
}

void BasePersistentValues::Read(JsonReadTransfer& transfer)
{
    TransferBase(*this, transfer);
}

void BasePersistentValues::Write(JsonWriteTransfer& transfer)
{
    TransferBase(*this, transfer);
}

void PersistentValues::Reset()
{
    BasePersistentValues::Reset();
    customEventTime = 0;
    customEventCount = 0;
}

void PersistentValues::Read(JsonReadTransfer& transfer)
{
    // The qualified call runs the base version without virtual dispatch; leaving it out would drop
    // the base members from the transfer.
    BasePersistentValues::Read(transfer);
    TransferCustom(*this, transfer);
}

void PersistentValues::Write(JsonWriteTransfer& transfer)
{
    BasePersistentValues::Write(transfer);
    TransferCustom(*this, transfer);
}

core::string PersistentValuesToJsonText(BasePersistentValues& values)
{
    JsonWriteTransfer writer(0);
    values.Write(writer);
    core::string text(kMemString);
    writer.OutputToString(text, 0);
    return text;
}

bool PersistentValuesFromJsonText(BasePersistentValues& values, const core::string& text)
{
    if (text.empty())
        return false;
    // The reader parses in place: give it its own copy.
    std::string copy(text.c_str(), text.size());
    JsonReadTransfer reader(copy.data(), 0, kMemTempAlloc, true);
    // The result tells only whether there was text: a parse error also returns true, but leaves
    // the values untouched.
    if (reader.GetParseError() != 0)
        return true;
    values.Read(reader);
    return true;
}
} // namespace DazazEngine::Connect
