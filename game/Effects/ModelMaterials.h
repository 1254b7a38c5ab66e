#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"

namespace System
{
struct String;
}
namespace DazazEngine
{
struct GameObject;
struct Material;
struct Renderer;
struct Shader;
struct Transform;
} // namespace DazazEngine

// How a model's materials look: the projected-shadow materials get the
// shadow plane, the light direction and a tint alpha; the fade materials get
// a shader and alpha swapped in.
struct ModelMaterials : System::Object
{
    using RendererList = System::Collections::Generic::List<DazazEngine::Renderer*>;
    using MaterialList = System::Collections::Generic::List<DazazEngine::Material*>;
    using Registry = System::Collections::Generic::List<ModelMaterials*>;

    // Renderers whose name starts with it are skipped; materials whose shader
    // name holds it are shadow materials (HslAdjust skips materials so named).
    static constexpr const char* kMarker = "PlanarShadow";
    static constexpr const char* kTintProperty = "_ShadowTint";
    static constexpr const char* kPlaneProperty = "_ShadowPlane";
    static constexpr const char* kNormalProperty = "_ShadowPlaneNormal";
    static constexpr const char* kDirectionProperty = "_ShadowLightDir";

    RendererList* renderers = ro2ded::New<RendererList>();
    MaterialList* shadowMaterials = ro2ded::New<MaterialList>();
    MaterialList* fadeMaterials = ro2ded::New<MaterialList>();
    // Set by the first collection: later ones read the copies it made.
    bool instanced = false;
    System::ArrayOf<System::String*>* shaderNames = nullptr;
    DazazEngine::Transform* planeTransform = nullptr;
    float shadowAlpha = 0.0f;
    DazazEngine::Vector3 lightDirection{};

    static inline DazazEngine::Vector3 s_LightDirection{};
    static inline Registry* s_Registry = nullptr;
    static inline int32_t s_TintId = 0;
    static inline int32_t s_PlaneId = 0;
    static inline int32_t s_NormalId = 0;
    static inline int32_t s_DirectionId = 0;

    static int32_t GetTintId();
    static int32_t GetPlaneId();
    static int32_t GetNormalId();
    static int32_t GetDirectionId();

    static void Register(ModelMaterials* instance);
    static void Unregister(ModelMaterials* instance);
    static RendererList* CollectRenderers(DazazEngine::GameObject* root);
    void Setup(DazazEngine::GameObject* root, bool resetInstanced);
    // Appends, never empties: a second collection without Clear lists every
    // material again.
    void CollectMaterials();
    void CollectByShaderName(System::String* shaderName);
    void Clear();
    void SetShaderNameList(System::ArrayOf<System::String*>* names) { shaderNames = names; }
    void ReplaceShadowShaders(DazazEngine::Shader* shader);
    void ReplaceFadeShaders(DazazEngine::Shader* shader);
    static void ReplaceShader(DazazEngine::Material* material, DazazEngine::Shader* shader);
    void FadeTo(DazazEngine::Shader* shader, float alpha);
    // A null plane changes nothing.
    void ApplyPlane(DazazEngine::Transform* plane, float alpha, DazazEngine::Vector3 direction);
    void ApplyPlaneAlpha(DazazEngine::Transform* plane, float alpha) { ApplyPlane(plane, alpha, s_LightDirection); }
    void ApplyPlaneOnly(DazazEngine::Transform* plane) { ApplyPlane(plane, 1.0f, s_LightDirection); }
    void Refresh() { ApplyPlane(planeTransform, shadowAlpha, s_LightDirection); }
    static void RefreshAll();
    static System::ArrayOf<DazazEngine::Material*>* GetRendererMaterials(DazazEngine::Renderer* renderer, bool shared);
    // Whether the shader name is one of shaderNames (at any position).
    bool IsFadeShaderName(System::String* name);

