/*
 * Reads text held in a byte array as lines, as key and value pairs, or as CSV records. Open loads
 * a whole file into such an array and hands it to a new reader. ReadLine moves the shared offset
 * forward, and ReadDictionary and ReadCsvRecord are built on it, so mixed calls carry on from
 * where the last one stopped. ReadCsvRecord returns one static list that is refilled by each call,
 * for whichever reader makes it.
 */
#include "plugins/UIToolkit/ByteLineReader.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/File.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

namespace byte_line_reader
{
System::String* Escaped(System::String* text)
{
    return text->Replace(System::String::New(uitoolkit::kLineBreakEscape), System::String::New(uitoolkit::kLineBreak));
}

System::String* Unquoted(System::String* text)
{
    // Inside a quoted CSV field a quote is written as two, so each pair becomes one.
    return text->Replace(System::String::New("\"\""), System::String::New("\""));
}
} // namespace byte_line_reader

ByteLineReader* ByteLineReader::Open(System::String* path)
{
    auto* file = ro2ded::New<System::IO::FileStream>(path, System::IO::FileMode::Open, System::IO::FileAccess::Read);
    System::ArrayOf<uint8_t>* data = nullptr;
    try
    {
        const int64_t length = file->get_Length();
        // Checked before the cast below, since an array length is 32-bit and a larger value would
        // be cut down to a wrong size.
        if (length > INT32_MAX)
            ro2ded::RaiseArgumentOutOfRangeException("path", "The file is too large to read into memory.");
        data = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(length));
        file->set_Position(0);
        int32_t read = 0;
        // One Read may deliver fewer bytes than asked for, so the loop goes on from what has
        // arrived. A file that ends early raises an error, as a read of 0 bytes would otherwise
        // repeat forever. An empty file skips the loop and gives a reader over an empty array.
        while (read < data->get_Length())
        {
            const int32_t got = file->Read(data, read, data->get_Length() - read);
            if (got <= 0)
                System::IO::RaiseEndOfStreamException();
            read += got;
        }
    }
    catch (...)
    {
        // The file is closed on failure too, and the error then goes on to the caller.
        file->Close();
        throw;
    }
    file->Close();
    return ro2ded::New<ByteLineReader>(data);
}

System::String* ByteLineReader::DecodeUtf8(System::ArrayOf<uint8_t>* data, int32_t start, int32_t count)
{
    const int32_t length = ro2ded::NullCheck(data)->get_Length();
    // Compares with length - count because start + count could overflow. With length 10, start 8
    // and count 3, 8 is greater than 7 and the call raises; start 10 with count 0 passes and gives
    // an empty string.
    if (start < 0 || count < 0 || start > length - count)
        ro2ded::RaiseArgumentOutOfRangeException("count");
    return System::String::New(reinterpret_cast<const char*>(data->Data() + start), static_cast<size_t>(count));
}

// Returns the text up to the next byte 10 or 13, or null at the end of the data. An empty line
// read without skipping is an empty string, so callers must test for null to find the end.
System::String* ByteLineReader::ReadLine(bool skipControlBytes)
{
    const int32_t length = ro2ded::NullCheck(bytes)->get_Length();
    const uint8_t* data = bytes->Data();
    if (skipControlBytes)
    {
        // Skips line breaks, tabs and other bytes below 32, so blank lines vanish and the second
        // byte of a CR LF pair does not show up as a line of its own.
        while (offset < length && data[offset] < 32)
            ++offset;
    }
    if (offset >= length)
    {
        offset = length;
        return nullptr;
    }
    int32_t end = offset;
    while (end < length && data[end] != 10 && data[end] != 13)
        ++end;
    System::String* line =
        System::String::New(reinterpret_cast<const char*>(data + offset), static_cast<size_t>(end - offset));
    // Steps over the line break. After a last line without one, offset is length + 1, which the
    // end test above sets back to length on the next call.
    offset = end + 1;
    return line;
}

System::Collections::Generic::Dictionary<System::String*, System::String*>* ByteLineReader::ReadDictionary()
{
    auto* dictionary = ro2ded::New<System::Collections::Generic::Dictionary<System::String*, System::String*>>();
    System::String* comment = System::String::New(uitoolkit::kCommentPrefix);
    while (CanRead())
    {
        System::String* line = ReadLine(true);
        // If only control bytes are left, ReadLine skips them and returns null even though CanRead
        // was true.
        if (line == nullptr)
            break;
        if (line->StartsWith(comment))
            continue;
        const int32_t equals = line->IndexOf(u'=');
        // Lines with no equals sign, nothing before it or nothing after it are dropped. Only the
        // first sign splits, so a=b=c gives key a and value b=c.
        if (equals <= 0 || equals + 1 >= line->get_Length())
            continue;
        System::String* key = line->Substring(0, equals)->Trim();
        // Trimming comes before the escapes are replaced, so a line break written as an escape at
        // the edge of the value is kept.
        System::String* value = byte_line_reader::Escaped(line->Substring(equals + 1)->Trim());
        // set_Item overwrites, so the last of several lines with the same key wins, where an Add
        // would fail on the second.
        dictionary->set_Item(key, value);
    }
    return dictionary;
}

