/*
 * Converts textures by drawing: ConvertToTemporary checks the pair, picks a render-texture format
 * for the destination and draws the source into a pooled temporary, cube sources face by face.
 * ConvertTextureFull and ConvertTextureSlice then build the mips when the destination has them,
 * copy the temporary over on the GPU and give it back to the pool. A null temporary means that
 * there is nothing to copy or release.
 */
#include "Runtime/Camera/GraphicsConvertTexture.h"

#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/GraphicsCopyTexture.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace graphics_convert_texture
{
void ReportConvertError(const core::string& message, int context)
{
    ErrorString(message.c_str(), context);
}

// Looks up the format by the concrete texture class. Other classes give -1, which has no render
// format and so ends in the unsupported-format error.
int DestinationFormat(const Texture& texture)
{
    if (const Texture2D* texture2D = dynamic_cast<const Texture2D*>(&texture))
        return texture2D->GetStoredFormat();
    if (const Texture2DArray* array = dynamic_cast<const Texture2DArray*>(&texture))
        return array->GetFormat();
    if (const Texture3D* volume = dynamic_cast<const Texture3D*>(&texture))
        return volume->GetFormat();
    if (const CubemapArray* cubes = dynamic_cast<const CubemapArray*>(&texture))
        return cubes->GetFormat();
    return -1;
}

// The render-texture format a texture format is drawn in, or -1.
int ConvertRenderTextureFormat(int format)
{
    // Several texture formats can share one render format: 3, 4 and 5 all map to 0. As 0 is a
    // valid result, failure has to be tested as less than zero.
    switch (format)
    {
    case 2:
    case 13:
        return 5;
    case 3:
    case 4:
    case 5:
        return 0;
    case 6:
    case 17:
        return 2;
    case 7:
        return 4;
    case 15:
        return 15;
    case 16:
        return 13;
    case 18:
        return 14;
    case 19:
        return 12;
    case 20:
        return 11;
    case 62:
        return 25;
    case 63:
        return 16;
    default:
        return -1;
    }
}
} // namespace graphics_convert_texture

