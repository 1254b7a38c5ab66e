#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
// 0 blends between keys; any other value steps from key to key.
enum class GradientMode : int32_t
{
    Blend = 0,
    Fixed = 1,
};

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
    Color Evaluate(float time);
    System::ArrayOf<GradientColorKey>* get_colorKeys();
    void set_colorKeys(System::ArrayOf<GradientColorKey>* keys);
    System::ArrayOf<GradientAlphaKey>* get_alphaKeys();
    void set_alphaKeys(System::ArrayOf<GradientAlphaKey>* keys);
    GradientMode get_mode();
    void set_mode(GradientMode mode);
    void SetKeys(System::ArrayOf<GradientColorKey>* colorKeys, System::ArrayOf<GradientAlphaKey>* alphaKeys);
    // There is no dispose: the native gradient goes with the finalizer.
    void GradientFinalize();
    static void DefineClass(ro2ded::ClassBuilder<Gradient>& c);
};

void DefineClass(ro2ded::ClassBuilder<GradientMode>& c);
} // namespace DazazEngine

static_assert(sizeof(DazazEngine::GradientColorKey) == 20, "four colour floats and a time");
static_assert(sizeof(DazazEngine::GradientAlphaKey) == 8, "alpha and time");
