#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <cstring>
#include <new>

GraphicsCaps::GraphicsCaps() : GraphicsCapsValues()
{
    // Everything that is not a string starts zero; then the defaults.
    supportsRenderToCubemap = 1;
    supportsRenderTextureFormat[7] = 1;
    supportsRenderTextureFormat[9] = 1;
}

bool GraphicsCaps::IsGLProgramTypeSupported(int type) const
{
    for (int i = 0; i < supportedGLProgramTypeCount; ++i)
        if (supportedGLProgramTypes[i] == type)
            return true;
    return false;
}

namespace
{
GraphicsCaps gCaps;
}

GraphicsCaps& GetGraphicsCaps()
{
    return gCaps;
}

void ResetGraphicsCaps()
{
    gCaps.~GraphicsCaps();
    new (&gCaps) GraphicsCaps();
}
