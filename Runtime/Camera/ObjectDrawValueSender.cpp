/*
 * Writes an object's transform sign and LOD fade into the built-in shader values and the fade
 * keywords. A pass calls Send with bits naming the values it wants; fades go through the batch if
 * there is one and otherwise straight into the built-ins. The fade's size lives in a vector and
 * its sign only in the keywords, so the two have to be kept in agreement. KeptObjectDrawValues
 * saves and restores both around a draw nested inside a pass.
 */
#include "Runtime/Camera/ObjectDrawValueSender.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/core/log/LogMessage.h"

namespace object_draw_value_sender
{
int Vector(const char* name)
{
    int index = 0;
    if (!FindBuiltinVector(name, index))
        ErrorString(name);
    return index;
}

void WriteFade(BuiltinShaderParamValues& builtins, float fade)
{
    // The sign is dropped here: a fade of -0.3 is written as 0.3 and 0.25.
    const float value[4] = {std::fabs(fade), LODFadeLevel(fade), 0.0f, 0.0f};
    std::memcpy(builtins.vectors[GetObjectDrawValueNames().lodFade], value, sizeof(value));
}
} // namespace object_draw_value_sender

ObjectDrawValueNames::ObjectDrawValueNames()
    : worldTransformParams(object_draw_value_sender::Vector("dazaz_WorldTransformParams")),
      lodFade(object_draw_value_sender::Vector("dazaz_LODFade")),
      lodFadePercentage(GetShaderKeywordIndex("LOD_FADE_PERCENTAGE")),
      lodFadeCrossfade(GetShaderKeywordIndex("LOD_FADE_CROSSFADE"))
{
    lodFadeName.Init("dazaz_LODFade");
}

// The names are looked up on the first call and stay fixed from then on.
const ObjectDrawValueNames& GetObjectDrawValueNames()
{
    static const ObjectDrawValueNames names;
    return names;
}

void SetWorldTransformSign(BuiltinShaderParamValues& builtins, bool negative)
{
    // Only w is written; the other components keep their values.
    builtins.vectors[GetObjectDrawValueNames().worldTransformParams][3] = negative ? -1.0f : 1.0f;
}

// Rounds down to sixteenths: 0.3 gives 4/16. A full fade of 1 would give 16/16, so it is held at
// 15/16.
float LODFadeLevel(float fade)
{
    return std::min(std::floor(16.0f * std::fabs(fade)), 15.0f) / 16.0f;
}

void SetLODFadeKeyword(ShaderPassContext& context, int mode)
{
    const ObjectDrawValueNames& n = GetObjectDrawValueNames();
    // Both go off first, so at most one is on afterwards and mode 0 leaves neither.
    context.keywords.Disable(n.lodFadePercentage);
    context.keywords.Disable(n.lodFadeCrossfade);
    if (mode == -1)
        context.keywords.Enable(n.lodFadePercentage);
    else if (mode == 1)
        context.keywords.Enable(n.lodFadeCrossfade);
}

// Does not touch any LODFadeTracker, so a sender's tracker still holds the fade last sent through
// its batch.
void SetLODFadeDirect(BuiltinShaderParamValues& builtins, ShaderPassContext& context, float fade)
{
    object_draw_value_sender::WriteFade(builtins, fade);
    SetLODFadeKeyword(context, LODFadeSignOf(fade));
}

// Zero means no fade, so a batch that compares against the tracker has nothing to send for a first
// object that does not fade.
void InitLODFadeTracker(LODFadeTracker& tracker)
{
    tracker.fade = 0.0f;
}

// Takes the built-ins from the batch, so values written directly reach the same place its draws
// read. Batch and context must outlive the sender.
ObjectDrawValueSender::ObjectDrawValueSender(ObjectDrawValueBatch& batch, ShaderPassContext& passContext)
    : m_Builtins(batch.GetBuiltins()), m_Batch(&batch), m_PassContext(passContext)
{
    InitLODFadeTracker(m_LODTracker);
}

ObjectDrawValueSender::ObjectDrawValueSender(BuiltinShaderParamValues& builtins, ShaderPassContext& passContext)
    : m_Builtins(builtins), m_Batch(nullptr), m_PassContext(passContext)
{
    InitLODFadeTracker(m_LODTracker);
}

KeptObjectDrawValues::KeptObjectDrawValues(BuiltinShaderParamValues& builtins, ShaderPassContext& passContext)
    : m_Builtins(builtins), m_PassContext(passContext)
{
    const ObjectDrawValueNames& n = GetObjectDrawValueNames();
    m_Sign = builtins.vectors[n.worldTransformParams][3];
    std::memcpy(m_Fade, builtins.vectors[n.lodFade], sizeof(m_Fade));
    // The keywords are saved on their own because the fade vector has lost the sign they stand
    // for.
    m_Percentage = passContext.keywords.IsEnabled(n.lodFadePercentage);
    m_Crossfade = passContext.keywords.IsEnabled(n.lodFadeCrossfade);
}

// Puts back the saved values as they were, without computing them again, and sets each keyword
// either way, since the nested draw may have changed both.
KeptObjectDrawValues::~KeptObjectDrawValues()
{
    const ObjectDrawValueNames& n = GetObjectDrawValueNames();
    m_Builtins.vectors[n.worldTransformParams][3] = m_Sign;
    std::memcpy(m_Builtins.vectors[n.lodFade], m_Fade, sizeof(m_Fade));
    if (m_Percentage)
        m_PassContext.keywords.Enable(n.lodFadePercentage);
    else
        m_PassContext.keywords.Disable(n.lodFadePercentage);
    if (m_Crossfade)
        m_PassContext.keywords.Enable(n.lodFadeCrossfade);
    else
        m_PassContext.keywords.Disable(n.lodFadeCrossfade);
}

void ObjectDrawValueSender::Send(const ObjectDrawValues& values, UInt32 which)
{
    using namespace object_draw_value_sender;
    if (which & (kLODFadeDirect | kLODFadeSignDirect))
    {
        // The sign bit wins if both direct bits are set. A sign of 1 or -1 is then written as size
        // 1 and level 15/16.
        const float fade = (which & kLODFadeSignDirect) ? float(values.lodFadeSign) : values.lodFade;
        SetLODFadeDirect(m_Builtins, m_PassContext, fade);
    }
    if (which & kLODFadeKeyword)
        SetLODFadeKeyword(m_PassContext, values.lodFadeSign);
    if (which & kTransformSign)
        SetWorldTransformSign(m_Builtins, values.negativeScale);
    if (which & kLODFade)
    {
        // This path sends the value alone; the keyword changes only through kLODFadeKeyword or a
        // direct bit.
        if (m_Batch != nullptr)
            m_Batch->SendLODFade(m_LODTracker, values.lodFade);
        else
            WriteFade(m_Builtins, values.lodFade);
    }
}
