/*
 * Stores the simple public settings of a graph editor object as a JSON object and reads them back,
 * keyed by field name. Members are found through the runtime class data, so a derived editor needs
 * no saving code of its own. Write and Read share one walk and one filter, which keeps the saved
 * and the loaded set of members the same. Data of the wrong kind raises an invalid cast error.
 */
#include "plugins/pathfinding/GraphEditorBase.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
namespace
{
// The value kinds that can be stored, with kNone marking a field to leave out. A new kind needs a
// branch in KindOf, Write and Read.
enum class EditorMemberKind
{
    kNone,
    kBool,
    kInt,
    kFloat,
    kText,
};

EditorMemberKind KindOf(const ro2ded::FieldInfo* field)
{
    // Static, unserialized and non-public fields are left out, as are fields without type
    // information. Access is compared as a whole masked value, not tested as a single bit.
    if ((field->attributes & ro2ded::kFieldStatic) != 0 || (field->attributes & ro2ded::kFieldNotSerialized) != 0 ||
        (field->attributes & ro2ded::kFieldAccessMask) != ro2ded::kFieldPublic || field->type == nullptr)
        return EditorMemberKind::kNone;
    // The match is by name at every class level, so a derived class's own field called target
    // would be left out as well.
    if (std::strcmp(field->name, "target") == 0)
        return EditorMemberKind::kNone;
    // Types must match exactly. A field of another type, such as double or an object reference,
    // ends as kNone and is silently not stored.
    RuntimeClass* type = field->type();
    if (type == ro2ded::ClassOf<bool>())
        return EditorMemberKind::kBool;
    if (type == ro2ded::ClassOf<int32_t>())
        return EditorMemberKind::kInt;
    if (type == ro2ded::ClassOf<float>())
        return EditorMemberKind::kFloat;
    if (type == ro2ded::ClassOf<System::String>())
        return EditorMemberKind::kText;
    return EditorMemberKind::kNone;
}

// The stored members in declaration order, base class first.
template <typename F> void ForEachStoredMember(GraphEditorBase* editor, F visit)
{
    // Uses the class of the actual object, so members added by derived editors are included.
    const RuntimeClass* klass = ro2ded::GetObjectClass(editor);
    // The upper bound is inclusive because the object's own class sits at index depth. A depth of
    // 2 means three classes are walked, from 0 to 2.
    for (uint16_t depth = 0; depth <= klass->depth; ++depth)
        for (const ro2ded::FieldInfo* field : klass->hierarchy[depth]->fields)
        {
            const EditorMemberKind kind = KindOf(field);
            // The visitor gets the raw address of the member inside the object and must cast it
            // according to kind, since nothing else carries the type.
            if (kind != EditorMemberKind::kNone)
                visit(field, kind, reinterpret_cast<char*>(editor) + field->offset);
        }
}

// Never returns, so the assignments after the checks in Read run only for values of the right
// kind.
[[noreturn]] void WrongKind(const ro2ded::FieldInfo* field, const char* expected)
{
    ro2ded::RaiseInvalidCastException(
        (std::string("The stored editor setting '") + field->name + "' is not " + expected).c_str());
}
} // namespace

void GraphEditorBase::Write(GraphEditorBase* editor, GraphJsonWriter& out)
{
    // Needed before the walk, which reads the object's class.
    ro2ded::NullCheck(editor);
    out.StartObject();
    ForEachStoredMember(editor,
                        [&](const ro2ded::FieldInfo* field, EditorMemberKind kind, char* at)
                        {
                            // Each key must be followed by exactly one value. That holds because
                            // the walk never passes kNone, the one case that writes nothing.
                            out.Key(field->name);
                            switch (kind)
                            {
                            case EditorMemberKind::kBool:
                                out.Bool(*reinterpret_cast<bool*>(at));
                                break;
                            case EditorMemberKind::kInt:
                                out.Int(*reinterpret_cast<int32_t*>(at));
                                break;
                            case EditorMemberKind::kFloat:
                                out.Float(*reinterpret_cast<float*>(at));
                                break;
                            case EditorMemberKind::kText:
                            {
                                // A null text is saved as JSON null and an empty text as an empty
                                // string, so Read can tell them apart.
                                System::String* text = *reinterpret_cast<System::String**>(at);
                                if (text == nullptr)
                                    out.Null();
                                else
                                    out.String(text->ToUtf8());
                                break;
                            }
                            case EditorMemberKind::kNone:
                                break;
                            }
                        });
    out.EndObject();
}

// Members are assigned one by one during the walk, so when a value raises, the members before it
// already hold their new values.
void GraphEditorBase::Read(GraphEditorBase* editor, const JsonValue& object)
{
    ro2ded::NullCheck(editor);
    if (!object.IsObject())
        ro2ded::RaiseInvalidCastException("The stored editor settings are not a JSON object");
    ForEachStoredMember(editor,
                        [&](const ro2ded::FieldInfo* field, EditorMemberKind kind, char* at)
                        {
                            // A member missing from the data keeps its current value, so settings
                            // saved before a field was added still load. Extra names in the data
                            // are ignored, because the walk follows the fields and not the keys.
                            auto found = object.FindMember(field->name);
                            if (found == object.MemberEnd())
                                return;
                            const JsonValue& v = found->value;
                            switch (kind)
                            {
                            case EditorMemberKind::kBool:
                                if (!v.IsBool())
                                    WrongKind(field, "true or false");
                                *reinterpret_cast<bool*>(at) = v.GetBool();
                                break;
                            case EditorMemberKind::kInt:
                                // There is no rounding or clamping: a value such as 2147483648,
                                // one above the largest 32-bit integer, is refused.
                                if (!v.IsInt())
                                    WrongKind(field, "a 32-bit integer");
                                *reinterpret_cast<int32_t*>(at) = v.GetInt();
                                break;
                            case EditorMemberKind::kFloat:
                            {
                                // The check follows the conversion, so a result that is infinite
                                // or not a number never reaches the member.
                                const float value = JsonTypeConverter::ToFloat(v);
                                if (!std::isfinite(value))
                                    WrongKind(field, "a finite number");
                                *reinterpret_cast<float*>(at) = value;
                                break;
                            }
                            case EditorMemberKind::kText:
                                // JSON null is valid for a text and resets the member to null,
                                // unlike a missing key, which leaves it alone.
                                if (v.IsNull())
                                    *reinterpret_cast<System::String**>(at) = nullptr;
                                else if (v.IsString())
                                    *reinterpret_cast<System::String**>(at) =
                                        System::String::New(std::string(v.GetString(), v.GetStringLength()).c_str());
                                else
                                    WrongKind(field, "a text");
                                break;
                            case EditorMemberKind::kNone:
                                break;
                            }
                        });
}

// Registering target makes it visible to the field walk, and KindOf then excludes it by name.
void GraphEditorBase::DefineClass(ro2ded::ClassBuilder<GraphEditorBase>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GraphEditorBase")
        .Field("target", &GraphEditorBase::target)
        .Constructor<>();
}
} // namespace Pathfinding
