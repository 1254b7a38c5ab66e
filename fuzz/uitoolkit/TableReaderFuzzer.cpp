// Reads arbitrary bytes as the localization tables are read: comma-separated
// records with quoted fields running over lines, key-value dictionaries and
// plain lines. Any input ends in records, entries or the end of the data;
// anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "plugins/UIToolkit/ByteLineReader.h"

namespace table_reader_fuzzer
{
System::ArrayOf<uint8_t>* Bytes(const uint8_t* data, size_t size)
{
    System::ArrayOf<uint8_t>* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(size));
    if (size > 0)
        memcpy(bytes->Data(), data, size);
    return bytes;
}
} // namespace table_reader_fuzzer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727") != nullptr;
    if (!started)
        abort();
    if (size > (1u << 20))
        return 0;
    ByteLineReader* records = ro2ded::New<ByteLineReader>(table_reader_fuzzer::Bytes(data, size));
    // Every record consumes at least one byte, so the walk ends.
    for (int32_t i = 0; i <= static_cast<int32_t>(size); ++i)
    {
        GrowableList<System::String*>* fields = records->ReadCsvRecord();
        if (fields == nullptr || fields->size == 0)
            break;
        for (int32_t f = 0; f < fields->size; ++f)
        {
            if (fields->Get(f) == nullptr)
                abort();
        }
    }
    ro2ded::New<ByteLineReader>(table_reader_fuzzer::Bytes(data, size))->ReadDictionary();
    ByteLineReader* lines = ro2ded::New<ByteLineReader>(table_reader_fuzzer::Bytes(data, size));
    while (lines->ReadLine(false) != nullptr)
    {
    }
    return 0;
}
