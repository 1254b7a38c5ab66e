// The event system with stand-in modules and raycasters: one module a
// frame, switching without processing, guarded selection, hit order, and the
// module base's shared pointer algorithms.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/EventSystems/ExecuteEvents.h"
#include "managed/engine/UI/EventSystems/PointerInputModule.h"
#include "managed/engine/tests/EngineLogRecorder.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/ManagedRaise.h"

namespace event_system_tests
{
using namespace DazazEngine::EventSystems;
// Runs the event system frame by frame against fake managed components that write "label.action"
// lines into one shared journal, then compares the journal with the exact lines expected. Add
// attaches a component through the native engine and labels it; flags on the fakes then decide
// what they ask for or do in a callback. Tests call Update directly, so one call stands for one
// frame. The journal, the recorded log, the current event system and the raycaster list are
// process-wide, so the fixture resets the first three before a test and the last two again after
// it.
typedef std::vector<std::string> Lines;

// One list shared by modules and watchers, so the order of lines across different components can
// be checked. It outlives a test; SetUp empties it, and tests clear it between steps to compare
// only the next step.
Lines& Journal()
{
    static Lines lines;
    return lines;
}

// A component that notes something before it has a label shows up as "?.process" instead of
// dereferencing null.
std::string Label(System::String* label)
{
    return label != nullptr ? label->ToUtf8() : std::string("?");
}

// A module that notes its lifecycle calls and wants to activate on demand.
struct FakeModule : BaseInputModule
{
    System::String* m_Label = nullptr;
    // While false, the module can still be chosen as a fallback; setting it to true makes it
    // displace the current one.
    bool m_Wants = false;
    void Note(const char* what) { Journal().push_back(Label(m_Label) + "." + what); }
    void ProcessImpl() { Note("process"); }
    bool ShouldActivateModuleImpl() { return m_Wants; }
    void ActivateModuleImpl() { Note("activate"); }
    void DeactivateModuleImpl() { Note("deactivate"); }
    // The Override entries bind the base's virtual slots to the Impl bodies. An Impl without its
    // entry would not be reached by calls made through the slot, and its lines would be missing
    // from the journal.
    static void DefineClass(ro2ded::ClassBuilder<FakeModule>& c)
    {
        c.Name("EventSystemTests.dll", "", "FakeModule")
            .Parent<BaseInputModule>()
            .Override(BaseInputModule::ProcessSlot, &FakeModule::ProcessImpl)
            .Override(BaseInputModule::ShouldActivateModuleSlot, &FakeModule::ShouldActivateModuleImpl)
            .Override(BaseInputModule::ActivateModuleSlot, &FakeModule::ActivateModuleImpl)
            .Override(BaseInputModule::DeactivateModuleSlot, &FakeModule::DeactivateModuleImpl);
    }
};

// A raycaster without a camera whose priorities the test sets.
struct FakeRaycaster : BaseRaycaster
{
    // Both priorities start at 0, so two fresh raycasters tie and a test raises just the one it
    // wants to decide the order.
    int32_t m_Sort = 0;
    int32_t m_Render = 0;
    // Adds no hits; the sorting test fills in its RaycastResult values by hand and needs the
    // raycaster only for its priorities.
    void RaycastImpl(PointerEventData*, ResultList*) {}
    DazazEngine::Camera* get_eventCameraImpl() { return nullptr; }
    int32_t get_sortOrderPriorityImpl() { return m_Sort; }
    int32_t get_renderOrderPriorityImpl() { return m_Render; }
    static void DefineClass(ro2ded::ClassBuilder<FakeRaycaster>& c)
    {
        c.Name("EventSystemTests.dll", "", "FakeRaycaster")
            .Parent<BaseRaycaster>()
            .Override(BaseRaycaster::RaycastSlot, &FakeRaycaster::RaycastImpl)
            .Override(BaseRaycaster::get_eventCameraSlot, &FakeRaycaster::get_eventCameraImpl)
            .Override(BaseRaycaster::get_sortOrderPrioritySlot, &FakeRaycaster::get_sortOrderPriorityImpl)
            .Override(BaseRaycaster::get_renderOrderPrioritySlot, &FakeRaycaster::get_renderOrderPriorityImpl);
    }
};

// Notes select, deselect, enter and exit; selecting it selects another
// object from inside the handler.
struct Watcher : DazazEngine::MonoBehaviour
{
    System::String* m_Label = nullptr;
    // Null means the handler only takes its note; otherwise it names the object to select while
    // the outer selection is still under way.
    DazazEngine::GameObject* m_SelectInstead = nullptr;
    void Note(const char* what) { Journal().push_back(Label(m_Label) + "." + what); }
    // The note is taken before the nested request, so "second.select" is journalled whatever
    // becomes of that request. The request goes to the current event system, not to one taken from
    // the record.
    void OnSelect(BaseEventData*)
    {
        Note("select");
        if (m_SelectInstead != nullptr)
            EventSystem::get_current()->SetSelectedGameObjectDefault(m_SelectInstead);
    }
    void OnDeselect(BaseEventData*) { Note("deselect"); }
    void OnPointerEnter(PointerEventData*) { Note("enter"); }
    void OnPointerExit(PointerEventData*) { Note("exit"); }
    // Each handler interface needs two entries: Implements makes the class count as that kind of
    // handler, and Override binds the interface's slot to the method that takes the note.
    static void DefineClass(ro2ded::ClassBuilder<Watcher>& c)
    {
        c.Name("EventSystemTests.dll", "", "Watcher")
            .Parent<DazazEngine::MonoBehaviour>()
            .Implements<ISelectHandler>()
            .Implements<IDeselectHandler>()
            .Implements<IPointerEnterHandler>()
            .Implements<IPointerExitHandler>()
            .Override(ISelectHandler::OnSelectSlot, &Watcher::OnSelect)
            .Override(IDeselectHandler::OnDeselectSlot, &Watcher::OnDeselect)
            .Override(IPointerEnterHandler::OnPointerEnterSlot, &Watcher::OnPointerEnter)
            .Override(IPointerExitHandler::OnPointerExitSlot, &Watcher::OnPointerExit);
    }
};

// Works in GameObject terms where the base fixture works in Transform terms. Its Make and Managed
// hide the base's functions of the same name, so calls to those must be qualified with
// EngineWorldTest.
class EventSystemTest : public EngineWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        // The base set-up opens only DazazEngine.dll, and it has to run first because it starts
        // the runtime that opens assemblies.
        ro2ded::OpenAssembly("DazazEngine.UI.dll");
        RegisterScriptingInternalCall("DazazEngine.DebugLogHandler::Internal_Log", &RecordEngineLog);
    }
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        Journal().clear();
        EngineLogLines().clear();
        // The first test below expects the event system it adds to become the current one, so none
        // may be left over from before.
        EventSystem::set_current(nullptr);
    }
    // The statics are emptied before the base takes the world down; they outlive it and would
    // otherwise keep pointing at objects of a world that is gone.
    void TearDown() override
    {
        EventSystem::set_current(nullptr);
        RaycasterManager::GetRaycasters()->Clear();
        EngineWorldTest::TearDown();
    }

    // Builds the object through the base's transform version, so it is active, has a transform and
    // is deleted by the base's tear-down.
    GameObject* Make(const char* name, GameObject* parent = nullptr)
    {
        return &EngineWorldTest::Make(name, parent != nullptr ? parent->GetTransform() : nullptr)->GetGameObject();
    }
    // The cast does no type check; it holds because the argument is a native game object, whose
    // wrapper is the managed GameObject.
    static DazazEngine::GameObject* Managed(GameObject* go)
    {
        return static_cast<DazazEngine::GameObject*>(static_cast<System::Object*>(GetScriptingWrapper(go)));
    }
    // Takes the same route as adding a script by its managed type, then casts the wrapper to T.
    // The label is set only after the component is attached, so a callback that runs during the
    // attach sees none.
    template <typename T> static T* Add(GameObject* go, const char* label = nullptr)
    {
        ScriptingObjectPtr wrapper = AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>()));
        T* component = ro2ded::As<T>(static_cast<System::Object*>(wrapper));
        EXPECT_NE(nullptr, component);
        // Lets one helper serve labelled fakes as well as types without m_Label, such as
        // EventSystem and FakeRaycaster, for which this branch is not compiled.
        if constexpr (requires { component->m_Label; })
            component->m_Label = System::String::New(label);
        return component;
    }
};

