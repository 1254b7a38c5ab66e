#pragma once

#include <cstdint>

#include "managed/engine/TextAsset.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/GrowableList.h"

// Walks a byte array as UTF-8 text: lines, "key = value" dictionaries and
// comma-separated records whose quoted fields may hold commas, doubled
// quotes and line breaks. A reader only moves forward.
struct ByteLineReader : System::Object
{
    System::ArrayOf<uint8_t>* bytes = nullptr;
    int32_t offset = 0;

    // Shared by every reader: copy the fields before the next record.
    static inline GrowableList<System::String*>* csvFields = nullptr;

    explicit ByteLineReader(System::ArrayOf<uint8_t>* data) : bytes(data) {}
    explicit ByteLineReader(DazazEngine::TextAsset* asset) : bytes(ro2ded::NullCheck(asset)->get_bytes()) {}

    // The whole file in memory; reads until every byte is in, so a short
    // read from the file cannot cut it off.
    static ByteLineReader* Open(System::String* path);
    static System::String* DecodeUtf8(System::ArrayOf<uint8_t>* data, int32_t start, int32_t count);

    bool CanRead() { return bytes != nullptr && offset < bytes->get_Length(); }
    // Null at the end of the data; control bytes before the line are
    // skipped when asked.
    System::String* ReadLine(bool skipControlBytes);
    System::String* ReadLine() { return ReadLine(true); }
    System::ArrayOf<uint8_t>* get_bytes() { return bytes; }
    System::Collections::Generic::Dictionary<System::String*, System::String*>* ReadDictionary();
    // The fields of the next record in the shared list, or null when the data
    // ends first.
    GrowableList<System::String*>* ReadCsvRecord();

    static void DefineClass(ro2ded::ClassBuilder<ByteLineReader>& c);
};
