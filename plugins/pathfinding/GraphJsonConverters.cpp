/*
 * Turns graph settings into JSON text and reads parsed JSON back into engine values. The writer
 * forwards each call to one RapidJSON writer, compact or indented, chosen at construction, and the
 * text collects in one buffer. The converters hold no state: each Write emits one complete object,
 * and the matching reader looks members up by the key constants used for writing, except for the
 * int map, whose keys are its own integers. Writer calls must follow JSON order, with a key before
 * each value in an object and each start matched by its end. Readers report unusable input by
 * raising managed exceptions.
 */
#include "plugins/pathfinding/GraphJsonConverters.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <unordered_set>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

namespace Pathfinding
{
// Exactly one of compact and pretty is set. The buffer is declared before them because both write
// into it by reference, so it has to be built first and destroyed last.
struct GraphJsonWriter::State
{
    rapidjson::StringBuffer buffer;
    std::unique_ptr<rapidjson::Writer<rapidjson::StringBuffer>> compact;
    std::unique_ptr<rapidjson::PrettyWriter<rapidjson::StringBuffer>> pretty;

    explicit State(bool indented)
    {
        if (indented)
            pretty = std::make_unique<rapidjson::PrettyWriter<rapidjson::StringBuffer>>(buffer);
        else
            compact = std::make_unique<rapidjson::Writer<rapidjson::StringBuffer>>(buffer);
    }
    // Runs f on whichever writer is set. Callers pass generic lambdas because RapidJSON's writer
    // calls are not virtual: using a PrettyWriter through its Writer base would lose the
    // indentation.
    template <typename F> void Do(F&& f)
    {
        if (pretty)
            f(*pretty);
        else
            f(*compact);
    }
};

GraphJsonWriter::GraphJsonWriter(bool pretty) : m_State(std::make_unique<State>(pretty)) {}
// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
GraphJsonWriter::~GraphJsonWriter() = default;

void GraphJsonWriter::StartObject()
{
    m_State->Do([](auto& w) { w.StartObject(); });
}
void GraphJsonWriter::EndObject()
{
    m_State->Do([](auto& w) { w.EndObject(); });
}
void GraphJsonWriter::StartArray()
{
    m_State->Do([](auto& w) { w.StartArray(); });
}
void GraphJsonWriter::EndArray()
{
    m_State->Do([](auto& w) { w.EndArray(); });
}
void GraphJsonWriter::Key(const char* key)
{
    m_State->Do([&](auto& w) { w.Key(key); });
}
void GraphJsonWriter::Float(float value)
{
    // The shortest decimal text of the float, so 0.1f is written as 0.1 and
    // reads back as the same float.
    char text[32];
    // to_chars adds no terminator, so the next line does, for strtod to find the end. The shortest
    // text of a float is well under 32 characters.
    auto result = std::to_chars(text, text + sizeof(text), value);
    *result.ptr = '\0';
    if (!std::isfinite(value))
    {
        // Written as the reader accepts them.
        const char* raw = std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
        // Double() with RapidJSON's default write flags refuses values that are not finite and
        // would leave the key without a number, so the text goes in raw.
        m_State->Do([&](auto& w) { w.RawValue(raw, std::strlen(raw), rapidjson::kNumberType); });
        return;
    }
    // Widening the float directly would expose its binary error: 0.1f becomes 0.10000000149011612
    // as a double. Parsing the text "0.1" gives the double that prints as 0.1 again.
    const double shortest = std::strtod(text, nullptr);
    m_State->Do([&](auto& w) { w.Double(shortest); });
}
void GraphJsonWriter::Int(int32_t value)
{
    m_State->Do([&](auto& w) { w.Int(value); });
}
void GraphJsonWriter::Bool(bool value)
{
    m_State->Do([&](auto& w) { w.Bool(value); });
}
void GraphJsonWriter::String(const std::string& value)
{
    // The length is passed along, so a text with a zero character inside is written whole.
    m_State->Do([&](auto& w) { w.String(value.data(), static_cast<rapidjson::SizeType>(value.size())); });
}
void GraphJsonWriter::Null()
{
    m_State->Do([](auto& w) { w.Null(); });
}
// Returns what has been written so far; it is a complete document only once the outermost object
// or array is closed.
std::string GraphJsonWriter::Text() const
{
    return std::string(m_State->buffer.GetString(), m_State->buffer.GetSize());
}

const char* GraphJsonKindName(const JsonValue& value)
{
    switch (value.GetType())
    {
    case rapidjson::kNullType:
        return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
        return "boolean";
    case rapidjson::kObjectType:
        return "object";
    case rapidjson::kArrayType:
        return "array";
    case rapidjson::kStringType:
        return "string";
    default:
        return "number";
    }
}

// The expected text carries its own article because it is placed straight into the message: a
// string where "a number" is wanted gives "A JSON string cannot be read as a number". Since this
// never returns, callers need no else branch after it.
[[noreturn]] void GraphJsonWrongKind(const JsonValue& value, const char* expected)
{
    ro2ded::RaiseInvalidCastException(
        (std::string("A JSON ") + GraphJsonKindName(value) + " cannot be read as " + expected).c_str());
}

// The object test has to come first, as FindMember may only be used on an object. The result
// refers into the parsed document and must not outlive it.
const JsonValue& JsonTypeConverter::Member(const JsonValue& map, const char* key)
{
    if (!map.IsObject())
        GraphJsonWrongKind(map, "an object");
    auto found = map.FindMember(key);
    if (found == map.MemberEnd())
        ro2ded::RaiseKeyNotFoundException((std::string("The JSON object has no key '") + key + "'").c_str());
    return found->value;
}

// The lenient conversion, used for vector and bounds components: null reads as 0, true as 1 and
// false as 0, and a text is parsed.
float JsonTypeConverter::ToFloat(const JsonValue& value)
{
    if (value.IsNull())
        return 0.0f;
    if (value.IsNumber())
        return static_cast<float>(value.GetDouble());
    if (value.IsBool())
        return value.GetBool() ? 1.0f : 0.0f;
    if (value.IsString())
    {
        const char* text = value.GetString();
        char* end = nullptr;
        errno = 0;
        const float parsed = std::strtof(text, &end);
        // The whole text must be one number in float range. "1.5" passes, "1.5x" stops at the x,
        // an empty text leaves end at the start, and "1e99" sets errno. errno is cleared
        // beforehand because strtof does not reset it on success.
        if (end != text && *end == '\0' && errno == 0)
            return parsed;
    }
    ro2ded::RaiseExceptionByName(
        ro2ded::GetCorlib(), "System", "Exception",
        (std::string("JSON read error: a ") + GraphJsonKindName(value) + " cannot be converted to a number").c_str());
}

// The general numeric conversion of a number element.
float GraphJsonNumber(const JsonValue& value)
{
    // Stricter than ToFloat: null, booleans and number texts raise here instead of being
    // converted.
    if (!value.IsNumber())
        GraphJsonWrongKind(value, "a number");
    return static_cast<float>(value.GetDouble());
}

void VectorJsonConverter::Write(GraphJsonWriter& out, DazazEngine::Vector2 v)
{
    out.StartObject();
    out.Key(GraphJsonKeys::kX), out.Float(v.x);
    out.Key(GraphJsonKeys::kY), out.Float(v.y);
    out.EndObject();
}

void VectorJsonConverter::Write(GraphJsonWriter& out, DazazEngine::Vector3 v)
{
    out.StartObject();
    out.Key(GraphJsonKeys::kX), out.Float(v.x);
    out.Key(GraphJsonKeys::kY), out.Float(v.y);
    out.Key(GraphJsonKeys::kZ), out.Float(v.z);
    out.EndObject();
}

void VectorJsonConverter::Write(GraphJsonWriter& out, DazazEngine::Vector4 v)
{
    out.StartObject();
    out.Key(GraphJsonKeys::kX), out.Float(v.x);
    out.Key(GraphJsonKeys::kY), out.Float(v.y);
    out.Key(GraphJsonKeys::kZ), out.Float(v.z);
    out.Key(GraphJsonKeys::kW), out.Float(v.w);
    out.EndObject();
}

// Members are found by key, so their order in the text does not matter and extra ones are ignored:
// an object with x, y and z still reads as a Vector2.
DazazEngine::Vector2 VectorJsonConverter::Read2(const JsonValue& map)
{
    return {JsonTypeConverter::ToFloat(JsonTypeConverter::Member(map, GraphJsonKeys::kX)),
            JsonTypeConverter::ToFloat(JsonTypeConverter::Member(map, GraphJsonKeys::kY))};
}

DazazEngine::Vector3 VectorJsonConverter::Read3(const JsonValue& map)
{
    // Braced initializers run left to right, so when several components are missing the error
    // names the first in x, y, z order.
    return {JsonTypeConverter::ToFloat(JsonTypeConverter::Member(map, GraphJsonKeys::kX)),
            JsonTypeConverter::ToFloat(JsonTypeConverter::Member(map, GraphJsonKeys::kY)),
            JsonTypeConverter::ToFloat(JsonTypeConverter::Member(map, GraphJsonKeys::kZ))};
}

DazazEngine::Vector4 VectorJsonConverter::Read4(const JsonValue& map)
{
    return {JsonTypeConverter::ToFloat(JsonTypeConverter::Member(map, GraphJsonKeys::kX)),
            JsonTypeConverter::ToFloat(JsonTypeConverter::Member(map, GraphJsonKeys::kY)),
            JsonTypeConverter::ToFloat(JsonTypeConverter::Member(map, GraphJsonKeys::kZ)),
            JsonTypeConverter::ToFloat(JsonTypeConverter::Member(map, GraphJsonKeys::kW))};
}

// Center and extents are stored flat under six keys of their own, not as two nested vectors, so
// VectorJsonConverter cannot read them.
void BoundsJsonConverter::Write(GraphJsonWriter& out, const DazazEngine::Bounds& bounds)
{
    out.StartObject();
    out.Key(GraphJsonKeys::kCenterX), out.Float(bounds.m_Center.x);
    out.Key(GraphJsonKeys::kCenterY), out.Float(bounds.m_Center.y);
    out.Key(GraphJsonKeys::kCenterZ), out.Float(bounds.m_Center.z);
    out.Key(GraphJsonKeys::kExtentsX), out.Float(bounds.m_Extents.x);
    out.Key(GraphJsonKeys::kExtentsY), out.Float(bounds.m_Extents.y);
    out.Key(GraphJsonKeys::kExtentsZ), out.Float(bounds.m_Extents.z);
    out.EndObject();
}

DazazEngine::Bounds BoundsJsonConverter::Read(const JsonValue& map)
{
    DazazEngine::Bounds bounds{};
    auto f = [&](const char* key) { return JsonTypeConverter::ToFloat(JsonTypeConverter::Member(map, key)); };
    bounds.m_Center = {f(GraphJsonKeys::kCenterX), f(GraphJsonKeys::kCenterY), f(GraphJsonKeys::kCenterZ)};
    bounds.m_Extents = {f(GraphJsonKeys::kExtentsX), f(GraphJsonKeys::kExtentsY), f(GraphJsonKeys::kExtentsZ)};
    return bounds;
}

void LayerMaskJsonConverter::Write(GraphJsonWriter& out, DazazEngine::LayerMask mask)
{
    out.StartObject();
    out.Key(GraphJsonKeys::kValue), out.Int(mask.m_Mask);
    out.EndObject();
}

DazazEngine::LayerMask LayerMaskJsonConverter::Read(const JsonValue& map)
{
    const JsonValue& value = JsonTypeConverter::Member(map, GraphJsonKeys::kValue);
    // A mask is a set of bits, so nothing is rounded or converted. -1 is accepted, while 3.0 and
    // 2147483648 raise, because IsInt holds only for integers in the int32 range.
    if (!value.IsInt())
        GraphJsonWrongKind(value, "a 32-bit integer");
    DazazEngine::LayerMask mask{};
    mask.m_Mask = value.GetInt();
    return mask;
}

void MatrixJsonConverter::Write(GraphJsonWriter& out, const DazazEngine::Matrix4x4& m)
{
    out.StartObject();
    out.Key(GraphJsonKeys::kMatrix);
    out.StartArray();
    // Elements go out in the matrix's own storage order and Read fills them in the same order, so
    // neither side transposes.
    for (float element : m.m)
        out.Float(element);
    out.EndArray();
    out.EndObject();
}

DazazEngine::Matrix4x4 MatrixJsonConverter::Read(const JsonValue& map)
{
    const JsonValue& values = JsonTypeConverter::Member(map, GraphJsonKeys::kMatrix);
    if (!values.IsArray())
        GraphJsonWrongKind(values, "an array");
    DazazEngine::Matrix4x4 m = DazazEngine::Matrix4x4::Matrix4x4Zero();
    // Checked before any element is read, so a short array is never indexed past its end. With the
    // right count, an element that is not a number still raises through GraphJsonNumber.
    if (values.Size() != 16)
    {
        GameLog::LogError(System::String::New(("A stored matrix holds " + std::to_string(values.Size()) +
                                               " numbers instead of 16; the zero matrix is used")
                                                  .c_str()));
        return m;
    }
    for (rapidjson::SizeType i = 0; i < 16; ++i)
        m.m[i] = GraphJsonNumber(values[i]);
    return m;
}

void UniqueIdJsonConverter::Write(GraphJsonWriter& out, UniqueId id)
{
    out.StartObject();
    out.Key(GraphJsonKeys::kValue), out.String(id.ToText());
    out.EndObject();
}

UniqueId UniqueIdJsonConverter::Read(const JsonValue& map)
{
    const JsonValue& value = JsonTypeConverter::Member(map, GraphJsonKeys::kValue);
    // Tested ahead of the string check so that null raises NullReferenceException; other wrong
    // kinds raise InvalidCastException.
    if (value.IsNull())
        ro2ded::RaiseNullReferenceException();
    if (!value.IsString())
        GraphJsonWrongKind(value, "an identifier text");
    UniqueId id;
    std::string error;
    // On failure the parser's own error text becomes the exception message, so id is returned only
    // after a successful parse.
    if (!UniqueId::TryParse(std::string(value.GetString(), value.GetStringLength()), id, error))
        ro2ded::RaiseFormatException(error.c_str());
    return id;
}

// JSON keys must be strings, so the integer key is written as decimal text: the pair (3, 7)
// becomes "3": 7.
void IntMapJsonConverter::Write(GraphJsonWriter& out, const Map& map)
{
    out.StartObject();
    for (const auto& entry : map)
    {
        const std::string key = std::to_string(entry.first);
        out.Key(key.c_str());
        out.Int(entry.second);
    }
    out.EndObject();
}

IntMapJsonConverter::Map IntMapJsonConverter::Read(const JsonValue& map)
{
    if (!map.IsObject())
        GraphJsonWrongKind(map, "an object");
    Map result;
    // Holds parsed keys rather than their texts, so "1" and "01" count as the same key and raise.
    std::unordered_set<int32_t> seen;
    for (auto it = map.MemberBegin(); it != map.MemberEnd(); ++it)
    {
        const char* text = it->name.GetString();
        const char* end = text + it->name.GetStringLength();
        int32_t key = 0;
        auto parsed = std::from_chars(text, end, key);
        // from_chars stops at the first character it cannot use, so the end must be compared too:
        // "12x" stops early, "+5" does not match, and "3000000000" reports out of range.
        if (parsed.ec != std::errc() || parsed.ptr != end || text == end)
            ro2ded::RaiseFormatException(
                ("The map key '" + std::string(text, end) + "' is not a decimal 32-bit integer").c_str());
        if (!it->value.IsNumber())
            GraphJsonWrongKind(it->value, "a number");
        // The general numeric conversion: to the nearest integer, ties to
        // even, so 2.5 is 2 and 2.7 is 3.
        const double number = std::nearbyint(it->value.GetDouble());
        // The range is tested after rounding: 2147483647.4 becomes 2147483647 and passes, while
        // 2147483647.5 becomes 2147483648 and raises. The negated form also catches NaN, for which
        // both comparisons are false, so the cast below stays defined.
        if (!(number >= -2147483648.0 && number <= 2147483647.0))
            ro2ded::RaiseOverflowException("A map value does not fit a 32-bit integer");
        if (!seen.insert(key).second)
            ro2ded::RaiseArgumentException(("The map holds the key " + std::to_string(key) + " twice").c_str());
        result.emplace_back(key, static_cast<int32_t>(number));
    }
    return result;
}
} // namespace Pathfinding
