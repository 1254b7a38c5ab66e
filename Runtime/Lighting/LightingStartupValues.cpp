/*
 * Hands out two shared lighting constants, each built on its first call and kept from then on.
 */
#include "Runtime/Lighting/LightingStartupValues.h"

#include "Runtime/Shaders/FastPropertyName.h"

int GetLightTexturePropertyID()
{
    static const FastPropertyName name("_LightTexture0");
    return name.index;
}

const AABB& GetUnitLightBounds()
{
    static const AABB bounds(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    return bounds;
}
