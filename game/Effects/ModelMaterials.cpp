/*
 * Gathers a model's materials to swap shaders and set shadow or fade values, and recolours
 * renderers through two separate components. ModelMaterials sorts materials into a shadow list and
 * a fade list by shader name; its later calls work on those lists, so a collecting call must come
 * first. HsvRecolor turns three colour channels into matrix rows and weights for the shader, with
 * HsvRefreshRoutine as its two-step coroutine. HslAdjust writes nine plain numbers to one chosen
 * material. Both components change the renderer's own material instances and destroy the one they
 * use in OnDestroy.
 */
#include "game/Effects/ModelMaterials.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/Core/EnumeratorClass.h"
#include "game/Loader/AssetLoader.h"
#include "game/Utilities/ShaderReplacement.h"
#include "game/Utilities/VectorUtil.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/Material.h"
#include "managed/engine/Object.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IDisposable.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

using DazazEngine::Material;
using DazazEngine::Renderer;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

namespace model_materials
{
bool Live(DazazEngine::Object* object)
{
    return DazazEngine::Object::ObjectToBool(object);
}

System::String* S(const char* text)
{
    return System::String::New(text);
}

// Zero in id means not looked up yet. The reference writes the result back to the caller's static,
// so later calls skip the string and the lookup.
int32_t PropertyId(int32_t& id, const char* name)
{
    if (id == 0)
        id = DazazEngine::Shader::PropertyToID(S(name));
    return id;
}

// Makes text for log messages: a null object gives "null", and an object whose ToString gives null
// yields an empty string.
std::string Text(System::Object* object)
{
    if (object == nullptr)
        return "null";
    System::String* text = object->ToString();
    return text != nullptr ? text->ToUtf8() : std::string();
}
} // namespace model_materials

namespace mm = model_materials;

int32_t ModelMaterials::GetTintId()
{
    return mm::PropertyId(s_TintId, kTintProperty);
}
int32_t ModelMaterials::GetPlaneId()
{
    return mm::PropertyId(s_PlaneId, kPlaneProperty);
}
int32_t ModelMaterials::GetNormalId()
{
    return mm::PropertyId(s_NormalId, kNormalProperty);
}
int32_t ModelMaterials::GetDirectionId()
{
    return mm::PropertyId(s_DirectionId, kDirectionProperty);
}

// Created on first use, so registering, unregistering and refreshing work in whatever order they
// come.
ModelMaterials::Registry* ModelMaterials::TheRegistry()
{
    if (s_Registry == nullptr)
        s_Registry = ro2ded::New<Registry>();
    return s_Registry;
}

// Null and repeated instances are ignored, so an instance is refreshed once per RefreshAll and one
// Unregister is enough to drop it.
void ModelMaterials::Register(ModelMaterials* instance)
{
    if (instance != nullptr && !TheRegistry()->Contains(instance))
        TheRegistry()->Add(instance);
}

void ModelMaterials::Unregister(ModelMaterials* instance)
{
    if (instance != nullptr)
        TheRegistry()->Remove(instance);
}

ModelMaterials::RendererList* ModelMaterials::CollectRenderers(DazazEngine::GameObject* root)
{
    // The true includes renderers on inactive objects.
    auto* all = ro2ded::NullCheck(root)->GameObjectGetComponentsInChildren(System::Type::Of<Renderer>(), true);
    auto* kept = ro2ded::New<RendererList>();
    System::String* marker = mm::S(kMarker);
    for (DazazEngine::Component* component : *all)
    {
        auto* renderer = static_cast<Renderer*>(component);
        // Reads the shared material because get_material would make a copy just for this test.
        // Renderers without a live material, or whose own name begins with the marker, are left
        // out.
        if (!mm::Live(renderer->get_sharedMaterial()) || renderer->get_name()->StartsWith(marker))
            continue;
        // Skinned renderers match by cast, so derived classes count; mesh renderers must be
        // exactly MeshRenderer. Other kinds, such as particle or line renderers, are dropped.
        const bool skinned = ro2ded::As<DazazEngine::SkinnedMeshRenderer>(renderer) != nullptr;
        const bool mesh = ro2ded::GetObjectClass(renderer) == ro2ded::ClassOf<DazazEngine::MeshRenderer>();
        if (skinned || mesh)
            kept->Add(renderer);
    }
    return kept;
}

