// The physics raycasters over their run-time bound casts, and the pointer
// modules driven by a scripted input: taps, clicks and double clicks, drags
// off the pressed object, hover, held navigation and the module choice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Screen.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/EventSystems/ExecuteEvents.h"
#include "managed/engine/UI/EventSystems/PhysicsRaycastCache.h"
#include "managed/engine/UI/EventSystems/PhysicsRaycaster.h"
#include "managed/engine/UI/EventSystems/StandaloneInputModule.h"
#include "managed/engine/UI/EventSystems/TouchInputModule.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "managed/engine/tests/FakeEngineNatives.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/InternalCallStandIn.h"

namespace input_module_tests
{
using namespace DazazEngine::EventSystems;
using DazazEngine::Vector2;
typedef std::vector<std::string> Lines;

// One list for the whole executable, filled by the handler components through Note in the order
// they are called. Tests compare it whole, so an extra call or a swapped pair fails as surely as a
// missing one.
Lines& Journal()
{
    static Lines lines;
    return lines;
}

// What the scripted input reports this frame.
struct InputState
{
    // The finger list stays as it was set until a test replaces or clears it; a frame does not use
    // it up.
    std::vector<DazazEngine::Touch> touches;
    bool touchSupported = true;
    bool mousePresent = false;
    Vector2 mouse{0.0f, 0.0f};
    // Down and up are meant for the one frame in which the button changes, held for as long as it
    // is pressed. Nothing resets them between frames, so a test has to switch them off itself
    // before the next Frame.
    bool mouseDown = false, mouseUp = false, mouseHeld = false;
    float horizontal = 0.0f, vertical = 0.0f;
    bool horizontalDown = false, verticalDown = false, submitDown = false, cancelDown = false;
};
// The scripted input reads this state at each query, so a change made by a test counts from the
// next frame on. SetUp assigns a fresh InputState, which puts the defaults above back.
InputState& In()
{
    static InputState state;
    return state;
}

// In these tests phase 0 puts the finger down, 1 moves it and 3 lifts it; kind 0 is a direct touch
// and 1 an indirect one. The braces zero the fields that are not set here.
DazazEngine::Touch Finger(int32_t id, float x, float y, int32_t phase, int32_t kind = 0)
{
    DazazEngine::Touch touch{};
    touch.touchId = id;
    touch.position = {x, y};
    touch.phase = phase;
    touch.kind = kind;
    return touch;
}

// Engine natives this executable does not link.
float gUnscaledTime = 0.0f;
// 0 leaves the cursor free, 1 locks it.
int32_t gLockState = 0;
DazazEngine::Camera* gMainCamera = nullptr;
// What the next RaycastAll call returns, in this order. Tests fill it out of order on purpose to
// see the raycaster sort.
std::vector<DazazEngine::RaycastHit> gPhysicsHits;
// The distance and mask of the latest RaycastAll call, kept so that a test can check what the
// raycaster asked for.
float gCastDistance = 0.0f;
int32_t gCastMask = 0;
float UnscaledTime()
{
    return gUnscaledTime;
}
DazazEngine::CursorLockMode LockState()
{
    return DazazEngine::CursorLockMode(gLockState);
}
DazazEngine::Camera* MainCamera()
{
    return gMainCamera;
}
// The depth of a camera without an entry in gDepthOf. The fraction shows the truncation: 3.7 has
// to come out as 3. SetUp restores neither this nor the map, so a test that changes them puts them
// back at its end.
float gCameraDepth = 3.7f;
std::map<DazazEngine::Camera*, float> gDepthOf;
float Depth(DazazEngine::Camera* camera)
{
    auto found = gDepthOf.find(camera);
    return found != gDepthOf.end() ? found->second : gCameraDepth;
}
// Ignores the ray and filters nothing by mask or distance; it records both and copies the prepared
// hits into a new managed array.
System::ArrayOf<DazazEngine::RaycastHit>* RaycastAll(DazazEngine::Vector3*, DazazEngine::Vector3*, float distance,
                                                     int32_t mask, int32_t)
{
    gCastDistance = distance;
    gCastMask = mask;
    auto* hits = System::ArrayOf<DazazEngine::RaycastHit>::New(int32_t(gPhysicsHits.size()));
    for (size_t i = 0; i < gPhysicsHits.size(); ++i)
        hits->Data()[i] = gPhysicsHits[i];
    return hits;
}

bool RaycastOne(DazazEngine::Vector3*, DazazEngine::Vector3*, DazazEngine::RaycastHit* hit, float distance, int32_t,
                int32_t)
{
    // Half of the asked distance proves both directions of the bound call: the argument arrives
    // and the hit written here gets back to the caller, so 8 gives 4.
    hit->m_Distance = distance / 2.0f;
    return true;
}

// Takes the place of the engine's input for a module. The modules reach these methods through the
// virtual slots of BaseInput, so a query has an effect here only if DefineClass overrides its
// slot.
struct ScriptedInput : BaseInput
{
    static bool Named(System::String* name, const char* expected) { return name->ToUtf8() == expected; }
    bool get_mousePresentImpl() { return In().mousePresent; }
    // Only button 0 follows the script; the other buttons stay up.
    bool GetMouseButtonDownImpl(int32_t b) { return b == 0 && In().mouseDown; }
    bool GetMouseButtonUpImpl(int32_t b) { return b == 0 && In().mouseUp; }
    bool GetMouseButtonImpl(int32_t b) { return b == 0 && In().mouseHeld; }
    Vector2 get_mousePositionImpl() { return In().mouse; }
    Vector2 get_mouseScrollDeltaImpl() { return {0.0f, 0.0f}; }
    bool get_touchSupportedImpl() { return In().touchSupported; }
    int32_t get_touchCountImpl() { return int32_t(In().touches.size()); }
    // An index past the last finger throws from at() instead of reading beyond the list.
    DazazEngine::Touch GetTouchImpl(int32_t i) { return In().touches.at(size_t(i)); }
    // An axis name other than these two reads as zero, like an axis at rest.
    float GetAxisRawImpl(System::String* axis)
    {
        return Named(axis, "Horizontal") ? In().horizontal : Named(axis, "Vertical") ? In().vertical : 0.0f;
    }
    bool GetButtonDownImpl(System::String* button)
    {
        return (Named(button, "Horizontal") && In().horizontalDown) ||
               (Named(button, "Vertical") && In().verticalDown) || (Named(button, "Submit") && In().submitDown) ||
               (Named(button, "Cancel") && In().cancelDown);
    }
    static void DefineClass(ro2ded::ClassBuilder<ScriptedInput>& c)
    {
        c.Name("InputModuleTests.dll", "", "ScriptedInput")
            .Parent<BaseInput>()
            .Override(get_mousePresentSlot, &ScriptedInput::get_mousePresentImpl)
            .Override(GetMouseButtonDownSlot, &ScriptedInput::GetMouseButtonDownImpl)
            .Override(GetMouseButtonUpSlot, &ScriptedInput::GetMouseButtonUpImpl)
            .Override(GetMouseButtonSlot, &ScriptedInput::GetMouseButtonImpl)
            .Override(get_mousePositionSlot, &ScriptedInput::get_mousePositionImpl)
            .Override(get_mouseScrollDeltaSlot, &ScriptedInput::get_mouseScrollDeltaImpl)
            .Override(get_touchSupportedSlot, &ScriptedInput::get_touchSupportedImpl)
            .Override(get_touchCountSlot, &ScriptedInput::get_touchCountImpl)
            .Override(GetTouchSlot, &ScriptedInput::GetTouchImpl)
            .Override(GetAxisRawSlot, &ScriptedInput::GetAxisRawImpl)
            .Override(GetButtonDownSlot, &ScriptedInput::GetButtonDownImpl);
    }
};

// Hits whatever object lies under x: one per band of 100 pixels.
struct BandRaycaster : BaseRaycaster
{
    // Shared by all instances: two band raycasters on different objects would report the same
    // objects. The index is the band, and a null entry is a gap where the pointer hits nothing.
    static std::vector<DazazEngine::GameObject*>& Bands()
    {
        static std::vector<DazazEngine::GameObject*> bands;
        return bands;
    }
    DazazEngine::Camera* m_Camera = nullptr;
    void RaycastImpl(PointerEventData* data, ResultList* results)
    {
        // Rounding down keeps negative positions out: x = -1 gives band -1, which is rejected,
        // while a plain cast to int would give 0 and hit the first band. x = 150 gives band 1.
        const int band = int(std::floor(data->position.x / 100.0f));
        if (band < 0 || size_t(band) >= Bands().size() || Bands()[size_t(band)] == nullptr)
            return;
        RaycastResult hit;
        hit.m_GameObject = Bands()[size_t(band)];
        // The event system's comparison goes from a hit to its raycaster's camera, so the hit has
        // to name the raycaster it came from.
        hit.module = this;
        results->Add(hit);
    }
    // Null unless a test sets m_Camera; hits of such a raycaster are ordered without a camera
    // depth.
    DazazEngine::Camera* get_eventCameraImpl() { return m_Camera; }
    static void DefineClass(ro2ded::ClassBuilder<BandRaycaster>& c)
    {
        c.Name("InputModuleTests.dll", "", "BandRaycaster")
            .Parent<BaseRaycaster>()
            .Override(RaycastSlot, &BandRaycaster::RaycastImpl)
            .Override(get_eventCameraSlot, &BandRaycaster::get_eventCameraImpl);
    }
};

// A base in C++ only: it defines no run-time class, and the handlers built on it name
// MonoBehaviour as their parent in DefineClass.
struct Labelled : DazazEngine::MonoBehaviour
{
    System::String* m_Label = nullptr;
    // Writes "label.what", for example "button.down", or "?.down" when the component has no label.
    void Note(const char* what) { Journal().push_back((m_Label ? m_Label->ToUtf8() : "?") + "." + what); }
};

// Handles hover, press and click, like a button.
struct Button : Labelled
{
    // Copied from the event during the click, since the pointer record changes with later presses.
    // It keeps its value until the next click.
    int32_t m_LastClickCount = 0;
    void OnPointerEnter(PointerEventData*) { Note("enter"); }
    void OnPointerExit(PointerEventData*) { Note("exit"); }
    void OnPointerDown(PointerEventData*) { Note("down"); }
    void OnPointerUp(PointerEventData*) { Note("up"); }
    void OnPointerClick(PointerEventData* data)
    {
        m_LastClickCount = data->clickCount;
        Note("click");
    }
    static void DefineClass(ro2ded::ClassBuilder<Button>& c)
    {
        // Each interface needs both halves: Implements makes the object count as a handler for the
        // event, and Override ties the interface's slot to the method that writes the journal.
        c.Name("InputModuleTests.dll", "", "Button")
            .Parent<DazazEngine::MonoBehaviour>()
            .Implements<IPointerEnterHandler>()
            .Implements<IPointerExitHandler>()
            .Implements<IPointerDownHandler>()
            .Implements<IPointerUpHandler>()
            .Implements<IPointerClickHandler>()
            .Override(IPointerEnterHandler::OnPointerEnterSlot, &Button::OnPointerEnter)
            .Override(IPointerExitHandler::OnPointerExitSlot, &Button::OnPointerExit)
            .Override(IPointerDownHandler::OnPointerDownSlot, &Button::OnPointerDown)
            .Override(IPointerUpHandler::OnPointerUpSlot, &Button::OnPointerUp)
            .Override(IPointerClickHandler::OnPointerClickSlot, &Button::OnPointerClick);
    }
};

// Handles the four drag events but no press or hover. It can share an object with a Button, where
// equal labels merge the lines of both, or sit on a parent of the pressed object.
struct Dragger : Labelled
{
    void OnInitializePotentialDrag(PointerEventData*) { Note("initDrag"); }
    void OnBeginDrag(PointerEventData*) { Note("beginDrag"); }
    void OnDrag(PointerEventData*) { Note("drag"); }
    void OnEndDrag(PointerEventData*) { Note("endDrag"); }
    static void DefineClass(ro2ded::ClassBuilder<Dragger>& c)
    {
        c.Name("InputModuleTests.dll", "", "Dragger")
            .Parent<DazazEngine::MonoBehaviour>()
            .Implements<IInitializePotentialDragHandler>()
            .Implements<IBeginDragHandler>()
            .Implements<IDragHandler>()
            .Implements<IEndDragHandler>()
            .Override(IInitializePotentialDragHandler::OnInitializePotentialDragSlot,
                      &Dragger::OnInitializePotentialDrag)
            .Override(IBeginDragHandler::OnBeginDragSlot, &Dragger::OnBeginDrag)
            .Override(IDragHandler::OnDragSlot, &Dragger::OnDrag)
            .Override(IEndDragHandler::OnEndDragSlot, &Dragger::OnEndDrag);
    }
};

// Takes drops, moves, submits and cancels, and notes selection changes.
struct Target : Labelled
{
    void OnDrop(PointerEventData*) { Note("drop"); }
    // Only Up is told apart; the other directions all read as "move".
    void OnMove(AxisEventData* data) { Note(data->moveDir == MoveDirection::Up ? "move up" : "move"); }
    void OnSubmit(BaseEventData*) { Note("submit"); }
    void OnCancel(BaseEventData*) { Note("cancel"); }
    void OnSelect(BaseEventData*) { Note("select"); }
    void OnDeselect(BaseEventData*) { Note("deselect"); }
    static void DefineClass(ro2ded::ClassBuilder<Target>& c)
    {
        c.Name("InputModuleTests.dll", "", "Target")
            .Parent<DazazEngine::MonoBehaviour>()
            .Implements<IDropHandler>()
            .Implements<IMoveHandler>()
            .Implements<ISubmitHandler>()
            .Implements<ICancelHandler>()
            .Implements<ISelectHandler>()
            .Implements<IDeselectHandler>()
            .Override(IDropHandler::OnDropSlot, &Target::OnDrop)
            .Override(IMoveHandler::OnMoveSlot, &Target::OnMove)
            .Override(ISubmitHandler::OnSubmitSlot, &Target::OnSubmit)
            .Override(ICancelHandler::OnCancelSlot, &Target::OnCancel)
            .Override(ISelectHandler::OnSelectSlot, &Target::OnSelect)
            .Override(IDeselectHandler::OnDeselectSlot, &Target::OnDeselect);
    }
};

class InputModuleTest : public EngineWorldTest
{
protected:
    // The base suite has to be set up before the UI assembly is opened and the natives are
    // registered.
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        ro2ded::OpenAssembly("DazazEngine.UI.dll");
        fake_engine_natives::RegisterFakeEngineNatives();
        // Googletest calls this function again for each repeat of the run, while the registration
        // lasts as long as the process. The flag keeps the entries from being registered twice.
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            const ScriptingInternalCall entries[] = {
                {"DazazEngine.Time::get_unscaledTime", &UnscaledTime},
                {"DazazEngine.Cursor::get_lockState", &LockState},
                {"DazazEngine.Camera::get_main", &MainCamera},
                {"DazazEngine.Camera::get_depth", &Depth},
            };
            for (const ScriptingInternalCall& entry : entries)
                RegisterScriptingInternalCallWithSignature(entry.name, entry.function, entry.signature);
        }
    }
    // Resets what the tests share through globals. The clock starts at 10 each time, so click and
    // repeat times do not depend on the tests run before.
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        Journal().clear();
        In() = InputState();
        gUnscaledTime = 10.0f;
        gLockState = 0;
        gMainCamera = nullptr;
        BandRaycaster::Bands().clear();
        EventSystem::set_current(nullptr);
    }
    // The current event system, the raycaster registry and the bands are static and point at
    // objects of this test's world. They are emptied before the base class takes the world down,
    // so that no pointer outlives it.
    void TearDown() override
    {
        EventSystem::set_current(nullptr);
        RaycasterManager::GetRaycasters()->Clear();
        BandRaycaster::Bands().clear();
        EngineWorldTest::TearDown();
    }

    GameObject* Make(const char* name, GameObject* parent = nullptr)
    {
        return &EngineWorldTest::Make(name, parent != nullptr ? parent->GetTransform() : nullptr)->GetGameObject();
    }
    // Goes from the native object to its managed wrapper. The last cast is unchecked, so it relies
    // on the wrapper of a GameObject being a managed GameObject.
    static DazazEngine::GameObject* Managed(GameObject* go)
    {
        return static_cast<DazazEngine::GameObject*>(static_cast<System::Object*>(GetScriptingWrapper(go)));
    }
    // Adds the component by its run-time class, as a script would, and checks the type of the
    // wrapper that comes back. EXPECT is used because the ASSERT macros cannot return from a
    // function with a result. The label is written only for types that have an m_Label; modules,
    // inputs and raycasters go without.
    template <typename T> static T* Add(GameObject* go, const char* label = nullptr)
    {
        ScriptingObjectPtr wrapper = AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>()));
        T* component = ro2ded::As<T>(static_cast<System::Object*>(wrapper));
        EXPECT_NE(nullptr, component);
        if constexpr (requires { component->m_Label; })
            component->m_Label = System::String::New(label);
        return component;
    }
    // An event system with one module of type M reading the scripted input,
    // and a raycaster over the given bands of 100 pixels, after its first
    // frame.
    template <typename M> M* Rig(std::vector<GameObject*> bands)
    {
        GameObject* go = Make("events");
        m_Events = Add<EventSystem>(go);
        M* module = Add<M>(go);
        // Makes the module read the scripted state. It has to be set before the first Frame below.
        module->m_DefaultInput = Add<ScriptedInput>(go);
        Add<BandRaycaster>(go);
        for (GameObject* band : bands)
            BandRaycaster::Bands().push_back(band != nullptr ? Managed(band) : nullptr);
        // The frame that picks the module processes nothing.
        Frame();
        return module;
    }
    // One frame of the event system; the clock moves on by dt.
    void Frame(float dt = 0.016f)
    {
        // Update runs before the clock moves, so events of this frame carry the old time and dt is
        // the gap to the next frame.
        m_Events->Update();
        gUnscaledTime += dt;
    }
    // Puts down one finger at y = 10, in place of any earlier ones, and runs a frame. The finger
    // stays in the list afterwards; a test that goes on with the mouse clears it first.
    void Touch(float x, int32_t phase, int32_t id = 1)
    {
        In().touches = {Finger(id, x, 10.0f, phase)};
        Frame();
    }

    EventSystem* m_Events = nullptr;
};

