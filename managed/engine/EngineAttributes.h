#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// Attribute classes of the engine API: metadata only, made by the runtime
// when code asks for a member's attributes. Constructors store their
// arguments; setters store one field.
namespace DazazEngine
{
// The base of attributes that decorate how a serialised field is shown.
struct PropertyAttribute : System::Attribute
{
    int32_t m_Order = 0;
    static void DefineClass(ro2ded::ClassBuilder<PropertyAttribute>& c);
};

struct IntPropertyAttribute : PropertyAttribute
{
    int32_t value = 0;
    explicit IntPropertyAttribute(int32_t v) : value(v) {}
    static void DefineClass(ro2ded::ClassBuilder<IntPropertyAttribute>& c);
};

struct StringAttribute : System::Attribute
{
    System::String* text = nullptr;
    explicit StringAttribute(System::String* t) : text(t) {}
    void set_text(System::String* t) { text = t; }
    static void DefineClass(ro2ded::ClassBuilder<StringAttribute>& c);
};

struct StringFlagAttribute : System::Attribute
{
    System::String* text = nullptr;
    bool flag = false;
    StringFlagAttribute(System::String* t, bool f) : text(t), flag(f) {}
    void set_text(System::String* t) { text = t; }
    void set_flag(bool f) { flag = f; }
    static void DefineClass(ro2ded::ClassBuilder<StringFlagAttribute>& c);
};

struct OptionalStringFlagAttribute : System::Attribute
{
    System::String* text = nullptr;
    bool flag = false;
    OptionalStringFlagAttribute() = default;
    explicit OptionalStringFlagAttribute(System::String* t) : text(t) {}
    void set_text(System::String* t) { text = t; }
    void set_flag(bool f) { flag = f; }
    static void DefineClass(ro2ded::ClassBuilder<OptionalStringFlagAttribute>& c);
};

struct OptionalStringAttribute : System::Attribute
{
    System::String* text = nullptr;
    void set_text(System::String* t) { text = t; }
    static void DefineClass(ro2ded::ClassBuilder<OptionalStringAttribute>& c);
};

struct PlainAttribute : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<PlainAttribute>& c);
};
struct SecondPlainAttribute : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<SecondPlainAttribute>& c);
};

// Editor notes on serialised fields and declarations.
struct HeadingAttribute : PropertyAttribute
{
    System::String* heading = nullptr;
    explicit HeadingAttribute(System::String* text) : heading(text) {}
    static void DefineClass(ro2ded::ClassBuilder<HeadingAttribute>& c);
};
// Extra room above a field in an inspector; the running game never reads it.
struct SpacingAttribute : PropertyAttribute
{
    float height = 8.0f;
    SpacingAttribute() = default;
    explicit SpacingAttribute(float h) : height(h) {}
    static void DefineClass(ro2ded::ClassBuilder<SpacingAttribute>& c);
};
// A menu entry scripts put on a method; only data at run time.
struct ContextMenu : System::Attribute
{
    System::String* menuText = nullptr;
    bool flag = false;
    int32_t order = 1000000;
    explicit ContextMenu(System::String* text) : menuText(text) {}
    ContextMenu(System::String* text, bool flag_) : menuText(text), flag(flag_) {}
    ContextMenu(System::String* text, bool flag_, int32_t order_) : menuText(text), flag(flag_), order(order_) {}
    static void DefineClass(ro2ded::ClassBuilder<ContextMenu>& c);
};

struct HoverTextAttribute : PropertyAttribute
{
    System::String* hoverText = nullptr;
    HoverTextAttribute() = default;
    explicit HoverTextAttribute(System::String* text) : hoverText(text) {}
    static void DefineClass(ro2ded::ClassBuilder<HoverTextAttribute>& c);
};
struct HelpURLAttribute : System::Attribute
{
    System::String* helpUrl = nullptr;
    explicit HelpURLAttribute(System::String* url) : helpUrl(url) {}
    static void DefineClass(ro2ded::ClassBuilder<HelpURLAttribute>& c);
};
struct HideInInspector : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<HideInInspector>& c);
};
struct DocsExclusionAttribute : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<DocsExclusionAttribute>& c);
};