// Replaces the renderer list but only adds to the two material lists. Call Clear first when
// materials from an earlier model must not stay. With resetInstanced, the walk asks the renderers
// for their own material instances again.
void ModelMaterials::Setup(DazazEngine::GameObject* root, bool resetInstanced)
{
    if (resetInstanced)
        instanced = false;
    renderers->Clear();
    renderers->AddRange(CollectRenderers(root));
    CollectMaterials();
}

bool ModelMaterials::IsFadeShaderName(System::String* name)
{
    // Any entry matches, the first included.
    if (shaderNames == nullptr)
        return false;
    for (System::String* entry : *shaderNames)
        if (System::String::Equals(entry, name))
            return true;
    return false;
}

// Calls visit with each live material that has a live shader, and with that shader's name.
// Destroyed renderers, materials and shaders are passed over, so visitors need no checks of their
// own.
template <class Visit> void ModelMaterials::ForEachShadedMaterial(Visit visit)
{
    for (Renderer* renderer : *renderers)
    {
        if (!mm::Live(renderer))
            continue;
        for (Material* material : *GetRendererMaterials(renderer, instanced))
        {
            if (!mm::Live(material))
                continue;
            DazazEngine::Shader* shader = material->get_shader();
            if (mm::Live(shader))
                visit(material, shader->get_name());
        }
    }
    // The first walk takes get_materials, which gives each renderer its own copies. Later walks
    // can then read the shared array, which by now holds those copies, without making more.
    instanced = true;
}

void ModelMaterials::CollectMaterials()
{
    if (shadowMaterials == nullptr || fadeMaterials == nullptr || renderers == nullptr)
        return;
    System::String* marker = mm::S(kMarker);
    ForEachShadedMaterial(
        [&](Material* material, System::String* name)
        {
            // The marker is tested first, so a shader whose name contains it goes to the shadow
            // list even if it is also in shaderNames. A material matching neither test is in no
            // list.
            if (name->Contains(marker))
                shadowMaterials->Add(material);
            else if (IsFadeShaderName(name))
                fadeMaterials->Add(material);
        });
}

// Refills the shadow list with exact matches of the shader name, in place of the marker test. The
// fade list stays as it was.
void ModelMaterials::CollectByShaderName(System::String* shaderName)
{
    if (renderers == nullptr || shadowMaterials == nullptr)
        return;
    shadowMaterials->Clear();
    ForEachShadedMaterial(
        [&](Material* material, System::String* name)
        {
            if (System::String::Equals(name, shaderName))
                shadowMaterials->Add(material);
        });
}

// Empties the lists but leaves the instanced flag, so a following Setup without resetInstanced
// reads shared materials.
void ModelMaterials::Clear()
{
    renderers->Clear();
    shadowMaterials->Clear();
    fadeMaterials->Clear();
}

void ModelMaterials::ReplaceShadowShaders(DazazEngine::Shader* shader)
{
    for (Material* material : *shadowMaterials)
        ReplaceShader(material, shader);
}

void ModelMaterials::ReplaceFadeShaders(DazazEngine::Shader* shader)
{
    for (Material* material : *fadeMaterials)
        ReplaceShader(material, shader);
}

// Logs and leaves the material alone when it or its current shader is gone.
void ModelMaterials::ReplaceShader(Material* material, DazazEngine::Shader* shader)
{
    if (!mm::Live(material) || !mm::Live(material->get_shader()))
    {
        GameLog::LogError(
            mm::S(("ModelMaterials: no shader to replace on the material " + mm::Text(material)).c_str()));
        return;
    }
    // Compares names, not pointers, so a material already on a shader of that name is not assigned
    // again.
    if (!System::String::Equals(material->get_shader()->get_name(), ro2ded::NullCheck(shader)->get_name()))
        ShaderReplacement::SetMaterialShader(material, shader);
}

// Passes over dead materials without logging, unlike ReplaceShader. The tint is written after the
// swap, to the material with its final shader.
void ModelMaterials::FadeTo(DazazEngine::Shader* shader, float alpha)
{
    for (Material* material : *fadeMaterials)
    {
        if (!mm::Live(material) || !mm::Live(material->get_shader()))
            continue;
        if (!System::String::Equals(material->get_shader()->get_name(), ro2ded::NullCheck(shader)->get_name()))
            ShaderReplacement::SetMaterialShader(material, shader);
        // The one property id gets the alpha in two forms: in a white colour and as a bare float.
        material->MaterialSetColor(GetTintId(), DazazEngine::Color{1.0f, 1.0f, 1.0f, alpha});
        material->MaterialSetFloat(GetTintId(), alpha);
    }
}