TEST_F(InputModuleTest, ATapGivesEnterAndDownThenUpClickAndExit)
{
    GameObject* parent = Make("parent");
    GameObject* button = Make("button", parent);
    Add<Button>(parent, "parent");
    Button* b = Add<Button>(button, "button");
    Add<Dragger>(button, "button");
    Rig<StandaloneInputModule>({button});

    Touch(50.0f, 0);
    // Enter goes up the hierarchy, the button first and then its parent, and comes before the
    // press. The potential drag is announced last.
    EXPECT_EQ(Lines({"button.enter", "parent.enter", "button.down", "button.initDrag"}), Journal());
    Journal().clear();
    Touch(50.0f, 3);
    // The finger did not move, so the release still counts as a click. The parent entered above
    // has no exit line: the list ends with the exit of the button alone.
    EXPECT_EQ(Lines({"button.up", "button.click", "button.exit"}), Journal());
    EXPECT_EQ(1, b->m_LastClickCount);

    // Mouse clicks on the same press object count up within 0.3 s of the
    // last press (touch records end with their touch).
    In().touches.clear();
    In().mousePresent = true;
    In().mouse = {50.0f, 10.0f};
    struct Case
    {
        float gap;
        int32_t clickCount;
    };
    // The first mouse click counts 1 although the tap was on the same button, because the mouse
    // has its own record. The next two count 2 and 3, and the long pause brings the count back to
    // 1.
    for (const Case& c : {Case{0.2f, 1}, Case{0.2f, 2}, Case{0.2f, 3}, Case{0.4f, 1}})
    {
        // An idle frame that lets the time pass. With the press and release frames of 0.016 s
        // each, two presses lie gap + 0.016 s apart: 0.216 s is inside the 0.3 s limit, 0.416 s is
        // outside.
        Frame(c.gap - 0.016f);
        In().mouseDown = In().mouseHeld = true;
        Frame();
        In().mouseDown = In().mouseHeld = false;
        In().mouseUp = true;
        Frame();
        // Without this the idle frame of the next case would see a second release.
        In().mouseUp = false;
        EXPECT_EQ(c.clickCount, b->m_LastClickCount) << "gap " << c.gap;
    }
}

