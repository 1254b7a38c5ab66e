#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"

#include "Runtime/GfxDevice/TextureIdMap.h"

IMPLEMENT_REGISTER_CLASS(LowerResBlitTexture, 1480428607, kClassFlagNone);

void LowerResBlitTexture::CleanupBeforeDestroy()
{
    // The shell registered the surface's id as a native texture for the blit.
    RemoveNativeTexture(m_TexID);
    Texture::CleanupBeforeDestroy();
}