// Every step calls Update twice, because the first call only switches modules and the second is
// the first to process.
TEST_F(EventSystemTest, OneModuleAFrameAndNoProcessingInTheFrameOfASwitch)
{
    GameObject* go = Make("events");
    EventSystem* events = Add<EventSystem>(go);
    FakeModule* a = Add<FakeModule>(go, "a");
    FakeModule* b = Add<FakeModule>(go, "b");
    ASSERT_EQ(events, EventSystem::get_current());
    // Both modules must be listed before the first Update; otherwise the choice of a would say
    // nothing about how the system picks between two.
    ASSERT_EQ(2, events->m_SystemInputModules->get_Count());

    // Nobody wants to activate: the first supported module is taken anyway.
    events->Update();
    EXPECT_EQ(a, events->get_currentInputModule());
    events->Update();
    // The first Update gives a.activate and the second a.process. Had the module also processed in
    // the frame that activated it, there would be two process lines.
    EXPECT_EQ(Lines({"a.activate", "a.process"}), Journal());

    // One that wants to replaces the current one; that frame nobody processes.
    Journal().clear();
    b->m_Wants = true;
    events->Update();
    events->Update();
    // The first Update gives a.deactivate and b.activate, the second b.process. A leading
    // a.process would mean the old module still ran in the frame that replaced it.
    EXPECT_EQ(Lines({"a.deactivate", "b.activate", "b.process"}), Journal());

    // A second event system stays idle while another is current.
    Journal().clear();
    EventSystem* second = Add<EventSystem>(Make("second"));
    second->Update();
    EXPECT_TRUE(Journal().empty());
    // No module was added to the second system, so the query has to answer false without one to
    // ask.
    EXPECT_FALSE(second->IsPointerOverGameObject(-1));
}

