// A script spawning a legacy emitter from a pool with a colour for its
// material: the tint goes to the instance's own material, never the prefab's.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/ParticleSystem/ParticleEmitter.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "game/Effects/tests/EffectsOnMesa.h"
#include "game/Loader/SpawnPool.h"
#include "game/Loader/SpawnPoolRegistry.h"
#include "managed/engine/Material.h"
#include "managed/engine/ParticleEmitter.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ScriptMaterials.h"
#include "tests/support/ScriptWorldTest.h"

// The engine's legacy emitter is abstract and no concrete kind is built: a
// bare one of the usual kind's name, emitting nothing by itself.
class EllipsoidParticleEmitter : public ParticleEmitter
{
    REGISTER_CLASS(EllipsoidParticleEmitter, ParticleEmitter);

public:
    EllipsoidParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : ParticleEmitter(label, mode) {}
    // Does nothing, but it has to be overridden for the class to be instantiated.
    void SetupParticles(dynamic_array<LegacyParticle>&, const Vector3f&, const Matrix3x3f&, size_t) override {}
};
// Registration makes the class known to the engine by name; the test's AddComponentByName relies
// on it.
IMPLEMENT_REGISTER_CLASS(EllipsoidParticleEmitter, 15, kClassFlagNone);

namespace spawned_emitter_tint_tests
{
using DazazEngine::Color;
using DazazEngine::GameObject;
using DazazEngine::Quaternion;
using DazazEngine::Vector3;

System::String* S(const char* text)
{
    return System::String::New(text);
}

class SpawnedEmitterTintTest : public ScriptWorldTest<kEffectsTestsRuntime>
{
protected:
    void SetUp() override
    {
        ScriptWorldTest::SetUp();
        m_Materials.Start();
    }
    void TearDown() override
    {
        // The pools go first, while the script world that holds their instances still exists, and
        // the global pointer is dropped so that no later test reaches the destroyed ones.
        SpawnPools::Global()->DestroyAll();
        SpawnPools::global = nullptr;
        m_Materials.DestroyMaterials();
        ScriptWorldTest::TearDown();
        m_Materials.Stop();
    }

    ScriptMaterials m_Materials;
};

TEST_F(SpawnedEmitterTintTest, TheColourTintsTheInstancesOwnMaterialOnly)
{
    using namespace managed_member_table;
    auto* flare = ro2ded::New<GameObject>(S("Flare"));
    // The collector may not see the local pointer, so a handle keeps the prefab alive through the
    // allocations and spawns that follow.
    const uint32_t keep = ro2ded::GCHandleNew(flare);
    core::string error;
    // Adds the emitter to the engine's own object behind the script wrapper, by class name. The
    // test stops here on failure, since everything after it needs the emitter.
    ASSERT_NE(nullptr, AddComponentByName(*static_cast<::GameObject*>(flare->GetCachedPtr()),
                                          "EllipsoidParticleEmitter", &error))
        << error.c_str();
    DazazEngine::Material* shared = m_Materials.MakeMaterial("Game/Particle");
    // Grey, unlike either tint, so a spawn that wrote to the shared material would show up.
    const Color own{0.5f, 0.5f, 0.5f, 1};
    shared->MaterialSetColor(S("_TintColor"), own);
    // The renderer sits on the same object as the emitter, so each spawned copy carries a material
    // to tint.
    flare->AddComponent<DazazEngine::MeshRenderer>()->set_sharedMaterial(shared);
    SpawnPool* pool = SpawnPools::Global()->Create(S("Sparks"));
    ASSERT_NE(nullptr, pool);

    const Vector3 at{3, 1, -2};
    const Color tints[] = {{1, 0.25f, 0, 0.75f}, {0, 0, 1, 0.5f}};
    // Nothing is returned to the pool between the rounds, so the second spawn happens while the
    // first instance is still out. Checking the shared colour in both rounds shows that neither
    // tint leaks into the prefab.
    for (const Color& tint : tints)
    {
        std::string raised;
        auto* emitter = static_cast<DazazEngine::ParticleEmitter*>(
            Call(FindMember(ro2ded::ClassOf<SpawnPool>(), "Spawn(ParticleEmitter,Vector3,Quaternion,String,Color)"),
                 pool, &raised,
                 {flare->GetComponent<DazazEngine::ParticleEmitter>(), ro2ded::Box(at),
                  ro2ded::Box(Quaternion::identity()), S("_TintColor"), ro2ded::Box(tint)}));
        EXPECT_EQ("", raised);
        ASSERT_NE(nullptr, emitter);
        // The prefab itself must not be handed out, only a copy of it.
        EXPECT_NE(flare, emitter->get_gameObject());
        EXPECT_EQ(at, emitter->get_transform()->TransformGetPosition());
        EXPECT_TRUE(pool->IsSpawned(emitter->get_transform()));
        EXPECT_TRUE(static_cast<::ParticleEmitter*>(emitter->GetCachedPtr())->GetEmit());
        // A mere copy of the shared material would still be grey, so the colour check below proves
        // that the tint reached this one and not just that it is a separate object.
        DazazEngine::Material* worn = emitter->get_gameObject()->GetComponent<DazazEngine::Renderer>()->get_material();
        ASSERT_NE(nullptr, worn);
        EXPECT_NE(shared, worn);
        EXPECT_EQ(tint, worn->MaterialGetColor(S("_TintColor")));
        EXPECT_EQ(own, shared->MaterialGetColor(S("_TintColor")));
    }
    // Released after the last use of the prefab, as the handle would otherwise keep it alive
    // beyond the test.
    ro2ded::GCHandleFree(keep);
}
} // namespace spawned_emitter_tint_tests
