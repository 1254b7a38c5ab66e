#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
// A colour key: its alpha is not used.
struct GradientColorKey
{
    Color color;
    float time;
    static void DefineClass(ro2ded::ClassBuilder<GradientColorKey>& c);
};

struct GradientAlphaKey
{
    float alpha;
    float time;
    static void DefineClass(ro2ded::ClassBuilder<GradientAlphaKey>& c);
};

// A managed gradient owns one native gradient through its first field; a new
// one starts as the native default (white, two keys in each list).
struct Gradient : System::Object
{
    System::IntPtr m_Ptr;

    Gradient();
    void set_colorKeys(System::ArrayOf<GradientColorKey>* keys);
    void set_alphaKeys(System::ArrayOf<GradientAlphaKey>* keys);
    void SetKeys(System::ArrayOf<GradientColorKey>* colorKeys, System::ArrayOf<GradientAlphaKey>* alphaKeys);
    static void DefineClass(ro2ded::ClassBuilder<Gradient>& c);
};

} // namespace DazazEngine

static_assert(sizeof(DazazEngine::GradientColorKey) == 20, "four colour floats and a time");
static_assert(sizeof(DazazEngine::GradientAlphaKey) == 8, "alpha and time");
