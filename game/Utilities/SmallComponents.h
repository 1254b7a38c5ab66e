#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
struct Animator;
struct Camera;
struct ParticleSystem;
} // namespace DazazEngine
struct UIButton;
struct UISnapScroller;
struct PathLine;

// Small components that content authors put on scene objects, and a few plain
// classes that scripts create.

// Destroys its object delay seconds after it starts.
struct AutoDestroy : DazazEngine::MonoBehaviour
{
    float delay = 0.0f;

    void Start();
    void DestroyNow();

    static void DefineClass(ro2ded::ClassBuilder<AutoDestroy>& c);
};

// Keeps its object through scene loads.
struct PersistAcrossScenes : DazazEngine::MonoBehaviour
{
    void Awake();

    static void DefineClass(ro2ded::ClassBuilder<PersistAcrossScenes>& c);
};

// Switches its target on and off every interval seconds, of game time or of
// real time, for as long as it lives.
struct Blinker : DazazEngine::MonoBehaviour
{
    DazazEngine::GameObject* target = nullptr;
    float interval = 0.0f;
    bool realTime = false;

    void Start();

    static void DefineClass(ro2ded::ClassBuilder<Blinker>& c);
};

// The blinker's routine: one wait, yielded again and again, and a toggle
// after each. A real-time wait ends at a deadline fixed when it is made, so
// that one is made anew for each interval; yielded again it would not wait.
struct BlinkRoutine : System::Object
{
    Blinker* owner = nullptr;
    System::Object* wait = nullptr;
    int32_t state = 0;

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return wait; }
    void ResetImpl() {}

    static void DefineClass(ro2ded::ClassBuilder<BlinkRoutine>& c);
};

// Plays the particle systems and animators of its object and children at 1.5
// times their speed, startDelay seconds after it is enabled, and again every
// replayInterval seconds; after maxPlays intervals (0: never) it stops them
// and calls back once.
struct EffectReplayer : DazazEngine::MonoBehaviour
{
    struct FinishedCallback : ro2ded::DelegateType<FinishedCallback, void(EffectReplayer*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<FinishedCallback>& c);
    };

    static inline float simulationSpeed = 1.5f;

    float startDelay = 0.0f;
    int32_t maxPlays = 1;
    FinishedCallback* onFinished = nullptr;
    float replayInterval = 5.0f;
    int32_t playCount = 0;
    System::ArrayOf<DazazEngine::ParticleSystem*>* particleSystems = nullptr;
    System::ArrayOf<DazazEngine::Animator*>* animators = nullptr;

    void Awake();
    void OnEnable();
    void Play();
    void NextStep();
    void Finish();

    static void DefineClass(ro2ded::ClassBuilder<EffectReplayer>& c);

private:
    void StopAll();
};

// On the items of a snap list: passes the event camera's press and wheel
// notifications on to the UISnapScroller above, which it finds itself (and
// finds again after a release, when it found it itself).
struct ScrollRelay : DazazEngine::MonoBehaviour
{
    UISnapScroller* target = nullptr;
    DazazEngine::Transform* ownTransform = nullptr;
    UISnapScroller* capturedTarget = nullptr;
    bool autoFound = false;
    bool started = false;
    bool pressed = false;

    void OnEnable();
    void Start();
    void FindTarget();
    void OnPress(bool isPressed);
    void OnScroll(float delta);
    void OnDisable();

    static void DefineClass(ro2ded::ClassBuilder<ScrollRelay>& c);
};

// Keeps the path lines' points current every frame, and lets go of them when
// destroyed.
struct PathLineRefresher : DazazEngine::MonoBehaviour
{
    System::Collections::Generic::List<PathLine*>* pathLines = nullptr;

    void Start() {}
    void Update();
    void OnDestroy();

    static void DefineClass(ro2ded::ClassBuilder<PathLineRefresher>& c);
};

// Switches the buttons of a target (or, when it has none, of its children) on
// and off together. State changes only when some button was collected.
struct BehaviourGroupToggle : System::Object
{
    System::ArrayOf<UIButton*>* behaviours = nullptr;
    DazazEngine::Transform* target = nullptr;
    bool state = false;

    BehaviourGroupToggle() = default;
    // The two constructors scripts call.
    BehaviourGroupToggle(DazazEngine::Transform* t, bool s) { ConstructWithTransform(t, s); }
    BehaviourGroupToggle(DazazEngine::GameObject* o, bool s) { ConstructWithObject(o, s); }
    void ConstructWithTransform(DazazEngine::Transform* t, bool s);
    void ConstructWithObject(DazazEngine::GameObject* o, bool s);
    bool get_State() { return state; }
    void set_State(bool value);
    bool Apply(bool enabled);
    void Refresh();
    void ClearBehaviours() { behaviours = nullptr; }

    static void DefineClass(ro2ded::ClassBuilder<BehaviourGroupToggle>& c);
};

// After delay seconds does one thing to the target's object: activates (1)
// or deactivates (2) it, starts (3) or stops (4) its legacy emitter, plays
// (5) or stops (6) its legacy animation.
struct DelayedAction : DazazEngine::MonoBehaviour
{
    int32_t action = 0;
    float delay = 0.0f;
    DazazEngine::Component* target = nullptr;

    void Start();
    void Act();

    static void DefineClass(ro2ded::ClassBuilder<DelayedAction>& c);
};

// Fits the widget on its own object around the widgets under content, with
// margins, then tells the object and its children (kFittedMessage).
struct ContentEnvelope : DazazEngine::MonoBehaviour
{
    static constexpr const char* kFittedMessage = "OnContentEnveloped";

    DazazEngine::Transform* content = nullptr;
    int32_t left = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t top = 0;
    bool started = false;

    void Start();
    void OnEnable();
    void Fit();

    static void DefineClass(ro2ded::ClassBuilder<ContentEnvelope>& c);
};

// Keeps its object turned as the camera is (a billboard), or facing the other
// way with reverse.
struct CameraFacer : DazazEngine::MonoBehaviour
{
    DazazEngine::Camera* camera = nullptr;
    bool reverse = false;
    DazazEngine::Transform* ownTransform = nullptr;
    DazazEngine::Transform* cameraTransform = nullptr;

    void Start();
    void LateUpdate();

    static void DefineClass(ro2ded::ClassBuilder<CameraFacer>& c);
};

// Text of values for scripts.
struct TextOf : System::Object
{
    static System::String* Of(System::Object* value);
    // The number of an enumeration value, in its underlying integer type.
    static System::String* NumberOf(System::Object* enumValue);

    static void DefineClass(ro2ded::ClassBuilder<TextOf>& c);
};

// An integer array with the size it takes in a message.
struct IntArrayBody : System::Object
{
    System::ArrayOf<int32_t>* values = nullptr;

    int32_t GetSize();

    static void DefineClass(ro2ded::ClassBuilder<IntArrayBody>& c);
};

// The four small constants scripts compare with.
struct ConstantSet : System::Object
{
    static inline int32_t MinusOne = -1;
    static inline int32_t Zero = 0;
    static inline int32_t One = 1;
    static inline int32_t Two = 2;

    static void DefineClass(ro2ded::ClassBuilder<ConstantSet>& c);
};

// Holds one object for scripts, with the name of its type.
struct ObjectHolder : DazazEngine::MonoBehaviour
{
    System::String* typeName = System::String::New("");
    System::Object* value = nullptr;

    System::String* get_typeName() { return typeName; }
    // A null value keeps the last type name.
    void SetValue(System::Object* object);

    static void DefineClass(ro2ded::ClassBuilder<ObjectHolder>& c);
};
