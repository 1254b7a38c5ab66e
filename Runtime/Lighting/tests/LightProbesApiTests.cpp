// The managed light probes and light probe group over the engine's probe
// asset and the scene's lightmap and render settings.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Lighting/LightProbeGroup.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "managed/engine/LightProbeGroup.h"
#include "managed/engine/LightProbes.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ManagedException.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace light_probes_api_tests
{
using DazazEngine::Rendering::SphericalHarmonicsL2;
using ManagedProbes = DazazEngine::LightProbes;

// Registers new lightmap and render settings as the scene's managers and pairs one native probe
// asset with its managed wrapper. The asset is not handed to the lightmap settings here: a test
// that wants probes in the scene calls SetLightProbes itself.
class LightProbesApiTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        lightmaps = CreateObject<LightmapSettings>();
        SetManagerPtrInContext(kLightmapSettings, lightmaps);
        render = CreateObject<RenderSettings>();
        render->Reset();
        SetManagerPtrInContext(kRenderSettings, render);
        probes = CreateObject<LightProbes>();
        managed = static_cast<ManagedProbes*>(GetScriptingWrapper(probes));
    }
    // Clears the manager slots before deleting the settings, so the context is not left pointing
    // at dead objects. probes is null when a test has deleted the asset itself.
    void TearDown() override
    {
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        SetManagerPtrInContext(kRenderSettings, nullptr);
        Object::Delete(lightmaps);
        Object::Delete(render);
        if (probes != nullptr)
            Object::Delete(probes);
        EngineWorldTest::TearDown();
    }

    // Probes at the origin and the unit axes in one inner cell (corners x, y,
    // z, origin), whose matrix is then the identity; probe p holds p + 1 in
    // its first coefficient.
    void FillUnitCell()
    {
        LightProbeData& data = probes->GetData();
        const Vector3f p[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (const Vector3f& v : p)
        {
            SerializedVector3f s;
            s.Set(v.x, v.y, v.z);
            data.m_Positions.push_back(s);
        }
        Tetrahedron cell{};
        // Weights follow this corner order. With the origin last, the identity matrix turns a
        // position straight into the first three weights, and the fourth is what remains of 1.
        const SInt32 corners[4] = {1, 2, 3, 0};
        for (int k = 0; k < 4; ++k)
        {
            cell.indices[k] = corners[k];
            // The single cell names itself as its neighbour in each slot. The tests sample inside
            // it or on a corner, so no search has to leave it.
            cell.neighbors[k] = 0;
        }
        for (int r = 0; r < 3; ++r)
            cell.Element(r, r) = 1.0f;
        data.m_Tetrahedralization.m_Tetrahedra.push_back(cell);
        ::SphericalHarmonicsL2 sh[4];
        for (int i = 0; i < 4; ++i)
        {
            sh[i].SetZero();
            sh[i].sh[0] = float(i + 1);
            // The last coefficient mirrors the first with a minus sign, so both ends of the 27
            // floats can be checked.
            sh[i].sh[26] = -float(i + 1);
        }
        probes->SetBakedCoefficients(sh, 4);
    }

    LightmapSettings* lightmaps = nullptr;
    RenderSettings* render = nullptr;
    LightProbes* probes = nullptr;
    ManagedProbes* managed = nullptr;
};

