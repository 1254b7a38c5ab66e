/*
 * Reads fields out of a parsed JSON document by keeping a current node and type name and moving
 * them as members are entered and left. The constructor parses the text and makes the root
 * current; BeginMember then finds a child, saves the state and descends, and EndMember restores
 * it, so each successful BeginMember needs exactly one EndMember. Lookups try the present name
 * first and then the former names recorded for the current type. The free functions hold the
 * conversion rules, which turn unsuitable values into defaults or range ends instead of failing.
 */
#include "Runtime/serialize/json/JsonReadTransfer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/strings/HexString.h"
#include "Runtime/core/strings/StringUtility.h"
#include "Runtime/serialize/TypeTreeConverters.h"

namespace JsonReadDetail
{
UInt32 DoubleToUInt32(double value)
{
    // Written as a negation so that NaN, for which every comparison is false, also gives 0.
    if (!(value > 0))
        return 0;
    // Converting an out-of-range double to an integer is undefined, so the ends are handled before
    // the cast: 300.7 gives 300, 5e9 gives 4294967295.
    if (value >= 4294967295.0)
        return 4294967295u;
    return static_cast<UInt32>(value);
}

SInt64 DoubleToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= -9223372036854775808.0)
        return INT64_MIN;
    // The bound is 2^63, one above INT64_MAX, because INT64_MAX has no exact double. Any double
    // below it fits the cast.
    if (value >= 9223372036854775808.0)
        return INT64_MAX;
    return static_cast<SInt64>(value);
}

UInt64 DoubleToUInt64(double value)
{
    if (!(value > 0))
        return 0;
    if (value >= 18446744073709551616.0)
        return UINT64_MAX;
    return static_cast<UInt64>(value);
}

// Leading digits as atol reads them; text beyond the range of long stops at
// its ends (atol leaves that undefined).
long TextToLong(const char* text)
{
    return std::strtol(text, nullptr, 10);
}

float TextToFloat(const char* text)
{
    return StringToFloat(text);
}

bool TextIsTrue(const char* text)
{
    return StrICmp(text, "true") == 0;
}

// Reads 16 characters and writes 8 bytes without checking either; ReadScalar tests the string
// length first.
void HexToInt64Bytes(const char* text, void* out)
{
    HexStringToBytes(text, 8, out);
}

// The first member named name. Every field of every object is looked up
// here, so keys are told apart by length and first byte before any further
// byte is compared (the generic lookup measures and compares through library
// calls per member).
const JsonValue* FindMemberValue(const JsonValue& object, const char* name)
{
    const size_t length = std::strlen(name);
    for (JsonValue::ConstMemberIterator it = object.MemberBegin(); it != object.MemberEnd(); ++it)
    {
        const JsonValue& key = it->name;
        if (key.GetStringLength() != length)
            continue;
        const char* text = key.GetString();
        if (length != 0 && text[0] != name[0])
            continue;
        // Byte 0 has already been compared. For an empty name, i starts beyond the length, so an
        // empty key matches at once.
        size_t i = 1;
        while (i < length && text[i] == name[i])
            ++i;
        if (i >= length)
            return &it->value;
    }
    return nullptr;
}
} // namespace JsonReadDetail

JsonReadTransfer::JsonReadTransfer(char* text, SInt32 flags, MemoryLabel containerLabel, bool inPlace)
    : TransferBase(flags), m_ParseError(0), m_ContainerLabel(containerLabel), m_Version(0), m_TypeName(nullptr),
      m_CurrentNode(nullptr), m_MetaStack(kMemTempAlloc), m_SavedStates(kMemTempAlloc), m_ElementCounter(0),
      m_DidReadLastProperty(false)
{
    m_MetaStack.reserve(64);
    m_SavedStates.reserve(64);
    // The root's entry is never popped by a balanced EndMember, so back() is valid even before a
    // member is entered. Version -1 means not looked up yet.
    m_MetaStack.push_back(MetaEntry{-1, 0});
    m_ParseError = ParseJsonDocument(m_Document, text, inPlace);
    m_CurrentNode = &m_Document;
}

bool JsonReadTransfer::BeginMember(const char* name, const char* typeName, UInt32 metaFlags)
{
    m_DidReadLastProperty = false;
    if ((metaFlags & kSkipWithFlag2) != 0 && (m_Flags & 2) != 0)
        return false;
    // A named lookup needs an object. Without this test an array would reach GetChild, which
    // ignores the name there and uses up an element.
    if (name != nullptr && (m_CurrentNode == nullptr || !m_CurrentNode->IsObject()))
        return false;
    // Searched before m_TypeName changes, since former names belong to the enclosing type. Nothing
    // has been pushed up to here, so a false return needs no EndMember.
    const JsonValue* node = FindChild(m_CurrentNode, name);
    if (node == nullptr)
        return false;
    m_SavedStates.push_back(SavedState{m_CurrentNode, m_TypeName});
    m_CurrentNode = node;
    m_TypeName = typeName;
    // Flags are inherited: kInt64AsHex on an array member also holds for the fields inside its
    // elements.
    m_MetaStack.push_back(MetaEntry{-1, metaFlags | m_MetaStack.back().metaFlags});
    return true;
}

