/*
 * Exposes an asset's content to managed code as a string or as raw bytes. Both getters pass the
 * instance on to internal calls, and the class registration ties them to their managed names.
 */
#include "managed/engine/TextAsset.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace TextAssetCalls
{
// The string is the managed name of the call; the template argument gives its signature, with the
// instance as first parameter.
ro2ded::InternalCall<System::String*(TextAsset*)> getText("DazazEngine.TextAsset::get_text()");
ro2ded::InternalCall<System::ArrayOf<uint8_t>*(TextAsset*)> getBytes("DazazEngine.TextAsset::get_bytes()");
} // namespace TextAssetCalls

System::String* TextAsset::get_text()
{
    return TextAssetCalls::getText(this);
}
System::ArrayOf<uint8_t>* TextAsset::get_bytes()
{
    return TextAssetCalls::getBytes(this);
}

// Overriding the ToString slot makes converting an asset to a string yield its text.
void TextAsset::DefineClass(ro2ded::ClassBuilder<TextAsset>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "TextAsset")
        .Parent<Object>()
        .Method("get_text", &TextAsset::get_text)
        .Method("get_bytes", &TextAsset::get_bytes)
        .Override(System::Object::ToStringSlot, &TextAsset::TextAssetToString);
}
} // namespace DazazEngine
