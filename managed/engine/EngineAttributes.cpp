#include "managed/engine/EngineAttributes.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
ParameterDefaultAttribute::ParameterDefaultAttribute(System::String* text) : defaultValue(text) {}

bool ParameterDefaultAttribute::ParameterDefaultAttributeEquals(System::Object* other)
{
    auto* that = ro2ded::As<ParameterDefaultAttribute>(other);
    if (that == nullptr)
        return false;
    if (defaultValue == nullptr)
        return that->defaultValue == nullptr;
    return defaultValue->Equals(that->defaultValue);
}
int32_t ParameterDefaultAttribute::ParameterDefaultAttributeGetHashCode()
{
    if (defaultValue == nullptr)
        return System::Object::GetHashCodeImpl();
    return defaultValue->GetHashCode();
}

namespace
{
// A marker attribute: a name, the attribute base and a constructor without
// arguments.
template <typename T> void DefineMarkerAttribute(ro2ded::ClassBuilder<T>& c, const char* namespaze, const char* name)
{
    c.Name(kEngineAssembly, namespaze, name).template Parent<System::Attribute>().template Constructor<>();
}
constexpr const char* kCollectionsNamespace = "DazazEngine.Collections";
} // namespace

void AssemblyIsEditorAssembly::DefineClass(ro2ded::ClassBuilder<AssemblyIsEditorAssembly>& c)
{
    DefineMarkerAttribute(c, kEngineNamespace, "AssemblyIsEditorAssembly");
}
void PreferBinarySerialization::DefineClass(ro2ded::ClassBuilder<PreferBinarySerialization>& c)
{
    DefineMarkerAttribute(c, kEngineNamespace, "PreferBinarySerialization");
}
namespace Collections
{
void DeallocateOnJobCompletionAttribute::DefineClass(ro2ded::ClassBuilder<DeallocateOnJobCompletionAttribute>& c)
{
    DefineMarkerAttribute(c, kCollectionsNamespace, "DeallocateOnJobCompletionAttribute");
}
void NativeContainerAttribute::DefineClass(ro2ded::ClassBuilder<NativeContainerAttribute>& c)
{
    DefineMarkerAttribute(c, kCollectionsNamespace, "NativeContainerAttribute");
}
void NativeContainerSupportsAtomicWriteAttribute::DefineClass(
    ro2ded::ClassBuilder<NativeContainerSupportsAtomicWriteAttribute>& c)
{
    DefineMarkerAttribute(c, kCollectionsNamespace, "NativeContainerSupportsAtomicWriteAttribute");
}
void NativeContainerSupportsMinMaxWriteRestrictionAttribute::DefineClass(
    ro2ded::ClassBuilder<NativeContainerSupportsMinMaxWriteRestrictionAttribute>& c)
{
    DefineMarkerAttribute(c, kCollectionsNamespace, "NativeContainerSupportsMinMaxWriteRestrictionAttribute");
}
void ReadOnlyAttribute::DefineClass(ro2ded::ClassBuilder<ReadOnlyAttribute>& c)
{
    DefineMarkerAttribute(c, kCollectionsNamespace, "ReadOnlyAttribute");
}
void ReadWriteAttribute::DefineClass(ro2ded::ClassBuilder<ReadWriteAttribute>& c)
{
    DefineMarkerAttribute(c, kCollectionsNamespace, "ReadWriteAttribute");
}
void WriteOnlyAttribute::DefineClass(ro2ded::ClassBuilder<WriteOnlyAttribute>& c)
{
    DefineMarkerAttribute(c, kCollectionsNamespace, "WriteOnlyAttribute");
}
} // namespace Collections

