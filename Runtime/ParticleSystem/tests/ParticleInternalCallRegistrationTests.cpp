// The particle internal calls as the runtime finds them: by the managed
// signature, then by the plain registered name; one body per name; a name
// left out fails at its first call with the signature and nothing else.

#include <cstring>
#include <set>
#include <string>

#include "Runtime/ParticleSystem/tests/ParticleScriptingFixture.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "platform/ro2ded/InternalCalls.h"

namespace particle_internal_call_registration_tests
{
// Registered names of the particle classes, by class prefix.
std::multiset<std::string> ParticleNames(const char* prefix)
{
    // A multiset keeps duplicates, so a name registered twice raises both the size and its own
    // count. A set would fold the two into one and hide the second registration.
    std::multiset<std::string> names;
    // Walks the linked list of groups to its null end and keeps the names that start with the
    // prefix. A name with a slash after the prefix is left out of the result.
    for (const InternalCallGroup* group = InternalCallGroup::GetFirst(); group != nullptr; group = group->GetNext())
        for (size_t i = 0; i < group->GetCount(); ++i)
            if (std::strncmp(group->GetCalls()[i].name, prefix, std::strlen(prefix)) == 0 &&
                std::strchr(group->GetCalls()[i].name + std::strlen(prefix), '/') == nullptr)
                names.insert(group->GetCalls()[i].name);
    return names;
}

TEST(ParticleInternalCalls, ClassAndLegacyCallsAreRegisteredOnceEachUnderPlainNames)
{
    const struct
    {
        const char* prefix;
        // Exact number of registered names under the prefix. Adding or removing a call of one of
        // these classes means changing its number here.
        size_t count;
    } classes[] = {
        {"DazazEngine.ParticleSystem::", 25},         {"DazazEngine.ParticleSystem/Particle::", 3},
        {"DazazEngine.ParticleCollisionEvent::", 1},  {"DazazEngine.ParticleSystemExtensionsImpl::", 5},
        {"DazazEngine.ParticleSystemRenderer::", 32}, {"DazazEngine.ParticleEmitter::", 12},
        {"DazazEngine.ParticleAnimator::", 5},
    };
    for (const auto& c : classes)
    {
        const std::multiset<std::string> names = ParticleNames(c.prefix);
        EXPECT_EQ(c.count, names.size()) << c.prefix;
        for (const std::string& name : names)
        {
            EXPECT_EQ(1u, names.count(name)) << name;
            // An opening parenthesis would mean that a signature was registered where the plain
            // name belongs.
            EXPECT_EQ(std::string::npos, name.find('(')) << name;
        }
    }
}

TEST(ParticleInternalCalls, AManagedSignatureFindsTheBodyOfItsPlainName)
{
    // Another test in the same process may have filled the table already, so registration runs
    // just when the table is empty.
    if (GetScriptingInternalCallCount() == 0)
        RegisterAllInternalCalls();
    // The pointer found by the plain name is the yardstick: resolving the full signature,
    // parameter list included, has to return the same body and not merely some body.
    const void* plain = FindScriptingInternalCall("DazazEngine.ParticleSystem::SetParticles");
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(plain,
              ro2ded::ResolveInternalCall(
                  "DazazEngine.ParticleSystem::SetParticles(DazazEngine.ParticleSystem/Particle[],System.Int32)"));
    EXPECT_NE(nullptr,
              ro2ded::ResolveInternalCall("DazazEngine.ParticleAnimator::INTERNAL_set_force(DazazEngine.Vector3&)"));
}

// A particle member whose body was left out of the registration.
ro2ded::InternalCall<float(DazazEngine::ParticleSystem*)> gLeftOut("DazazEngine.ParticleSystem::get_leftOut()");

class ParticleCallsLeftOut : public ParticleScriptingWorld
{
};

TEST_F(ParticleCallsLeftOut, FailsAtItsFirstCallWithItsSignatureWhileTheOthersWork)
{
    ParticleSystem* system = MakeBareSystem();
    DazazEngine::ParticleSystem* managed = Managed(system);
    // Two rounds show that the failure is not remembered. Both calls have to raise the same text,
    // and the registered time member still works on the same object afterwards.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ("System.MissingMethodException: DazazEngine.ParticleSystem::get_leftOut()",
                  Raised([&] { gLeftOut(managed); }))
            << "the slot stays empty, so the next call tries again";
    managed->set_time(1.25f);
    EXPECT_EQ(1.25f, managed->get_time());
}
} // namespace particle_internal_call_registration_tests
