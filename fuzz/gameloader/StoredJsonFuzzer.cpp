// Reads random bytes as stored JSON through the typed byte loader, which
// maps the text into game classes: a record with a member of every kind the
// mapper converts (numbers of each width, text, enums, nullables, aliased,
// skipped and private members, arrays, lists and dictionaries, engine value
// types, nested records), the catalogue's entry and the two bundle tables.
// The first byte picks the class and whether the rest is compressed (its
// lowest bit). What reads is written back, and that text must read again. A
// refusal is a null result with an error log; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzManagedRuntime.h"
#include "fuzz/gameloader/FuzzStoredJson.h"
#include "game/JsonCodec/JsonObjectMapper.h"
#include "game/Loader/FileStore.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Text/Encoding.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_managed_runtime::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace f = stored_json_fuzzer;
    if (size < 1)
        return 0;
    System::ArrayOf<uint8_t>* bytes = fuzz_managed_runtime::InputBytes(data + 1, size - 1);
    if (bytes == nullptr)
        return 0;
    RuntimeClass* type = f::ClassFor(data[0]);
    System::Object* read = FileStore::LoadJsonBytesOf(bytes, (data[0] & 1) != 0, type);
    if (read == nullptr)
        return 0;
    System::String* text = nullptr;
    try
    {
        text = JsonObjectMapper::Serialize(read);
    }
    catch (const ro2ded::ManagedException&)
    {
        // What the writer cannot give (a dictionary keyed by numbers, which
        // reads) is refused there.
        return 0;
    }
    if (FileStore::LoadJsonBytesOf(System::Text::Utf8::GetBytes(text), false, type) == nullptr)
        abort();
    return 0;
}