TEST_F(InputModuleTest, DraggingOffThePressedObjectEndsThePressAndDropsOnTheObjectUnderTheFinger)
{
    GameObject* drag = Make("drag");
    GameObject* a = Make("a", drag);
    GameObject* b = Make("b");
    Add<Dragger>(drag, "drag");
    Add<Button>(a, "a");
    Add<Target>(b, "b");
    // Object a lies under x from 0 up to 100 and b from 100 up to 200. The drag handler sits on
    // the parent of a, so the drag goes to another object than the press.
    Rig<StandaloneInputModule>({a, b});

    Touch(10.0f, 0);
    EXPECT_EQ(Lines({"a.enter", "a.down", "drag.initDrag"}), Journal());

    // Below the threshold of 5 pixels nothing starts; exactly 5 starts the
    // drag, and the press on a ends there.
    Journal().clear();
    // 14.9 is 4.9 pixels from the press at 10, so the move is swallowed; 15.0 is exactly 5 away
    // and counts.
    Touch(14.9f, 1);
    EXPECT_TRUE(Journal().empty());
    Touch(15.0f, 1);
    // The drag begins before the press is taken back, and the first drag event follows in the same
    // frame.
    EXPECT_EQ(Lines({"drag.beginDrag", "a.up", "drag.drag"}), Journal());

    Journal().clear();
    Touch(150.0f, 1);
    // The drag events stay with the object that began the drag, although the finger is now over b.
    // Target handles no hover, so entering b leaves no line.
    EXPECT_EQ(Lines({"a.exit", "drag.drag"}), Journal());
    Journal().clear();
    Touch(150.0f, 3);
    // The drop goes to the object under the finger, ahead of the end of the drag. There is no
    // click on a, whose press ended when the drag began.
    EXPECT_EQ(Lines({"b.drop", "drag.endDrag"}), Journal());
}