    static void DefineClass(ro2ded::ClassBuilder<ModelMaterials>& c);

private:
    static Registry* TheRegistry();
    // Visits each live material with a live shader on the live renderers,
    // with the shader's name; their materials are instanced from then on.
    template <class Visit> void ForEachShadedMaterial(Visit visit);
};

// Recolours its renderer's material by three hue/saturation/value channels,
// each written as the three rows of a colour matrix and a weight.
struct HsvRecolor : DazazEngine::MonoBehaviour
{
    static constexpr const char* kRowProperties[3][3] = {
        {"_HsvA0", "_HsvA1", "_HsvA2"}, {"_HsvB0", "_HsvB1", "_HsvB2"}, {"_HsvC0", "_HsvC1", "_HsvC2"}};
    static constexpr const char* kWeightProperties[3] = {"_HsvWeightA", "_HsvWeightB", "_HsvWeightC"};
    static constexpr const char* kVariantShaders[2] = {"Game/HsvRecolor", "Game/HsvRecolorOpaque"};

    // x hue in degrees, y saturation, z value, w weight.
    DazazEngine::Vector4 channel1{0.0f, 1.0f, 1.0f, 0.0f};
    DazazEngine::Vector4 channel2{0.0f, 1.0f, 1.0f, 0.0f};
    DazazEngine::Vector4 channel3{0.0f, 1.0f, 1.0f, 0.0f};
    DazazEngine::Renderer* targetRenderer = nullptr;

    void Start();
    void OnDestroy();
    void OnValidate();
    void SetChannels(DazazEngine::Vector4 a, DazazEngine::Vector4 b, DazazEngine::Vector4 c);
    // Three ';'-separated "h,s,v,w" channels; an empty text resets all three.
    void SetFromText(System::String* text);
    void SetShaderVariant(bool first);
    void RefreshNextFrame();
    void Apply(DazazEngine::Vector4 a, DazazEngine::Vector4 b, DazazEngine::Vector4 c);
    // Rows 0..2 of the colour matrix of hue (degrees), saturation and value.
    static void BuildMatrix(float hue, float saturation, float value, DazazEngine::Vector4 rows[3]);
    static DazazEngine::Vector4 ClampChannel(DazazEngine::Vector4 channel);

    static void DefineClass(ro2ded::ClassBuilder<HsvRecolor>& c);
};

// RefreshNextFrame's routine: zero channels now, the stored ones a frame later.
struct HsvRefreshRoutine : System::Object
{
    HsvRecolor* owner = nullptr;
    int32_t state = 0;

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return nullptr; }
    void ResetImpl() {}
    void DisposeImpl() { state = -1; }

    static void DefineClass(ro2ded::ClassBuilder<HsvRefreshRoutine>& c);
};

// Hands nine hue/saturation/lightness numbers to its renderer's material.
struct HslAdjust : DazazEngine::MonoBehaviour
{
    static constexpr const char* kProperties[9] = {"_Hue1", "_Saturation1", "_Lightness1",
                                                   "_Hue2", "_Saturation2", "_Lightness2",
                                                   "_Hue3", "_Saturation3", "_Lightness3"};

    DazazEngine::Material* material = nullptr;
    float hue1 = 0.0f;
    float saturation1 = 0.0f;
    float lightness1 = 0.0f;
    float hue2 = 0.0f;
    float saturation2 = 0.0f;
    float lightness2 = 0.0f;
    float hue3 = 0.0f;
    float saturation3 = 0.0f;
    float lightness3 = 0.0f;

    void Start();
    void OnDestroy();
    DazazEngine::Material* GetMaterial();
    void SetValues(float h1, float s1, float l1, float h2, float s2, float l2, float h3, float s3, float l3);
    void ApplyValues(DazazEngine::Vector3 a, DazazEngine::Vector3 b, DazazEngine::Vector3 c);
    void Apply();
    void Clamp();

    static void DefineClass(ro2ded::ClassBuilder<HslAdjust>& c);
};
