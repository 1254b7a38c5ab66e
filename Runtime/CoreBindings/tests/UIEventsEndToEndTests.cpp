// Touches from the platform feed become UI events: a written scene with an
// event system, the standalone module, raycasters and handler components is
// loaded and woken, and the frames' script stages run it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/threads/Thread.h"
#include "managed/engine/Camera.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/EventSystems/EventTrigger.h"
#include "managed/engine/UI/EventSystems/ExecuteEvents.h"
#include "managed/engine/UI/EventSystems/StandaloneInputModule.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ios/iPhoneInput.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "tests/support/ScriptFramesWorld.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TouchFeed.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace ui_events_end_to_end_tests
{
using namespace DazazEngine::EventSystems;
typedef std::vector<std::string> Lines;
const char* const kTestAssembly = "UIEventsEndToEndTests.dll";

// One list for the whole process, built on first use. The handlers append to it while a frame's
// scripts run and the test compares it as a whole, so it has to be emptied between steps or
// earlier events would turn up again in the next comparison.
Lines& Journal()
{
    static Lines lines;
    return lines;
}

// Hits its own game object while the pointer's x lies in its band of 100
// pixels.
struct BandRaycaster : BaseRaycaster
{
    // LoadScene sets this on the object it writes out. The loaded copy gets its value back through
    // the "band" field named in DefineClass, so without that entry both raycasters would answer
    // for band 0.
    int32_t band = 0;
    void RaycastImpl(PointerEventData* data, ResultList* results)
    {
        // The band is half open, so neighbouring bands never share a pixel: band 0 takes x from 0
        // up to but not including 100, band 1 from 100 up to 200. A touch at 50 therefore hits
        // "Target", and touches at 150 and 160 hit "Panel". The y coordinate is not looked at.
        if (data->position.x < float(band) * 100.0f || data->position.x >= float(band + 1) * 100.0f)
            return;
        RaycastResult hit;
        hit.m_GameObject = get_gameObject();
        hit.module = this;
        results->Add(hit);
    }
    // Without a camera the raycaster works on the pointer's screen position alone, which is what
    // RaycastImpl compares.
    DazazEngine::Camera* get_eventCameraImpl() { return nullptr; }
    static void DefineClass(ro2ded::ClassBuilder<BandRaycaster>& c)
    {
        c.Name(kTestAssembly, "", "BandRaycaster")
            .Parent<BaseRaycaster>()
            .Field("band", &BandRaycaster::band, ro2ded::kFieldPublic)
            .Override(RaycastSlot, &BandRaycaster::RaycastImpl)
            .Override(get_eventCameraSlot, &BandRaycaster::get_eventCameraImpl);
    }
};

// A C++ helper without a class definition of its own: it is not in DefineTestAssembly, and the
// targets derived from it name MonoBehaviour as their scripting parent. It adds no data.
struct Noting : DazazEngine::MonoBehaviour
{
    // The line is the game object's name, a dot and the event, for example "Target.down", so one
    // journal can tell the two targets apart.
    void Note(const char* what) { Journal().push_back(get_gameObject()->get_name()->ToUtf8() + "." + what); }
};

// A button-like target that can also be dragged.
struct TapTarget : Noting
{
    void OnPointerEnter(PointerEventData*) { Note("enter"); }
    void OnPointerExit(PointerEventData*) { Note("exit"); }
    void OnPointerDown(PointerEventData*) { Note("down"); }
    void OnPointerUp(PointerEventData*) { Note("up"); }
    void OnPointerClick(PointerEventData*) { Note("click"); }
    void OnInitializePotentialDrag(PointerEventData*) { Note("initializePotentialDrag"); }
    static void DefineClass(ro2ded::ClassBuilder<TapTarget>& c)
    {
        // The interfaces say which events the target can take, and the overrides bind each
        // interface's slot to the method that answers it. An event added to one list needs its
        // partner in the other.
        c.Name(kTestAssembly, "", "TapTarget")
            .Parent<DazazEngine::MonoBehaviour>()
            .Implements<IPointerEnterHandler>()
            .Implements<IPointerExitHandler>()
            .Implements<IPointerDownHandler>()
            .Implements<IPointerUpHandler>()
            .Implements<IPointerClickHandler>()
            .Implements<IInitializePotentialDragHandler>()
            .Implements<IDragHandler>()
            .Override(IPointerEnterHandler::OnPointerEnterSlot, &TapTarget::OnPointerEnter)
            .Override(IPointerExitHandler::OnPointerExitSlot, &TapTarget::OnPointerExit)
            .Override(IPointerDownHandler::OnPointerDownSlot, &TapTarget::OnPointerDown)
            .Override(IPointerUpHandler::OnPointerUpSlot, &TapTarget::OnPointerUp)
            .Override(IPointerClickHandler::OnPointerClickSlot, &TapTarget::OnPointerClick)
            .Override(IInitializePotentialDragHandler::OnInitializePotentialDragSlot,
                      &TapTarget::OnInitializePotentialDrag)
            .Override(IDragHandler::OnDragSlot, &TapTarget::OnDragIgnored);
    }
    // Takes drag calls without writing a line, so a drag that reached "Target" would not show in
    // the journal.
    void OnDragIgnored(PointerEventData*) {}
};

// A panel that is dragged and takes drops, with no press handling.
struct DragTarget : Noting
{
    void OnInitializePotentialDrag(PointerEventData*) { Note("initializePotentialDrag"); }
    void OnBeginDrag(PointerEventData*) { Note("beginDrag"); }
    void OnDrag(PointerEventData*) { Note("drag"); }
    void OnEndDrag(PointerEventData*) { Note("endDrag"); }
    void OnDrop(PointerEventData*) { Note("drop"); }
    static void DefineClass(ro2ded::ClassBuilder<DragTarget>& c)
    {
        // There is no enter, exit, down, up or click interface here, which is why a touch on
        // "Panel" starts with initializePotentialDrag in the journal and not with "Panel.enter" or
        // "Panel.down".
        c.Name(kTestAssembly, "", "DragTarget")
            .Parent<DazazEngine::MonoBehaviour>()
            .Implements<IInitializePotentialDragHandler>()
            .Implements<IBeginDragHandler>()
            .Implements<IDragHandler>()
            .Implements<IEndDragHandler>()
            .Implements<IDropHandler>()
            .Override(IInitializePotentialDragHandler::OnInitializePotentialDragSlot,
                      &DragTarget::OnInitializePotentialDrag)
            .Override(IBeginDragHandler::OnBeginDragSlot, &DragTarget::OnBeginDrag)
            .Override(IDragHandler::OnDragSlot, &DragTarget::OnDrag)
            .Override(IEndDragHandler::OnEndDragSlot, &DragTarget::OnEndDrag)
            .Override(IDropHandler::OnDropSlot, &DragTarget::OnDrop);
    }
};

// Handed to RegisterAssembly as the callback that defines the assembly's classes. A new script
// class for these tests has to be listed here as well as given a DefineClass.
void DefineTestAssembly()
{
    ro2ded::DefineClasses<BandRaycaster, TapTarget, DragTarget>();
}

class UIEventsEndToEndTest : public EngineWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        // The suite set-up can run again in one process, as with gtest's repeat option, while the
        // static flag keeps its value. The assembly is thus registered a single time.
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            ro2ded::RegisterAssembly(kTestAssembly, &DefineTestAssembly);
        }
    }
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // The script world starts on top of the base world and with the assembly registered above.
        // The current event system and the journal outlive a single test, so both are reset here
        // before a scene is loaded.
        m_World.Start(kTestAssembly);
        CreatePathNamePersistentManager();
        EventSystem::set_current(nullptr);
        Journal().clear();
    }
    void TearDown() override
    {
        // Destroying one object deletes its components: every object is
        // found again by its id before it is read.
        std::vector<InstanceID> ids;
        // Ids are gathered while the loaded objects are still alive. A null entry, as a failed
        // load could leave, gives null from dynamic_cast and is skipped.
        for (Object* o : m_Loaded)
            if (dynamic_cast<GameObject*>(o) != nullptr)
                ids.push_back(o->GetInstanceID());
        // Looking the id up again gives null for an object that went away with an earlier
        // hierarchy, so nothing is destroyed twice.
        for (InstanceID id : ids)
            if (auto* go = dynamic_cast<GameObject*>(GetInstanceIDMap()->FindObject(id)))
                DestroyGameObjectHierarchy(*go);
        // The pointers in the list are dead from here on. The current event system and the
        // raycaster list are global and could still name scene objects, so they are emptied too
        // before the managers go down, roughly in the reverse order of SetUp.
        m_Loaded.clear();
        EventSystem::set_current(nullptr);
        RaycasterManager::GetRaycasters()->Clear();
        CleanupPersistentManager();
        m_World.Stop();
        EngineWorldTest::TearDown();
    }

    // Writes and loads the scene: "EventSystem" with the event system and
    // the standalone module; "Target" (band 0) with a tap target and a
    // trigger whose entries are stored by number; "Panel" (band 1) with a
    // drag target.
    void LoadScene()
    {
        // Pairs of file-local id and object, in the order in which they are written and later
        // loaded.
        std::vector<std::pair<SInt64, Object*>> entries;
        // The same objects in the order in which they are deleted after writing, which differs
        // from the file order.
        std::vector<Object*> made;
        // Ids run on from 1 without gaps: the six scripts take 1 to 6, "EventSystem" with its
        // transform and two behaviours 7 to 10, "Target" with three behaviours 11 to 15, and
        // "Panel" with two behaviours 16 to 19.
        SInt64 next = 1;
        auto script = [&](const char* assembly, const char* nameSpace, const char* className)
        {
            MonoScript* s = CreateObject<MonoScript>();
            // Init takes class name, namespace and assembly, the reverse of this lambda's own
            // parameter order.
            s->Init(className, nameSpace, assembly, false);
            s->AwakeAfterLoad(kInstantiateAwakeFromLoad);
            entries.emplace_back(next++, s);
            made.push_back(s);
            return s;
        };
        MonoScript* eventSystem = script("DazazEngine.UI.dll", DAZAZ_EVENT_NAMESPACE, "EventSystem");
        MonoScript* standalone = script("DazazEngine.UI.dll", DAZAZ_EVENT_NAMESPACE, "StandaloneInputModule");
        MonoScript* trigger = script("DazazEngine.UI.dll", DAZAZ_EVENT_NAMESPACE, "EventTrigger");
        MonoScript* raycaster = script(kTestAssembly, "", "BandRaycaster");
        MonoScript* tap = script(kTestAssembly, "", "TapTarget");
        MonoScript* drag = script(kTestAssembly, "", "DragTarget");
        auto object = [&](const char* name, std::vector<MonoScript*> scripts, int32_t band)
        {
            GameObject* go = CreateObject<GameObject>();
            go->SetName(name);
            Transform* transform = CreateObject<Transform>();
            // Components are attached without being woken. These objects serve just to be written,
            // and the scripts come to life on the loaded copies in LoadAndWake.
            go->AddComponentNoAwake(transform);
            go->SetActive(true);
            entries.emplace_back(next++, go);
            entries.emplace_back(next++, transform);
            // Transform and game object go to the end, transform first, while behaviours are put
            // at the front further down. Deletion thus runs through the behaviours, then the
            // scripts they refer to, then each transform ahead of its game object.
            made.insert(made.end(), {transform, go});
            for (MonoScript* s : scripts)
            {
                MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
                go->AddComponentNoAwake(behaviour);
                behaviour->SetScript(PPtr<MonoScript>(s));
                // The managed instance is there once the script is set. As gives null for another
                // class, so the band reaches just the raycasters and the entries just the trigger.
                auto* managed = static_cast<System::Object*>(behaviour->GetInstance());
                if (auto* r = ro2ded::As<BandRaycaster>(managed))
                    r->band = band;
                if (auto* t = ro2ded::As<EventTrigger>(managed))
                {
                    // The order matters: the test expects PointerClick at index 0 and Drop at
                    // index 1 after loading.
                    for (EventTriggerType id : {EventTriggerType::PointerClick, EventTriggerType::Drop})
                    {
                        auto* entry = ro2ded::New<EventTrigger::Entry>();
                        entry->eventID = id;
                        t->get_triggers()->Add(entry);
                    }
                }
                entries.emplace_back(next++, behaviour);
                made.insert(made.begin(), behaviour);
            }
        };
        object("EventSystem", {eventSystem, standalone}, 0);
        object("Target", {raycaster, tap, trigger}, 0);
        object("Panel", {raycaster, drag}, 1);
        const std::string path = m_Folder.path() + "/level0";
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), entries));
        // The originals are gone before the load, so whatever the test sees later must have come
        // out of the file.
        for (Object* o : made)
            Object::Delete(o);
        std::vector<SInt64> locals;
        for (const auto& entry : entries)
            locals.push_back(entry.first);
        m_Loaded = ScriptWorld::LoadAndWake(path.c_str(), locals.data(), int(locals.size()));
        ASSERT_EQ(entries.size(), m_Loaded.size());
        for (Object* o : m_Loaded)
            ASSERT_NE(nullptr, o);
    }

    // One frame whose touch list is the given finger's, fed through the
    // platform.
    void Frame(bool touching = false, float x = 0.0f, int32_t phase = 0)
    {
        // The touches are published before the script stages run, so the module reads them in the
        // same frame. In the test, phase 0 brings the press events, 1 the drag events and 3 the
        // release events.
        ASSERT_TRUE(touch_feed::PublishFrameTouches(touching, x, 40.0f, phase));
        m_Scripts.Frame();
    }

    ScriptFramesWorld m_World;
    // A reference into m_World, so it has to be declared after it.
    ScriptWorld& m_Scripts = m_World.scripts;
    TempFolder m_Folder{"ui-events"};
    std::vector<Object*> m_Loaded;
};