TEST_F(InputModuleTest, IndirectTouchesAreIgnoredButStillKeepTheMouseOut)
{
    GameObject* button = Make("button");
    Add<Button>(button, "button");
    StandaloneInputModule* module = Rig<StandaloneInputModule>({button});
    In().mousePresent = true;
    In().mouse = {50.0f, 10.0f};
    In().mouseDown = true;
    // The last argument makes the touch indirect. The mouse is pressed over the same button at the
    // same time, so a journal line would show that one of the two got through.
    In().touches = {Finger(1, 50.0f, 10.0f, 0, 1)};
    Frame();
    Frame();
    EXPECT_TRUE(Journal().empty());
    // No record was made for finger 1, and the lookup gives null for an id without one.
    EXPECT_EQ(nullptr, module->GetLastPointerEventData(1));

    // Without touches the mouse is processed: no enter at press, hover
    // rebuilt at release.
    In().touches.clear();
    Frame();
    // mouseDown is still set from above, so this frame sees the press. The press is handled before
    // the hover, which is why down comes ahead of enter.
    EXPECT_EQ(Lines({"button.down", "button.enter"}), Journal());
    EXPECT_TRUE(module->IsPointerOverGameObjectImpl(PointerInputModule::kMouseLeftId));
}

TEST_F(InputModuleTest, MouseRecordsStartStillAndALockedCursorHoversNothing)
{
    GameObject* button = Make("button");
    Add<Button>(button, "button");
    StandaloneInputModule* module = Rig<StandaloneInputModule>({button});
    // The test calls the module's methods directly instead of through a frame, so it hands over
    // the event system itself.
    module->m_EventSystem = m_Events;
    In().mousePresent = true;
    In().mouse = {40.0f, 10.0f};

    PointerInputModule::MouseState* state = module->GetMousePointerEventData();
    // This record is kept and updated: after the next GetMousePointerEventData call the test reads
    // the new position through the same pointer.
    PointerEventData* left = state->GetButtonState(PointerEventData::InputButton::Left)->get_eventData()->buttonData;
    // A new record starts at the mouse's position, so the first delta is 0 and not the 40 pixels
    // from the origin.
    EXPECT_EQ(0.0f, left->delta.x);
    // One state for each of left, right and middle. Asking twice for the same button gives the
    // same object, not a new one.
    EXPECT_EQ(3, state->m_TrackedButtons->get_Count());
    EXPECT_EQ(state->GetButtonState(PointerEventData::InputButton::Right),
              state->GetButtonState(PointerEventData::InputButton::Right));
    module->ProcessMove(left);
    EXPECT_EQ(Lines({"button.enter"}), Journal());

    Journal().clear();
    gLockState = 1;
    In().mouse = {60.0f, 10.0f};
    module->GetMousePointerEventData();
    // The mouse went from 40 to 60, yet a locked cursor is placed at -1 with no delta, and the
    // move that follows leaves the button.
    EXPECT_EQ(-1.0f, left->position.x);
    EXPECT_EQ(0.0f, left->delta.x);
    module->ProcessMove(left);
    EXPECT_EQ(Lines({"button.exit"}), Journal());
}