TEST_F(EventSystemTest, ADestroyedCurrentModuleGivesWayAndNeverProcesses)
{
    GameObject* go = Make("events");
    EventSystem* events = Add<EventSystem>(go);
    FakeModule* a = Add<FakeModule>(go, "a");
    events->Update();
    events->Update();
    ASSERT_EQ(Lines({"a.activate", "a.process"}), Journal());

    // Gone with no other module: nothing processes.
    Journal().clear();
    // Destroys the native component while the managed object a stays reachable. A reference to it
    // is therefore not a null pointer, and the event system has to notice the destroyed state
    // itself.
    DestroyObjectChecked(static_cast<::Object*>(a->GetCachedPtr()), false);
    ASSERT_TRUE(a->IsDestroyed());
    events->Update();
    EXPECT_TRUE(Journal().empty());

    // A module added later takes the place even though it does not ask to.
    FakeModule* b = Add<FakeModule>(go, "b");
    events->Update();
    events->Update();
    EXPECT_EQ(b, events->get_currentInputModule());
    // There is no deactivate line for a: a destroyed module is replaced without being called
    // again. m_Wants of b is still false, so it is taken as the fallback.
    EXPECT_EQ(Lines({"b.activate", "b.process"}), Journal());
}

// Creates records the way managed code does, by looking up the constructor in the class's method
// table and invoking it, so a missing or wrongly described constructor fails here even if direct
// C++ creation works.
TEST_F(EventSystemTest, RecordsAreMadeAndPrintedThroughTheirClassRecords)
{
    EventSystem* events = Add<EventSystem>(Make("events"));
    // Managed code makes the records with their event system.
    auto construct = [&](RuntimeClass* klass) -> BaseEventData*
    {
        const ro2ded::MethodInfo* ctor = nullptr;
        for (const ro2ded::MethodInfo* method : klass->methods)
        {
            // Name and parameter count alone could also match another one-argument constructor, so
            // the parameter's class is compared as well.
            if (std::string(method->name) == ".ctor" && method->parameterCount == 1 &&
                method->parameters[0].type() == ro2ded::ClassOf<EventSystem>())
                ctor = method;
        }
        if (ctor == nullptr)
            return nullptr;
        // Allocation does not run the constructor; that happens in RuntimeInvoke, which hands back
        // a managed exception through raised. Both a missing constructor and a raised exception
        // end as null, which the asserts after each call catch.
        auto* made = reinterpret_cast<BaseEventData*>(ro2ded::AllocObject(klass));
        Ro2DedObject* args[] = {events};
        Ro2DedObject* raised = nullptr;
        ro2ded::RuntimeInvoke(ctor, made, args, &raised);
        return raised == nullptr ? made : nullptr;
    };
    auto* axis = static_cast<AxisEventData*>(construct(ro2ded::ClassOf<AxisEventData>()));
    ASSERT_NE(nullptr, axis);
    EXPECT_EQ(events, axis->m_EventSystem);
    EXPECT_EQ(MoveDirection::None, axis->moveDir);
    auto* pointer = static_cast<PointerEventData*>(construct(ro2ded::ClassOf<PointerEventData>()));
    ASSERT_NE(nullptr, pointer);
    EXPECT_EQ(events, pointer->m_EventSystem);
    // The -1 and the true below are defaults the constructor sets, so they show that its body ran
    // and not just the allocation.
    EXPECT_EQ(-1, pointer->pointerId);
    EXPECT_TRUE(pointer->useDragThreshold);
    ASSERT_NE(nullptr, pointer->hovered);

    // A boxed hit prints its lines, not its type name.
    GameObject* eye = Make("eye");
    RaycastResult hit;
    // A hit without a module counts as invalid and prints as an empty string, so one is set even
    // though the checks look only for the object's name and the sorting order.
    hit.module = Add<FakeRaycaster>(eye);
    hit.m_GameObject = Managed(Make("hit"));
    hit.sortingOrder = 7;
    const std::string text = ro2ded::Box(hit)->ToString()->ToUtf8();
    // The boxed value reaches ToString through its class record and must match the direct call.
    // The two searches below rule out that both texts are merely empty.
    EXPECT_EQ(hit.ToString()->ToUtf8(), text);
    EXPECT_NE(std::string::npos, text.find("hit")) << text;
    EXPECT_NE(std::string::npos, text.find("7")) << text;
}

