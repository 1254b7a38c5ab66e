#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"

class Texture2D;
class Cubemap;

// Textures that exist without any asset: plain colours, a flat normal map,
// lookup tables (attenuation, halo, specular, dithering) and one default per
// texture dimension, made once at start-up and put into the device's
// built-in texture slots. Needs the graphics device.
void InitializeBuiltinTextures();
// Forgets the textures (the object registry owns them) so a new device can
// make its own.
void CleanupBuiltinTextures();
// Called as any texture goes: when it is one of the built-in textures (whose
// owner, the object registry, may delete them), all of them are forgotten,
// so the getters answer null until InitializeBuiltinTextures makes new ones.
void ForgetBuiltinTexture(const class Texture* texture);

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloTexture();
Cubemap* GetBlackCubeTexture();
TextureID GetBlackTextureID();
TextureID GetBlackCubeTextureID();
// Indexed by texture dimension 0-6.
SInt32 GetBuiltinDefaultTextureIDForDimension(int dimension);
BuiltinShaderParamValues::TexEnv GetDefaultTexEnvForDimension(int dimension);
// The 256 bytes of the dither masks: 16 layers of 4x4.
const UInt8* GetDitherMaskBytes();
// The built-in texture of a name, for tests and lookups ("DazazWhite"...).
class Texture* FindBuiltinTexture(const char* name);