TEST_F(InputModuleTest, HeldNavigationMovesAtOnceThenAfterTheDelayThenAtTheRate)
{
    GameObject* target = Make("target");
    Add<Target>(target, "t");
    // No bands are needed: navigation goes to the selected object and not to what lies under the
    // pointer.
    StandaloneInputModule* module = Rig<StandaloneInputModule>({});
    module->m_EventSystem = m_Events;
    m_Events->SetSelectedGameObjectDefault(Managed(target));
    // Drops the lines written by the selection itself.
    Journal().clear();

    // One query of the navigation: the time after 100 s, the two axes, whether the horizontal
    // button went down just then, and whether a move is expected.
    struct Step
    {
        float time;
        float x, y;
        bool fresh;
        bool moves;
    };
    // The fresh press moves at once. Held on, 0.30 s is too early and 0.51 s moves again; from
    // then on 0.04 s after a move is too early and 0.11 s is enough. Turning upward at 0.64 still
    // waits, as the last move was only 0.02 s before, and goes through at 0.73.
    const Step steps[] = {
        {0.00f, 1, 0, true, true},        {0.30f, 1, 0, false, false}, {0.51f, 1, 0, false, true},
        {0.55f, 1, 0, false, false},      {0.62f, 1, 0, false, true},  {0.64f, 0, 1, false, false},
        {0.73f, 0, 1, false, true},       {0.75f, 0, 0, false, false}, {0.76f, 0.4f, 0, false, false},
        {0.90f, 0.5f, 0.5f, false, true},
    };
    for (const Step& s : steps)
    {
        gUnscaledTime = 100.0f + s.time;
        In().horizontal = s.x;
        In().vertical = s.y;
        In().horizontalDown = s.fresh;
        // Cleared for each step, so after the loop the journal holds the line of the last step
        // alone.
        Journal().clear();
        module->SendMoveEventToSelectedObject();
        EXPECT_EQ(s.moves, !Journal().empty()) << "at " << s.time;
    }
    // Equal axes go vertical.
    EXPECT_EQ(Lines({"t.move up"}), Journal());

    Journal().clear();
    // Brings the axes back to rest, so that only the two buttons speak.
    In() = InputState();
    In().submitDown = In().cancelDown = true;
    module->SendSubmitEventToSelectedObject();
    EXPECT_EQ(Lines({"t.submit", "t.cancel"}), Journal());
}