// A dead plane returns before anything is stored, so the last plane, alpha and direction stay
// remembered.
void ModelMaterials::ApplyPlane(DazazEngine::Transform* plane, float alpha, Vector3 direction)
{
    if (!mm::Live(plane))
        return;
    if (planeTransform != plane)
        planeTransform = plane;
    if (shadowAlpha != alpha)
        shadowAlpha = alpha;
    if (lightDirection != direction)
        lightDirection = direction;
    // Points x on the plane satisfy dot(n, x) + d = 0. A plane at height 2 facing up has n = (0,
    // 1, 0) and d = -2; with a direction of (0, -1, 0), k is -1. These are the same for the whole
    // list, so they are worked out once, before the loop.
    const Vector3 n = plane->TransformGetUp().Vector3Normalized();
    const float d = -Vector3::Vector3Dot(n, plane->TransformGetPosition());
    const float k = Vector3::Vector3Dot(direction, n);
    for (Material* material : *shadowMaterials)
    {
        if (!mm::Live(material))
            continue;
        material->MaterialSetVector(GetTintId(), Vector4{1.0f, 1.0f, 1.0f, alpha});
        material->MaterialSetVector(GetPlaneId(), Vector4{d, k, 0.0f, 0.0f});
        material->MaterialSetVector(GetNormalId(), Vector4{n.x, n.y, n.z, 0.0f});
        material->MaterialSetVector(GetDirectionId(), Vector4{direction.x, direction.y, direction.z, 0.0f});
    }
}

void ModelMaterials::RefreshAll()
{
    for (ModelMaterials* entry : *TheRegistry())
        if (entry != nullptr)
            entry->Refresh();
}

// get_materials gives the renderer its own copies, while get_sharedMaterials returns what is
// assigned now. In the editor with bundleMode 0 the shared flag is ignored and the renderer's own
// copies are used.
System::ArrayOf<Material*>* ModelMaterials::GetRendererMaterials(Renderer* renderer, bool shared)
{
    if (DazazEngine::Application::get_isEditor() && AssetLoader::bundleMode == 0)
        return renderer->get_materials();
    return shared ? renderer->get_sharedMaterials() : renderer->get_materials();
}

void ModelMaterials::DefineClass(ro2ded::ClassBuilder<ModelMaterials>& c)
{
    // Three members with different C++ names are registered under the one name "ApplyPlane", so
    // they act as overloads of it.
    c.Name("Assembly-CSharp.dll", "", "ModelMaterials")
        .Constructor<>()
        .Field("renderers", &ModelMaterials::renderers, ro2ded::kFieldPrivate)
        .Field("shadowMaterials", &ModelMaterials::shadowMaterials, ro2ded::kFieldPrivate)
        .Field("fadeMaterials", &ModelMaterials::fadeMaterials, ro2ded::kFieldPrivate)
        .Field("instanced", &ModelMaterials::instanced, ro2ded::kFieldPrivate)
        .Field("shaderNames", &ModelMaterials::shaderNames, ro2ded::kFieldPrivate)
        .Field("planeTransform", &ModelMaterials::planeTransform, ro2ded::kFieldPrivate)
        .Field("shadowAlpha", &ModelMaterials::shadowAlpha, ro2ded::kFieldPrivate)
        .Field("lightDirection", &ModelMaterials::lightDirection, ro2ded::kFieldPrivate)
        .StaticField("s_LightDirection", &ModelMaterials::s_LightDirection)
        .StaticField("s_Registry", &ModelMaterials::s_Registry, ro2ded::kFieldPrivate)
        .Method("Register", &ModelMaterials::Register)
        .Method("Unregister", &ModelMaterials::Unregister)
        .Method("CollectRenderers", &ModelMaterials::CollectRenderers)
        .Method("Setup", &ModelMaterials::Setup)
        .Method("CollectMaterials", &ModelMaterials::CollectMaterials)
        .Method("CollectByShaderName", &ModelMaterials::CollectByShaderName)
        .Method("Clear", &ModelMaterials::Clear)
        .Method("SetShaderNameList", &ModelMaterials::SetShaderNameList)
        .Method("ReplaceShadowShaders", &ModelMaterials::ReplaceShadowShaders)
        .Method("ReplaceFadeShaders", &ModelMaterials::ReplaceFadeShaders)
        .Method("ReplaceShader", &ModelMaterials::ReplaceShader)
        .Method("FadeTo", &ModelMaterials::FadeTo)
        .Method("ApplyPlane", &ModelMaterials::ApplyPlane)
        .Method("ApplyPlane", &ModelMaterials::ApplyPlaneAlpha)
        .Method("ApplyPlane", &ModelMaterials::ApplyPlaneOnly)
        .Method("Refresh", &ModelMaterials::Refresh)
        .Method("RefreshAll", &ModelMaterials::RefreshAll)
        .Method("GetRendererMaterials", &ModelMaterials::GetRendererMaterials);
}

