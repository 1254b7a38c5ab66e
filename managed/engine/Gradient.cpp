#include "managed/engine/Gradient.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace GradientCalls
{
ro2ded::InternalCall<void(Gradient*)> init("DazazEngine.Gradient::Init()");
ro2ded::InternalCall<void(Gradient*, System::Array*)>
    setColorKeys("DazazEngine.Gradient::set_colorKeys(DazazEngine.GradientColorKey[])");
ro2ded::InternalCall<void(Gradient*, System::Array*)>
    setAlphaKeys("DazazEngine.Gradient::set_alphaKeys(DazazEngine.GradientAlphaKey[])");
ro2ded::InternalCall<void(Gradient*, System::Array*, System::Array*)>
    setKeys("DazazEngine.Gradient::SetKeys(DazazEngine.GradientColorKey[],DazazEngine.GradientAlphaKey[])");
} // namespace GradientCalls

void GradientColorKey::DefineClass(ro2ded::ClassBuilder<GradientColorKey>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GradientColorKey")
        .Field("color", &GradientColorKey::color)
        .Field("time", &GradientColorKey::time);
}

void GradientAlphaKey::DefineClass(ro2ded::ClassBuilder<GradientAlphaKey>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GradientAlphaKey")
        .Field("alpha", &GradientAlphaKey::alpha)
        .Field("time", &GradientAlphaKey::time);
}

Gradient::Gradient()
{
    GradientCalls::init(this);
}

void Gradient::set_colorKeys(System::ArrayOf<GradientColorKey>* keys)
{
    GradientCalls::setColorKeys(this, keys);
}

void Gradient::set_alphaKeys(System::ArrayOf<GradientAlphaKey>* keys)
{
    GradientCalls::setAlphaKeys(this, keys);
}

void Gradient::SetKeys(System::ArrayOf<GradientColorKey>* colorKeys, System::ArrayOf<GradientAlphaKey>* alphaKeys)
{
    GradientCalls::setKeys(this, colorKeys, alphaKeys);
}

void Gradient::DefineClass(ro2ded::ClassBuilder<Gradient>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Gradient")
        .Field("m_Ptr", &Gradient::m_Ptr, ro2ded::kFieldPrivate)
        .Method("set_colorKeys", &Gradient::set_colorKeys)
        .Method("set_alphaKeys", &Gradient::set_alphaKeys)
        .Method("SetKeys", &Gradient::SetKeys);
}
} // namespace DazazEngine