TEST_F(InputModuleTest, ModulesAskToBeChosenOnlyForTheirOwnKindOfInput)
{
    GameObject* button = Make("button");
    Add<Button>(button, "button");
    TouchInputModule* touch = Rig<TouchInputModule>({button});
    In().touchSupported = false;
    // Without touch support the module declines until it is forced, and forcing also makes it ask
    // to be activated.
    EXPECT_FALSE(touch->IsModuleSupported());
    touch->set_forceModuleActive(true);
    EXPECT_TRUE(touch->IsModuleSupported());
    EXPECT_TRUE(touch->ShouldActivateModule());

    // A faked touch from the mouse: press, then release, as a tap; moving
    // without the button held hovers nothing.
    In().mouse = {50.0f, 10.0f};
    Frame();
    EXPECT_EQ(touch, m_Events->get_currentInputModule());
    In().mouse = {60.0f, 10.0f};
    Frame();
    EXPECT_TRUE(Journal().empty());
    In().mouseDown = In().mouseHeld = true;
    Frame();
    // A script printing the event system reads the module's text: the faked
    // input and the held button's record.
    const std::string pressed = m_Events->ToString()->ToUtf8();
    // The text is read between press and release, while the record still names the pressed object.
    EXPECT_NE(std::string::npos, pressed.find("Input: Faked from the mouse\n")) << pressed;
    EXPECT_NE(std::string::npos, pressed.find("<b>pointerPress</b>: button")) << pressed;
    In().mouseDown = false;
    In().mouseUp = true;
    In().mouseHeld = false;
    Frame();
    // The journal was not cleared since the start, so this also shows that the earlier moves added
    // nothing and that hover began only with the press.
    EXPECT_EQ(Lines({"button.enter", "button.down", "button.up", "button.click", "button.exit"}), Journal());
    // With touches the text lists each pointer the module keeps by its id.
    In().touchSupported = true;
    const std::string touched = touch->ToString()->ToUtf8();
    // Position 0 means the text starts with this. The record listed under -1 is the one left by
    // the faked touch, since no finger was used here.
    EXPECT_EQ(0u, touched.find("Input: Touch\nPointer -1: ")) << touched;

    In() = InputState();
    auto* standalone = ro2ded::New<StandaloneInputModule>();
    // This module is made without a game object, so it borrows the scripted input of the other
    // one.
    standalone->m_DefaultInput = touch->m_DefaultInput;
    // The fresh state has touch support on and no mouse. With touch switched off as well, neither
    // kind of input is left.
    In().touchSupported = false;
    EXPECT_FALSE(standalone->IsModuleSupported());
    standalone->set_forceModuleActive(true);
    EXPECT_TRUE(standalone->IsModuleSupported());
}

