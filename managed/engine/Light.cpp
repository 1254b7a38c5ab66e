#include "managed/engine/Light.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace LightCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
Call<void(Light*, Color*)> getColor("DazazEngine.Light::INTERNAL_get_color(DazazEngine.Color&)");
Call<void(Light*, Color*)> setColor("DazazEngine.Light::INTERNAL_set_color(DazazEngine.Color&)");
} // namespace LightCalls

Color Light::get_color()
{
    Color value{};
    LightCalls::getColor(this, &value);
    return value;
}

void Light::set_color(Color value)
{
    LightCalls::setColor(this, &value);
}

void Light::DefineClass(ro2ded::ClassBuilder<Light>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Light")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        .Method("get_color", &Light::get_color)
        .Method("set_color", &Light::set_color);
}
} // namespace DazazEngine
