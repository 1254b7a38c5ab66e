/*
 * Turns a run of transfer calls into compact JSON text, using a stack of open values beside a
 * RapidJSON writer. Opening a member only pushes a pending level; its name and opening bracket are
 * written once content or the closing call shows whether it is an object, an array or a scalar.
 * Meta flags sit on a parallel stack that grows and shrinks in step with the levels. The root
 * object is opened on construction and closed by the first request for the text, so transfers must
 * come before that. Indented output is made by parsing the compact text and printing it again.
 */
#include "Runtime/serialize/json/JsonWriteTransfer.h"

#include <cstdio>

// The pretty writer of this RapidJSON takes its flags from the default: NaN
// and the infinities print as tokens instead of failing the output.
#ifdef RAPIDJSON_WRITER_H_
#error "rapidjson/writer.h must first be included here"
#endif
#define RAPIDJSON_WRITE_DEFAULT_FLAGS rapidjson::kWriteNanAndInfFlag
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/HexString.h"

namespace JsonWriteDetail
{
// Writes the 8 bytes in memory order as 16 digits, so 256 on a little-endian machine gives
// "0001000000000000". The caller's buffer is exactly 16 characters, with no room for a terminator.
void Int64ToHex(const void* value, char* out)
{
    BytesToHexString(value, 8, out);
}

typedef rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JsonTempAllocator> TextBuffer;
typedef rapidjson::Writer<TextBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator> CompactWriter;
typedef rapidjson::PrettyWriter<TextBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator> PrettyWriter;

// A level leaves kPending at most once. The other states are final, which is why a second scalar
// or a late BeginArray on the same value is ignored.
enum LevelState : UInt8
{
    kPending, // nothing written yet: an empty object unless content comes
    kObject,
    kArray,
    kScalar,
};

struct Level
{
    // Held as a pointer and read only when the value is started, which can be as late as
    // EndMember.
    const char* name;
    LevelState state;
    // Set when the parent could not take this value. Its own children are then dropped too,
    // without a further log message.
    bool discarded;
};
} // namespace JsonWriteDetail

struct JsonWriteTransfer::Impl
{
    // Declared before the writer, which is constructed on it.
    JsonWriteDetail::TextBuffer buffer;
    JsonWriteDetail::CompactWriter writer;
    dynamic_array<JsonWriteDetail::Level> levels;
    bool finished = false;

    Impl() : writer(buffer), levels(kMemTempAlloc) {}

    // Level i made able to take a member or element (an empty pending value
    // becomes an object). A scalar cannot: the child is dropped.
    bool PrepareContainer(size_t i)
    {
        JsonWriteDetail::Level& level = levels[i];
        if (level.discarded)
            return false;
        if (level.state == JsonWriteDetail::kPending)
        {
            // Recursion through StartValue opens pending ancestors from the outside in. With "a"
            // and "b" both pending and a scalar arriving in "c", the text grows as "a":{ then
            // "b":{ then "c":, before the scalar itself.
            if (!StartValue(i))
                return false;
            writer.StartObject();
            level.state = JsonWriteDetail::kObject;
        }
        else if (level.state == JsonWriteDetail::kScalar)
        {
            LogMessage("Unexpected node type.", 0, "", 0, kLogModeError, 0);
            return false;
        }
        return true;
    }

    // The parent of level i ready for it, and its name written when the
    // parent is an object.
    bool StartValue(size_t i)
    {
        JsonWriteDetail::Level& level = levels[i];
        if (!PrepareContainer(i - 1))
        {
            level.discarded = true;
            return false;
        }
        // Elements of an array get no name, so the "data" passed for them never reaches the text.
        if (levels[i - 1].state == JsonWriteDetail::kObject)
            writer.Key(level.name, static_cast<rapidjson::SizeType>(std::strlen(level.name)));
        return true;
    }

    // The current value about to become a scalar.
    bool BeginScalar()
    {
        const size_t top = levels.size() - 1;
        JsonWriteDetail::Level& level = levels[top];
        // StartValue comes last because it writes the name: a value that is dropped or already has
        // content must not emit a second key.
        if (level.discarded || level.state != JsonWriteDetail::kPending || !StartValue(top))
            return false;
        level.state = JsonWriteDetail::kScalar;
        return true;
    }
};

JsonWriteTransfer::JsonWriteTransfer(SInt32 flags)
    : TransferBase(flags), m_Impl(std::make_unique<Impl>()), m_MetaStack(kMemTempAlloc)
{
    m_MetaStack.reserve(64);
    m_MetaStack.push_back(0);
    m_Impl->levels.reserve(64);
    // The root is an object from the start, so the walk up the parents ends at index 0 and the
    // null name is never read.
    m_Impl->levels.push_back(JsonWriteDetail::Level{nullptr, JsonWriteDetail::kObject, false});
    m_Impl->writer.StartObject();
}

// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
JsonWriteTransfer::~JsonWriteTransfer() = default;

