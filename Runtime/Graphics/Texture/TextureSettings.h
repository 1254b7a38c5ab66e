#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/core/Types.h"

class GfxDevice;

// Sampler settings of a texture, stored as "GLTextureSettings".
struct TextureSettings
{
    int filterMode = 1;
    int aniso = 1;
    float mipBias = 0.0f;
    int wrapMode = 0;

    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(filterMode, "m_FilterMode");
        transfer.Transfer(aniso, "m_Aniso");
        transfer.Transfer(mipBias, "m_MipBias");
        transfer.Transfer(wrapMode, "m_WrapMode");
    }

    void Reset() { *this = TextureSettings(); }
    // Sends the settings, clamped to the device and the global anisotropy
    // limits, through the main-thread device (second accessor).
    void Apply(TextureID texture, int dimension, bool hasMipMap, int colorSpace, int samplerApplyMode, bool npot) const;
    void ApplyExplicit(GfxDevice& device, TextureID texture, int dimension, bool hasMipMap, int colorSpace,
                       int samplerApplyMode, bool npot) const;

    // Point filtering for good where the device cannot filter the format.
    static void ClampFilterForFormat(TextureSettings& settings, TextureFormat format);
    static void ClampFilterForRenderTextureFormat(TextureSettings& settings, int renderTextureFormat);
};

// The effective anisotropy clamp (gUserMinAniso, gUserMaxAniso).
void SetGlobalAnisoLimits(int minAniso, int maxAniso);
void GetGlobalAnisoLimits(int& minAniso, int& maxAniso);