// ---- HsvRecolor ----

void HsvRecolor::BuildMatrix(float hue, float saturation, float value, Vector4 rows[3])
{
    // Hue is in degrees. Saturation scales only u and w, while v carries the grey part. Hue 0,
    // saturation 1 and value 1 give u = v = 1 and w = 0, so row 0 becomes (1, 0, 0) and the whole
    // is the identity to within 0.001. With saturation 0, u and w vanish and all rows become v *
    // (0.299, 0.587, 0.114), a plain grey.
    const float angle = hue * 0.017453292f;
    const float u = value * saturation * std::cos(angle);
    const float w = value * saturation * std::sin(angle);
    const float v = value;
    rows[0] = Vector4{0.299f * v + 0.701f * u + 0.168f * w, 0.587f * v - 0.587f * u + 0.330f * w,
                      0.114f * v - 0.114f * u - 0.497f * w, 0.0f};
    rows[1] = Vector4{0.299f * v - 0.299f * u - 0.328f * w, 0.587f * v + 0.413f * u + 0.035f * w,
                      0.114f * v - 0.114f * u + 0.292f * w, 0.0f};
    rows[2] = Vector4{0.299f * v - 0.300f * u + 1.250f * w, 0.587f * v - 0.588f * u - 1.050f * w,
                      0.114f * v + 0.886f * u - 0.203f * w, 0.0f};
}

// x is hue, y saturation, z value and w the weight. Hue is cut off, not wrapped: (400, 3, 1, -1)
// becomes (360, 2, 1, 0).
Vector4 HsvRecolor::ClampChannel(Vector4 c)
{
    return Vector4{std::clamp(c.x, 0.0f, 360.0f), std::clamp(c.y, 0.0f, 2.0f), std::clamp(c.z, 0.0f, 2.0f),
                   std::clamp(c.w, 0.0f, 1.0f)};
}

// Writes the values as given, without clamping or storing them; OnValidate and SetChannels clamp
// beforehand. Until Start has found the renderer this does nothing, but channels set earlier are
// kept in the fields and Start applies them.
void HsvRecolor::Apply(Vector4 a, Vector4 b, Vector4 c)
{
    if (!mm::Live(targetRenderer))
        return;
    // get_material gives this renderer its own instance, so other objects sharing the asset keep
    // their colours.
    Material* material = targetRenderer->get_material();
    const Vector4 channels[3] = {a, b, c};
    for (int32_t i = 0; i < 3; ++i)
    {
        Vector4 rows[3];
        BuildMatrix(channels[i].x, channels[i].y, channels[i].z, rows);
        for (int32_t r = 0; r < 3; ++r)
            material->MaterialSetVector(mm::S(kRowProperties[i][r]), rows[r]);
    }
    for (int32_t i = 0; i < 3; ++i)
        material->MaterialSetFloat(mm::S(kWeightProperties[i]), channels[i].w);
}

void HsvRecolor::Start()
{
    targetRenderer = GetComponent<Renderer>();
    Apply(channel1, channel2, channel3);
}

// The engine doesn't free an instance made by get_material along with its renderer, so it is
// destroyed here.
void HsvRecolor::OnDestroy()
{
    if (!mm::Live(targetRenderer))
        return;
    Material* material = targetRenderer->get_material();
    if (mm::Live(material))
        DazazEngine::Object::DestroyImmediate(material, false);
}