void PropertyAttribute::DefineClass(ro2ded::ClassBuilder<PropertyAttribute>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "PropertyAttribute")
        .Parent<System::Attribute>()
        .Abstract()
        .Field("<order>k__BackingField", &PropertyAttribute::m_Order, ro2ded::kFieldPrivate);
}
void IntPropertyAttribute::DefineClass(ro2ded::ClassBuilder<IntPropertyAttribute>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "IntPropertyAttribute")
        .Parent<PropertyAttribute>()
        .Field("value", &IntPropertyAttribute::value, ro2ded::kFieldPublic)
        .Constructor<int32_t>();
}
void StringAttribute::DefineClass(ro2ded::ClassBuilder<StringAttribute>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "StringAttribute")
        .Parent<System::Attribute>()
        .Field("text", &StringAttribute::text, ro2ded::kFieldPrivate)
        .Constructor<System::String*>()
        .Method("set_text", &StringAttribute::set_text);
}
void StringFlagAttribute::DefineClass(ro2ded::ClassBuilder<StringFlagAttribute>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "StringFlagAttribute")
        .Parent<System::Attribute>()
        .Field("text", &StringFlagAttribute::text, ro2ded::kFieldPrivate)
        .Field("flag", &StringFlagAttribute::flag, ro2ded::kFieldPrivate)
        .Constructor<System::String*, bool>()
        .Method("set_text", &StringFlagAttribute::set_text)
        .Method("set_flag", &StringFlagAttribute::set_flag);
}
void OptionalStringFlagAttribute::DefineClass(ro2ded::ClassBuilder<OptionalStringFlagAttribute>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "OptionalStringFlagAttribute")
        .Parent<System::Attribute>()
        .Field("text", &OptionalStringFlagAttribute::text, ro2ded::kFieldPrivate)
        .Field("flag", &OptionalStringFlagAttribute::flag, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Constructor<System::String*>()
        .Method("set_text", &OptionalStringFlagAttribute::set_text)
        .Method("set_flag", &OptionalStringFlagAttribute::set_flag);
}
void OptionalStringAttribute::DefineClass(ro2ded::ClassBuilder<OptionalStringAttribute>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "OptionalStringAttribute")
        .Parent<System::Attribute>()
        .Field("text", &OptionalStringAttribute::text, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("set_text", &OptionalStringAttribute::set_text);
}
void PlainAttribute::DefineClass(ro2ded::ClassBuilder<PlainAttribute>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "PlainAttribute").Parent<System::Attribute>().Constructor<>();
}
void SecondPlainAttribute::DefineClass(ro2ded::ClassBuilder<SecondPlainAttribute>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "SecondPlainAttribute").Parent<System::Attribute>().Constructor<>();
}
void HeadingAttribute::DefineClass(ro2ded::ClassBuilder<HeadingAttribute>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "HeadingAttribute")
        .Parent<PropertyAttribute>()
        .Field("heading", &HeadingAttribute::heading, ro2ded::kFieldPublic)
        .Constructor<System::String*>();
}
void SpacingAttribute::DefineClass(ro2ded::ClassBuilder<SpacingAttribute>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "SpacingAttribute")
        .Parent<PropertyAttribute>()
        .Field("height", &SpacingAttribute::height, ro2ded::kFieldPublic)
        .Constructor<>()
        .Constructor<float>();
}
void ContextMenu::DefineClass(ro2ded::ClassBuilder<ContextMenu>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ContextMenu")
        .Parent<System::Attribute>()
        .Field("menuText", &ContextMenu::menuText, ro2ded::kFieldPublic)
        .Field("flag", &ContextMenu::flag, ro2ded::kFieldPublic)
        .Field("order", &ContextMenu::order, ro2ded::kFieldPublic)
        .Constructor<System::String*>()
        .Constructor<System::String*, bool>()
        .Constructor<System::String*, bool, int32_t>();
}
void HoverTextAttribute::DefineClass(ro2ded::ClassBuilder<HoverTextAttribute>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "HoverTextAttribute")
        .Parent<PropertyAttribute>()
        .Field("hoverText", &HoverTextAttribute::hoverText, ro2ded::kFieldPublic)
        .Constructor<System::String*>();
}
void HelpURLAttribute::DefineClass(ro2ded::ClassBuilder<HelpURLAttribute>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "HelpURLAttribute")
        .Parent<System::Attribute>()
        .Field("helpUrl", &HelpURLAttribute::helpUrl, ro2ded::kFieldPublic)
        .Constructor<System::String*>();
}
void HideInInspector::DefineClass(ro2ded::ClassBuilder<HideInInspector>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "HideInInspector").Parent<System::Attribute>().Constructor<>();
}
void DocsExclusionAttribute::DefineClass(ro2ded::ClassBuilder<DocsExclusionAttribute>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "DocsExclusionAttribute").Parent<System::Attribute>().Constructor<>();
}
void ImageEffectOpaque::DefineClass(ro2ded::ClassBuilder<ImageEffectOpaque>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ImageEffectOpaque").Parent<System::Attribute>().Constructor<>();
}
void RPC::DefineClass(ro2ded::ClassBuilder<RPC>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "RPC").Parent<System::Attribute>().Constructor<>();
}
void ImageEffectTransformsToLDR::DefineClass(ro2ded::ClassBuilder<ImageEffectTransformsToLDR>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ImageEffectTransformsToLDR").Parent<System::Attribute>().Constructor<>();
}
void ParameterDefaultAttribute::DefineClass(ro2ded::ClassBuilder<ParameterDefaultAttribute>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ParameterDefaultAttribute")
        .Parent<System::Attribute>()
        .Field("defaultValue", &ParameterDefaultAttribute::defaultValue, ro2ded::kFieldPublic)
        .Constructor<System::String*>()
        .Method("get_DefaultValue", &ParameterDefaultAttribute::ParameterDefaultAttributeGetValue)
        .Override(System::Object::EqualsSlot, &ParameterDefaultAttribute::ParameterDefaultAttributeEquals)
        .Override(System::Object::GetHashCodeSlot, &ParameterDefaultAttribute::ParameterDefaultAttributeGetHashCode);
}
Ro2DedObject* Serialization::NewFormerlySerializedAs(const char* oldName)
{
    return ro2ded::New<FormerlySerializedAsAttribute>(System::String::New(oldName));
}

Ro2DedObject* NewHoverText(const char* text)
{
    return ro2ded::New<HoverTextAttribute>(System::String::New(text));
}

void Serialization::FormerlySerializedAsAttribute::DefineClass(ro2ded::ClassBuilder<FormerlySerializedAsAttribute>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.Serialization", "FormerlySerializedAsAttribute")
        .Parent<System::Attribute>()
        .Field("m_oldName", &FormerlySerializedAsAttribute::m_oldName, ro2ded::kFieldPrivate)
        .Constructor<System::String*>()
        .Method("get_oldName", &FormerlySerializedAsAttribute::get_oldName);
}
} // namespace DazazEngine