void JsonReadTransfer::EndMember()
{
    m_MetaStack.pop_back();
    // A reference into the stack, so both fields must be copied out before the pop.
    const SavedState& saved = m_SavedStates.back();
    m_CurrentNode = saved.node;
    m_TypeName = saved.typeName;
    m_SavedStates.pop_back();
    // Set last, so that it reports this member and not the outcome of reads nested inside it.
    m_DidReadLastProperty = true;
}

const JsonValue* JsonReadTransfer::GetChild(const JsonValue* node, const char* name)
{
    if (node == nullptr)
        return nullptr;
    if (node->IsObject())
    {
        if (name == nullptr)
            return nullptr;
        return JsonReadDetail::FindMemberValue(*node, name);
    }
    if (node->IsArray())
    {
        // Unnamed lookups hand out the elements in turn, never one past the
        // last.
        if (m_ElementCounter >= node->Size())
            return nullptr;
        return &(*node)[m_ElementCounter++];
    }
    return nullptr;
}

const JsonValue* JsonReadTransfer::FindChild(const JsonValue* node, const char* name)
{
    const JsonValue* child = GetChild(node, name);
    if (child != nullptr || m_TypeName == nullptr || name == nullptr)
        return child;
    dynamic_array<const char*> formerNames(kMemTempAlloc);
    // Former names are tried in the order the table gives them, and the first one present wins.
    if (!GetFormerNameTable().GetFormerNames(m_TypeName, name, formerNames))
        return nullptr;
    for (const char* former : formerNames)
        if ((child = GetChild(node, former)) != nullptr)
            return child;
    return nullptr;
}

const JsonValue* JsonReadTransfer::GetCurrentChild(const char* name)
{
    return GetChild(m_CurrentNode, name);
}

SInt32 JsonReadTransfer::ReadIntNode(const JsonValue& node)
{
    // Numbers outside int pass through the unsigned rule and keep their bits: 3000000000 becomes
    // -1294967296, and -5000000000 becomes 0.
    if (node.IsNumber())
        return node.IsInt() ? node.GetInt() : static_cast<SInt32>(JsonReadDetail::DoubleToUInt32(node.GetDouble()));
    if (node.IsString())
        return static_cast<SInt32>(JsonReadDetail::TextToLong(node.GetString()));
    return 0;
}

int JsonReadTransfer::GetDataVersion()
{
    MetaEntry& top = m_MetaStack.back();
    // The answer is cached in this member's meta entry and goes away with it, so each nested
    // object looks up its own version.
    if (top.version != -1)
        return top.version;
    const JsonValue* stored = GetChild(m_CurrentNode, "serializedVersion");
    top.version = stored != nullptr ? ReadIntNode(*stored) : 1;
    return top.version;
}

void JsonReadTransfer::TransferPPtr(InstanceID& id)
{
    // Transfer leaves a field alone when its member is absent, so these zeros are the defaults.
    // The id is assigned in every case, even if neither member exists.
    SInt32 fileID = 0;
    SInt64 pathID = 0;
    Transfer(fileID, "m_FileID");
    Transfer(pathID, "m_PathID");
    id = StoredReferenceToInstanceID(fileID, pathID, m_Flags);
}

// Logging does not stop the read: ReadContainer then leaves its container unchanged, and
// TransferArrayInto goes on with a count of 0.
void JsonReadTransfer::LogUnexpectedNodeType()
{
    LogMessage("Unexpected node type.", 0, "", 289, kLogModeError, 0);
}

void JsonReadTransfer::ReadString(core::string& out, const JsonValue& node)
{
    // Enough for any 64-bit integer, which takes at most 20 characters and a NUL. Doubles do not
    // use it.
    char buffer[32];
    if (node.IsString())
    {
        // The text ends at its first NUL.
        out.assign(node.GetString());
        return;
    }
    if (node.IsBool())
    {
        out.assign(node.IsTrue() ? "true" : "false");
        return;
    }
    if (node.IsNumber())
    {
        // The narrowest integer type is tried first, and only numbers that fit none of the four
        // are printed as doubles.
        if (node.IsInt())
            std::snprintf(buffer, sizeof(buffer), "%i", node.GetInt());
        else if (node.IsUint())
            std::snprintf(buffer, sizeof(buffer), "%u", node.GetUint());
        else if (node.IsInt64())
            std::snprintf(buffer, sizeof(buffer), "%lli", static_cast<long long>(node.GetInt64()));
        else if (node.IsUint64())
            std::snprintf(buffer, sizeof(buffer), "%llu", static_cast<unsigned long long>(node.GetUint64()));
        else
        {
            // "%f" of a large double is long; size the text first.
            const int length = std::snprintf(nullptr, 0, "%f", node.GetDouble());
            // For 1e300 the length is 308: 301 digits, the point and six decimals. The second call
            // also writes a NUL just past them, where the string's own terminator stands.
            out.resize(static_cast<size_t>(length));
            std::snprintf(&out[0], static_cast<size_t>(length) + 1, "%f", node.GetDouble());
            return;
        }
        out.assign(buffer);
        return;
    }
    // Null, objects and arrays empty the string, unlike an absent member, which keeps the old
    // text.
    out.clear();
}
