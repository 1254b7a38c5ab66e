/*
 * Exercises AudioListener and AudioSource through an AudioManager and reads the results back from
 * the FMOD system object and from channel instances. The fixture builds game objects with
 * transforms; a test then attaches listeners or sources, moves them, runs an update and compares
 * numbers. Tests share the fixture's manager pointer, which has to be filled before the kit is
 * read. The first three cover which listener reaches the kit and when, the rest how a source's
 * pitch and gain depend on the first listener. Position is set before activation where a test
 * checks the value pushed on enabling.
 */
#include <gtest/gtest.h>

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/tests/AudioTestWorld.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/core/modules/IPhysics.h"

namespace audio_listener_tests
{
// Physics is not linked here: a component of the same class name serves.
class Rigidbody : public Dazaz::Component
{
    REGISTER_CLASS(Rigidbody, Component);

public:
    Rigidbody(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
};
// The id 54 appears again in RegisterTestClasses, so a change has to touch both places.
IMPLEMENT_REGISTER_CLASS(Rigidbody, 54, kClassSealed);

class ListenerWorld : public audio_test::AudioWorld
{
protected:
    void RegisterTestClasses(TypeRegistry& registry) override
    {
        // Registers only when the name is absent, so a registry that already holds a Rigidbody is
        // not given a second one.
        if (registry.FindTypeByName("Rigidbody") == nullptr)
            RegisterTestClass<Rigidbody>(registry, 54);
    }

    // Leaves activation to the caller, so a position and more components can be set first. With a
    // parent given, positions set later through SetPosition are still compared as world values.
    GameObject* MakeObject(const char* name, Transform* parent = nullptr)
    {
        GameObject* go = CreateObject<GameObject>();
        go->SetName(name);
        Transform* transform = CreateObject<Transform>();
        go->AddComponentInternal(transform);
        if (parent != nullptr)
            transform->SetParent(parent);
        return go;
    }

    // Activation comes last, with the listener already attached: it is what puts the listener on
    // the manager's list and pushes its current position to the kit.
    AudioListener* AddListener(GameObject* go)
    {
        AudioListener* listener = CreateObject<AudioListener>();
        go->AddComponentInternal(listener);
        go->Activate();
        return listener;
    }

    FMOD::System* Kit() { return manager->GetFMODSystem(); }
    float KitX() { return Kit()->ListenerPosition().x; }

