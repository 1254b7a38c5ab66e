#include "plugins/pathfinding/GraphSettingsJson.h"

#include <functional>
#include <string>
#include <vector>

#include "managed/engine/Transform.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/SceneObjectJsonConverter.h"

namespace Pathfinding
{
// One stored member: its key and how it is written and read.
struct GraphSettingsField
{
    const char* key;
    std::function<void(NavigationGraph*, GraphJsonWriter&)> write;
    std::function<void(NavigationGraph*, const JsonValue&)> read;
};

[[noreturn]] void GraphSettingsWrongKind(const char* key, const char* expected)
{
    ro2ded::RaiseInvalidCastException((std::string("The stored setting '") + key + "' is not " + expected).c_str());
}

template <typename G> G* GraphSettingsAs(NavigationGraph* graph)
{
    return static_cast<G*>(graph);
}

template <typename G> GraphSettingsField GraphSettingsInt(const char* key, int32_t G::*member)
{
    return {key, [=](NavigationGraph* g, GraphJsonWriter& out) { out.Int(GraphSettingsAs<G>(g)->*member); },
            [=](NavigationGraph* g, const JsonValue& v)
            {
                if (!v.IsInt())
                    GraphSettingsWrongKind(key, "a 32-bit integer");
                GraphSettingsAs<G>(g)->*member = v.GetInt();
            }};
}

template <typename G> GraphSettingsField GraphSettingsBool(const char* key, bool G::*member)
{
    return {key, [=](NavigationGraph* g, GraphJsonWriter& out) { out.Bool(GraphSettingsAs<G>(g)->*member); },
            [=](NavigationGraph* g, const JsonValue& v)
            {
                if (!v.IsBool())
                    GraphSettingsWrongKind(key, "true or false");
                GraphSettingsAs<G>(g)->*member = v.GetBool();
            }};
}

template <typename G> GraphSettingsField GraphSettingsFloat(const char* key, float G::*member)
{
    return {key, [=](NavigationGraph* g, GraphJsonWriter& out) { out.Float(GraphSettingsAs<G>(g)->*member); },
            [=](NavigationGraph* g, const JsonValue& v)
            { GraphSettingsAs<G>(g)->*member = JsonTypeConverter::ToFloat(v); }};
}

template <typename G> GraphSettingsField GraphSettingsText(const char* key, System::String* G::*member)
{
    return {key,
            [=](NavigationGraph* g, GraphJsonWriter& out)
            {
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
                DazazEngine::Object* object = SceneObjectJsonConverter::Read(ro2ded::ClassOf<T>(), v);
                GraphSettingsAs<G>(g)->*member = static_cast<T*>(object);
            }};
}

const std::vector<GraphSettingsField>& GraphSettingsBaseFields()
{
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

// The tables of a graph's kind and of the kinds it derives from, base first.
std::vector<const std::vector<GraphSettingsField>*> GraphSettingsTablesOf(NavigationGraph* graph)
{
    std::vector<const std::vector<GraphSettingsField>*> tables{&GraphSettingsBaseFields()};
    if (ro2ded::IsInstance(graph, ro2ded::ClassOf<PointGraph>()))
        tables.push_back(&GraphSettingsPointFields());
    return tables;
}

void GraphSettingsJson::Write(NavigationGraph* graph, GraphJsonWriter& out)
{
    ro2ded::NullCheck(graph);
    out.StartObject();
    for (const auto* table : GraphSettingsTablesOf(graph))
        for (const GraphSettingsField& field : *table)
        {
            out.Key(field.key);
            field.write(graph, out);
        }
    out.EndObject();
}

void GraphSettingsJson::Read(NavigationGraph* graph, const JsonValue& object)
{
    ro2ded::NullCheck(graph);
    if (!object.IsObject())
        ro2ded::RaiseInvalidCastException("The stored graph settings are not a JSON object");
    for (const auto* table : GraphSettingsTablesOf(graph))
        for (const GraphSettingsField& field : *table)
        {
            auto found = object.FindMember(field.key);
            if (found != object.MemberEnd())
                field.read(graph, found->value);
        }
}
} // namespace Pathfinding
