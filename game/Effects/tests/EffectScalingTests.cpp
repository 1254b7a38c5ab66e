// Effect scaling over trails, legacy emitters and animators and particle
// systems whose main-module multipliers are held by stand-ins, and the
// particle rotation follower.

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "game/Effects/EffectScaling.h"
#include "game/Effects/tests/EffectsOnMesa.h"
#include "managed/engine/LineRenderer.h"
#include "managed/engine/ParticleEmitter.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/InternalCallStandIn.h"
#include "tests/support/ScriptWorldTest.h"

namespace effect_scaling_tests
{
using DazazEngine::GameObject;
using DazazEngine::ParticleSystem;
using DazazEngine::Vector3;

// The multipliers of each system's main module, by (system, which).
std::map<std::pair<ParticleSystem*, int>, float>& Held()
{
    static std::map<std::pair<ParticleSystem*, int>, float> held;
    return held;
}
template <int Which> float Get(ParticleSystem* p)
{
    // Looks up without inserting, so a system that was never written reads 1 and a first scaling
    // by 2 stores 1 * 2 = 2.
    auto it = Held().find({p, Which});
    return it == Held().end() ? 1.0f : it->second;
}
template <int Which> void Set(ParticleSystem* p, float v)
{
    Held()[{p, Which}] = v;
}
// Keeps the last value handed over. SetUp resets only the count, so read this after an update that
// is known to have applied a rotation.
float gRotation = 0.0f;
int gRotations = 0;
void SetRotation(ParticleSystem*, ParticleSystem::MinMaxCurve* curve)
{
    // The curve is read during the call and its pointer is not kept.
    gRotation = curve->get_constantMax();
    ++gRotations;
}
int gCleared = 0;
bool Cleared(ParticleSystem*)
{
    ++gCleared;
    return false;
}

class EffectScalingTest : public ScriptWorldTest<kEffectsTestsRuntime>
{
protected:
    void SetUp() override
    {
        ScriptWorldTest::SetUp();
        // The keys are raw pointers, so an entry left by an earlier test could otherwise match a
        // new system at the same address.
        Held().clear();
        gRotations = 0;
        gCleared = 0;
    }
    // Each getter shares its index with the setter of the same multiplier (0 speed, 1 size, 2
    // gravity), so what the scaler writes is what it reads back next time. A mismatched pair would
    // leave the ratio working from a stale 1.
    InternalCallStandIn m_GetSpeed{"DazazEngine.ParticleSystem/MainModule::GetStartSpeedMultiplier", &Get<0>};
    InternalCallStandIn m_SetSpeed{"DazazEngine.ParticleSystem/MainModule::SetStartSpeedMultiplier", &Set<0>};
    InternalCallStandIn m_GetSize{"DazazEngine.ParticleSystem/MainModule::GetStartSizeXMultiplier", &Get<1>};
    InternalCallStandIn m_SetSize{"DazazEngine.ParticleSystem/MainModule::SetStartSizeXMultiplier", &Set<1>};
    InternalCallStandIn m_GetGravity{"DazazEngine.ParticleSystem/MainModule::GetGravityModifierMultiplier", &Get<2>};
    InternalCallStandIn m_SetGravity{"DazazEngine.ParticleSystem/MainModule::SetGravityModifierMultiplier", &Set<2>};
    InternalCallStandIn m_Rotation{"DazazEngine.ParticleSystem/MainModule::SetStartRotationZ", &SetRotation};
    InternalCallStandIn m_Clear{"DazazEngine.ParticleSystem::Internal_Clear", &Cleared};
};

TEST_F(EffectScalingTest, TheTargetSizeScalesEveryPartByTheRatioOnce)
{
    EffectScaler* scaler = AddTo<EffectScaler>("effect");
    GameObject* child = ro2ded::New<GameObject>(System::String::New("sparks"));
    child->get_transform()->SetParent(scaler->get_transform(), false);
    // Inactive before its parts are added: the scaler has to find systems and trails on inactive
    // children too, or the checks below would still read the unscaled values.
    child->SetActive(false);
    auto* system = ro2ded::As<ParticleSystem>(child->GameObjectAddComponent(System::Type::Of<ParticleSystem>()));
    auto* trail = child->AddComponent<DazazEngine::TrailRenderer>();
    // The end width is a fifth of the start width, and the 0.2 factor in the loop relies on that.
    trail->set_startWidth(0.5f);
    trail->set_endWidth(0.1f);

    const struct
    {
        float target;
        float scale; // the transform's and the speed multiplier's
        float width; // the trail's start width
    } steps[] = {
        {2.0f, 2.0f, 1.0f},   // doubled
        {2.005f, 2.0f, 1.0f}, // within the tolerance
        {0.0f, 2.0f, 1.0f},   // ignored
        {-1.0f, 2.0f, 1.0f},  // ignored
        {1.0f, 1.0f, 0.5f},   // halved back
        {1.005f, 1.0f, 0.5f}, // within the tolerance
    };
    // The rows build on each other. The first goes from 1 to 2, so the width becomes 0.5 * 2 = 1;
    // the fifth goes from 2 to 1, a ratio of 0.5, and the width returns to 0.5. Rows that are
    // ignored or within the tolerance must leave the previous row's values, so reordering them
    // changes what they prove.
    for (const auto& s : steps)
    {
        scaler->SetTargetScale(s.target);
        scaler->Update();
        EXPECT_FLOAT_EQ(s.scale, scaler->get_transform()->TransformGetLocalScale().x) << s.target;
        EXPECT_FLOAT_EQ(s.scale, Get<0>(system)) << s.target;
        EXPECT_FLOAT_EQ(s.scale, Get<1>(system)) << s.target;
        EXPECT_FLOAT_EQ(s.scale, Get<2>(system)) << s.target;
        EXPECT_NEAR(s.width, trail->get_startWidth(), 1e-6f) << s.target;
        EXPECT_NEAR(s.width * 0.2f, trail->get_endWidth(), 1e-6f) << s.target;
    }
    // Without the transform: the parts scale, the transform keeps its size.
    scaler->scaleTransform = false;
    // The applied scale is 1 after the last row, so the ratio is 3 and the speed goes from 1 to 3.
    scaler->SetTargetScale(3.0f);
    scaler->Update();
    EXPECT_FLOAT_EQ(1.0f, scaler->get_transform()->TransformGetLocalScale().x);
    EXPECT_FLOAT_EQ(3.0f, Get<0>(system));

    // The reset clears the one system once and switches the transform scaling back on, undoing the
    // flag set above.
    scaler->ResetScale();
    EXPECT_EQ(1, gCleared);
    EXPECT_EQ(1.0f, scaler->targetScale);
    EXPECT_TRUE(scaler->scaleTransform);
}

TEST_F(EffectScalingTest, TheRotationFollowerTracksTheTargetAndIdlesWithoutSystems)
{
    ParticleRotationFollow* lonely = AddTo<ParticleRotationFollow>("lonely");
    // With no particle system below it, Start turns the component off.
    lonely->Start();
    EXPECT_FALSE(lonely->get_enabled());

    ParticleRotationFollow* follow = AddTo<ParticleRotationFollow>("follow");
    GameObject* child = ro2ded::New<GameObject>(System::String::New("smoke"));
    child->get_transform()->SetParent(follow->get_transform(), false);
    child->GameObjectAddComponent(System::Type::Of<ParticleSystem>());
    // Start has to follow the adding of the child's system; without one the follower would disable
    // itself like the lonely one.
    follow->Start();
    EXPECT_TRUE(follow->get_enabled());
    GameObject* target = ro2ded::New<GameObject>(System::String::New("wheel"));
    follow->target = target->get_transform();
    target->get_transform()->TransformSetLocalEulerAngles(Vector3{0.0f, 90.0f, 0.0f});
    follow->Update();
    follow->Update();
    EXPECT_EQ(1, gRotations) << "only a change is applied";
    // The angle arrives negated and in radians: 90 degrees about y gives about -1.5708. The axis
    // is still at its default here, which reads y.
    EXPECT_NEAR(-90.0f * 0.017453292f, gRotation, 1e-5f);
    // Axis 2 reads z. The y angle stays at 90, so following the wrong axis would give -1.5708
    // again instead of -0.5236.
    follow->axis = 2;
    target->get_transform()->TransformSetLocalEulerAngles(Vector3{0.0f, 90.0f, 30.0f});
    follow->Update();
    EXPECT_NEAR(-30.0f * 0.017453292f, gRotation, 1e-5f);
}
} // namespace effect_scaling_tests