    // Null at the start of each test, as gtest builds a new fixture for every one. Kit and KitX
    // need it set from LoadDefaultManager first.
    AudioManager* manager = nullptr;
};

TEST_F(ListenerWorld, EnablingPushesPositionWithZeroVelocityAndItsOrientation)
{
    manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    GameObject* go = MakeObject("Ear");
    go->GetTransform()->SetPosition(Vector3f(3.0f, 1.0f, -2.0f));
    AudioListener* listener = AddListener(go);
    ASSERT_TRUE(listener->IsAddedToManager());
    EXPECT_EQ(listener, manager->GetFirstListener());
    EXPECT_EQ(3.0f, Kit()->ListenerPosition().x);
    EXPECT_EQ(-2.0f, Kit()->ListenerPosition().z);
    // The move from the origin to (3, 1, -2) came before enabling and must not be counted as
    // speed.
    EXPECT_EQ(0.0f, Kit()->ListenerVelocity().x);
    EXPECT_EQ(0.0f, Kit()->ListenerVelocity().z);
    EXPECT_NEAR(1.0f, Kit()->ListenerRight().x, 1e-5f); // unrotated: right is +x
    // Row 0, column 3 holds the x translation: the listener's own world x of 3 must map to local
    // 0, hence -3.
    EXPECT_EQ(-3.0f, listener->GetWorldToLocalMatrix().Get(0, 3));

    // Disabling takes it off the list: the kit keeps the last values.
    listener->SetEnabled(false);
    EXPECT_EQ(nullptr, manager->GetFirstListener());
    go->GetTransform()->SetPosition(Vector3f(9.0f, 0.0f, 0.0f));
    manager->Update();
    EXPECT_EQ(3.0f, KitX());
}

TEST_F(ListenerWorld, VelocityModeFollowsARigidbodyOnTheObjectOrAnAncestor)
{
    manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    // setMode is what the test asks for and resolved what the listener reports after an update.
    // Mode 0 is replaced by 1 when a body is found on the parent and by 2 otherwise; 1 and 5 stay
    // as set. The two flags tell which manager call moves the kit.
    struct Case
    {
        const char* name;
        bool bodyOnParent;
        int setMode;
        int resolved;
        bool byUpdate, byFixedUpdate;
    } cases[] = {
        {"plain", false, 0, 2, true, false},
        {"parent body", true, 0, 1, false, true},
        {"fixed", false, 1, 1, false, true},
        {"unknown mode", false, 5, 5, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* parent = MakeObject("Vehicle");
        // Created through the registry by name, so it works with whichever class is registered as
        // Rigidbody. CreateByType needs the cast to Component.
        if (c.bodyOnParent)
            parent->AddComponentInternal(static_cast<Dazaz::Component*>(
                Object::CreateByType(GetTypeRegistry()->FindTypeByName("Rigidbody"), kInstanceIDNone, kMemBaseObject)));
        parent->Activate();
        GameObject* go = MakeObject("Ear", parent->GetTransform());
        AudioListener* listener = AddListener(go);
        listener->SetVelocityUpdateMode(c.setMode);

        // Moved after enabling, so a 5 in the kit can only have come from Update.
        go->GetTransform()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
        manager->Update();
        EXPECT_EQ(c.resolved, listener->GetVelocityUpdateMode());
        EXPECT_EQ(c.byUpdate ? 5.0f : 0.0f, KitX());
        go->GetTransform()->SetPosition(Vector3f(7.0f, 0.0f, 0.0f));
        manager->FixedUpdate();
        // A listener driven by FixedUpdate now shows 7, one driven by Update still shows 5, and
        // mode 5, driven by neither, stays at 0.
        EXPECT_EQ(c.byFixedUpdate ? 7.0f : (c.byUpdate ? 5.0f : 0.0f), KitX());
        listener->SetEnabled(false);
        go->GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        // Back to the origin for the next case.
        AudioListener* reset = AddListener(MakeObject("Origin"));
        // Enabling alone has already pushed the origin, so this listener can leave the list at
        // once.
        reset->SetEnabled(false);
    }
}

TEST_F(ListenerWorld, TheMostRecentlyEnabledListenerIsFirstAndWinsTheUpdate)
{
    manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    GameObject* a = MakeObject("A");
    a->GetTransform()->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    AudioListener* first = AddListener(a);
    GameObject* b = MakeObject("B");
    b->GetTransform()->SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    AudioListener* second = AddListener(b);
    EXPECT_EQ(second, manager->GetFirstListener());
    // Both listeners are enabled here; the older one at x 1 must not overwrite the 2.
    manager->Update();
    EXPECT_EQ(2.0f, KitX());
    // Re-enabling the first makes it the newest.
    first->SetEnabled(false);
    first->SetEnabled(true);
    EXPECT_EQ(first, manager->GetFirstListener());
    manager->Update();
    EXPECT_EQ(1.0f, KitX());
}

// Sources hear the first listener: a source moving away from it at 34 units
// per second is lowered by a tenth, in proportion to its spatial blend.
TEST_F(ListenerWorld, SourcesTakeTheirDopplerShiftAgainstTheFirstListener)
{
    // The player's memory system: a channel left behind is seen.
    EnsureMemorySystemStarted();
    manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    GameObject* speaker = MakeObject("Speaker");
    AudioSource* source = CreateObject<AudioSource>();
    // Cleared before Activate, so that activation does not start playback.
    source->m_PlayOnAwake = false;
    speaker->AddComponentInternal(source);
    speaker->Activate();
    SoundChannel voice = SoundChannel::Create(SoundHandle(), true);
    ASSERT_TRUE(voice.IsValid());
    const Vector3f position(10.0f, 0.0f, 0.0f), away(34.0f, 0.0f, 0.0f);

    // No listener yet: no shift.
    source->SetSpatialBlend(1.0f);
    // Position and velocity are passed in, so the speaker's own transform plays no part in the
    // expected pitch.
    source->ApplyDopplerPitch(voice.GetInstance(), position, away, 10.0f);
    EXPECT_FLOAT_EQ(1.0f, voice.GetInstance()->m_DopplerPitch);

    GameObject* ear = MakeObject("Ear");
    AddListener(ear);
    // With the listener at the origin the full shift is 0.1, and the blend scales it: 1 - 0.5 *
    // 0.1 = 0.95, while blend 0 leaves the pitch at 1.
    struct Case
    {
        float blend;
        Vector3f listenerAt;
        float pitch;
    } cases[] = {
        {1.0f, Vector3f(0.0f, 0.0f, 0.0f), 0.9f},
        {0.0f, Vector3f(0.0f, 0.0f, 0.0f), 1.0f},
        {0.5f, Vector3f(0.0f, 0.0f, 0.0f), 0.95f},
        // Behind the source the same movement approaches the listener.
        {1.0f, Vector3f(20.0f, 0.0f, 0.0f), 1.1f},
    };
    for (const Case& c : cases)
    {
        source->SetSpatialBlend(c.blend);
        ear->GetTransform()->SetPosition(c.listenerAt);
        // Lets the listener take up its new position before the pitch is computed from it.
        manager->GetFirstListener()->DoUpdate();
        source->ApplyDopplerPitch(voice.GetInstance(), position, away, 10.0f);
        EXPECT_FLOAT_EQ(c.pitch, voice.GetInstance()->m_DopplerPitch) << c.blend;
    }
    // The loop uses EXPECT, so a failing case still reaches this Stop; an ASSERT would return
    // early and leave the channel behind.
    voice.GetInstance()->Stop();
}
// The engine's distance gain is taken against the first listener, wherever
// the source and the listener stand.
TEST_F(ListenerWorld, SourcesAreAttenuatedByTheirDistanceToTheFirstListener)
{
    manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    GameObject* speaker = MakeObject("Speaker");
    AudioSource* source = CreateObject<AudioSource>();
    source->m_PlayOnAwake = false;
    speaker->AddComponentInternal(source);
    speaker->Activate();
    speaker->GetTransform()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    // No listener: distance 0, full gain.
    EXPECT_FLOAT_EQ(1.0f, source->GetDistanceGain());

    GameObject* ear = MakeObject("Ear");
    AddListener(ear);
    // The gains fit a minimum distance of 1, left at its default. Logarithmic gives 1/10 = 0.1 at
    // distance 10 and 1/2 = 0.5 at distance 2; at 0.5, inside the minimum, it is held at 1.
    struct Case
    {
        int mode;
        Vector3f listenerAt;
        float gain;
    } cases[] = {
        {kRolloffLogarithmic, Vector3f(0.0f, 0.0f, 0.0f), 0.1f},
        {kRolloffLogarithmic, Vector3f(8.0f, 0.0f, 0.0f), 0.5f},
        {kRolloffLogarithmic, Vector3f(10.0f, 0.5f, 0.0f), 1.0f},
        {kRolloffLinear, Vector3f(5.0f, 0.0f, 0.0f), 0.9f},
    };
    // Gives the linear case a round result: at distance 5, (41 - 5) / (41 - 1) = 0.9.
    source->SetMaxDistance(41.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " listener x " << c.listenerAt.x);
        source->SetRolloffMode(c.mode);
        ear->GetTransform()->SetPosition(c.listenerAt);
        manager->GetFirstListener()->DoUpdate();
        EXPECT_NEAR(c.gain, source->GetDistanceGain(), 1e-5f);
    }
}

// A physics module that moves every body at one velocity.
class MovingBodies : public IPhysics
{
public:
    // The global ::Rigidbody is a different type from the one in this namespace. The argument is
    // left unnamed and unread, so the answer is the same for any body.
    void GetRigidbodyVelocity(::Rigidbody&, float velocity[3]) override
    {
        velocity[0] = 34.0f;
        velocity[1] = velocity[2] = 0.0f;
    }
};

// A source on a rigid body takes the body's velocity, not its movement over
// the step; without the physics module the movement is all there is.
TEST_F(ListenerWorld, ASourceOnARigidbodyMovesAtTheBodysVelocity)
{
    EnsureMemorySystemStarted();
    manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    AddListener(MakeObject("Ear"));
    GameObject* speaker = MakeObject("Speaker");
    speaker->AddComponentInternal(static_cast<Dazaz::Component*>(
        Object::CreateByType(GetTypeRegistry()->FindTypeByName("Rigidbody"), kInstanceIDNone, kMemBaseObject)));
    AudioSource* source = CreateObject<AudioSource>();
    source->m_PlayOnAwake = false;
    speaker->AddComponentInternal(source);
    speaker->Activate();
    source->SetSpatialBlend(1.0f);
    speaker->GetTransform()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    // Equal to the current position, so the movement over the step is zero. A pitch of 0.9 can
    // then only come from the body's 34 units per second, and without the module the pitch is 1.
    source->m_LastPosition = Vector3f(10.0f, 0.0f, 0.0f);
    SoundChannel voice = SoundChannel::Create(SoundHandle(), true);
    ASSERT_TRUE(voice.IsValid());

    IPhysics* saved = GetPhysicsModule();
    MovingBodies physics;
    struct Case
    {
        IPhysics* module;
        float pitch;
    } cases[] = {{&physics, 0.9f}, {nullptr, 1.0f}};
    for (const Case& c : cases)
    {
        SetPhysicsModule(c.module);
        source->UpdateChannel3D(voice.GetInstance());
        EXPECT_NEAR(c.pitch, voice.GetInstance()->m_DopplerPitch, 1e-5f) << (c.module != nullptr);
    }
    // The module pointer is global and physics lives on this stack frame, so the saved module must
    // be back in place before the test returns.
    SetPhysicsModule(saved);
    voice.GetInstance()->Stop();
}
} // namespace audio_listener_tests
