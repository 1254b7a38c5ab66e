/*
 * Wraps a native gradient in a managed object, with its state on the native side and m_Ptr as the
 * only instance field. The constructor calls the native initialiser, after which evaluation, key
 * lists and mode are each forwarded with the object itself as first argument. The finalizer calls
 * the native clean-up and then the base finalisation. The key records and the mode enumeration are
 * registered here too, since the forwarded calls exchange them with the engine.
 */
#include "managed/engine/Gradient.h"

#include <exception>

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace GradientCalls
{
// Init and Cleanup are a pair: the constructor makes the first call and GradientFinalize the
// second. The other entries take the same object and belong between the two.
ro2ded::InternalCall<void(Gradient*)> init("DazazEngine.Gradient::Init()");
ro2ded::InternalCall<void(Gradient*)> cleanup("DazazEngine.Gradient::Cleanup()");
ro2ded::InternalCall<void(Gradient*, float, Color*)>
    evaluate("DazazEngine.Gradient::INTERNAL_CALL_Evaluate(DazazEngine.Gradient,System.Single,DazazEngine.Color&)");
// The getters are declared with the untyped array base, so the typed wrappers below cast the
// result to its element type.
ro2ded::InternalCall<System::Array*(Gradient*)> getColorKeys("DazazEngine.Gradient::get_colorKeys()");
ro2ded::InternalCall<System::Array*(Gradient*)> getAlphaKeys("DazazEngine.Gradient::get_alphaKeys()");
ro2ded::InternalCall<int32_t(Gradient*)> getMode("DazazEngine.Gradient::get_mode()");
ro2ded::InternalCall<void(Gradient*, int32_t)> setMode("DazazEngine.Gradient::set_mode(DazazEngine.GradientMode)");
ro2ded::InternalCall<void(Gradient*, System::Array*)>
    setColorKeys("DazazEngine.Gradient::set_colorKeys(DazazEngine.GradientColorKey[])");
ro2ded::InternalCall<void(Gradient*, System::Array*)>
    setAlphaKeys("DazazEngine.Gradient::set_alphaKeys(DazazEngine.GradientAlphaKey[])");
ro2ded::InternalCall<void(Gradient*, System::Array*, System::Array*)>
    setKeys("DazazEngine.Gradient::SetKeys(DazazEngine.GradientColorKey[],DazazEngine.GradientAlphaKey[])");
} // namespace GradientCalls

void DefineClass(ro2ded::ClassBuilder<GradientMode>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GradientMode")
        .Value("Blend", GradientMode::Blend)
        .Value("Fixed", GradientMode::Fixed);
}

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

Color Gradient::Evaluate(float time)
{
    // The native call returns its colour through this address, so the local only has to live until
    // the call ends.
    Color color{};
    GradientCalls::evaluate(this, time, &color);
    return color;
}

System::ArrayOf<GradientColorKey>* Gradient::get_colorKeys()
{
    // A static_cast makes no run-time test. It relies on the native getter handing back an array
    // of GradientColorKey, as the setter's signature also names.
    return static_cast<System::ArrayOf<GradientColorKey>*>(GradientCalls::getColorKeys(this));
}

System::ArrayOf<GradientAlphaKey>* Gradient::get_alphaKeys()
{
    return static_cast<System::ArrayOf<GradientAlphaKey>*>(GradientCalls::getAlphaKeys(this));
}

GradientMode Gradient::get_mode()
{
    return static_cast<GradientMode>(GradientCalls::getMode(this));
}

void Gradient::set_mode(GradientMode mode)
{
    // The mode crosses as a plain int32_t, with no range check here in either direction.
    GradientCalls::setMode(this, static_cast<int32_t>(mode));
}

// The base finalisation runs even when the clean-up raises; the exception is
// raised again afterwards.
void Gradient::GradientFinalize()
{
    // Holds the clean-up failure while the base finalisation runs. Rethrowing inside the catch
    // block would leave the function before FinalizeImpl was reached.
    std::exception_ptr failure;
    try
    {
        GradientCalls::cleanup(this);
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    System::Object::FinalizeImpl();
    if (failure)
        std::rethrow_exception(failure);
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
    // Hands both lists over in one native call, where set_colorKeys and set_alphaKeys each replace
    // a single list.
    GradientCalls::setKeys(this, colorKeys, alphaKeys);
}

void Gradient::DefineClass(ro2ded::ClassBuilder<Gradient>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Gradient")
        .Field("m_Ptr", &Gradient::m_Ptr, ro2ded::kFieldPrivate)
        .Method("Evaluate", &Gradient::Evaluate)
        .Method("get_colorKeys", &Gradient::get_colorKeys)
        .Method("set_colorKeys", &Gradient::set_colorKeys)
        .Method("get_alphaKeys", &Gradient::get_alphaKeys)
        .Method("set_alphaKeys", &Gradient::set_alphaKeys)
        .Method("get_mode", &Gradient::get_mode)
        .Method("set_mode", &Gradient::set_mode)
        .Method("SetKeys", &Gradient::SetKeys)
        .Override(System::Object::FinalizeSlot, &Gradient::GradientFinalize);
}
} // namespace DazazEngine
