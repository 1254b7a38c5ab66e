// Reads random bytes as the web lookup service's answer
// (WebLookup::ParseFirstRecordText, what ParseFirstRecord reads from its
// request): a JSON array of records whose first one is taken. A body that is
// no such array raises a managed exception; anything else is a finding.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzManagedRuntime.h"
#include "game/JsRuntime/WebLookup.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_managed_runtime::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    try
    {
        WebLookupRecord* record =
            WebLookup::ParseFirstRecordText(System::String::New(reinterpret_cast<const char*>(data), size));
        if (WebLookup::MissingRecordText(record) == nullptr)
            WebLookup::GetRecordField(record);
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    return 0;
}