TEST_F(InputModuleTest, PhysicsRaycastersCastThroughTheirCameraAndSortTheirHits)
{
    using DazazEngine::UI::PhysicsRaycastCache;
    // No physics engine: every cast stays empty and the raycaster adds nothing.
    PhysicsRaycastCache::s_PhysicsRaycastCache = nullptr;
    PhysicsRaycastCache* empty = PhysicsRaycastCache::get_instance();
    EXPECT_EQ(empty, PhysicsRaycastCache::get_instance());
    // The cache binds its casts when it is made, so this one stays empty even after the casts are
    // registered further down.
    EXPECT_EQ(nullptr, empty->raycastAll3D);
    EXPECT_EQ(nullptr, empty->raycast3D);

    GameObject* eye = Make("eye");
    PhysicsRaycaster* raycaster = Add<PhysicsRaycaster>(eye);
    Physics2DRaycaster* raycaster2D = Add<Physics2DRaycaster>(Make("eye2D"));
    // The object has no camera and there is no main camera yet. Depth and mask then take their
    // fallbacks, 0xFFFFFF and all layers.
    EXPECT_EQ(nullptr, raycaster->get_eventCamera());
    EXPECT_EQ(0xFFFFFF, raycaster->get_depth());
    EXPECT_EQ(-1, raycaster->get_finalEventMask());
    auto* results = ro2ded::New<System::Collections::Generic::List<RaycastResult>>();
    PointerEventData* pointer = ro2ded::New<PointerEventData>(nullptr);
    pointer->position = {4.0f, 5.0f};
    raycaster->Raycast(pointer, results);
    EXPECT_EQ(0, results->get_Count());

    // With the 3D casts registered they bind on the next fresh cache; the 2D
    // ones wait for a 2D physics engine.
    // For this test only: a repeated run starts without them again.
    InternalCallStandIn raycastAll("DazazEngine.Physics::INTERNAL_CALL_RaycastAll", &RaycastAll);
    InternalCallStandIn raycastOne("DazazEngine.Physics::INTERNAL_CALL_Internal_Raycast", &RaycastOne);
    PhysicsRaycastCache::s_PhysicsRaycastCache = nullptr;
    PhysicsRaycastCache* cache = PhysicsRaycastCache::get_instance();
    ASSERT_NE(nullptr, cache->raycastAll3D);
    ASSERT_NE(nullptr, cache->raycast3D);
    DazazEngine::RaycastHit single{};
    // RaycastOne halves the distance, so 8 comes back as 4 in the hit passed by reference.
    EXPECT_TRUE(cache->raycast3D->Invoke(DazazEngine::Ray{}, single, 8.0f, -1));
    EXPECT_EQ(4.0f, single.m_Distance);
    EXPECT_EQ(nullptr, cache->raycast2D);
    EXPECT_EQ(nullptr, cache->rayIntersectionAll2D);

    // The main camera serves when the object has none.
    gMainCamera = ro2ded::New<DazazEngine::Camera>();
    // The camera was made by New and not added to an object, so it gets its native pointer by
    // hand; the transform only stands in for a native camera.
    gMainCamera->m_CachedPtr.m_value = Make("main camera")->GetTransform();
    fake_engine_natives::FakeCamera& camera = fake_engine_natives::Feed().AddCamera(gMainCamera);
    camera.cullingMask = 0x0F;
    camera.nearClip = 1.0f;
    camera.farClip = 11.0f;
    camera.rayDirection = {0.0f, 0.6f, 0.5f};
    // The cast mask is what camera and raycaster have in common: 0x3C & 0x0F = 0x0C.
    raycaster->set_eventMask(DazazEngine::LayerMask{0x3C});
    EXPECT_EQ(3, raycaster->get_depth());
    EXPECT_EQ(0x0C, raycaster->get_finalEventMask());
    // Depths truncate toward zero; beyond the int range they take its ends.
    const struct
    {
        float depth;
        int32_t expected;
    } depths[] = {{-3.7f, -3}, {3e9f, INT32_MAX}, {-3e9f, INT32_MIN}};
    for (const auto& d : depths)
    {
        gCameraDepth = d.depth;
        EXPECT_EQ(d.expected, raycaster->get_depth()) << d.depth;
    }
    // Later tests read the same global, and SetUp does not restore it.
    gCameraDepth = 3.7f;

    // Three hits at 5, 1 and 3 come out nearest first, indexed after what
    // the list held already. Any component stands in for the collider: the
    // raycaster only asks it for its game object.
    GameObject* hitObjects[3] = {Make("h5"), Make("h1"), Make("h3")};
    const float distances[3] = {5.0f, 1.0f, 3.0f};
    gPhysicsHits.clear();
    for (int i = 0; i < 3; ++i)
    {
        DazazEngine::RaycastHit hit{};
        hit.m_Distance = distances[i];
        // A transform is no Collider, so the cast goes up to Component and down again without a
        // check. That works only as long as nothing specific to a collider is used on it.
        hit.m_Collider = static_cast<DazazEngine::Collider*>(
            static_cast<DazazEngine::Component*>(Managed(hitObjects[i])->get_transform()));
        gPhysicsHits.push_back(hit);
    }
    // An entry from before the cast: the new hits have to follow it and leave it in place.
    results->Add(RaycastResult());
    raycaster->Raycast(pointer, results);
    ASSERT_EQ(4, results->get_Count());
    // The ray's length between the clip planes: the planes are 11 - 1 = 10 apart and the direction
    // covers 0.5 of depth per unit, so 10 / 0.5 = 20.
    EXPECT_EQ(20.0f, gCastDistance);
    EXPECT_EQ(0x0C, gCastMask);
    const char* order[3] = {"h1", "h3", "h5"};
    for (int i = 0; i < 3; ++i)
    {
        // Skips the entry that was there before; the hits therefore carry the indices 1, 2 and 3.
        RaycastResult r = results->get_Item(i + 1);
        EXPECT_EQ(order[i], r.m_GameObject->get_name()->ToUtf8());
        EXPECT_EQ(float(i + 1), r.index);
        EXPECT_EQ(raycaster, r.module);
        EXPECT_EQ(4.0f, r.screenPosition.x);
    }

    // A NaN distance sorts first, as a three-way float comparison puts it.
    gPhysicsHits[1].m_Distance = std::nanf("");
    results->Clear();
    raycaster->Raycast(pointer, results);
    ASSERT_EQ(3, results->get_Count());
    const char* withNaN[3] = {"h1", "h3", "h5"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(withNaN[i], results->get_Item(i).m_GameObject->get_name()->ToUtf8()) << i;
    EXPECT_TRUE(std::isnan(results->get_Item(0).distance));

    // A ray without depth casts without limit; the 2D raycaster adds nothing.
    camera.rayDirection = {1.0f, 0.0f, 0.0f};
    raycaster->Raycast(pointer, results);
    EXPECT_TRUE(std::isinf(gCastDistance));
    results->Clear();
    // The main camera serves this raycaster too, but no 2D cast is bound, so the list stays empty.
    raycaster2D->Raycast(pointer, results);
    EXPECT_EQ(0, results->get_Count());
    // The feed is shared and refers to a camera of this test, so its entry is removed here.
    fake_engine_natives::Feed().cameras.clear();

    // Enabling twice leaves the raycaster once in the registry, at the end.
    raycaster->set_enabled(false);
    raycaster->set_enabled(true);
    System::Collections::Generic::List<BaseRaycaster*>* registry = RaycasterManager::GetRaycasters();
    EXPECT_EQ(raycaster, registry->get_Item(registry->get_Count() - 1));
    // IndexOf finds the first entry, so count minus index is 1 only if that first entry is also
    // the last. A second registration would give 2 or more, a missing one 0.
    EXPECT_EQ(1, registry->IndexOf(raycaster) >= 0 ? registry->get_Count() - registry->IndexOf(raycaster) : 0);
}
TEST_F(InputModuleTest, HitsOfTwoRaycastersSortByCameraDepthBeforeEverythingElse)
{
    // Makes a camera with a depth of its own, which the Depth native then finds by the camera's
    // address.
    auto camera = [this](const char* name, float depth)
    {
        auto* made = ro2ded::New<DazazEngine::Camera>();
        made->m_CachedPtr.m_value = Make(name)->GetTransform();
        gDepthOf[made] = depth;
        return made;
    };
    BandRaycaster* front = Add<BandRaycaster>(Make("front"));
    BandRaycaster* back = Add<BandRaycaster>(Make("back"));
    BandRaycaster* bare = Add<BandRaycaster>(Make("bare"));
    front->m_Camera = camera("front camera", 1.0f);
    back->m_Camera = camera("back camera", 0.0f);
    // Sets only what the cases vary; the other sorting fields keep their defaults and so compare
    // equal.
    auto hit = [](BandRaycaster* module, int32_t order, float distance)
    {
        RaycastResult result;
        result.module = module;
        result.sortingOrder = order;
        result.distance = distance;
        return result;
    };
    // A result of 1 puts the right-hand hit first, -1 the left-hand one. In the first case front,
    // at depth 1, wins with distance 9 over back, at depth 0, with distance 1.
    const struct
    {
        const char* what;
        RaycastResult lhs, rhs;
        int32_t expected;
    } cases[] = {
        {"the deeper camera's hit first, whatever the distance", hit(back, 0, 1), hit(front, 0, 9), 1},
        {"the deeper camera's hit first, whatever the order", hit(front, 0, 9), hit(back, 5, 1), -1},
        {"one without a camera falls through to the order", hit(bare, 1, 9), hit(front, 0, 1), -1},
        {"then to the distance", hit(bare, 0, 2), hit(front, 0, 1), 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.expected, EventSystem::RaycastComparer(c.lhs, c.rhs)) << c.what;
        // Swapping the sides has to flip the sign, or a sort using this comparison would have no
        // consistent order.
        EXPECT_EQ(-c.expected, EventSystem::RaycastComparer(c.rhs, c.lhs)) << c.what;
    }
    // The keys are cameras of this test, and SetUp does not empty the map.
    gDepthOf.clear();
}

TEST_F(InputModuleTest, RaycastersNeedACameraAndModulesAnEventSystem)
{
    struct Case
    {
        System::Type* component;
        System::Type* required;
    };
    // Each pair names a component and the type it must bring along when it is added.
    const Case cases[] = {
        {System::Type::Of<PhysicsRaycaster>(), System::Type::Of<DazazEngine::Camera>()},
        {System::Type::Of<Physics2DRaycaster>(), System::Type::Of<DazazEngine::Camera>()},
        {System::Type::Of<StandaloneInputModule>(), System::Type::Of<EventSystem>()},
        {System::Type::Of<TouchInputModule>(), System::Type::Of<EventSystem>()},
    };
    for (const Case& c : cases)
    {
        System::ArrayOf<System::Type*>* required =
            DazazEngine::AttributeHelperEngine::GetRequiredComponents(c.component);
        // Stops here on null, as the loop below reads the array's length.
        ASSERT_NE(nullptr, required);
        // A component may require several types, so the expected one is searched for at any
        // position.
        bool found = false;
        for (int32_t i = 0; i < required->get_Length(); ++i)
            found = found || required->At(i) == c.required;
        EXPECT_TRUE(found) << c.component->get_FullName()->ToUtf8();
    }
}
} // namespace input_module_tests