TEST_F(EventSystemTest, SelectionSendsDeselectThenSelectAndRefusesReentry)
{
    EventSystem* events = Add<EventSystem>(Make("events"));
    GameObject* first = Make("first");
    GameObject* second = Make("second");
    GameObject* third = Make("third");
    Add<Watcher>(first, "first");
    // Selecting second makes its handler ask for third while the selection of second is still
    // running.
    Add<Watcher>(second, "second")->m_SelectInstead = Managed(third);
    Add<Watcher>(third, "third");

    events->SetSelectedGameObjectDefault(Managed(first));
    // Selecting the object that is already selected sends nothing, so the journal holds a single
    // first.select after both calls.
    events->SetSelectedGameObjectDefault(Managed(first));
    EXPECT_EQ(Lines({"first.select"}), Journal());

    // The select handler of second selects third: refused and logged as an
    // error; second stays selected and the guard is clear again.
    Journal().clear();
    events->SetSelectedGameObjectDefault(Managed(second));
    EXPECT_EQ(Lines({"first.deselect", "second.select"}), Journal());
    ASSERT_EQ(1u, EngineLogLines().size());
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix test:
    // "0:text" gives 0, while "2:text" gives npos.
    EXPECT_EQ(0u, EngineLogLines()[0].rfind("0:", 0)) << EngineLogLines()[0];
    EXPECT_EQ(Managed(second), events->get_currentSelectedGameObject());
    // A guard left set after the refused request would make the system refuse later selections
    // too.
    EXPECT_FALSE(events->get_alreadySelecting());
}

// A negative result puts lhs first. In the cases with numbers, the lower-ranked fields contradict
// the one under test: in the first, distances 1 and 9 favour lhs, yet the sort priority of high
// wins and the result is 1.
TEST_F(EventSystemTest, HitsSortByPriorityOrderDepthDistanceAndIndex)
{
    FakeRaycaster* low = Add<FakeRaycaster>(Make("low"));
    FakeRaycaster* high = Add<FakeRaycaster>(Make("high"));
    high->m_Sort = 1;
    FakeRaycaster* render = Add<FakeRaycaster>(Make("render"));
    render->m_Render = 1;
    // An ordinary less-than is false both ways for NaN and would treat it as equal to any
    // distance. The index would then decide the NaN case, and 1 against 0 would give 1 instead of
    // the expected -1.
    const float nan = std::nanf("");
    auto hit = [](FakeRaycaster* module, int32_t order, int32_t depth, float distance, float index)
    {
        RaycastResult result;
        result.module = module;
        result.sortingOrder = order;
        result.depth = depth;
        result.distance = distance;
        result.index = index;
        return result;
    };
    struct Case
    {
        const char* what;
        RaycastResult lhs, rhs;
        int32_t expected;
    };
    const Case cases[] = {
        {"higher sort priority first", hit(low, 0, 0, 1, 0), hit(high, 0, 0, 9, 0), 1},
        {"higher render priority first", hit(render, 0, 0, 9, 0), hit(low, 0, 0, 1, 0), -1},
        {"same raycaster: higher order first", hit(low, 1, 0, 9, 0), hit(low, 0, 5, 1, 0), -1},
        {"higher depth first", hit(low, 0, 1, 9, 0), hit(low, 0, 0, 1, 0), -1},
        {"nearer first", hit(low, 0, 0, 2, 0), hit(low, 0, 0, 1, 0), 1},
        {"earlier index first", hit(low, 0, 0, 1, 0), hit(low, 0, 0, 1, 1), -1},
        {"NaN distance first", hit(low, 0, 0, nan, 1), hit(low, 0, 0, 1, 0), -1},
        {"NaN equals NaN", hit(low, 0, 0, nan, 0), hit(low, 0, 0, nan, 0), 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, EventSystem::RaycastComparer(c.lhs, c.rhs)) << c.what;
        // Swapping the arguments must flip the sign, and 0 must stay 0; a comparer without that
        // symmetry cannot give a sort a consistent order.
        EXPECT_EQ(-c.expected, EventSystem::RaycastComparer(c.rhs, c.lhs)) << c.what;
    }
}

