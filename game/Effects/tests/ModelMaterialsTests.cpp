// Model materials sorted into shadow and fade lists and given the shadow
// plane, and the two recolouring components, over engine materials of named
// shaders.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "game/Effects/ModelMaterials.h"
#include "game/Effects/tests/EffectsOnMesa.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ScriptMaterials.h"
#include "tests/support/ScriptWorldTest.h"

namespace model_materials_tests
{
using DazazEngine::GameObject;
using DazazEngine::Material;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

const char* const kShadowShader = "Game/PlanarShadowCaster";
const char* const kFadeShader = "Game/Fadeable";

System::String* S(const char* text)
{
    return System::String::New(text);
}

bool Near(Vector4 a, Vector4 b)
{
    // Compares each component with an absolute tolerance, so rounding in the products passes,
    // while a NaN in any component makes the result false.
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f &&
           std::fabs(a.w - b.w) < 1e-4f;
}

class ModelMaterialsTest : public ScriptWorldTest<kEffectsTestsRuntime>
{
protected:
    void SetUp() override
    {
        ScriptWorldTest::SetUp();
        m_Materials.Start();
    }
    void TearDown() override
    {
        // The materials go while the script world is still up, and the helper itself stops only
        // after the world is torn down, the reverse of SetUp.
        m_Materials.DestroyMaterials();
        ScriptWorldTest::TearDown();
        m_Materials.Stop();
    }
    GameObject* Make(const char* name, GameObject* parent = nullptr)
    {
        auto* go = ro2ded::New<GameObject>(S(name));
        // Without a parent the object stays a root of its own, as the models and the ground do.
        if (parent != nullptr)
            go->get_transform()->SetParent(parent->get_transform(), false);
        return go;
    }
    DazazEngine::MeshRenderer* Render(GameObject* go, std::initializer_list<const char*> shaders)
    {
        auto* renderer = go->AddComponent<DazazEngine::MeshRenderer>();
        // The array is sized from the list and filled in its order, so the position of a shader
        // name is the slot of its material. Tests that look up a material by index rely on this.
        auto* materials = System::ArrayOf<Material*>::New(static_cast<int32_t>(shaders.size()));
        int32_t i = 0;
        for (const char* shader : shaders)
            materials->At(i++) = m_Materials.MakeMaterial(shader);
        // Assigned once it is full, so the renderer is never handed an array with empty slots.
        renderer->set_sharedMaterials(materials);
        return renderer;
    }
    static System::ArrayOf<System::String*>* Names(std::initializer_list<const char*> names)
    {
        auto* array = System::ArrayOf<System::String*>::New(static_cast<int32_t>(names.size()));
        int32_t i = 0;
        for (const char* name : names)
            array->At(i++) = S(name);
        return array;
    }