// The engine calls this in the editor when a field is changed by hand, so typed values are brought
// into range before they are shown.
void HsvRecolor::OnValidate()
{
    channel1 = ClampChannel(channel1);
    channel2 = ClampChannel(channel2);
    channel3 = ClampChannel(channel3);
    Apply(channel1, channel2, channel3);
}

void HsvRecolor::SetChannels(Vector4 a, Vector4 b, Vector4 c)
{
    channel1 = ClampChannel(a);
    channel2 = ClampChannel(b);
    channel3 = ClampChannel(c);
    Apply(channel1, channel2, channel3);
}

void HsvRecolor::SetFromText(System::String* text)
{
    // Hue 0, saturation 1, value 1 and weight 0: a near-identity matrix with no weight. Null or
    // empty text puts all three channels back to this.
    const Vector4 reset{0.0f, 1.0f, 1.0f, 0.0f};
    if (System::String::IsNullOrEmpty(text))
    {
        SetChannels(reset, reset, reset);
        return;
    }
    System::ArrayOf<System::String*>* parts = text->Split(u';');
    // Text without exactly three parts is logged and the present channels stay. Split keeps empty
    // parts, so a trailing ';' makes four and is refused.
    if (parts->get_Length() != 3)
    {
        GameLog::LogError(mm::S(("HsvRecolor: expected three channels separated by ';' in " + text->ToUtf8()).c_str()));
        return;
    }
    const Vector4 a = VectorUtil::ParseVector4(parts->At(0), reset);
    const Vector4 b = VectorUtil::ParseVector4(parts->At(1), reset);
    const Vector4 c = VectorUtil::ParseVector4(parts->At(2), reset);
    SetChannels(a, b, c);
}

// Works on the renderer that Start caches, so Start must have run. True picks entry 0 of the
// shader names, false entry 1.
void HsvRecolor::SetShaderVariant(bool first)
{
    ShaderReplacement::SetMaterialShaderByName(ro2ded::NullCheck(targetRenderer)->get_material(),
                                               mm::S(kVariantShaders[first ? 0 : 1]));
}

void HsvRecolor::RefreshNextFrame()
{
    // The engine can't start a coroutine on an inactive object, so the call ends here in that
    // case.
    DazazEngine::GameObject* go = get_gameObject();
    if (!mm::Live(go) || !go->get_activeInHierarchy())
        return;
    auto* routine = ro2ded::New<HsvRefreshRoutine>();
    routine->owner = this;
    MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
}

// The first step writes zero matrices and weights to the material and yields; the second puts the
// owner's channels back. They are read at that second step, so a SetChannels made in between takes
// effect. State -1 falls to the default branch, so further calls just report the end.
bool HsvRefreshRoutine::MoveNextImpl()
{
    const Vector4 zero{};
    switch (state)
    {
    case 0:
        owner->Apply(zero, zero, zero);
        state = 1;
        return true;
    case 1:
        owner->Apply(owner->channel1, owner->channel2, owner->channel3);
        state = -1;
        return false;
    default:
        return false;
    }
}

void HsvRecolor::DefineClass(ro2ded::ClassBuilder<HsvRecolor>& c)
{
    c.Name("Assembly-CSharp.dll", "", "HsvRecolor")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("channel1", &HsvRecolor::channel1)
        .Field("channel2", &HsvRecolor::channel2)
        .Field("channel3", &HsvRecolor::channel3)
        .Field("targetRenderer", &HsvRecolor::targetRenderer, ro2ded::kFieldPrivate)
        .Method("Start", &HsvRecolor::Start)
        .Method("OnDestroy", &HsvRecolor::OnDestroy)
        .Method("OnValidate", &HsvRecolor::OnValidate)
        .Method("SetChannels", &HsvRecolor::SetChannels)
        .Method("SetFromText", &HsvRecolor::SetFromText)
        .Method("SetShaderVariant", &HsvRecolor::SetShaderVariant)
        .Method("RefreshNextFrame", &HsvRecolor::RefreshNextFrame);
}

void HsvRefreshRoutine::DefineClass(ro2ded::ClassBuilder<HsvRefreshRoutine>& c)
{
    DefineEnumeratorClass(c, "HsvRefreshRoutine")
        .Implements<System::IDisposable>()
        .Override(System::IDisposable::DisposeSlot, &HsvRefreshRoutine::DisposeImpl);
}