TEST_F(LightProbesApiTest, ScriptsReadTheProbesAndReplaceTheirCoefficientsOnlyWhole)
{
    ASSERT_NE(nullptr, managed);
    EXPECT_EQ(0, managed->get_count());
    // An asset without probes gives arrays of length 0, not null.
    EXPECT_EQ(0, managed->get_positions()->get_Length());
    EXPECT_EQ(0, managed->get_bakedProbes()->get_Length());

    FillUnitCell();
    EXPECT_EQ(4, managed->get_count());
    EXPECT_EQ(1, managed->get_cellCount());
    System::ArrayOf<DazazEngine::Vector3>* positions = managed->get_positions();
    ASSERT_EQ(4, positions->get_Length());
    EXPECT_EQ(1.0f, (*positions)[3].z);
    System::ArrayOf<SphericalHarmonicsL2>* baked = managed->get_bakedProbes();
    ASSERT_EQ(4, baked->get_Length());
    EXPECT_EQ(3.0f, (*baked)[2].coefficients[0]);
    EXPECT_EQ(-3.0f, (*baked)[2].coefficients[26]);
    EXPECT_NE(baked, managed->get_bakedProbes()) << "a new array per read";

    (*baked)[1].coefficients[5] = 7.5f;
    // The edit above touched a managed copy; the asset receives it through this setter.
    managed->set_bakedProbes(baked);
    EXPECT_EQ(7.5f, probes->GetBakedProbe(1).sh[5]);

    // Any other length than the probe count raises and keeps the old values.
    for (int length : {3, 5, -1})
    {
        // -1 stands for passing null, which must raise the same exception as a wrong length.
        System::ArrayOf<SphericalHarmonicsL2>* other =
            length < 0 ? nullptr : System::ArrayOf<SphericalHarmonicsL2>::New(length);
        const ManagedRaise raised = ManagedRaiseOf([&] { managed->set_bakedProbes(other); });
        EXPECT_EQ("System.ArgumentException", raised.className) << length;
        EXPECT_EQ("Coefficients array must have the same amount of elements as the probe count.", raised.message);
        EXPECT_EQ(7.5f, probes->GetBakedProbe(1).sh[5]);
        EXPECT_EQ(4u, probes->GetBakedCoefficientCount());
    }

    // A record that is not finite refuses the whole array with one line.
    System::ArrayOf<SphericalHarmonicsL2>* damaged = managed->get_bakedProbes();
    (*damaged)[0].coefficients[1] = 9.0f;
    (*damaged)[3].coefficients[20] = std::nanf("");
    {
        LogCapture log;
        managed->set_bakedProbes(damaged);
        EXPECT_EQ(1, log.CountMessages("LightProbes.bakedProbes: (", kLogTypeWarning)) << log.ConsoleText();
        EXPECT_EQ(1, log.CountMessages("nan", kLogTypeWarning));
    }
    EXPECT_EQ(7.5f, probes->GetBakedProbe(1).sh[5]);
    // Probe 0 carried a finite new value ahead of the damaged probe 3. It has to be dropped too,
    // which rules out copying records while they are still being checked.
    EXPECT_NE(9.0f, probes->GetBakedProbe(0).sh[1]);

    // A wrapper created without a native object and one whose native object was deleted must raise
    // the same exception.
    auto* detached = ro2ded::New<ManagedProbes>();
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { detached->get_count(); }).className);
    Object::Delete(probes);
    // Keeps TearDown from deleting the asset a second time.
    probes = nullptr;
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { managed->get_positions(); }).className);
}

TEST_F(LightProbesApiTest, InterpolationBlendsTheSceneProbesOrAnswersTheAmbientProbe)
{
    FillUnitCell();
    // Filled with -9 below, so that a coefficient the call leaves unwritten fails the comparison.
    SphericalHarmonicsL2 out{};
    for (float& c : out.coefficients)
        c = -9.0f;
    // Without probes in the scene: the render settings' ambient probe.
    ManagedProbes::LightProbesGetInterpolatedProbe(DazazEngine::Vector3{0.2f, 0.3f, 0.1f}, nullptr, out);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(render->GetFinalAmbientProbe().sh[i], out.coefficients[i]) << i;

    // From here on the scene has probes, so the same call blends them instead of answering the
    // ambient probe.
    lightmaps->SetLightProbes(probes);
    ManagedProbes::LightProbesGetInterpolatedProbe(DazazEngine::Vector3{0.2f, 0.3f, 0.1f}, nullptr, out);
    // Weights 0.2, 0.3, 0.1 on the axis probes (2, 3, 4) and 0.4 on the origin (1).
    EXPECT_NEAR(2.1f, out.coefficients[0], 1e-5f);
    // 0.2 * 2 + 0.3 * 3 + 0.1 * 4 + 0.4 * 1 = 2.1, and the last coefficient gives the same sum
    // negated.
    EXPECT_NEAR(-2.1f, out.coefficients[26], 1e-5f);
    EXPECT_EQ(0.0f, out.coefficients[1]);
    // Exactly on the z probe that probe has weight 1 and the others 0, which gives its value of 4.
    ManagedProbes::LightProbesGetInterpolatedProbe(DazazEngine::Vector3{0.0f, 0.0f, 1.0f}, nullptr, out);
    EXPECT_NEAR(4.0f, out.coefficients[0], 1e-5f);
}

// The setter takes ten positions without raising and without keeping them. The getter then answers
// an empty array, a new one on each of the two reads, so scripts need no null check.
TEST_F(LightProbesApiTest, AGroupHasNoPositionsToGiveOrTake)
{
    LightProbeGroup* native = CreateObject<LightProbeGroup>();
    Make("group", nullptr, Vector3f(0, 0, 0))->GetGameObject().AddComponentInternal(native);
    auto* group = static_cast<DazazEngine::LightProbeGroup*>(GetScriptingWrapper(native));
    ASSERT_NE(nullptr, group);
    group->set_probePositions(System::ArrayOf<DazazEngine::Vector3>::New(10));
    System::ArrayOf<DazazEngine::Vector3>* read = group->get_probePositions();
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(0, read->get_Length());
    EXPECT_NE(read, group->get_probePositions());
    // A clone of the object has a group of its own.
    auto* copy = static_cast<GameObject*>(CloneObject(native->GetGameObject()));
    ASSERT_NE(nullptr, copy);
    LightProbeGroup* cloned = copy->QueryComponent<LightProbeGroup>();
    EXPECT_NE(nullptr, cloned);
    EXPECT_NE(native, cloned);
    // The copy came from CloneObject and not from Make, so the test destroys it itself.
    DestroyGameObjectHierarchy(*copy);
}
} // namespace light_probes_api_tests
