#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/serialize/json/JsonDocument.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/ValueTypes.h"
#include "plugins/pathfinding/UniqueId.h"

namespace Pathfinding
{
// Writes the JSON text of graph settings, compact or indented. NaN and the
// infinities are written as the reader accepts them.
class GraphJsonWriter
{
public:
    explicit GraphJsonWriter(bool pretty);
    ~GraphJsonWriter();
    GraphJsonWriter(const GraphJsonWriter&) = delete;
    GraphJsonWriter& operator=(const GraphJsonWriter&) = delete;

    void StartObject();
    void EndObject();
    void StartArray();
    void EndArray();
    void Key(const char* key);
    void Float(float value);
    void Int(int32_t value);
    void Bool(bool value);
    void String(const std::string& value);
    void Null();
    std::string Text() const;

private:
    struct State;
    std::unique_ptr<State> m_State;
};

// The stored key texts: saved graph files depend on them.
namespace GraphJsonKeys
{
constexpr const char* kX = "x";
constexpr const char* kY = "y";
constexpr const char* kZ = "z";
constexpr const char* kW = "w";
constexpr const char* kCenterX = "cx";
constexpr const char* kCenterY = "cy";
constexpr const char* kCenterZ = "cz";
constexpr const char* kExtentsX = "ex";
constexpr const char* kExtentsY = "ey";
constexpr const char* kExtentsZ = "ez";
constexpr const char* kValue = "value";
constexpr const char* kMatrix = "values";
} // namespace GraphJsonKeys

// Reads of a JSON object raise managed errors: KeyNotFoundException for a
// missing key, InvalidCastException for a value of the wrong kind. The
// settings' reader and writer pick each converter by the field's declared
// type when the field table is built, so no converter is asked at run time
// whether it handles a type.
struct JsonTypeConverter
{
    // None gives 0; numbers and number texts give their float; anything
    // else is a JSON read error naming the value's kind.
    static float ToFloat(const JsonValue& value);
    static const JsonValue& Member(const JsonValue& map, const char* key);
};

struct VectorJsonConverter
{
    static void Write(GraphJsonWriter& out, DazazEngine::Vector2 v);
    static void Write(GraphJsonWriter& out, DazazEngine::Vector3 v);
    static void Write(GraphJsonWriter& out, DazazEngine::Vector4 v);
    static DazazEngine::Vector2 Read2(const JsonValue& map);
    static DazazEngine::Vector3 Read3(const JsonValue& map);
    static DazazEngine::Vector4 Read4(const JsonValue& map);
};

struct BoundsJsonConverter
{
    static void Write(GraphJsonWriter& out, const DazazEngine::Bounds& bounds);
    static DazazEngine::Bounds Read(const JsonValue& map);
};

struct LayerMaskJsonConverter
{
    static void Write(GraphJsonWriter& out, DazazEngine::LayerMask mask);
    static DazazEngine::LayerMask Read(const JsonValue& map);
};

struct MatrixJsonConverter
{
    static void Write(GraphJsonWriter& out, const DazazEngine::Matrix4x4& m);
    // An array of any other length than 16 is logged and reads as the zero
    // matrix.
    static DazazEngine::Matrix4x4 Read(const JsonValue& map);
};

struct UniqueIdJsonConverter
{
    static void Write(GraphJsonWriter& out, UniqueId id);
    static UniqueId Read(const JsonValue& map);
};

// Maps from int32 to int32, one key per entry, in the map's order.
struct IntMapJsonConverter
{
    using Map = std::vector<std::pair<int32_t, int32_t>>;
    static void Write(GraphJsonWriter& out, const Map& map);
    static Map Read(const JsonValue& map);
};
} // namespace Pathfinding