// ---- HslAdjust ----

Material* HslAdjust::GetMaterial()
{
    // The cached material is used while it lives; otherwise it is chosen again from the renderer's
    // own instances.
    if (mm::Live(material))
        return material;
    Renderer* renderer = GetComponent<Renderer>();
    if (!mm::Live(renderer))
        return nullptr;
    System::ArrayOf<Material*>* materials = renderer->get_materials();
    // More than two materials is only reported; the choice below still goes ahead.
    if (materials->get_Length() > 2)
        GameLog::LogError(
            mm::S(("HslAdjust: more than two materials on the renderer of " + get_gameObject()->get_name()->ToUtf8())
                      .c_str()));
    System::String* marker = mm::S(ModelMaterials::kMarker);
    // The loop doesn't stop at a match, so the last live material without the marker in its name
    // wins.
    for (Material* m : *materials)
        if (mm::Live(m) && !m->get_name()->Contains(marker))
            material = m;
    return material;
}

// Walks pointers to the fields, so the limits are written back in place: hues to -180..180, the
// rest to -100..100.
void HslAdjust::Clamp()
{
    for (float* hue : {&hue1, &hue2, &hue3})
        *hue = std::clamp(*hue, -180.0f, 180.0f);
    for (float* other : {&saturation1, &lightness1, &saturation2, &lightness2, &saturation3, &lightness3})
        *other = std::clamp(*other, -100.0f, 100.0f);
}

// Sends the values straight to the material, neither clamped nor stored in the fields. The array
// runs hue, saturation, lightness for each group, and kProperties must list its names in the same
// order.
void HslAdjust::ApplyValues(Vector3 a, Vector3 b, Vector3 c)
{
    Material* target = GetMaterial();
    if (target == nullptr)
        return;
    const float values[9] = {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
    for (int32_t i = 0; i < 9; ++i)
        target->MaterialSetFloat(mm::S(kProperties[i]), values[i]);
}

void HslAdjust::Apply()
{
    ApplyValues({hue1, saturation1, lightness1}, {hue2, saturation2, lightness2}, {hue3, saturation3, lightness3});
}

// Without a material the call is dropped and the fields keep their old values. Otherwise the
// fields are set first, since Clamp and Apply work on them: an h1 of 200 is stored and sent as
// 180.
void HslAdjust::SetValues(float h1, float s1, float l1, float h2, float s2, float l2, float h3, float s3, float l3)
{
    if (GetMaterial() == nullptr)
        return;
    hue1 = h1;
    saturation1 = s1;
    lightness1 = l1;
    hue2 = h2;
    saturation2 = s2;
    lightness2 = l2;
    hue3 = h3;
    saturation3 = s3;
    lightness3 = l3;
    Clamp();
    Apply();
}

void HslAdjust::Start()
{
    Clamp();
    Apply();
}

// Uses the cached pointer rather than GetMaterial, which could make new instances during teardown.
void HslAdjust::OnDestroy()
{
    if (mm::Live(material))
        DazazEngine::Object::DestroyImmediate(material, false);
}

void HslAdjust::DefineClass(ro2ded::ClassBuilder<HslAdjust>& c)
{
    c.Name("Assembly-CSharp.dll", "", "HslAdjust")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("material", &HslAdjust::material, ro2ded::kFieldPrivate)
        .Field("hue1", &HslAdjust::hue1)
        .Field("saturation1", &HslAdjust::saturation1)
        .Field("lightness1", &HslAdjust::lightness1)
        .Field("hue2", &HslAdjust::hue2)
        .Field("saturation2", &HslAdjust::saturation2)
        .Field("lightness2", &HslAdjust::lightness2)
        .Field("hue3", &HslAdjust::hue3)
        .Field("saturation3", &HslAdjust::saturation3)
        .Field("lightness3", &HslAdjust::lightness3)
        .Method("Start", &HslAdjust::Start)
        .Method("OnDestroy", &HslAdjust::OnDestroy)
        .Method("GetMaterial", &HslAdjust::GetMaterial)
        .Method("SetValues", &HslAdjust::SetValues)
        .Method("ApplyValues", &HslAdjust::ApplyValues)
        .Method("Apply", &HslAdjust::Apply)
        .Method("Clamp", &HslAdjust::Clamp);
}
