#pragma once

#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"

struct BuiltinShaderParamValues;
struct ShaderPassContext;

// Where an object's draw values reach the device: the built-in slots and
// keywords, looked up once.
struct ObjectDrawValueNames
{
    ObjectDrawValueNames();
    // Built-in vector slots.
    int worldTransformParams, lodFade;
    FastPropertyName lodFadeName;
    ShaderKeyword lodFadePercentage, lodFadeCrossfade;
};
const ObjectDrawValueNames& GetObjectDrawValueNames();

// "dazaz_WorldTransformParams" w: -1 for a negative-scale transform, else 1.
void SetWorldTransformSign(BuiltinShaderParamValues& builtins, bool negative);
// The shader's sixteen-step level of a fade.
float LODFadeLevel(float fade);
// The LOD fade keyword of a fade sign (-1 percentage, 1 cross-fade, 0 none).
void SetLODFadeKeyword(ShaderPassContext& context, int mode);
// A fade written straight into the built-ins ("dazaz_LODFade": its size and
// level) with its keyword, for draws that send it whatever was sent before.
void SetLODFadeDirect(BuiltinShaderParamValues& builtins, ShaderPassContext& context, float fade);

// The fade a batch last sent.
struct LODFadeTracker
{
    float fade = 0.0f;
};
void InitLODFadeTracker(LODFadeTracker& tracker);

// A batch a pass draws its objects through (the render-node batcher,
// Runtime/Batching): the fade goes through it, so that the draws it holds
// keep the fade they were added with.
class ObjectDrawValueBatch
{
public:
    // The built-in values its draws read.
    virtual BuiltinShaderParamValues& GetBuiltins() = 0;
    // Sends the fade when it differs from the one the tracker last sent.
    virtual void SendLODFade(LODFadeTracker& tracker, float fade) = 0;

protected:
    ~ObjectDrawValueBatch() = default;
};

// Gives the device an object's draw values (ObjectDrawValues, read by
// DrawValuesOf) for one pass: every pass sends them through one of these,
// naming which values it sends at which moment (for every object, or as a
// batch starts), so that a pass never sets the transform sign or the LOD
// fade by hand. Keeps the fade it last sent through the batch.
class ObjectDrawValueSender
{
public:
    enum Value : UInt32
    {
        // The transform's sign in the built-ins.
        kTransformSign = 1 << 0,
        // The fade's value through the batch when it changed (every object
        // of an instanced batch).
        kLODFade = 1 << 1,
        // The LOD fade keyword by the fade's sign.
        kLODFadeKeyword = 1 << 2,
        // The fade's value and keyword into the built-ins at once, for a
        // draw of its own.
        kLODFadeDirect = 1 << 3,
        // As kLODFadeDirect with the fade's sign as its value (motion
        // vectors draw a fading object whole).
        kLODFadeSignDirect = 1 << 4
    };
    // For a pass drawing through a batch.
    ObjectDrawValueSender(ObjectDrawValueBatch& batch, ShaderPassContext& passContext);
    // For draws of their own (no batch): kLODFade writes the fade's value
    // into the built-ins at once.
    ObjectDrawValueSender(BuiltinShaderParamValues& builtins, ShaderPassContext& passContext);
    // which: Value bits.
    void Send(const ObjectDrawValues& values, UInt32 which);

private:
    BuiltinShaderParamValues& m_Builtins;
    ObjectDrawValueBatch* m_Batch;
    ShaderPassContext& m_PassContext;
    LODFadeTracker m_LODTracker;
};

// Keeps the draw values a pass gave the device (the transform sign, the fade
// and its keyword) across a draw of its own inside that pass's draws (a
// projector's node, a command buffer's renderer), and puts them back when it
// ends: the pass's later draws, and what its sender last sent through its
// batch, still agree with the device.
class KeptObjectDrawValues
{
public:
    KeptObjectDrawValues(BuiltinShaderParamValues& builtins, ShaderPassContext& passContext);
    ~KeptObjectDrawValues();
    KeptObjectDrawValues(const KeptObjectDrawValues&) = delete;
    KeptObjectDrawValues& operator=(const KeptObjectDrawValues&) = delete;

private:
    BuiltinShaderParamValues& m_Builtins;
    ShaderPassContext& m_PassContext;
    float m_Sign;
    float m_Fade[4];
    bool m_Percentage, m_Crossfade;
};