TEST_F(EventSystemTest, MoveDirectionsAndCommonRoots)
{
    struct Case
    {
        float x, y;
        MoveDirection expected;
    };
    // The first vector is about 0.58 long and counts as no move; the second, about 0.71 long, does
    // count, and its tie between the axes goes to the vertical. In the rest the axis with the
    // larger absolute value wins, and its sign picks the direction.
    const Case cases[] = {{0.5f, 0.3f, MoveDirection::None},
                          {0.5f, 0.5f, MoveDirection::Up},
                          {-0.7f, 0.2f, MoveDirection::Left},
                          {0.0f, -1.0f, MoveDirection::Down},
                          {0.9f, -0.1f, MoveDirection::Right}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, BaseInputModule::DetermineMoveDirection(c.x, c.y)) << c.x << "," << c.y;

    GameObject* parent = Make("parent");
    GameObject* child = Make("child", parent);
    GameObject* other = Make("other");
    // An object counts as its own root candidate, so a parent and its child meet at the parent
    // itself.
    EXPECT_EQ(Managed(parent), BaseInputModule::FindCommonRoot(Managed(parent), Managed(child)));
    EXPECT_EQ(nullptr, BaseInputModule::FindCommonRoot(Managed(child), Managed(other)));
    EXPECT_EQ(nullptr, BaseInputModule::FindCommonRoot(nullptr, Managed(other)));
}

TEST_F(EventSystemTest, EnterAndExitWalkUpToTheCommonRoot)
{
    GameObject* go = Make("events");
    Add<EventSystem>(go);
    FakeModule* module = Add<FakeModule>(go, "m");
    GameObject* top = Make("top");
    GameObject* a = Make("a", top);
    GameObject* b = Make("b", top);
    Add<Watcher>(top, "top");
    Add<Watcher>(a, "a");
    Add<Watcher>(b, "b");
    PointerEventData* pointer = ro2ded::New<PointerEventData>(EventSystem::get_current());

    module->HandlePointerExitAndEnter(pointer, Managed(a));
    // Enter runs from the target up through its parents, so a comes before top.
    EXPECT_EQ(Lines({"a.enter", "top.enter"}), Journal());

    Journal().clear();
    module->HandlePointerExitAndEnter(pointer, Managed(b));
    // The walk stops at top, the common root of a and b, which therefore gets neither an exit nor
    // a second enter.
    EXPECT_EQ(Lines({"a.exit", "b.enter"}), Journal());
    // The list was a, top; leaving a removes it, and b is appended behind top.
    ASSERT_EQ(2, pointer->hovered->get_Count());
    EXPECT_EQ(Managed(top), pointer->hovered->get_Item(0));
    EXPECT_EQ(Managed(b), pointer->hovered->get_Item(1));

    Journal().clear();
    module->HandlePointerExitAndEnter(pointer, nullptr);
    // With no new target, exits follow the order of the hovered list, which is now top, b, and not
    // the hierarchy from the child upwards.
    EXPECT_EQ(Lines({"top.exit", "b.exit"}), Journal());
    EXPECT_EQ(0, pointer->hovered->get_Count());
    EXPECT_EQ(nullptr, pointer->pointerEnter);
}

TEST_F(EventSystemTest, NullRecordsFromManagedCodeRaiseInsteadOfCrashing)
{
    GameObject* go = Make("events");
    Add<EventSystem>(go);
    FakeModule* module = Add<FakeModule>(go, "m");
    PointerEventData* pointer = ro2ded::New<PointerEventData>(EventSystem::get_current());
    PointerEventData* noHovered = ro2ded::New<PointerEventData>(EventSystem::get_current());
    // The field is writable, so a record can arrive without the list its constructor made.
    noHovered->hovered = nullptr;
    GameObject* target = Make("target");
    const struct
    {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"copy from null", [&] { PointerInputModule::CopyFromTo(nullptr, pointer); }},
        {"copy to null", [&] { PointerInputModule::CopyFromTo(pointer, nullptr); }},
        {"enter without a hovered list", [&] { module->HandlePointerExitAndEnter(noHovered, Managed(target)); }},
        {"exit without a hovered list", [&] { module->HandlePointerExitAndEnter(noHovered, nullptr); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf(c.call).className) << c.what;
}
} // namespace event_system_tests