// Splits one record into fields, reading more lines while a quoted field is open. The result is
// valid only until the next call on any reader, so a caller that keeps the fields must copy them.
// Null means that no complete record was left.
GrowableList<System::String*>* ByteLineReader::ReadCsvRecord()
{
    if (csvFields == nullptr)
        csvFields = ro2ded::New<GrowableList<System::String*>>();
    csvFields->Clear();
    if (bytes == nullptr)
        return nullptr;
    System::String* line = System::String::New("");
    bool inQuotes = false;
    int32_t wordStart = 0;
    while (CanRead())
    {
        if (inQuotes)
        {
            System::String* next = ReadLine(false);
            if (next == nullptr)
                return nullptr;
            // The open field continues: the next line is joined on and wordStart stays at the
            // field's start, so the scan below goes over the whole field again.
            line = System::String::Concat(line, System::String::New(uitoolkit::kLineBreak),
                                          byte_line_reader::Escaped(next));
        }
        else
        {
            line = ReadLine(true);
            if (line == nullptr)
                return nullptr;
            line = byte_line_reader::Escaped(line);
            wordStart = 0;
        }
        const int32_t length = line->get_Length();
        for (int32_t i = wordStart; i < length; ++i)
        {
            const char16_t ch = line->get_Chars(i);
            if (ch == u',')
            {
                // A comma inside quotes is part of the field's text.
                if (!inQuotes)
                {
                    csvFields->Add(line->Substring(wordStart, i - wordStart));
                    wordStart = i + 1;
                }
            }
            else if (ch == u'"')
            {
                if (!inQuotes)
                {
                    wordStart = i + 1;
                    inQuotes = true;
                }
                else if (i + 1 >= length)
                {
                    // A quote at the end of the line closes both field and record. For "say
                    // ""hi""" the doubled quotes were stepped over, so i is 11 and wordStart 1;
                    // the 10 characters between become say "hi". Without the return, inQuotes
                    // would still be set below and the record would run on into the next line.
                    csvFields->Add(byte_line_reader::Unquoted(line->Substring(wordStart, i - wordStart)));
                    return csvFields;
                }
                else if (line->get_Chars(i + 1) == u'"')
                    ++i;
                else
                {
                    csvFields->Add(byte_line_reader::Unquoted(line->Substring(wordStart, i - wordStart)));
                    inQuotes = false;
                    // The comma after a closing quote is consumed here, or the scan would take it
                    // as the end of another field. In "a",b the quote closes at 2, i moves to 3
                    // and wordStart to 4, where b begins.
                    if (line->get_Chars(i + 1) == u',')
                    {
                        ++i;
                        wordStart = i + 1;
                    }
                }
            }
        }
        if (wordStart < length)
        {
            // Text after an opening quote that has not been closed: go back for the next line
            // instead of ending the record.
            if (inQuotes)
                continue;
            csvFields->Add(line->Substring(wordStart, length - wordStart));
        }
        return csvFields;
    }
    return nullptr;
}

// ReadLine has two overloads, so each is picked by a cast to its exact type. csvFields is
// registered as a static field because one list serves all readers.
void ByteLineReader::DefineClass(ro2ded::ClassBuilder<ByteLineReader>& c)
{
    c.Name(uitoolkit::kAssembly, "", "ByteLineReader")
        .Field("bytes", &ByteLineReader::bytes, ro2ded::kFieldPrivate)
        .Field("offset", &ByteLineReader::offset, ro2ded::kFieldPrivate)
        .StaticField("csvFields", &ByteLineReader::csvFields, ro2ded::kFieldPrivate)
        .Constructor<System::ArrayOf<uint8_t>*>()
        .Constructor<DazazEngine::TextAsset*>()
        .Method("Open", &ByteLineReader::Open)
        .Method("DecodeUtf8", &ByteLineReader::DecodeUtf8)
        .Method("CanRead", &ByteLineReader::CanRead)
        .Method("ReadLine", static_cast<System::String* (ByteLineReader::*)(bool)>(&ByteLineReader::ReadLine))
        .Method("ReadLine", static_cast<System::String* (ByteLineReader::*)()>(&ByteLineReader::ReadLine))
        .Method("ReadDictionary", &ByteLineReader::ReadDictionary)
        .Method("ReadCsvRecord", &ByteLineReader::ReadCsvRecord);
}
