/*
 * Gives scripts static access to the engine's quality settings, with no value stored on this side.
 * Plain properties come from one shared list, expanded three times here: into call slots, into the
 * member bodies that use the slots, and into registrations with the runtime. Level changes, level
 * names, the colour spaces and the cascade split vector are written by hand because they do not
 * fit the list's pattern of a getter and setter by value. The enum types that appear in these
 * signatures are registered at the end.
 */
#include "managed/engine/QualitySettings.h"

#include <type_traits>

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
#define DAZAZ_QUALITY_CALL(name) "DazazEngine.QualitySettings::" name

// The internal-call slots, at namespace scope so that each links its
// declaration at load, before any of them is called.
namespace QualitySettingsCalls
{
ro2ded::InternalCall<System::ArrayOf<System::String*>*()> get_names(DAZAZ_QUALITY_CALL("get_names()"));
ro2ded::InternalCall<int32_t()> GetQualityLevel(DAZAZ_QUALITY_CALL("GetQualityLevel()"));
// The text in brackets spells out the managed parameter types and has to agree with the C++
// signature beside it: int32_t with System.Int32, bool with System.Boolean.
ro2ded::InternalCall<void(int32_t, bool)>
    SetQualityLevel(DAZAZ_QUALITY_CALL("SetQualityLevel(System.Int32,System.Boolean)"));
ro2ded::InternalCall<void(bool)> IncreaseLevel(DAZAZ_QUALITY_CALL("IncreaseLevel(System.Boolean)"));
ro2ded::InternalCall<void(bool)> DecreaseLevel(DAZAZ_QUALITY_CALL("DecreaseLevel(System.Boolean)"));
// The vector crosses by address, shown by the & after Vector3, so the getter returns void and its
// result arrives in the caller's storage.
ro2ded::InternalCall<void(Vector3*)>
    INTERNAL_get_shadowCascade4Split(DAZAZ_QUALITY_CALL("INTERNAL_get_shadowCascade4Split(DazazEngine.Vector3&)"));
// Of this pair only the setter is checked: it carries numbers from a script, whereas the getter's
// storage is there to be written.
ro2ded::CheckedInternalCall<void(Vector3*)>
    INTERNAL_set_shadowCascade4Split(DAZAZ_QUALITY_CALL("INTERNAL_set_shadowCascade4Split(DazazEngine.Vector3&)"),
                                     "[finite]");
ro2ded::InternalCall<ColorSpace()> get_desiredColorSpace(DAZAZ_QUALITY_CALL("get_desiredColorSpace()"));
ro2ded::InternalCall<ColorSpace()> get_activeColorSpace(DAZAZ_QUALITY_CALL("get_activeColorSpace()"));
// The levels clamp their whole numbers themselves; a NaN passes a clamp, so
// numbers with a fraction must be finite.
template <typename T> constexpr const char* SetterContract()
{
    // Enums and bool are not floating-point types, so they share the integer contract: lodBias
    // gets [finite], while shadowCascades, shadows and softParticles get [any].
    return std::is_floating_point_v<T> ? "[finite]" : "[any]";
}
// One row gives two slots; for lodBias they are bound to get_lodBias() and
// set_lodBias(System.Single). The setter uses the checked call type, the getter the plain one.
#define DAZAZ_QUALITY_SLOTS(T, name, managedType)                                                                      \
    ro2ded::InternalCall<T()> get_##name(DAZAZ_QUALITY_CALL("get_" #name "()"));                                       \
    ro2ded::CheckedInternalCall<void(T)> set_##name(DAZAZ_QUALITY_CALL("set_" #name "(" managedType ")"),              \
                                                    SetterContract<T>());
DAZAZ_QUALITY_PROPERTIES(DAZAZ_QUALITY_SLOTS)
#undef DAZAZ_QUALITY_SLOTS
} // namespace QualitySettingsCalls

System::ArrayOf<System::String*>* QualitySettings::get_names()
{
    return QualitySettingsCalls::get_names();
}
int32_t QualitySettings::GetQualityLevel()
{
    return QualitySettingsCalls::GetQualityLevel();
}
void QualitySettings::SetQualityLevel(int32_t index, bool applyExpensiveChanges)
{
    // The index goes on as given, with no range check on this side; limiting it is left to the
    // engine.
    QualitySettingsCalls::SetQualityLevel(index, applyExpensiveChanges);
}
void QualitySettings::IncreaseLevel(bool applyExpensiveChanges)
{
    QualitySettingsCalls::IncreaseLevel(applyExpensiveChanges);
}
void QualitySettings::DecreaseLevel(bool applyExpensiveChanges)
{
    QualitySettingsCalls::DecreaseLevel(applyExpensiveChanges);
}

// The slot name has to stay qualified. A bare get_##name() or set_##name(value) would find the
// member being defined, which has the same signature, and call it again without end.
#define DAZAZ_QUALITY_BODY(T, name, managedType)                                                                       \
    T QualitySettings::get_##name()                                                                                    \
    {                                                                                                                  \
        return QualitySettingsCalls::get_##name();                                                                     \
    }                                                                                                                  \
    void QualitySettings::set_##name(T value)                                                                          \
    {                                                                                                                  \
        QualitySettingsCalls::set_##name(value);                                                                       \
    }
DAZAZ_QUALITY_PROPERTIES(DAZAZ_QUALITY_BODY)
#undef DAZAZ_QUALITY_BODY

