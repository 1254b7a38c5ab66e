#pragma once

#include <map>
#include <vector>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/SerializedMapForm.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/serialize/SerializeTraits.h"

// The fixed-function render state of a serialized pass. Every number is a
// constant or the name of a material property that supplies it when the pass
// is applied; names are stored as text and held as property-name ids.
namespace ShaderForm
{
// Stores a property-name id as its text; readers turn the text back into an
// id (an absent field keeps the id it had).
template <class TransferFunction>
void TransferPropertyName(TransferFunction& transfer, FastPropertyName& name, const char* fieldName)
{
    core::string text(name.GetName());
    transfer.Transfer(text, fieldName);
    if constexpr (TransferFunction::kIsReading)
        name.Init(text.c_str());
}

struct SerializedShaderFloatValue
{
    SerializedShaderFloatValue(float value = 0.0f) : val(value) {}
    static const char* GetTypeString() { return "SerializedShaderFloatValue"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(val, "val");
        TransferPropertyName(transfer, name, "name");
    }

    float val;
    FastPropertyName name; // -1: the constant val
};

struct SerializedShaderVectorValue
{
    static const char* GetTypeString() { return "SerializedShaderVectorValue"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
        TransferPropertyName(transfer, name, "name");
    }

    SerializedShaderFloatValue x, y, z, w;
    FastPropertyName name; // the whole vector's property
};

struct SerializedStencilOp
{
    static const char* GetTypeString() { return "SerializedStencilOp"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(pass, "pass");
        transfer.Transfer(fail, "fail");
        transfer.Transfer(zFail, "zFail");
        transfer.Transfer(comp, "comp");
    }

    SerializedShaderFloatValue pass, fail, zFail, comp;
};

struct SerializedShaderRTBlendState
{
    static const char* GetTypeString() { return "SerializedShaderRTBlendState"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(srcBlend, "srcBlend");
        transfer.Transfer(destBlend, "destBlend");
        transfer.Transfer(srcBlendAlpha, "srcBlendAlpha");
        transfer.Transfer(destBlendAlpha, "destBlendAlpha");
        transfer.Transfer(blendOp, "blendOp");
        transfer.Transfer(blendOpAlpha, "blendOpAlpha");
        transfer.Transfer(colMask, "colMask");
    }

    SerializedShaderFloatValue srcBlend{1.0f};
    SerializedShaderFloatValue destBlend{0.0f};
    SerializedShaderFloatValue srcBlendAlpha{1.0f};
    SerializedShaderFloatValue destBlendAlpha{0.0f};
    SerializedShaderFloatValue blendOp{0.0f};
    SerializedShaderFloatValue blendOpAlpha{0.0f};
    SerializedShaderFloatValue colMask{15.0f};
};

// The stream form of a tag map: a "map" of (name, value) text pairs.
typedef SerializedMapPairs<core::string, core::string> SerializedTagPairs;
typedef SerializedPair<core::string, core::string> SerializedTagPair;

// Tags as (name id, value id) pairs; stored as text pairs in ascending order
// of the names.
struct SerializedTagMap
{
    static const char* GetTypeString() { return "SerializedTagMap"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        SerializedTagPairs pairs;
        if constexpr (!TransferFunction::kIsReading)
            pairs = ToStoredPairs();
        transfer.Transfer(pairs, "tags");
        if constexpr (TransferFunction::kIsReading)
        {
            if constexpr (requires { transfer.DidReadLastProperty(); })
            {
                if (!transfer.DidReadLastProperty())
                    return;
            }
            FromStoredPairs(pairs);
        }
    }

    SerializedTagPairs ToStoredPairs() const;
    // A name stored twice keeps its first value; names are turned into ids in
    // ascending byte order, so of two names with one id the later one's value
    // stays.
    void FromStoredPairs(const SerializedTagPairs& pairs);

    std::map<ShaderTagID, ShaderTagID> tags;
};

struct SerializedShaderState
{
    static const char* GetTypeString() { return "SerializedShaderState"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    core::string m_Name;
    SerializedShaderRTBlendState rtBlend[8];
    bool rtSeparateBlend = false;
    SerializedShaderFloatValue zTest, zWrite, culling, offsetFactor, offsetUnits, alphaToMask;
    SerializedStencilOp stencilOp, stencilOpFront, stencilOpBack;
    SerializedShaderFloatValue stencilReadMask, stencilWriteMask, stencilRef;
    SerializedShaderFloatValue fogStart, fogEnd, fogDensity;
    SerializedShaderVectorValue fogColor;
    SInt32 fogMode = -1;
    SInt32 gpuProgramID = -1;
    SerializedTagMap m_Tags;
    SInt32 m_LOD = 0;
    bool lighting = false;
};

inline const char* const kRTBlendFieldNames[8] = {"rtBlend0", "rtBlend1", "rtBlend2", "rtBlend3",
                                                  "rtBlend4", "rtBlend5", "rtBlend6", "rtBlend7"};

template <class TransferFunction> void SerializedShaderState::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_Name, "m_Name");
    for (int i = 0; i < 8; ++i)
        transfer.Transfer(rtBlend[i], kRTBlendFieldNames[i]);
    transfer.Transfer(rtSeparateBlend, "rtSeparateBlend");
    transfer.Align();
    // The first record version kept one blend state for the whole pass.
    if (transfer.IsStoredVersion(1))
    {
        SerializedShaderRTBlendState& target = rtBlend[0];
        transfer.Transfer(target.srcBlend, "srcBlend");
        transfer.Transfer(target.destBlend, "destBlend");
        transfer.Transfer(target.srcBlendAlpha, "srcBlendAlpha");
        transfer.Transfer(target.destBlendAlpha, "destBlendAlpha");
        transfer.Transfer(target.blendOp, "blendOp");
        transfer.Transfer(target.blendOpAlpha, "blendOpAlpha");
        transfer.Transfer(target.colMask, "colMask");
        rtSeparateBlend = false;
    }
    transfer.Transfer(zTest, "zTest");
    transfer.Transfer(zWrite, "zWrite");
    transfer.Transfer(culling, "culling");
    transfer.Transfer(offsetFactor, "offsetFactor");
    transfer.Transfer(offsetUnits, "offsetUnits");
    transfer.Transfer(alphaToMask, "alphaToMask");
    transfer.Transfer(stencilOp, "stencilOp");
    transfer.Transfer(stencilOpFront, "stencilOpFront");
    transfer.Transfer(stencilOpBack, "stencilOpBack");
    transfer.Transfer(stencilReadMask, "stencilReadMask");
    transfer.Transfer(stencilWriteMask, "stencilWriteMask");
    transfer.Transfer(stencilRef, "stencilRef");
    transfer.Transfer(fogStart, "fogStart");
    transfer.Transfer(fogEnd, "fogEnd");
    transfer.Transfer(fogDensity, "fogDensity");
    transfer.Transfer(fogColor, "fogColor");
    transfer.Transfer(fogMode, "fogMode");
    transfer.Transfer(gpuProgramID, "gpuProgramID");
    transfer.Transfer(m_Tags, "m_Tags");
    transfer.Transfer(m_LOD, "m_LOD");
    transfer.Transfer(lighting, "lighting");
    transfer.Align();
}
} // namespace ShaderForm
