// The event queries and the sub-emitter link list as scripts reach them:
// through the managed declarations, over managed lists and wrappers.

#include <algorithm>
#include <string>

#include "Runtime/ParticleSystem/tests/ParticleScriptingFixture.h"

namespace particle_scripting_bindings_tests
{
using ManagedSystem = DazazEngine::ParticleSystem;
using ManagedParticle = DazazEngine::ParticleSystem::Particle;
using Extensions = DazazEngine::ParticleSystemExtensionsImpl;
using ParticleList = System::Collections::Generic::List<ManagedParticle>;
using EventList = System::Collections::Generic::List<DazazEngine::ParticleCollisionEvent>;

// Three targets on two objects share one event list. The size query covers the whole list, while
// the copy by GameObject stops at the end of a single target's run.
TEST_F(ParticleScriptingWorld, CollisionEventsFillTheListWithTheFirstRunOfTheGameObject)
{
    ParticleSystem* system = MakeBareSystem();
    GameObject* a = objects.Make("a");
    GameObject* b = objects.Make("b");
    // Two targets on a, one on b, sorted by target id as a step leaves them.
    ParticleSystem* onA1 = MakeSystem("t", a);
    ParticleSystem* onA2 = MakeSystem("t", a);
    ParticleSystem* onB = MakeSystem("t", b);
    dynamic_array<ParticleCollisionRecord>& events = system->GetParticles().collisionEvents;
    // Each record gets the same collider id and its own x, so a copied event can be traced back to
    // the record it came from.
    auto add = [&](Object* target, float x)
    {
        ParticleCollisionRecord r = {};
        r.intersection[0] = x;
        r.colliderInstanceID = 77;
        r.receiverInstanceID = target->GetInstanceID();
        events.push_back(r);
    };
    add(onB, 1.0f);
    add(onA1, 2.0f);
    add(onA1, 3.0f);
    add(onA2, 4.0f);
    // Sorting puts records with the same receiver id side by side. Which target comes first
    // depends on the instance ids, so the expected run is worked out from the sorted list instead
    // of being fixed.
    std::sort(events.begin(), events.end(),
              [](const ParticleCollisionRecord& l, const ParticleCollisionRecord& r)
              { return l.receiverInstanceID < r.receiverInstanceID; });
    // The run of whichever target of a sorts first.
    size_t first = 0;
    // The loop needs no bounds check, because three of the four records belong to targets on a.
    while (events[first].receiverInstanceID == onB->GetInstanceID())
        ++first;
    // If onA1 sorts before onA2, the run is 2 and its first x is 2 or 3; otherwise the run is 1
    // and its x is 4.
    const int run = events[first].receiverInstanceID == onA1->GetInstanceID() ? 2 : 1;
    const float firstOfA = events[first].intersection[0];

    ManagedSystem* managed = Managed(system);
    EXPECT_EQ(4, Extensions::GetSafeCollisionEventSize(managed));
    // The list starts with room for one event. The copy has to grow it, and the length check below
    // wants space for all 4 events even when the run is shorter.
    EventList* list = ro2ded::New<EventList>(1);
    auto* goA = reinterpret_cast<DazazEngine::GameObject*>(GetScriptingWrapper(a));
    const int copied = Extensions::GetCollisionEvents(managed, goA, list);
    // Only the run of the target sorting first on a, and the count says so.
    EXPECT_EQ(run, copied);
    EXPECT_EQ(run, list->_size);
    ASSERT_GE(list->_items->get_Length(), 4);
    EXPECT_EQ(firstOfA, list->_items->Data()[0].m_Intersection.x);
    EXPECT_EQ(77, list->_items->Data()[0].m_ColliderInstanceID);

    EXPECT_EQ("System.NullReferenceException: ",
              Raised([&] { Extensions::GetCollisionEvents(managed, nullptr, list); }));
    // The managed object outlives the native one, so the call raises instead of reading a
    // destroyed system.
    Object::Delete(system);
    EXPECT_EQ("System.NullReferenceException: ", Raised([&] { Extensions::GetSafeCollisionEventSize(managed); }));
}

TEST_F(ParticleScriptingWorld, TriggerParticlesReadOnlyForReportingKindsAndWriteBackWithinTheList)
{
    ParticleSystem* system = MakeBareSystem();
    FillParticles(*system, 8, 10.0f);
    ParticleBuffer& p = system->GetParticles();
    // With x equal to the index, a copied particle shows which one it was.
    for (size_t i = 0; i < 8; ++i)
        p.position[0][i] = float(i);
    TriggerModule& trigger = system->GetModules().trigger;
    trigger.SetEnabled(true);
    trigger.inside = TriggerModule::kCallback;
    trigger.outside = TriggerModule::kKill;
    // The lists hold particle indices, not particles: entry 0 names particle 1 and entry 5 names
    // particle 6.
    for (SInt32 index : {1, 2, 3, 4, 5, 6})
        p.triggerLists[TriggerModule::kInside].push_back(index);
    p.triggerLists[TriggerModule::kOutside].push_back(0);

    ManagedSystem* managed = Managed(system);
    EXPECT_EQ(6, Extensions::GetSafeTriggerParticlesSize(managed, TriggerModule::kInside));
    // The outside list has an entry but its action is kKill, so it is reported as empty. Kinds 4
    // and -1 also give 0 and raise nothing.
    EXPECT_EQ(0, Extensions::GetSafeTriggerParticlesSize(managed, TriggerModule::kOutside));
    EXPECT_EQ(0, Extensions::GetSafeTriggerParticlesSize(managed, 4));
    EXPECT_EQ(0, Extensions::GetSafeTriggerParticlesSize(managed, -1));

    ParticleList* list = ro2ded::New<ParticleList>(0);
    EXPECT_EQ(0, Extensions::GetTriggerParticles(managed, TriggerModule::kOutside, list));
    EXPECT_EQ(0, list->_size);
    // One fill raises the version by one, however many particles it copies.
    const int version = list->_version;
    EXPECT_EQ(6, Extensions::GetTriggerParticles(managed, TriggerModule::kInside, list));
    EXPECT_EQ(6, list->_size);
    EXPECT_EQ(version + 1, list->_version);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(float(i + 1), list->_items->Data()[i].m_Position.x) << i;

    // Offset 3, count 5 over six entries: three written, one error.
    for (int i = 0; i < 6; ++i)
        list->_items->Data()[i].m_Position.y = 50.0f + float(i);
    LogCapture log;
    // The offset counts trigger entries, not list elements. Element 0 goes to entry 3, which names
    // particle 4, so particles 4, 5 and 6 get 50, 51 and 52. Elements 3 and 4 would need entries 6
    // and 7, past the end.
    Extensions::SetTriggerParticles(managed, TriggerModule::kInside, list, 3, 5);
    EXPECT_EQ(1, log.CountMessages("Assigning trigger particles to the wrong event type!", kLogTypeError));
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(i >= 4 && i <= 6 ? 50.0f + float(i - 4) : 0.0f, p.position[1][i]) << i;

    // The null list raises for the kind that is not reported too, so the list is checked before
    // the kind can end the call early.
    for (int kind : {TriggerModule::kInside, TriggerModule::kOutside})
    {
        EXPECT_EQ("System.NullReferenceException: list is null",
                  Raised([&] { Extensions::GetTriggerParticles(managed, kind, nullptr); }));
        EXPECT_EQ("System.NullReferenceException: list is null",
                  Raised([&] { Extensions::SetTriggerParticles(managed, kind, nullptr, 0, 1); }));
    }

    // A negative offset names no entry: nothing written.
    Extensions::SetTriggerParticles(managed, TriggerModule::kInside, list, -1, 2);
    // The capture is still the one opened before the first write, so this count of 2 is that error
    // plus one new one.
    EXPECT_EQ(2, log.CountMessages("Assigning trigger particles to the wrong event type!", kLogTypeError));
    // Element 1 at offset -1 would land on entry 0, which is particle 1; it stays at 0 because the
    // whole call is refused.
    EXPECT_EQ(0.0f, p.position[1][1]);
    EXPECT_EQ(0.0f, p.position[1][0]);
}

TEST_F(ParticleScriptingWorld, SubEmitterListCountsThePlaceholderAsEmptyAndChecksIndices)
{
    ParticleSystem* parent = MakeBareSystem();
    ParticleSystem* child = MakeSystem("child");
    ParticleSystem* other = MakeSystem("other");
    SubModule& sub = parent->GetModules().sub;
    // Old data without links: one link to nothing.
    sub.subEmitters.push_back(SubEmitterData());
    ManagedSystem::SubEmittersModule module = Managed(parent)->get_subEmitters();
    EXPECT_EQ(0, module.get_subEmittersCount());
    // The message prints the last valid index as count minus one, hence the odd range "0--1" for
    // an empty list.
    EXPECT_EQ("System.IndexOutOfRangeException: index (0) is out of bounds (0--1)",
              Raised([&] { module.RemoveSubEmitter(0); }));
    EXPECT_EQ("System.NullReferenceException: subEmitter is null",
              Raised([&] { module.AddSubEmitter(nullptr, SubEmitterData::kDeath, 0); }));

    // The first add takes over the empty link, so the native list still has one element. The
    // second add appends, and the same child may be linked twice.
    module.AddSubEmitter(Managed(child), SubEmitterData::kDeath, SubEmitterData::kInheritColor);
    ASSERT_EQ(1u, sub.subEmitters.size());
    EXPECT_EQ(1, module.get_subEmittersCount());
    module.AddSubEmitter(Managed(child), SubEmitterData::kDeath, 0);
    EXPECT_EQ(2, module.get_subEmittersCount());

    module.SetSubEmitterSystem(1, Managed(other));
    module.SetSubEmitterType(1, SubEmitterData::kCollision);
    module.SetSubEmitterProperties(1, SubEmitterData::kInheritSize);
    EXPECT_EQ(Managed(other), module.GetSubEmitterSystem(1));
    EXPECT_EQ(SubEmitterData::kCollision, module.GetSubEmitterType(1));
    EXPECT_EQ(SubEmitterData::kInheritSize, module.GetSubEmitterProperties(1));
    // Link 0 is read back as well, to show that the three setters changed link 1 alone.
    EXPECT_EQ(Managed(child), module.GetSubEmitterSystem(0));
    EXPECT_EQ(SubEmitterData::kInheritColor, module.GetSubEmitterProperties(0));
    EXPECT_EQ("System.IndexOutOfRangeException: index (2) is out of bounds (0-1)",
              Raised([&] { module.GetSubEmitterType(2); }));
    EXPECT_EQ("System.IndexOutOfRangeException: index (-1) is out of bounds (0-1)",
              Raised([&] { module.SetSubEmitterType(-1, 0); }));

    // Removing link 0 moves the later link down, so the former index 1 now answers at 0.
    module.RemoveSubEmitter(0);
    ASSERT_EQ(1, module.get_subEmittersCount());
    EXPECT_EQ(Managed(other), module.GetSubEmitterSystem(0));

    // A destroyed sub system is linked as nothing and reads back as null.
    ManagedSystem* gone = Managed(child);
    // The wrapper has to be fetched before the delete, while there is still a native system to ask
    // for it.
    Object::Delete(child);
    module.AddSubEmitter(gone, SubEmitterData::kBirth, 0);
    // Here the empty link is counted, unlike the lone one at the start, because the list also
    // holds a real link.
    EXPECT_EQ(2, module.get_subEmittersCount());
    EXPECT_EQ(nullptr, module.GetSubEmitterSystem(1));

    // An unusable system counts no links and refuses writes.
    ManagedSystem::SubEmittersModule none{nullptr};
    EXPECT_EQ(0, none.get_subEmittersCount());
    EXPECT_EQ("System.NullReferenceException: ", Raised([&] { none.RemoveSubEmitter(0); }));
}
} // namespace particle_scripting_bindings_tests
