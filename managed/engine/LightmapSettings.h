#pragma once

#include <cstddef>
#include <cstdint>

#include "managed/engine/Object.h"
#include "platform/ro2ded/System/Array.h"

// The scene's baked lighting as scripts see it: its lightmaps, their mode and
// its light-probe asset.
namespace DazazEngine
{
struct LightProbes;
struct Texture2D;

enum class LightmapsMode : int32_t
{
    NonDirectional = 0,
    CombinedDirectional = 1,
};
void DefineClass(ro2ded::ClassBuilder<LightmapsMode>& c);

// The three textures of one lightmap; a plain managed record the engine
// fills in this field order.
struct LightmapData : System::Object
{
    Texture2D* m_Light = nullptr;
    Texture2D* m_Dir = nullptr;
    Texture2D* m_ShadowMask = nullptr;

    Texture2D* get_lightmapColor() { return m_Light; }
    void set_lightmapColor(Texture2D* value) { m_Light = value; }
    Texture2D* get_lightmapDir() { return m_Dir; }
    void set_lightmapDir(Texture2D* value) { m_Dir = value; }
    Texture2D* get_shadowMask() { return m_ShadowMask; }
    void set_shadowMask(Texture2D* value) { m_ShadowMask = value; }

    static void DefineClass(ro2ded::ClassBuilder<LightmapData>& c);
};

struct LightmapSettings : Object
{
    static System::ArrayOf<LightmapData*>* get_lightmaps();
    static void set_lightmaps(System::ArrayOf<LightmapData*>* value);
    static LightmapsMode get_lightmapsMode();
    static void set_lightmapsMode(LightmapsMode value);
    static LightProbes* get_lightProbes();
    static void set_lightProbes(LightProbes* value);

    static void DefineClass(ro2ded::ClassBuilder<LightmapSettings>& c);
};
} // namespace DazazEngine
