/*
 * Converts a graph's settings to a JSON object and back through tables that pair a stored key with
 * a writer and a reader. The templates build the entries from member pointers, so a table row
 * names the key, the member and the check that a stored value must pass. Write and Read ask for
 * the tables that fit the graph's runtime class and walk them base first, so both directions use
 * the same keys in the same order. A key absent from the JSON leaves its member as it was, and a
 * value of the wrong kind or range raises a managed exception.
 */
#include "plugins/pathfinding/GraphSettingsJson.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/strings/FormatString.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/LayeredGridGraph.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/SceneObjectJsonConverter.h"
#include "plugins/pathfinding/recast/RecastGraph.h"

namespace Pathfinding
{
// One stored member: its key and how it is written and read.
struct GraphSettingsField
{
    // Held as a bare pointer and also captured by the readers for their error texts, so it must
    // outlive the table. The tables below pass string literals, which do.
    const char* key;
    // Must emit exactly one JSON value, since the caller has already written the key.
    std::function<void(NavigationGraph*, GraphJsonWriter&)> write;
    // Called when the key was found, so a reader handles null and wrong kinds but not absence.
    std::function<void(NavigationGraph*, const JsonValue&)> read;
};

// The callers depend on this not returning: they go straight on to GetInt or GetBool with no else
// branch. For key "width" and a text value the message reads: The stored setting 'width' is not a
// 32-bit integer.
[[noreturn]] void GraphSettingsWrongKind(const char* key, const char* expected)
{
    ro2ded::RaiseInvalidCastException((std::string("The stored setting '") + key + "' is not " + expected).c_str());
}

// The cast has no runtime check. It is valid because GraphSettingsTablesOf hands out a table of
// G's fields after testing that the graph is an instance of G, so a field must not be put in the
// table of another kind.
template <typename G> G* GraphSettingsAs(NavigationGraph* graph)
{
    return static_cast<G*>(graph);
}

// The lambdas capture the key and the member pointer by value but no graph, so one entry serves
// all graphs of kind G.
template <typename G> GraphSettingsField GraphSettingsInt(const char* key, int32_t G::*member)
{
    return {key, [=](NavigationGraph* g, GraphJsonWriter& out) { out.Int(GraphSettingsAs<G>(g)->*member); },
            [=](NavigationGraph* g, const JsonValue& v)
            {
                // IsInt goes by how the number was stored: 3 passes, while 3.0 is a double and
                // 3000000000 does not fit 32 signed bits, so both raise before the member is
                // touched.
                if (!v.IsInt())
                    GraphSettingsWrongKind(key, "a 32-bit integer");
                GraphSettingsAs<G>(g)->*member = v.GetInt();
            }};
}

// A stored whole number with a range of its own (an enumeration's values).
template <typename G>
GraphSettingsField GraphSettingsIntIn(const char* key, int32_t G::*member, int32_t lowest, int32_t highest)
{
    // The plain integer entry supplies the key and the writer, and just the reader is replaced.
    // The range is therefore enforced on load, not on save.
    GraphSettingsField field = GraphSettingsInt<G>(key, member);
    field.read = [=](NavigationGraph* g, const JsonValue& v)
    {
        if (!v.IsInt())
            GraphSettingsWrongKind(key, "a 32-bit integer");
        const int32_t value = v.GetInt();
        // Both ends belong to the range: with lowest 0 and highest 2, a stored 2 is accepted and 3
        // raises.
        if (value < lowest || value > highest)
            ro2ded::RaiseInvalidOperationException((std::string("The stored setting '") + key + "' is " +
                                                    std::to_string(value) + "; it must be from " +
                                                    std::to_string(lowest) + " to " + std::to_string(highest))
                                                       .c_str());
        GraphSettingsAs<G>(g)->*member = value;
    };
    return field;
}

template <typename G> GraphSettingsField GraphSettingsBool(const char* key, bool G::*member)
{
    return {key, [=](NavigationGraph* g, GraphJsonWriter& out) { out.Bool(GraphSettingsAs<G>(g)->*member); },
            [=](NavigationGraph* g, const JsonValue& v)
            {
                // Numbers do not stand in for booleans here: a stored 0 or 1 raises.
                if (!v.IsBool())
                    GraphSettingsWrongKind(key, "true or false");
                GraphSettingsAs<G>(g)->*member = v.GetBool();
            }};
}

// A stored number: no setting of a graph is NaN or infinite (an agent radius
// of Infinity would leave no walkable cell and stall every scan).
template <typename G> GraphSettingsField GraphSettingsFloat(const char* key, float G::*member)
{
    return {key, [=](NavigationGraph* g, GraphJsonWriter& out) { out.Float(GraphSettingsAs<G>(g)->*member); },
            [=](NavigationGraph* g, const JsonValue& v)
            {
                const float value = JsonTypeConverter::ToFloat(v);
                // The test is made on the converted float, which is the value the member would
                // receive, and comes before the assignment so that a rejected number leaves the
                // old setting in place. The sign is not checked: -1 passes.
                if (!std::isfinite(value))
                    ro2ded::RaiseInvalidOperationException((std::string("The stored setting '") + key + "' is " +
                                                            std::to_string(value) + "; it must be finite")
                                                               .c_str());
                GraphSettingsAs<G>(g)->*member = value;
            }};
}

// A stored number with a range: an agent radius of 1e30 is finite, yet its
// square leaves the float range.
template <typename G> GraphSettingsField GraphSettingsRange(const char* key, float G::*member, float least, float most)
{
    return {key, [=](NavigationGraph* g, GraphJsonWriter& out) { out.Float(GraphSettingsAs<G>(g)->*member); },
            [=](NavigationGraph* g, const JsonValue& v)
            {
                const float value = JsonTypeConverter::ToFloat(v);
                // The condition is negated on purpose of NaN: its comparisons are all false, so it
                // lands in the error branch, whereas testing for value < least or value > most
                // would let it through. Both ends are allowed: for 0 to 5, the values 0 and 5 pass
                // and -0.5 raises.
                if (!(value >= least && value <= most))
                {
                    const std::string range = std::string("in [") + ShortestNumberText(least).c_str() + ", " +
                                              ShortestNumberText(most).c_str() + "]";
                    ro2ded::RaiseInvalidOperationException((std::string("The stored setting '") + key + "' is " +
                                                            ShortestNumberText(value).c_str() + "; it must be " + range)
                                                               .c_str());
                }
                GraphSettingsAs<G>(g)->*member = value;
            }};
}

// A stored size: a grid built from a size that is not a finite number above
// zero has no cells, and its lookups would find none.
void GraphSettingsRequireSize(const char* key, float value)
{
    // Both halves are needed: infinity is above 0 and is stopped by isfinite, while 0 and -1 are
    // finite and are stopped by the comparison. A size of 0.001 passes.
    if (!(std::isfinite(value) && value > 0.0f))
        ro2ded::RaiseInvalidOperationException((std::string("The stored setting '") + key + "' is " +
                                                std::to_string(value) + "; it must be a finite number above 0")
                                                   .c_str());
}

template <typename G> GraphSettingsField GraphSettingsSize(const char* key, float G::*member)
{
    return {key, [=](NavigationGraph* g, GraphJsonWriter& out) { out.Float(GraphSettingsAs<G>(g)->*member); },
            [=](NavigationGraph* g, const JsonValue& v)
            {
                const float value = JsonTypeConverter::ToFloat(v);
                // Raises for an unusable size, so the assignment below is reached with a finite
                // value above 0.
                GraphSettingsRequireSize(key, value);
                GraphSettingsAs<G>(g)->*member = value;
            }};
}

template <typename G> GraphSettingsField GraphSettingsText(const char* key, System::String* G::*member)
{
    return {key,
            [=](NavigationGraph* g, GraphJsonWriter& out)
            {
                // A null reference is stored as JSON null and read back as null, which keeps an
                // unset text distinct from an empty one.
                System::String* text = GraphSettingsAs<G>(g)->*member;
                if (text == nullptr)
                    out.Null();
                else
                    out.String(text->ToUtf8());
            },
            [=](NavigationGraph* g, const JsonValue& v)
            {
                if (v.IsNull())
                    GraphSettingsAs<G>(g)->*member = nullptr;
                else if (v.IsString())
                    GraphSettingsAs<G>(g)->*member =
                        System::String::New(std::string(v.GetString(), v.GetStringLength()).c_str());
                else
                    GraphSettingsWrongKind(key, "a text");
            }};
}

template <typename G> GraphSettingsField GraphSettingsVector(const char* key, DazazEngine::Vector3 G::*member)
{
    // The vector converter defines both the stored form and what counts as a readable vector; this
    // entry adds no range check of its own.
    return {key,
            [=](NavigationGraph* g, GraphJsonWriter& out)
            { VectorJsonConverter::Write(out, GraphSettingsAs<G>(g)->*member); },
            [=](NavigationGraph* g, const JsonValue& v)
            { GraphSettingsAs<G>(g)->*member = VectorJsonConverter::Read3(v); }};
}

template <typename G> GraphSettingsField GraphSettingsLayerMask(const char* key, int32_t G::*member)
{
    return {key,
            [=](NavigationGraph* g, GraphJsonWriter& out)
            {
                // The graph keeps its mask as a bare integer while the converter works on a
                // LayerMask, so the value is wrapped here for writing and unwrapped through m_Mask
                // when read.
                DazazEngine::LayerMask mask{};
                mask.m_Mask = GraphSettingsAs<G>(g)->*member;
                LayerMaskJsonConverter::Write(out, mask);
            },
            [=](NavigationGraph* g, const JsonValue& v)
            { GraphSettingsAs<G>(g)->*member = LayerMaskJsonConverter::Read(v).m_Mask; }};
}

template <typename G, typename T> GraphSettingsField GraphSettingsObject(const char* key, T* G::*member)
{
    return {key,
            [=](NavigationGraph* g, GraphJsonWriter& out)
            { SceneObjectJsonConverter::Write(out, GraphSettingsAs<G>(g)->*member); },
            [=](NavigationGraph* g, const JsonValue& v)
            {
                // The wanted class is passed along so that the converter can look for an object of
                // that type. The static_cast after it checks nothing and relies on the result
                // being null or an instance of T.
                DazazEngine::Object* object = SceneObjectJsonConverter::Read(ro2ded::ClassOf<T>(), v);
                GraphSettingsAs<G>(g)->*member = static_cast<T*>(object);
            }};
}

const std::vector<GraphSettingsField>& GraphSettingsBaseFields()
{
    // Built on the first call and shared from then on, which is also what keeps references and
    // pointers to the table valid. The keys are the saved format: after a key is changed, Read no
    // longer finds the value in older data and the member keeps its current value. The guid and
    // the matrix have handwritten entries because they are set through methods, not by plain
    // assignment.
    static const std::vector<GraphSettingsField> fields = {
        {"guid", [](NavigationGraph* g, GraphJsonWriter& out) { UniqueIdJsonConverter::Write(out, g->GetGuid()); },
         [](NavigationGraph* g, const JsonValue& v) { g->SetGuid(UniqueIdJsonConverter::Read(v)); }},
        GraphSettingsInt<NavigationGraph>("initialPenalty", &NavigationGraph::initialPenalty),
        GraphSettingsBool<NavigationGraph>("open", &NavigationGraph::open),
        GraphSettingsText<NavigationGraph>("name", &NavigationGraph::name),
        GraphSettingsBool<NavigationGraph>("drawGizmos", &NavigationGraph::drawGizmos),
        GraphSettingsBool<NavigationGraph>("infoScreenOpen", &NavigationGraph::infoScreenOpen),
        // The inverse is derived, never stored.
        {"matrix", [](NavigationGraph* g, GraphJsonWriter& out) { MatrixJsonConverter::Write(out, g->matrix); },
         [](NavigationGraph* g, const JsonValue& v) { g->SetMatrix(MatrixJsonConverter::Read(v)); }},
    };
    return fields;
}

const std::vector<GraphSettingsField>& GraphSettingsPointFields()
{
    // The two distances are checked for being finite and nothing more, so a negative
    // maxConnectionDistance loads while an infinite one raises.
    static const std::vector<GraphSettingsField> fields = {
        GraphSettingsObject<PointGraph>("rootTransform", &PointGraph::rootTransform),
        GraphSettingsText<PointGraph>("nodeTag", &PointGraph::nodeTag),
        GraphSettingsFloat<PointGraph>("maxConnectionDistance", &PointGraph::maxConnectionDistance),
        GraphSettingsVector<PointGraph>("axisLimits", &PointGraph::axisLimits),
        GraphSettingsBool<PointGraph>("checkLineOfSight", &PointGraph::checkLineOfSight),
        GraphSettingsBool<PointGraph>("physics2D", &PointGraph::physics2D),
        GraphSettingsBool<PointGraph>("thickLineOfSight", &PointGraph::thickLineOfSight),
        GraphSettingsFloat<PointGraph>("lineOfSightRadius", &PointGraph::lineOfSightRadius),
        GraphSettingsBool<PointGraph>("includeDescendants", &PointGraph::includeDescendants),
        GraphSettingsLayerMask<PointGraph>("obstacleMask", &PointGraph::obstacleMask),
        GraphSettingsBool<PointGraph>("useCellLookup", &PointGraph::useCellLookup),
        GraphSettingsBool<PointGraph>("flatLookup", &PointGraph::flatLookup),
    };
    return fields;
}

// A stored extent: finite, of either sign (the grid takes its magnitude).
template <typename G> GraphSettingsField GraphSettingsExtent2(const char* key, DazazEngine::Vector2 G::*member)
{
    return {key,
            [=](NavigationGraph* g, GraphJsonWriter& out)
            { VectorJsonConverter::Write(out, GraphSettingsAs<G>(g)->*member); },
            [=](NavigationGraph* g, const JsonValue& v)
            {
                const DazazEngine::Vector2 value = VectorJsonConverter::Read2(v);
                // Both components are checked before either is stored, so a bad y cannot leave a
                // half-updated extent. For example (-4, 10) is accepted, and (infinity, 10) raises
                // with the old extent kept.
                if (!std::isfinite(value.x) || !std::isfinite(value.y))
                    ro2ded::RaiseInvalidOperationException((std::string("The stored setting '") + key + "' is (" +
                                                            std::to_string(value.x) + ", " + std::to_string(value.y) +
                                                            "); it must be finite")
                                                               .c_str());
                GraphSettingsAs<G>(g)->*member = value;
            }};
}

// A member of an object a graph holds (its collision tester, its texture
// data), stored as one nested JSON object.
template <typename T> struct NestedSettingsField
{
    // Errors from a nested reader name this inner key, such as 'diameter', and not the outer key
    // 'collision'.
    const char* key;
    std::function<void(T*, GraphJsonWriter&)> write;
    std::function<void(T*, const JsonValue&)> read;
};

// V is deduced from the member, and the branch is picked at compile time. Whatever is neither bool
// nor float takes the integer branch, so a member of another type, such as a reference or an
// array, needs a handwritten entry as in the texture table.
template <typename T, typename V> NestedSettingsField<T> NestedSetting(const char* key, V T::*member)
{
    return {key,
            [=](T* t, GraphJsonWriter& out)
            {
                if constexpr (std::is_same_v<V, bool>)
                    out.Bool(t->*member);
                else if constexpr (std::is_same_v<V, float>)
                    out.Float(t->*member);
                else
                    out.Int(t->*member);
            },
            [=](T* t, const JsonValue& v)
            {
                // The order of cases mirrors the writer. A member whose type changes from int to
                // bool also changes its stored form, and older saves holding a number would then
                // raise here.
                if constexpr (std::is_same_v<V, bool>)
                {
                    if (!v.IsBool())
                        GraphSettingsWrongKind(key, "true or false");
                    t->*member = v.GetBool();
                }
                else if constexpr (std::is_same_v<V, float>)
                    t->*member = JsonTypeConverter::ToFloat(v);
                else
                {
                    if (!v.IsInt())
                        GraphSettingsWrongKind(key, "a 32-bit integer");
                    t->*member = v.GetInt();
                }
            }};
}

template <typename G, typename T>
GraphSettingsField GraphSettingsNested(const char* key, T* G::*member, const std::vector<NestedSettingsField<T>>* table)
{
    // The lambdas capture the table's address, not its contents, so the table must live as long as
    // the entry. The tables passed in are function-local statics, which last until the program
    // ends.
    return {key,
            [=](NavigationGraph* g, GraphJsonWriter& out)
            {
                T* nested = GraphSettingsAs<G>(g)->*member;
                if (nested == nullptr)
                {
                    // Key and value must stay paired, so a missing object is written as null
                    // instead of being left out.
                    out.Null();
                    return;
                }
                out.StartObject();
                for (const NestedSettingsField<T>& field : *table)
                {
                    out.Key(field.key);
                    field.write(nested, out);
                }
                out.EndObject();
            },
            [=](NavigationGraph* g, const JsonValue& v)
            {
                // A stored null leaves the graph's current object as it is; it does not clear the
                // member.
                if (v.IsNull())
                    return;
                if (!v.IsObject())
                    GraphSettingsWrongKind(key, "an object");
                // Bound as a reference to the member's own pointer, so that an object created
                // below ends up in the graph. A plain pointer copy would be filled and then lost.
                T*& nested = GraphSettingsAs<G>(g)->*member;
                if (nested == nullptr)
                    nested = ro2ded::New<T>();
                // Absent inner keys are skipped, as at the top level: reading {"height": 2} into
                // an existing tester changes its height and leaves its diameter and masks alone.
                for (const NestedSettingsField<T>& field : *table)
                {
                    auto found = v.FindMember(field.key);
                    if (found != v.MemberEnd())
                        field.read(nested, found->value);
                }
            }};
}

const std::vector<NestedSettingsField<CollisionTester>>* GraphSettingsCollisionFields()
{
    // Several keys differ from the member they fill: "type" goes to shape, "rayDirection" to
    // rayMode and "fromHeight" to castHeight. The key is what saved data contains, so a member can
    // be renamed freely but its key has to stay.
    static const std::vector<NestedSettingsField<CollisionTester>> fields = {
        NestedSetting("type", &CollisionTester::shape),
        NestedSetting("diameter", &CollisionTester::diameter),
        NestedSetting("height", &CollisionTester::height),
        NestedSetting("collisionOffset", &CollisionTester::shapeOffset),
        NestedSetting("rayDirection", &CollisionTester::rayMode),
        NestedSetting("mask", &CollisionTester::obstacleMask),
        NestedSetting("heightMask", &CollisionTester::groundMask),
        NestedSetting("fromHeight", &CollisionTester::castHeight),
        NestedSetting("thickRaycast", &CollisionTester::thickCast),
        NestedSetting("thickRaycastDiameter", &CollisionTester::thickCastDiameter),
        NestedSetting("unwalkableWhenNoGround", &CollisionTester::unwalkableWithoutGround),
        NestedSetting("use2D", &CollisionTester::planar2D),
        NestedSetting("collisionCheck", &CollisionTester::collisionEnabled),
        NestedSetting("heightCheck", &CollisionTester::heightEnabled),
    };
    // Returned as a pointer because the caller captures it by value: capturing a reference that
    // way would copy the whole vector into the lambdas.
    return &fields;
}

const std::vector<NestedSettingsField<TextureNodeData>>* GraphSettingsTextureFields()
{
    static const std::vector<NestedSettingsField<TextureNodeData>> fields = {
        NestedSetting("enabled", &TextureNodeData::enabled),
        {"source",
         [](TextureNodeData* t, GraphJsonWriter& out)
         { SceneObjectJsonConverter::Write(out, reinterpret_cast<DazazEngine::Object*>(t->source)); },
         [](TextureNodeData* t, const JsonValue& v)
         {
             // reinterpret_cast changes the pointer's type without adjusting its address, so this
             // and the writer above rely on a texture and its Object part starting at the same
             // address.
             t->source = reinterpret_cast<DazazEngine::Texture2D*>(
                 SceneObjectJsonConverter::Read(ro2ded::ClassOf<DazazEngine::Texture2D>(), v));
         }},
        {"factors",
         [](TextureNodeData* t, GraphJsonWriter& out)
         {
             // Writes as many entries as the array has, without a null test, so the object must
             // already own its factors array. The same holds for channels below.
             out.StartArray();
             for (int32_t i = 0; i < t->factors->get_Length(); ++i)
                 out.Float(t->factors->At(i));
             out.EndArray();
         },
         [](TextureNodeData* t, const JsonValue& v)
         {
             // Values go into the existing array, which must have room for five. A shorter list
             // changes just the front: [0.5, 2] sets entries 0 and 1 and leaves 2 to 4 as they
             // were.
             if (!v.IsArray())
                 GraphSettingsWrongKind("factors", "a list of numbers");
             // Five channels: extra stored entries are ignored.
             for (rapidjson::SizeType i = 0; i < v.Size() && i < 5; ++i)
                 t->factors->At(static_cast<int32_t>(i)) = JsonTypeConverter::ToFloat(v[i]);
         }},
        {"channels",
         [](TextureNodeData* t, GraphJsonWriter& out)
         {
             out.StartArray();
             for (int32_t i = 0; i < t->channels->get_Length(); ++i)
                 out.Int(t->channels->At(i));
             out.EndArray();
         },
         [](TextureNodeData* t, const JsonValue& v)
         {
             if (!v.IsArray())
                 GraphSettingsWrongKind("channels", "a list of integers");
             for (rapidjson::SizeType i = 0; i < v.Size() && i < 5; ++i)
             {
                 // Entries are checked one at a time as they are copied, so those ahead of a wrong
                 // one are already stored when this raises. An entry past the fifth is not looked
                 // at, whatever its kind.
                 if (!v[i].IsInt())
                     GraphSettingsWrongKind("channels", "a list of integers");
                 t->channels->At(static_cast<int32_t>(i)) = v[i].GetInt();
             }
         }},
    };
    return &fields;
}

const std::vector<GraphSettingsField>& GraphSettingsGridFields()
{
    // The nested tables are fetched while this one is being built, so they exist before an entry
    // can use them. The two values declared as sizes, aspectRatio and nodeSize, reject 0, whereas
    // a plain float such as maxClimb accepts it. As in the collision table, some keys differ from
    // their members, for example "penaltyAngle" and slopePenaltyEnabled.
    static const std::vector<GraphSettingsField> fields = {
        GraphSettingsInt<GridGraph>("width", &GridGraph::width),
        GraphSettingsInt<GridGraph>("depth", &GridGraph::depth),
        GraphSettingsSize<GridGraph>("aspectRatio", &GridGraph::aspectRatio),
        GraphSettingsFloat<GridGraph>("isometricAngle", &GridGraph::isometricAngle),
        GraphSettingsBool<GridGraph>("uniformEdgeCosts", &GridGraph::uniformEdgeCosts),
        GraphSettingsVector<GridGraph>("rotation", &GridGraph::rotation),
        GraphSettingsVector<GridGraph>("center", &GridGraph::center),
        GraphSettingsExtent2<GridGraph>("unclampedSize", &GridGraph::unclampedSize),
        GraphSettingsSize<GridGraph>("nodeSize", &GridGraph::nodeSize),
        GraphSettingsNested<GridGraph>("collision", &GridGraph::collision, GraphSettingsCollisionFields()),
        GraphSettingsFloat<GridGraph>("maxClimb", &GridGraph::maxClimb),
        GraphSettingsInt<GridGraph>("maxClimbAxis", &GridGraph::maxClimbAxis),
        GraphSettingsFloat<GridGraph>("maxSlope", &GridGraph::maxSlope),
        GraphSettingsInt<GridGraph>("erodeIterations", &GridGraph::erodeIterations),
        GraphSettingsBool<GridGraph>("erosionUseTags", &GridGraph::erosionUseTags),
        GraphSettingsInt<GridGraph>("erosionFirstTag", &GridGraph::erosionFirstTag),
        GraphSettingsBool<GridGraph>("autoLinkGrids", &GridGraph::linkAdjacentGrids),
        GraphSettingsFloat<GridGraph>("autoLinkDistLimit", &GridGraph::linkDistanceLimit),
        GraphSettingsIntIn<GridGraph>("neighbours", &GridGraph::neighbours, GridGraph::Four, GridGraph::Six),
        GraphSettingsBool<GridGraph>("cutCorners", &GridGraph::cutCorners),
        GraphSettingsFloat<GridGraph>("penaltyPositionOffset", &GridGraph::heightPenaltyOffset),
        GraphSettingsBool<GridGraph>("penaltyPosition", &GridGraph::heightPenaltyEnabled),
        GraphSettingsFloat<GridGraph>("penaltyPositionFactor", &GridGraph::heightPenaltyFactor),
        GraphSettingsBool<GridGraph>("penaltyAngle", &GridGraph::slopePenaltyEnabled),
        GraphSettingsFloat<GridGraph>("penaltyAngleFactor", &GridGraph::slopePenaltyFactor),
        GraphSettingsFloat<GridGraph>("penaltyAnglePower", &GridGraph::slopePenaltyPower),
        GraphSettingsBool<GridGraph>("useJumpPointSearch", &GridGraph::rejectedOption),
        GraphSettingsNested<GridGraph>("textureData", &GridGraph::textureData, GraphSettingsTextureFields()),
    };
    return fields;
}

// The layer count is stored: a loaded graph's node array must match it.
const std::vector<GraphSettingsField>& GraphSettingsLayeredFields()
{
    // Holds just what the layered kind adds; width, depth and the other grid settings come from
    // the grid table, which is read before this one.
    static const std::vector<GraphSettingsField> fields = {
        GraphSettingsInt<LayeredGridGraph>("layerCount", &LayeredGridGraph::layerCount),
        GraphSettingsFloat<LayeredGridGraph>("mergeSpanRange", &LayeredGridGraph::spanMergeDistance),
        GraphSettingsFloat<LayeredGridGraph>("characterHeight", &LayeredGridGraph::minHeadroom),
    };
    return fields;
}

const std::vector<GraphSettingsField>& GraphSettingsNavmeshFields()
{
    // The mesh is stored as an object reference through the scene object converter, not as
    // vertices. The scale has to be finite, but 0 and negative values load.
    static const std::vector<GraphSettingsField> fields = {
        GraphSettingsObject<NavmeshGraph>("sourceMesh", &NavmeshGraph::sourceMesh),
        GraphSettingsVector<NavmeshGraph>("offset", &NavmeshGraph::offset),
        GraphSettingsVector<NavmeshGraph>("rotation", &NavmeshGraph::rotation),
        GraphSettingsFloat<NavmeshGraph>("scale", &NavmeshGraph::scale),
        GraphSettingsBool<NavmeshGraph>("accurateNearestNode", &NavmeshGraph::accurateNearestNode),
    };
    return fields;
}

// Tags as a list of texts.
template <typename G>
GraphSettingsField GraphSettingsTextList(const char* key,
                                         System::Collections::Generic::List<System::String*>* G::*member)
{
    return {key,
            [=](NavigationGraph* g, GraphJsonWriter& out)
            {
                auto* list = GraphSettingsAs<G>(g)->*member;
                // A null list and an empty one are stored differently, as null and [], yet both
                // come back as an empty list.
                if (list == nullptr)
                {
                    out.Null();
                    return;
                }
                out.StartArray();
                for (int32_t i = 0; i < list->get_Count(); ++i)
                {
                    System::String* text = list->At(i);
                    if (text == nullptr)
                        out.Null();
                    else
                        out.String(text->ToUtf8());
                }
                out.EndArray();
            },
            [=](NavigationGraph* g, const JsonValue& v)
            {
                // A new list is filled instead of the graph's current one, so old tags do not mix
                // with the stored ones and a wrong entry raises before the graph is changed.
                auto* list = ro2ded::New<System::Collections::Generic::List<System::String*>>();
                if (!v.IsNull())
                {
                    if (!v.IsArray())
                        GraphSettingsWrongKind(key, "a list of texts");
                    for (rapidjson::SizeType i = 0; i < v.Size(); ++i)
                    {
                        // A null entry is kept as null, so the texts after it keep their
                        // positions.
                        if (v[i].IsNull())
                            list->Add(nullptr);
                        else if (v[i].IsString())
                            list->Add(
                                System::String::New(std::string(v[i].GetString(), v[i].GetStringLength()).c_str()));
                        else
                            GraphSettingsWrongKind(key, "a list of texts");
                    }
                }
                GraphSettingsAs<G>(g)->*member = list;
            }};
}

const std::vector<GraphSettingsField>& GraphSettingsRecastFields()
{
    // The check follows the setting: cellSize and cellHeight must be above 0, the agent's radius,
    // height and climb and the edge length may be 0 but have an upper limit, and the remaining
    // floats need just be finite. So an agentRadius of 0 loads, a cellSize of 0 raises, and a
    // minRegionArea of -1 loads.
    static const std::vector<GraphSettingsField> fields = {
        GraphSettingsBool<RecastGraph>("allowRuntimeRebuild", &RecastGraph::allowRuntimeRebuild),
        GraphSettingsRange<RecastGraph>("agentRadius", &RecastGraph::agentRadius, 0.0f, float(ValueLimit::kWorld)),
        GraphSettingsFloat<RecastGraph>("maxContourError", &RecastGraph::maxContourError),
        GraphSettingsSize<RecastGraph>("cellSize", &RecastGraph::cellSize),
        GraphSettingsSize<RecastGraph>("cellHeight", &RecastGraph::cellHeight),
        GraphSettingsRange<RecastGraph>("agentHeight", &RecastGraph::agentHeight, 0.0f, float(ValueLimit::kWorld)),
        GraphSettingsRange<RecastGraph>("maxClimb", &RecastGraph::maxClimb, 0.0f, float(ValueLimit::kWorld)),
        GraphSettingsFloat<RecastGraph>("maxSlope", &RecastGraph::maxSlope),
        GraphSettingsRange<RecastGraph>("maxEdgeLength", &RecastGraph::maxEdgeLength, 0.0f, float(ValueLimit::kWorld)),
        GraphSettingsFloat<RecastGraph>("minRegionArea", &RecastGraph::minRegionArea),
        GraphSettingsInt<RecastGraph>("tileSize", &RecastGraph::tileSize),
        GraphSettingsInt<RecastGraph>("tileSizeX", &RecastGraph::tileSizeX),
        GraphSettingsInt<RecastGraph>("tileSizeZ", &RecastGraph::tileSizeZ),
        GraphSettingsBool<RecastGraph>("nearestSearchXZOnly", &RecastGraph::nearestSearchXZOnly),
        GraphSettingsBool<RecastGraph>("useTiles", &RecastGraph::useTiles),
        GraphSettingsBool<RecastGraph>("scanEmpty", &RecastGraph::scanEmpty),
        GraphSettingsInt<RecastGraph>("relevantSurfaceMode", &RecastGraph::relevantSurfaceMode),
        GraphSettingsBool<RecastGraph>("rasterizeColliders", &RecastGraph::rasterizeColliders),
        GraphSettingsBool<RecastGraph>("rasterizeMeshes", &RecastGraph::rasterizeMeshes),
        GraphSettingsBool<RecastGraph>("rasterizeTerrain", &RecastGraph::rasterizeTerrain),
        GraphSettingsBool<RecastGraph>("rasterizeTrees", &RecastGraph::rasterizeTrees),
        GraphSettingsFloat<RecastGraph>("colliderDetail", &RecastGraph::colliderDetail),
        GraphSettingsVector<RecastGraph>("boundsCenter", &RecastGraph::boundsCenter),
        GraphSettingsVector<RecastGraph>("boundsSize", &RecastGraph::boundsSize),
        GraphSettingsLayerMask<RecastGraph>("layerMask", &RecastGraph::layerMask),
        GraphSettingsTextList<RecastGraph>("tagMask", &RecastGraph::tagMask),
        GraphSettingsBool<RecastGraph>("showMeshOutline", &RecastGraph::showMeshOutline),
        GraphSettingsBool<RecastGraph>("showNodeConnections", &RecastGraph::showNodeConnections),
        GraphSettingsInt<RecastGraph>("terrainSampleSize", &RecastGraph::terrainSampleSize),
    };
    return fields;
}

// The tables of a graph's kind and of the kinds it derives from, base first.
std::vector<const std::vector<GraphSettingsField>*> GraphSettingsTablesOf(NavigationGraph* graph)
{
    // The tests are independent, not an else chain, so a graph that is an instance of both
    // GridGraph and LayeredGridGraph gets base, grid and layered tables in that order. A new graph
    // kind needs its own test here, or its added settings are neither written nor read. Tables
    // that can apply to one graph must not share a key: Write would emit it twice, and Read would
    // give both members the first value found.
    std::vector<const std::vector<GraphSettingsField>*> tables{&GraphSettingsBaseFields()};
    if (ro2ded::IsInstance(graph, ro2ded::ClassOf<PointGraph>()))
        tables.push_back(&GraphSettingsPointFields());
    if (ro2ded::IsInstance(graph, ro2ded::ClassOf<GridGraph>()))
        tables.push_back(&GraphSettingsGridFields());
    if (ro2ded::IsInstance(graph, ro2ded::ClassOf<LayeredGridGraph>()))
        tables.push_back(&GraphSettingsLayeredFields());
    if (ro2ded::IsInstance(graph, ro2ded::ClassOf<NavmeshGraph>()))
        tables.push_back(&GraphSettingsNavmeshFields());
    if (ro2ded::IsInstance(graph, ro2ded::ClassOf<RecastGraph>()))
        tables.push_back(&GraphSettingsRecastFields());
    return tables;
}

void GraphSettingsJson::Write(NavigationGraph* graph, GraphJsonWriter& out)
{
    // The check comes first because choosing the tables and running the writers both use the
    // graph.
    ro2ded::NullCheck(graph);
    out.StartObject();
    for (const auto* table : GraphSettingsTablesOf(graph))
        for (const GraphSettingsField& field : *table)
        {
            // The key goes out ahead of its value, and a writer that emitted nothing would leave
            // it dangling. That is why unset texts, lists and nested objects are written as null.
            out.Key(field.key);
            field.write(graph, out);
        }
    out.EndObject();
}

void GraphSettingsJson::Read(NavigationGraph* graph, const JsonValue& object)
{
    ro2ded::NullCheck(graph);
    // FindMember may be called on an object and nothing else, so a list or a number must be turned
    // away before the loop.
    if (!object.IsObject())
        ro2ded::RaiseInvalidCastException("The stored graph settings are not a JSON object");
    // The tables come from the graph passed in and not from the JSON, so the caller must already
    // have created a graph of the right kind. Values are assigned as the loop goes: when a reader
    // raises, the settings ahead of it in table order have been replaced and the later ones have
    // not.
    for (const auto* table : GraphSettingsTablesOf(graph))
        for (const GraphSettingsField& field : *table)
        {
            // The lookup starts from the table, so the order of the stored members does not matter
            // and stored keys that no table names are ignored. Reading {"width": 50, "other": 1}
            // into a grid graph sets width to 50 and changes nothing else.
            auto found = object.FindMember(field.key);
            if (found != object.MemberEnd())
                field.read(graph, found->value);
        }
}
} // namespace Pathfinding
