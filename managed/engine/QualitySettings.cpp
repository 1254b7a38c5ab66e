#include "managed/engine/QualitySettings.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
#define DAZAZ_QUALITY_CALL(name) "DazazEngine.QualitySettings::" name

System::ArrayOf<System::String*>* QualitySettings::get_names()
{
    static ro2ded::InternalCall<System::ArrayOf<System::String*>*()> call(DAZAZ_QUALITY_CALL("get_names()"));
    return call();
}
int32_t QualitySettings::GetQualityLevel()
{
    static ro2ded::InternalCall<int32_t()> call(DAZAZ_QUALITY_CALL("GetQualityLevel()"));
    return call();
}
void QualitySettings::SetQualityLevel(int32_t index, bool applyExpensiveChanges)
{
    static ro2ded::InternalCall<void(int32_t, bool)> call(
        DAZAZ_QUALITY_CALL("SetQualityLevel(System.Int32,System.Boolean)"));
    call(index, applyExpensiveChanges);
}
void QualitySettings::IncreaseLevel(bool applyExpensiveChanges)
{
    static ro2ded::InternalCall<void(bool)> call(DAZAZ_QUALITY_CALL("IncreaseLevel(System.Boolean)"));
    call(applyExpensiveChanges);
}
void QualitySettings::DecreaseLevel(bool applyExpensiveChanges)
{
    static ro2ded::InternalCall<void(bool)> call(DAZAZ_QUALITY_CALL("DecreaseLevel(System.Boolean)"));
    call(applyExpensiveChanges);
}

#define DAZAZ_QUALITY_BODY(T, name, managedType)                                                                       \
    T QualitySettings::get_##name()                                                                                    \
    {                                                                                                                  \
        static ro2ded::InternalCall<T()> call(DAZAZ_QUALITY_CALL("get_" #name "()"));                                  \
        return call();                                                                                                 \
    }                                                                                                                  \
    void QualitySettings::set_##name(T value)                                                                          \
    {                                                                                                                  \
        static ro2ded::InternalCall<void(T)> call(DAZAZ_QUALITY_CALL("set_" #name "(" managedType ")"));               \
        call(value);                                                                                                   \
    }
DAZAZ_QUALITY_PROPERTIES(DAZAZ_QUALITY_BODY)
#undef DAZAZ_QUALITY_BODY

void QualitySettings::INTERNAL_get_shadowCascade4Split(Vector3* value)
{
    static ro2ded::InternalCall<void(Vector3*)> call(
        DAZAZ_QUALITY_CALL("INTERNAL_get_shadowCascade4Split(DazazEngine.Vector3&)"));
    call(value);
}
void QualitySettings::INTERNAL_set_shadowCascade4Split(Vector3* value)
{
    static ro2ded::InternalCall<void(Vector3*)> call(
        DAZAZ_QUALITY_CALL("INTERNAL_set_shadowCascade4Split(DazazEngine.Vector3&)"));
    call(value);
}
Vector3 QualitySettings::get_shadowCascade4Split()
{
    Vector3 value{0.0f, 0.0f, 0.0f};
    INTERNAL_get_shadowCascade4Split(&value);
    return value;
}
void QualitySettings::set_shadowCascade4Split(Vector3 value)
{
    INTERNAL_set_shadowCascade4Split(&value);
}
ColorSpace QualitySettings::get_desiredColorSpace()
{
    static ro2ded::InternalCall<ColorSpace()> call(DAZAZ_QUALITY_CALL("get_desiredColorSpace()"));
    return call();
}
ColorSpace QualitySettings::get_activeColorSpace()
{
    static ro2ded::InternalCall<ColorSpace()> call(DAZAZ_QUALITY_CALL("get_activeColorSpace()"));
    return call();
}
#undef DAZAZ_QUALITY_CALL

void QualitySettings::DefineClass(ro2ded::ClassBuilder<QualitySettings>& c)
{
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
#define DAZAZ_QUALITY_METHODS(T, name, managedType)                                                                    \
    c.Method("get_" #name, &QualitySettings::get_##name).Method("set_" #name, &QualitySettings::set_##name);
    DAZAZ_QUALITY_PROPERTIES(DAZAZ_QUALITY_METHODS)
#undef DAZAZ_QUALITY_METHODS
}

void DefineClass(ro2ded::ClassBuilder<ShadowQuality>& c)
{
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
    c.Name(kEngineAssembly, kEngineNamespace, "BlendWeights")
        .Value("OneBone", BlendWeights::OneBone)
        .Value("TwoBones", BlendWeights::TwoBones)
        .Value("FourBones", BlendWeights::FourBones);
}
void DefineClass(ro2ded::ClassBuilder<ColorSpace>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ColorSpace")
        .Value("Uninitialized", ColorSpace::Uninitialized)
        .Value("Gamma", ColorSpace::Gamma)
        .Value("Linear", ColorSpace::Linear);
}
} // namespace DazazEngine