TEST_F(UIEventsEndToEndTest, TouchesFromThePlatformFeedTapAndDragSceneObjects)
{
    LoadScene();
    EventSystem* events = EventSystem::get_current();
    ASSERT_NE(nullptr, events);
    // A frame without a touch lets the event system pick its input module before the first press
    // arrives.
    Frame();
    ASSERT_NE(nullptr, ro2ded::As<StandaloneInputModule>(events->get_currentInputModule()));

    Frame(true, 50.0f, 0);
    EXPECT_EQ(Lines({"Target.enter", "Target.down", "Target.initializePotentialDrag"}), Journal());
    // A script printing the event system reads the selection, then its
    // module's text with each pointer's record: the pressed finger's press
    // object and its click eligibility, in that order.
    {
        const std::string text = events->ToString()->ToUtf8();
        const size_t selected = text.find("<b>Selected:</b>Null");
        const size_t module =
            text.find("Pointer Input Module of type: </b>DazazEngine.EventSystems.StandaloneInputModule");
        const size_t click = text.find("eligibleForClick</b>: True");
        const size_t press = text.find("pointerPress</b>: Target");
        EXPECT_EQ(0u, selected) << text;
        EXPECT_NE(std::string::npos, module) << text;
        // A failed find gives npos, the largest size_t. A missing click text therefore fails the
        // second comparison, and a missing press text makes the search from its position below
        // find nothing.
        EXPECT_LT(module, click) << text;
        EXPECT_LT(click, press) << text;
        // Both raycasts name the pressed object: the press took a copy.
        const size_t current = text.find("Current Raycast:</b>\nName: Target", press);
        EXPECT_NE(std::string::npos, current) << text;
        EXPECT_NE(std::string::npos, text.find("Press Raycast:</b>\nName: Target", current)) << text;
    }
    Journal().clear();
    // The finger lifts where it pressed, so the release also counts as a click. The exit follows
    // because a lifted touch no longer points at anything.
    Frame(true, 50.0f, 3);
    EXPECT_EQ(Lines({"Target.up", "Target.click", "Target.exit"}), Journal());

    Journal().clear();
    Frame(true, 150.0f, 0);
    EXPECT_EQ(Lines({"Panel.initializePotentialDrag"}), Journal());
    Journal().clear();
    // The finger moves 10 pixels and stays within band 1. The drag begins and reports its first
    // movement in the same frame.
    Frame(true, 160.0f, 1);
    EXPECT_EQ(Lines({"Panel.beginDrag", "Panel.drag"}), Journal());
    Journal().clear();
    // The finger lifts over the dragged panel itself, so "Panel" is also the drop's receiver, and
    // the drop comes before the end of the drag.
    Frame(true, 160.0f, 3);
    EXPECT_EQ(Lines({"Panel.drop", "Panel.endDrag"}), Journal());

    // The module's input forwards to the engine's, composition text included.
    m_World.input->SetCompositionString("ka");
    BaseInput* input = events->get_currentInputModule()->get_input();
    EXPECT_EQ("ka", input->get_compositionString()->ToUtf8());

    // The trigger's kinds came back from their stored numbers.
    EventTrigger* trigger = nullptr;
    for (Object* o : m_Loaded)
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(o))
            if (auto* t = ro2ded::As<EventTrigger>(static_cast<System::Object*>(behaviour->GetInstance())))
                trigger = t;
    ASSERT_NE(nullptr, trigger);
    // The count is asserted, not just expected, because the two reads below need both entries to
    // be there.
    ASSERT_EQ(2, trigger->get_triggers()->get_Count());
    EXPECT_EQ(EventTriggerType::PointerClick, trigger->get_triggers()->get_Item(0)->eventID);
    EXPECT_EQ(EventTriggerType::Drop, trigger->get_triggers()->get_Item(1)->eventID);
}
} // namespace ui_events_end_to_end_tests