namespace Graphics
{
// The caller holds the returned temporary until it calls ReleaseTempBuffer. After a null return
// nothing is left to release, as the one failure that follows a successful allocation gives the
// temporary back first.
RenderTexture* ConvertToTemporary(Texture* source, int sourceElement, Texture* destination, int destinationElement)
{
    using namespace graphics_convert_texture;
    if (!ValidateCopyTextureElements(source, sourceElement, 0, destination, destinationElement, 0))
        return nullptr;
    const int format = DestinationFormat(*destination);
    const int renderFormat = ConvertRenderTextureFormat(format);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The range tests come first because renderFormat indexes the caps table.
    if (renderFormat < 0 || renderFormat >= kRenderTextureFormatCount ||
        !caps.supportsRenderTextureFormat[renderFormat])
    {
        ReportConvertError(FormatString("Unsupported destination format in Graphics.ConvertTexture (%i)", format),
                           source->GetInstanceID());
        return nullptr;
    }
    Cubemap* sourceCube = dynamic_cast<Cubemap*>(source);
    Texture2D* source2D = dynamic_cast<Texture2D*>(source);
    const bool destinationCube = dynamic_cast<Cubemap*>(destination) != nullptr;
    const bool destinationCubeArray = dynamic_cast<CubemapArray*>(destination) != nullptr;
    // Only 2D textures and cube maps are drawn: anything else would leave the
    // temporary's pixels undefined and copy them into the destination.
    if (source2D == nullptr || (sourceCube != nullptr && !destinationCube && !destinationCubeArray))
    {
        ReportConvertError(
            FormatString("Graphics.ConvertTexture called with unsupported source and destination texture types "
                         "(src=%i dst=%i)",
                         source->GetDimension(), destination->GetDimension()),
            source->GetInstanceID());
        return nullptr;
    }

    // Bit 0 is set just for a cube source, whose faces are drawn one by one below. The size is the
    // destination's, so the draw also rescales.
    const UInt32 cubeRequest = sourceCube != nullptr ? 0x1u : 0u;
    RenderTexture* temporary = GetRenderBufferManager().GetTempBufferForSize(
        destination->GetDataWidth(), destination->GetDataHeight(), 0, renderFormat, cubeRequest, 1, 1, 0);
    if (temporary == nullptr)
        return nullptr;
    // Pooled temporaries come created with automatic mips: a created texture
    // refuses both flag changes with an error, so its surfaces go first.
    const bool mipsDiffer = temporary->HasMipMap() != destination->HasMipMap();
    const bool generatesMips = (temporary->GetCreationFlags() & RenderTexture::kFlagGenerateMips) != 0;
    if ((mipsDiffer || generatesMips) && temporary->IsCreated())
        temporary->Release();
    if (mipsDiffer)
        temporary->SetMipMap(destination->HasMipMap());
    // The callers generate the mips themselves once the drawing is done.
    temporary->SetAutoGenerateMips(false);

    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    // For a 2D source this is only an early test that a copy material can be had; BlitCopy picks
    // its own material.
    Material* material = sourceCube == nullptr ? GetBlitCopyMaterial(false) : GetConvertTextureMaterial();
    if (material == nullptr)
    {
        // Nothing could be drawn (the missing shader was reported): the
        // temporary's undefined pixels are not copied into the destination.
        GetRenderBufferManager().ReleaseTempBuffer(temporary);
        return nullptr;
    }
    if (sourceCube == nullptr)
    {
        GraphicsHelper::BlitCopy(context, source, temporary, 0, false);
        return temporary;
    }
    static const FastPropertyName kFaceIndex("_faceIndex");
    // A cube map destination gets all six faces, a cube array just the requested one. Converting
    // face 2 for an array draws face 2 of the temporary and leaves its other faces undrawn.
    const int firstFace = destinationCube ? 0 : sourceElement;
    const int lastFace = destinationCube ? 5 : sourceElement;
    for (int face = firstFace; face <= lastFace; ++face)
    {
        // Changes with the face, so it has to be set before each blit.
        context.properties->SetFloat(kFaceIndex, float(face));
        GraphicsHelper::Blit(context, source, temporary, 0, *material, 0, kBlitSetRenderTarget | kBlitSetMainTexture,
                             face, Vector2f(1, 1), Vector2f(0, 0));
    }
    return temporary;
}

// Converts the whole texture in one copy. Both sides must have the same dimension; the slice
// version has no such test of its own, so it can put a cube face into a cube array.
bool ConvertTextureFull(Texture* source, Texture* destination)
{
    using graphics_convert_texture::ReportConvertError;
    if (!ValidateCopyTextureTargets(source, destination))
        return false;
    if (source->GetDimension() != destination->GetDimension())
    {
        ReportConvertError(FormatString("Graphics.ConvertTexture called with mismatched texture types (src=%i dst=%i)",
                                        source->GetDimension(), destination->GetDimension()),
                           source->GetInstanceID());
        return false;
    }
    RenderTexture* temporary = ConvertToTemporary(source, 0, destination, 0);
    if (temporary == nullptr)
        return false;
    // Must come before the copy, or the destination would receive smaller levels that were never
    // filled.
    if (destination->HasMipMap())
        temporary->GenerateMips();
    GetGfxDevice().CopyTexture(temporary->GetTextureID(), destination->GetTextureID());
    GetRenderBufferManager().ReleaseTempBuffer(temporary);
    return true;
}

bool ConvertTextureSlice(Texture* source, int sourceElement, Texture* destination, int destinationElement)
{
    if (!ValidateCopyTextureTargets(source, destination))
        return false;
    RenderTexture* temporary = ConvertToTemporary(source, sourceElement, destination, destinationElement);
    if (temporary == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    if (destination->HasMipMap())
    {
        temporary->GenerateMips();
        const int mips = temporary->GetMipCount();
        // Levels are copied one at a time from element sourceElement of the temporary to
        // destinationElement. Face 2 going to element 8 of a cube array with 5 levels makes five
        // copies, 2 to 8, for mips 0 to 4.
        for (int mip = 0; mip < mips; ++mip)
            device.CopyTextureElement(temporary->GetTextureID(), sourceElement, mip, mips, destination->GetTextureID(),
                                      destinationElement, mip, mips);
    }
    else
        device.CopyTextureElement(temporary->GetTextureID(), sourceElement, 0, 1, destination->GetTextureID(),
                                  destinationElement, 0, 1);
    GetRenderBufferManager().ReleaseTempBuffer(temporary);
    return true;
}
} // namespace Graphics
