// The native side of "DazazEngine.Texture" and "DazazEngine.Texture2D" over
// the engine textures: creation, sizes and CPU-side pixel access.

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace TextureBindingsDetail
{
Texture2D& Self2D(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Texture2D>(self);
}

void Create(ScriptingObjectPtr self, int width, int height, int format, bool mipmap, bool linear,
            std::intptr_t nativeTexture)
{
    (void)linear;
    Texture2D* texture =
        static_cast<Texture2D*>(Object::CreateByType(::TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject));
    texture->Reset();
    int flags = mipmap ? Texture2D::kMipmapMask : 0;
    if (nativeTexture != 0)
        flags |= Texture2D::kNativeTexture;
    if (!texture->InitTexture(width, height, TextureFormat(format), flags, 1, -1, nativeTexture))
    {
        // The half-made texture must not outlive the failed constructor.
        Object::Delete(texture);
        RaiseDazazException("Failed to create texture because of invalid parameters.");
    }
    ConnectScriptingWrapper(self, texture);
}

int GetWidth(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Texture>(self).GetDataWidth();
}
int GetHeight(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Texture>(self).GetDataHeight();
}
int GetDimension(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Texture>(self).GetDimension();
}
int GetMipmapCount(ScriptingObjectPtr self)
{
    return Self2D(self).GetMipmapCount();
}
int GetFormat(ScriptingObjectPtr self)
{
    return int(Self2D(self).GetTextureFormat());
}
void SetPixel(ScriptingObjectPtr self, int x, int y, const ColorRGBA* color)
{
    Self2D(self).SetPixel(0, x, y, *color);
}
void GetPixel(ScriptingObjectPtr self, int x, int y, ColorRGBA* color)
{
    *color = Self2D(self).GetPixel(0, x, y);
}
void SetPixels(ScriptingObjectPtr self, int x, int y, int blockWidth, int blockHeight, ScriptingArrayPtr colors,
               int miplevel)
{
    Texture2D& texture = Self2D(self);
    if (colors == nullptr)
        RaiseArgumentNullException("colors");
    texture.SetPixels(x, y, blockWidth, blockHeight, GetScriptingArrayLength(colors),
                      ScriptingArrayElements<ColorRGBA>(colors), miplevel, 0);
}
ScriptingArrayPtr GetPixels(ScriptingObjectPtr self, int x, int y, int blockWidth, int blockHeight, int miplevel)
{
    Texture2D& texture = Self2D(self);
    ScriptingClassPtr colorClass = ro2ded::FindClassInOpenedImages("DazazEngine", "Color");
    const long long count = blockWidth > 0 && blockHeight > 0 ? (long long)blockWidth * blockHeight : 0;
    if (count > 0x7fffffff / int(sizeof(ColorRGBA)))
        RaiseArgumentException("The block of %d x %d pixels is too large", blockWidth, blockHeight);
    ScriptingArrayPtr result = NewScriptingArray(colorClass, sizeof(ColorRGBA), int32_t(count));
    if (count > 0 &&
        !texture.GetPixels(x, y, blockWidth, blockHeight, miplevel, 0, ScriptingArrayElements<ColorRGBA>(result)))
        return NewScriptingArray(colorClass, sizeof(ColorRGBA), 0);
    return result;
}
void Apply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable)
{
    Self2D(self).ApplyFromScript(updateMipmaps, makeNoLongerReadable);
}

const ScriptingInternalCall kTextureCalls[] = {
    CORE_BINDING("DazazEngine.Texture::Internal_GetWidth", GetWidth),
    CORE_BINDING("DazazEngine.Texture::Internal_GetHeight", GetHeight),
    CORE_BINDING("DazazEngine.Texture::Internal_GetDimension", GetDimension),
};
const InternalCallGroup kTextureGroup("DazazEngine.Texture", kTextureCalls);

const ScriptingInternalCall kTexture2DCalls[] = {
    CORE_BINDING("DazazEngine.Texture2D::Internal_Create", Create),
    CORE_BINDING("DazazEngine.Texture2D::get_mipmapCount", GetMipmapCount),
    CORE_BINDING("DazazEngine.Texture2D::get_format", GetFormat),
    CORE_BINDING("DazazEngine.Texture2D::INTERNAL_CALL_SetPixel", SetPixel),
    CORE_BINDING("DazazEngine.Texture2D::INTERNAL_CALL_GetPixel", GetPixel),
    CORE_BINDING("DazazEngine.Texture2D::SetPixels", SetPixels),
    CORE_BINDING("DazazEngine.Texture2D::GetPixels", GetPixels),
    CORE_BINDING("DazazEngine.Texture2D::Apply", Apply),
};
const InternalCallGroup kTexture2DGroup("DazazEngine.Texture2D", kTexture2DCalls);
} // namespace TextureBindingsDetail