// On a script's OnRenderImage: the effect runs right after opaque geometry
// instead of at the end of the camera's frame.
struct ImageEffectOpaque : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<ImageEffectOpaque>& c);
};
// On a script method: the method may be called remotely by name (legacy
// networking).
struct RPC : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<RPC>& c);
};
// On a script's OnRenderImage: the effect's output is no longer HDR.
struct ImageEffectTransformsToLDR : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<ImageEffectTransformsToLDR>& c);
};

// Marks an assembly as built for the editor; the engine looks the class up
// at start-up and finds no such assembly in a player.
struct AssemblyIsEditorAssembly : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<AssemblyIsEditorAssembly>& c);
};
// On a scriptable object class: store its instances in binary form even where
// text is asked for. A player reads either form, so only the class exists.
struct PreferBinarySerialization : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<PreferBinarySerialization>& c);
};

namespace Collections
{
// The safety markers of native containers and job fields. The engine's core
// class table holds them; this player has no job safety checks that read
// them.
struct DeallocateOnJobCompletionAttribute : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<DeallocateOnJobCompletionAttribute>& c);
};
struct NativeContainerAttribute : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<NativeContainerAttribute>& c);
};
struct NativeContainerSupportsAtomicWriteAttribute : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<NativeContainerSupportsAtomicWriteAttribute>& c);
};
struct NativeContainerSupportsMinMaxWriteRestrictionAttribute : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<NativeContainerSupportsMinMaxWriteRestrictionAttribute>& c);
};
struct ReadOnlyAttribute : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<ReadOnlyAttribute>& c);
};
struct ReadWriteAttribute : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<ReadWriteAttribute>& c);
};
struct WriteOnlyAttribute : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<WriteOnlyAttribute>& c);
};
} // namespace Collections

// The declared default of an optional parameter, as source text
// ("TouchScreenKeyboardType.Default", "true", "null", ...).
struct ParameterDefaultAttribute : System::Attribute
{
    System::Object* defaultValue = nullptr;
    explicit ParameterDefaultAttribute(System::String* text);
    System::Object* ParameterDefaultAttributeGetValue() { return defaultValue; }
    bool ParameterDefaultAttributeEquals(System::Object* other);
    int32_t ParameterDefaultAttributeGetHashCode();
    static void DefineClass(ro2ded::ClassBuilder<ParameterDefaultAttribute>& c);
};

namespace Serialization
{
// The field's name in data written before it was renamed.
struct FormerlySerializedAsAttribute : System::Attribute
{
    System::String* m_oldName = nullptr;
    FormerlySerializedAsAttribute() = default;
    explicit FormerlySerializedAsAttribute(System::String* oldName) : m_oldName(oldName) {}
    System::String* get_oldName() { return m_oldName; }
    static void DefineClass(ro2ded::ClassBuilder<FormerlySerializedAsAttribute>& c);
};

Ro2DedObject* NewFormerlySerializedAs(const char* oldName);

// A former stored name as a template argument, so that one line gives a field
// its name in older data:
//   .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"m_Mat">)
template <size_t N> struct StoredName
{
    char text[N];
    constexpr StoredName(const char (&name)[N])
    {
        for (size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
};
template <StoredName Name> Ro2DedObject* FormerName()
{
    return NewFormerlySerializedAs(Name.text);
}
} // namespace Serialization

Ro2DedObject* NewHoverText(const char* text);
// A member's tooltip in one line:
//   .MemberAttribute<HoverTextAttribute>(&HoverText<"What the field does.">)
template <Serialization::StoredName Text> Ro2DedObject* HoverText()
{
    return NewHoverText(Text.text);
}
} // namespace DazazEngine