bool JsonWriteTransfer::BeginMember(const char* name, UInt32 metaFlags)
{
    // Tests the member's own flags, not the inherited ones. Nothing has been pushed at this point,
    // so a false result must not be followed by EndMember.
    if ((metaFlags & kSkipWithFlag2) != 0 && (m_Flags & 2) != 0)
        return false;
    m_MetaStack.push_back(metaFlags | m_MetaStack.back());
    m_Impl->levels.push_back(JsonWriteDetail::Level{name, JsonWriteDetail::kPending, false});
    return true;
}

void JsonWriteTransfer::EndMember()
{
    Impl& impl = *m_Impl;
    const size_t top = impl.levels.size() - 1;
    const JsonWriteDetail::Level level = impl.levels[top];
    if (!level.discarded)
    {
        switch (level.state)
        {
        case JsonWriteDetail::kPending:
            // A value that received no content still appears, as {}, unless its parent refuses it.
            if (impl.StartValue(top))
            {
                impl.writer.StartObject();
                impl.writer.EndObject();
            }
            break;
        case JsonWriteDetail::kObject:
            impl.writer.EndObject();
            break;
        case JsonWriteDetail::kArray:
            impl.writer.EndArray();
            break;
        case JsonWriteDetail::kScalar:
            break;
        }
    }
    impl.levels.pop_back();
    m_MetaStack.pop_back();
}

void JsonWriteTransfer::BeginArray()
{
    Impl& impl = *m_Impl;
    const size_t top = impl.levels.size() - 1;
    JsonWriteDetail::Level& level = impl.levels[top];
    if (level.discarded || level.state != JsonWriteDetail::kPending || !impl.StartValue(top))
        return;
    impl.writer.StartArray();
    level.state = JsonWriteDetail::kArray;
}

void JsonWriteTransfer::WriteBool(bool value)
{
    if (m_Impl->BeginScalar())
        m_Impl->writer.Bool(value);
}

void JsonWriteTransfer::WriteInt(SInt32 value)
{
    if (m_Impl->BeginScalar())
        m_Impl->writer.Int(value);
}

void JsonWriteTransfer::WriteUInt(UInt32 value)
{
    if (m_Impl->BeginScalar())
        m_Impl->writer.Uint(value);
}

void JsonWriteTransfer::WriteInt64(SInt64 value)
{
    if (m_Impl->BeginScalar())
        m_Impl->writer.Int64(value);
}

void JsonWriteTransfer::WriteUInt64(UInt64 value)
{
    if (m_Impl->BeginScalar())
        m_Impl->writer.Uint64(value);
}

void JsonWriteTransfer::WriteDouble(double value)
{
    // Negative zero prints as 0.0 like zero.
    if (value == 0)
        value = 0;
    if (m_Impl->BeginScalar())
        m_Impl->writer.Double(value);
}

void JsonWriteTransfer::WriteString(const char* text, size_t length)
{
    if (m_Impl->BeginScalar())
        m_Impl->writer.String(text, static_cast<rapidjson::SizeType>(length));
}

void JsonWriteTransfer::SetVersion(int version)
{
    Impl& impl = *m_Impl;
    // Opens a pending value as an object. Call it before the other members, since the version is
    // written at the current position; arrays and scalars get none.
    if (!impl.PrepareContainer(impl.levels.size() - 1) || impl.levels.back().state != JsonWriteDetail::kObject)
        return;
    char text[256];
    const int length = std::snprintf(text, sizeof(text), "%d", version);
    impl.writer.Key("serializedVersion");
    impl.writer.String(text, static_cast<rapidjson::SizeType>(length));
}

void JsonWriteTransfer::TransferPPtr(InstanceID& id)
{
    SInt32 fileID = 0;
    SInt64 pathID = 0;
    InstanceIDToStoredReference(id, m_Flags, fileID, pathID);
    // Both members land in the value that is already open, so the caller must have opened one for
    // the reference.
    Transfer(fileID, "m_FileID", kHideInEditorMask);
    Transfer(pathID, "m_PathID", kHideInEditorMask);
}

void JsonWriteTransfer::OutputToString(core::string& out, int pretty)
{
    using namespace JsonWriteDetail;
    Impl& impl = *m_Impl;
    if (!impl.finished)
    {
        // The root is closed once, so the text can be requested again, in either layout.
        impl.writer.EndObject();
        impl.finished = true;
    }
    if ((pretty & 1) == 0)
    {
        out.assign(impl.buffer.GetString(), impl.buffer.GetSize());
        return;
    }
    // The compact text reads back as the same values, so printing it again
    // indented gives the indented form of the same document.
    core::string compact(impl.buffer.GetString(), impl.buffer.GetSize(), kMemTempAlloc);
    // Parsing in place rewrites the characters of the copy and lets strings point into it, so the
    // document is declared after the copy and destroyed before it.
    JsonDocument document;
    if (ParseJsonDocument(document, compact.data(), true) != 0)
    {
        out.assign(impl.buffer.GetString(), impl.buffer.GetSize());
        return;
    }
    TextBuffer buffer;
    JsonWriteDetail::PrettyWriter writer(buffer);
    writer.SetIndent(' ', 4);
    document.Accept(writer);
    out.assign(buffer.GetString(), buffer.GetSize());
}