    ScriptMaterials m_Materials;
};

TEST_F(ModelMaterialsTest, MaterialsAreSortedByShaderAndListedAgainByASecondSetup)
{
    GameObject* root = Make("model");
    // Of these three materials one goes to the shadow list, one to the fade list and the third to
    // neither. The quad named after the planar shadow adds nothing although its shader matches,
    // and the renderer without materials is not counted, which leaves one renderer.
    Render(Make("body", root), {kShadowShader, kFadeShader, "Game/Other"});
    Render(Make("PlanarShadow quad", root), {kShadowShader});
    Make("bare", root)->AddComponent<DazazEngine::MeshRenderer>();
    auto* model = ro2ded::New<ModelMaterials>();
    // The first name of the list selects as well as any other.
    model->SetShaderNameList(Names({kFadeShader, "Game/Unused"}));
    // With false as the second argument the model reports its materials as instanced.
    model->Setup(root, false);
    EXPECT_EQ(model->renderers->get_Count(), 1);
    ASSERT_EQ(model->shadowMaterials->get_Count(), 1);
    ASSERT_EQ(model->fadeMaterials->get_Count(), 1);
    EXPECT_TRUE(model->instanced);
    EXPECT_EQ(model->fadeMaterials->At(0)->get_shader()->get_name()->ToUtf8(), kFadeShader);

    // A second setup appends to the lists instead of rebuilding them: one shadow material becomes
    // two entries that point to the same material. Anything that walks the list then visits it
    // twice.
    model->Setup(root, false);
    ASSERT_EQ(model->shadowMaterials->get_Count(), 2);
    EXPECT_EQ(model->shadowMaterials->At(0), model->shadowMaterials->At(1));
    EXPECT_EQ(model->fadeMaterials->get_Count(), 2);

    // Collecting by name does rebuild the shadow list: the two entries drop to none for a name
    // nobody uses, and the real name brings back one, without the duplicate.
    model->CollectByShaderName(S("Game/Nothing"));
    EXPECT_EQ(model->shadowMaterials->get_Count(), 0);
    model->CollectByShaderName(S(kShadowShader));
    EXPECT_EQ(model->shadowMaterials->get_Count(), 1);
    model->Clear();
    EXPECT_EQ(model->fadeMaterials->get_Count(), 0);
}

TEST_F(ModelMaterialsTest, ThePlaneWritesFourVectorsPerShadowMaterialAndANullPlaneNothing)
{
    GameObject* root = Make("model");
    Render(Make("a", root), {kShadowShader});
    Render(Make("b", root), {kShadowShader});
    auto* model = ro2ded::New<ModelMaterials>();
    model->Setup(root, false);
    ASSERT_EQ(model->shadowMaterials->get_Count(), 2);
    GameObject* ground = Make("ground");
    // Only the height matters for the expected plane: the ground is not rotated, so its normal is
    // straight up.
    ground->get_transform()->TransformSetPosition({0, 2, 0});
    // The expected plane vector follows from the inputs: x is minus the ground's height along the
    // normal, -(0, 2, 0).(0, 1, 0) = -2, and y is the direction along the normal, (1, -1, 0).(0,
    // 1, 0) = -1. The alpha goes into the w of the tint.
    model->ApplyPlane(ground->get_transform(), 0.5f, {1, -1, 0});
    for (Material* m : *model->shadowMaterials)
    {
        EXPECT_TRUE(Near(m->MaterialGetVector(S(ModelMaterials::kTintProperty)), {1, 1, 1, 0.5f}));
        EXPECT_TRUE(Near(m->MaterialGetVector(S(ModelMaterials::kPlaneProperty)), {-2, -1, 0, 0}));
        EXPECT_TRUE(Near(m->MaterialGetVector(S(ModelMaterials::kNormalProperty)), {0, 1, 0, 0}));
        EXPECT_TRUE(Near(m->MaterialGetVector(S(ModelMaterials::kDirectionProperty)), {1, -1, 0, 0}));
    }
    // A null plane drops the whole call, not just the transform: the alpha stays at 0.5 rather
    // than 0.25 and the earlier ground is kept.
    model->ApplyPlane(nullptr, 0.25f, {0, -1, 0});
    EXPECT_EQ(model->shadowAlpha, 0.5f);
    EXPECT_EQ(model->planeTransform, ground->get_transform());
    EXPECT_TRUE(
        Near(model->shadowMaterials->At(0)->MaterialGetVector(S(ModelMaterials::kTintProperty)), {1, 1, 1, 0.5f}));

    // The registry refreshes with the class-wide light direction.
    ModelMaterials::s_LightDirection = {0, -1, 0};
    // Registered twice on purpose: the single Unregister below empties the registry, so the second
    // registration must not have added an entry.
    ModelMaterials::Register(model);
    ModelMaterials::Register(model);
    // The refresh reuses the stored ground but takes the class-wide direction. That direction also
    // has -1 along the normal, so the plane vector stays (-2, -1, 0, 0) and only the direction
    // vector shows the change.
    ModelMaterials::RefreshAll();
    EXPECT_TRUE(
        Near(model->shadowMaterials->At(1)->MaterialGetVector(S(ModelMaterials::kPlaneProperty)), {-2, -1, 0, 0}));
    EXPECT_TRUE(
        Near(model->shadowMaterials->At(1)->MaterialGetVector(S(ModelMaterials::kDirectionProperty)), {0, -1, 0, 0}));
    ModelMaterials::Unregister(model);
    EXPECT_EQ(ModelMaterials::s_Registry->get_Count(), 0);
    // The direction is shared by the whole class and outlives this test, so it is put back to zero
    // for the next one.
    ModelMaterials::s_LightDirection = {};
}

TEST_F(ModelMaterialsTest, FadingSwapsShaderAndAlphaAndMissingMaterialsAreLogged)
{
    GameObject* root = Make("model");
    Render(Make("a", root), {kFadeShader});
    auto* model = ro2ded::New<ModelMaterials>();
    model->SetShaderNameList(Names({kFadeShader}));
    model->Setup(root, false);
    ASSERT_EQ(model->fadeMaterials->get_Count(), 1);
    DazazEngine::Shader* faded = m_Materials.ShaderNamed("Game/Faded");
    // On fade materials the tint property is written as a single float, while shadow materials
    // take a vector under the same name.
    model->FadeTo(faded, 0.25f);
    Material* m = model->fadeMaterials->At(0);
    EXPECT_EQ(m->get_shader(), faded);
    EXPECT_FLOAT_EQ(m->MaterialGetFloat(S(ModelMaterials::kTintProperty)), 0.25f);

    // Captured only from here on, so the count covers the replacement alone.
    LogCapture log;
    // The null entry stands after the real material: it is reported once, and the material before
    // it still gets its new shader.
    model->fadeMaterials->Add(nullptr);
    model->ReplaceFadeShaders(m_Materials.ShaderNamed("Game/Back"));
    EXPECT_EQ(log.CountMessages("no shader to replace", kLogTypeError), 1);
    EXPECT_EQ(m->get_shader()->get_name()->ToUtf8(), "Game/Back");
}

// The script forms: the shadow materials take a new shader, the fade ones
// keep theirs, and the plane alone shades them fully with the class-wide
// light direction.
TEST_F(ModelMaterialsTest, ScriptsSwapShadowShadersAndApplyThePlaneAlone)
{
    using namespace managed_member_table;
    GameObject* root = Make("model");
    Render(Make("a", root), {kShadowShader, kFadeShader});
    Render(Make("b", root), {kShadowShader});
    auto* model = ro2ded::New<ModelMaterials>();
    model->SetShaderNameList(Names({kFadeShader}));
    model->Setup(root, false);
    ASSERT_EQ(model->shadowMaterials->get_Count(), 2);
    RuntimeClass* klass = ro2ded::ClassOf<ModelMaterials>();
    std::string raised;

    DazazEngine::Shader* flat = m_Materials.ShaderNamed("Game/FlatShadow");
    // Called through the class's member table, as a script would do it. An exception would leave
    // its text in the string, so an empty string means the call returned normally.
    Call(FindMember(klass, "ReplaceShadowShaders"), model, &raised, {flat});
    EXPECT_EQ("", raised);
    for (Material* m : *model->shadowMaterials)
        EXPECT_EQ(m->get_shader(), flat);
    EXPECT_EQ(model->fadeMaterials->At(0)->get_shader()->get_name()->ToUtf8(), kFadeShader);

    GameObject* ground = Make("ground");
    ground->get_transform()->TransformSetPosition({0, 3, 0});
    // This form has no direction argument, so the class-wide one has to be set before the call. It
    // can be cleared straight afterwards because the vectors are already in the materials.
    ModelMaterials::s_LightDirection = {0, -1, 1};
    // Starts away from 1, so the check below shows that the call itself sets the full alpha.
    model->shadowAlpha = 0.25f;
    Call(FindMember(klass, "ApplyPlane(Transform)"), model, &raised, {ground->get_transform()});
    ModelMaterials::s_LightDirection = {};
    EXPECT_EQ("", raised);
    EXPECT_EQ(model->planeTransform, ground->get_transform());
    EXPECT_EQ(model->shadowAlpha, 1.0f);
    for (Material* m : *model->shadowMaterials)
    {
        EXPECT_TRUE(Near(m->MaterialGetVector(S(ModelMaterials::kTintProperty)), {1, 1, 1, 1}));
        // Height 3 gives -3, and (0, -1, 1) along the upward normal gives -1; the z part of the
        // direction does not enter the plane vector.
        EXPECT_TRUE(Near(m->MaterialGetVector(S(ModelMaterials::kPlaneProperty)), {-3, -1, 0, 0}));
        EXPECT_TRUE(Near(m->MaterialGetVector(S(ModelMaterials::kDirectionProperty)), {0, -1, 1, 0}));
    }
}

TEST_F(ModelMaterialsTest, ZeroSaturationGivesTheLumaRowsWhateverTheHue)
{
    GameObject* go = Make("recoloured");
    Render(go, {"Game/Recolour"});
    auto* recolor = go->AddComponent<HsvRecolor>();
    // Called by hand, since no frame runs in this test to start the component.
    recolor->Start();
    for (float hue : {0.0f, 90.0f, 300.0f})
    {
        // Each channel holds hue, saturation, value and weight in that order. With saturation 0
        // the three rows of a channel are all the luma weights times its value: 1.5 gives (0.4485,
        // 0.8805, 0.171), so red, green and blue come out equal and the hue drops out.
        recolor->SetChannels({hue, 0, 1.5f, 0.5f}, {hue, 0, 1, 0}, {hue, 0, 2, 1});
        Material* m = go->GetComponent<DazazEngine::Renderer>()->get_material();
        const float values[3] = {1.5f, 1.0f, 2.0f};
        for (int32_t i = 0; i < 3; ++i)
            for (int32_t r = 0; r < 3; ++r)
            {
                const float v = values[i];
                EXPECT_TRUE(Near(m->MaterialGetVector(S(HsvRecolor::kRowProperties[i][r])),
                                 {0.299f * v, 0.587f * v, 0.114f * v, 0}))
                    << hue << " " << i << " " << r;
            }
        EXPECT_FLOAT_EQ(m->MaterialGetFloat(S(HsvRecolor::kWeightProperties[0])), 0.5f);
    }
    // Channels are clamped: hue to 0..360, saturation and value to 0..2.
    recolor->SetChannels({400, 3, -1, 2}, {}, {});
    EXPECT_EQ(recolor->channel1, (Vector4{360, 2, 0, 1}));
}

// A refresh asked for in a frame writes all-zero rows at once and the
// stored channels back in the next frame; a validation clamps and applies.
TEST_F(ModelMaterialsTest, ARefreshZeroesTheRowsForAFrameThenRestoresThem)
{
    GameObject* go = Make("recoloured");
    Render(go, {"Game/Recolour"});
    auto* recolor = go->AddComponent<HsvRecolor>();
    recolor->Start();
    recolor->SetChannels({0, 0, 1, 1}, {0, 0, 1, 0}, {0, 0, 2, 0});
    Material* m = go->GetComponent<DazazEngine::Renderer>()->get_material();
    const Vector4 luma{0.299f, 0.587f, 0.114f, 0};
    ASSERT_TRUE(Near(m->MaterialGetVector(S(HsvRecolor::kRowProperties[0][0])), luma));
    // The zero rows are written inside this call, so they can be checked before any frame has run.
    // One row of the first and one of the third channel stand for the rest.
    recolor->RefreshNextFrame();
    EXPECT_TRUE(Near(m->MaterialGetVector(S(HsvRecolor::kRowProperties[0][0])), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(m->MaterialGetVector(S(HsvRecolor::kRowProperties[2][1])), {0, 0, 0, 0}));
    m_World.Frame();
    EXPECT_TRUE(Near(m->MaterialGetVector(S(HsvRecolor::kRowProperties[0][0])), luma));
    EXPECT_TRUE(
        Near(m->MaterialGetVector(S(HsvRecolor::kRowProperties[2][0])), {0.299f * 2, 0.587f * 2, 0.114f * 2, 0}));
    // A second frame must change nothing: the refresh happens once and does not zero the rows
    // again.
    m_World.Frame();
    EXPECT_TRUE(Near(m->MaterialGetVector(S(HsvRecolor::kRowProperties[0][0])), luma));

    // An inactive object starts no refresh.
    go->SetActive(false);
    // Had the refresh started, the rows would be zero at the check below, because the zeroing does
    // not wait for a frame.
    recolor->RefreshNextFrame();
    go->SetActive(true);
    EXPECT_TRUE(Near(m->MaterialGetVector(S(HsvRecolor::kRowProperties[0][0])), luma));

    // Written straight into the field, past the limits that SetChannels applies, so only the
    // validation can bring it into range and onto the material.
    recolor->channel1 = {400, 3, 1, 0.25f};
    recolor->OnValidate();
    EXPECT_EQ(recolor->channel1, (Vector4{360, 2, 1, 0.25f}));
    EXPECT_FLOAT_EQ(m->MaterialGetFloat(S(HsvRecolor::kWeightProperties[0])), 0.25f);
}

TEST_F(ModelMaterialsTest, RecolourTextsGiveThreeChannelsOrNoChange)
{
    GameObject* go = Make("recoloured");
    Render(go, {"Game/Recolour"});
    auto* recolor = go->AddComponent<HsvRecolor>();
    recolor->Start();
    // Semicolons separate the channels and commas the four numbers, in the order hue, saturation,
    // value, weight.
    recolor->SetFromText(S("10,1,1,0;20,0.5,1,1;30,1,0.5,0"));
    EXPECT_EQ(recolor->channel2, (Vector4{20, 0.5f, 1, 1}));
    LogCapture log;
    // Two channels are too few: one error is logged and the stored channels stay, which the third
    // channel's 30 from the text before shows.
    recolor->SetFromText(S("10,1,1,0;20,0.5,1,1"));
    EXPECT_EQ(log.CountMessages("three channels", kLogTypeError), 1);
    EXPECT_EQ(recolor->channel3, (Vector4{30, 1, 0.5f, 0}));
    recolor->SetFromText(S(""));
    for (Vector4 c : {recolor->channel1, recolor->channel2, recolor->channel3})
        EXPECT_EQ(c, (Vector4{0, 1, 1, 0}));
}

TEST_F(ModelMaterialsTest, HslValuesReachTheLastUnmarkedMaterialClamped)
{
    GameObject* bare = Make("bare");
    auto* none = bare->AddComponent<HslAdjust>();
    // The object has no renderer and so no material to write to. The values are then not stored
    // either: hue1 stays 0 instead of 10.
    none->SetValues(10, 20, 30, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(none->hue1, 0.0f);

    GameObject* go = Make("adjusted");
    Render(go, {"Game/Hsl", "Game/Hsl"});
    auto* adjust = go->AddComponent<HslAdjust>();
    // The first three arguments are the first group's hue, saturation and lightness, and the last
    // one is the third group's lightness. Hue is limited to 180, the others to 100 either way, so
    // 200 and -150 become 180 and -100.
    adjust->SetValues(200, -150, 30, -10, 20, 30, 40, 50, 60);
    EXPECT_EQ(adjust->hue1, 180.0f);
    EXPECT_EQ(adjust->saturation1, -100.0f);
    Material* target = adjust->GetMaterial();
    ASSERT_NE(target, nullptr);
    // With two materials the one in the last slot is chosen; both use the same shader, so the slot
    // is what tells them apart.
    EXPECT_EQ(target, go->GetComponent<DazazEngine::Renderer>()->get_materials()->At(1));
    EXPECT_FLOAT_EQ(target->MaterialGetFloat(S("_Hue1")), 180.0f);
    EXPECT_FLOAT_EQ(target->MaterialGetFloat(S("_Lightness3")), 60.0f);

    GameObject* many = Make("many");
    // A third material is reported once, but the adjuster still returns a material to work with.
    Render(many, {"Game/Hsl", "Game/Hsl", "Game/Hsl"});
    LogCapture log;
    EXPECT_NE(many->AddComponent<HslAdjust>()->GetMaterial(), nullptr);
    EXPECT_EQ(log.CountMessages("more than two materials", kLogTypeError), 1);
}

// Values set before the first frame are clamped and reach the material when
// the adjuster starts in the player's frame.
TEST_F(ModelMaterialsTest, HslValuesSetBeforeTheFirstFrameAreClampedOntoTheMaterialAtStart)
{
    GameObject* go = Make("adjusted at start");
    Render(go, {"Game/Hsl"});
    auto* adjust = go->AddComponent<HslAdjust>();
    // Plain field writes: nothing is clamped or sent to the material until the component starts.
    adjust->hue1 = 500;
    adjust->lightness3 = -300;
    // The frame runs the adjuster's Start, which clamps 500 to 180 and -300 to -100 and then
    // writes the results to the material.
    m_World.Frame();
    EXPECT_EQ(180.0f, adjust->hue1);
    Material* target = adjust->GetMaterial();
    ASSERT_NE(target, nullptr);
    EXPECT_FLOAT_EQ(target->MaterialGetFloat(S("_Hue1")), 180.0f);
    EXPECT_FLOAT_EQ(target->MaterialGetFloat(S("_Lightness3")), -100.0f);
}
} // namespace model_materials_tests