void QualitySettings::INTERNAL_get_shadowCascade4Split(Vector3* value)
{
    QualitySettingsCalls::INTERNAL_get_shadowCascade4Split(value);
}
void QualitySettings::INTERNAL_set_shadowCascade4Split(Vector3* value)
{
    QualitySettingsCalls::INTERNAL_set_shadowCascade4Split(value);
}
Vector3 QualitySettings::get_shadowCascade4Split()
{
    // The storage must exist before the call, which delivers its result through the pointer; the
    // zeros keep the vector defined if nothing is written.
    Vector3 value{0.0f, 0.0f, 0.0f};
    INTERNAL_get_shadowCascade4Split(&value);
    return value;
}
void QualitySettings::set_shadowCascade4Split(Vector3 value)
{
    // The parameter is this function's own copy, so its address holds for the length of the call
    // and the caller's vector stays untouched.
    INTERNAL_set_shadowCascade4Split(&value);
}
ColorSpace QualitySettings::get_desiredColorSpace()
{
    return QualitySettingsCalls::get_desiredColorSpace();
}
ColorSpace QualitySettings::get_activeColorSpace()
{
    return QualitySettingsCalls::get_activeColorSpace();
}
#undef DAZAZ_QUALITY_CALL

void QualitySettings::DefineClass(ro2ded::ClassBuilder<QualitySettings>& c)
{
    // The pointer forms of the cascade split are not registered, only the by-value pair. A name
    // that appears twice is an overload: first the form with all its arguments, then the shorter
    // one that fills in applyExpensiveChanges.
    c.Name(kEngineAssembly, kEngineNamespace, "QualitySettings")
        .Parent<Object>()
        .Method("get_names", &QualitySettings::get_names)
        .Method("GetQualityLevel", &QualitySettings::GetQualityLevel)
        .Method("SetQualityLevel", &QualitySettings::SetQualityLevel)
        .Method("SetQualityLevel", &QualitySettings::QualitySettingsSetQualityLevel)
        .Method("IncreaseLevel", &QualitySettings::IncreaseLevel)
        .Method("IncreaseLevel", &QualitySettings::QualitySettingsIncreaseLevel)
        .Method("DecreaseLevel", &QualitySettings::DecreaseLevel)
        .Method("DecreaseLevel", &QualitySettings::QualitySettingsDecreaseLevel)
        .Method("get_shadowCascade4Split", &QualitySettings::get_shadowCascade4Split)
        .Method("set_shadowCascade4Split", &QualitySettings::set_shadowCascade4Split)
        .Method("get_desiredColorSpace", &QualitySettings::get_desiredColorSpace)
        .Method("get_activeColorSpace", &QualitySettings::get_activeColorSpace);
// The chain above has ended, so each row starts a statement of its own on c and brings its own
// semicolon; the list puts none between rows.
#define DAZAZ_QUALITY_METHODS(T, name, managedType)                                                                    \
    c.Method("get_" #name, &QualitySettings::get_##name).Method("set_" #name, &QualitySettings::set_##name);
    DAZAZ_QUALITY_PROPERTIES(DAZAZ_QUALITY_METHODS)
#undef DAZAZ_QUALITY_METHODS
}

void DefineClass(ro2ded::ClassBuilder<ShadowQuality>& c)
{
    // The managed names are typed out as strings, but the numbers come from the C++ enumerators,
    // so renumbering an enumerator changes the registered value with it.
    c.Name(kEngineAssembly, kEngineNamespace, "ShadowQuality")
        .Value("Disable", ShadowQuality::Disable)
        .Value("HardOnly", ShadowQuality::HardOnly)
        .Value("All", ShadowQuality::All);
}
void DefineClass(ro2ded::ClassBuilder<ShadowProjection>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ShadowProjection")
        .Value("CloseFit", ShadowProjection::CloseFit)
        .Value("StableFit", ShadowProjection::StableFit);
}
void DefineClass(ro2ded::ClassBuilder<ShadowResolution>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ShadowResolution")
        .Value("Low", ShadowResolution::Low)
        .Value("Medium", ShadowResolution::Medium)
        .Value("High", ShadowResolution::High)
        .Value("VeryHigh", ShadowResolution::VeryHigh);
}
void DefineClass(ro2ded::ClassBuilder<AnisotropicFiltering>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "AnisotropicFiltering")
        .Value("Disable", AnisotropicFiltering::Disable)
        .Value("Enable", AnisotropicFiltering::Enable)
        .Value("ForceEnable", AnisotropicFiltering::ForceEnable);
}
void DefineClass(ro2ded::ClassBuilder<BlendWeights>& c)
{
    // The registered numbers are 1, 2 and 4, so 3 has no name.
    c.Name(kEngineAssembly, kEngineNamespace, "BlendWeights")
        .Value("OneBone", BlendWeights::OneBone)
        .Value("TwoBones", BlendWeights::TwoBones)
        .Value("FourBones", BlendWeights::FourBones);
}
void DefineClass(ro2ded::ClassBuilder<ColorSpace>& c)
{
    // ColorSpace has no row in the property list; it is registered for the two read-only getters
    // that return it.
    c.Name(kEngineAssembly, kEngineNamespace, "ColorSpace")
        .Value("Uninitialized", ColorSpace::Uninitialized)
        .Value("Gamma", ColorSpace::Gamma)
        .Value("Linear", ColorSpace::Linear);
}
} // namespace DazazEngine
