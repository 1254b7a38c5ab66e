// The managed screen and display classes over recording natives: what each
// member passes to its internal call, the display list the engine hands
// over and the displays-updated event.

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "managed/engine/Display.h"
#include "managed/engine/Screen.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SwappedInternalCalls.h"

namespace screen_and_display_tests
{
using DazazEngine::Display;
using DazazEngine::Screen;

// The arguments the last recording native received.
struct Recorded
{
    std::vector<int> ints;
    std::vector<void*> pointers;
    int calls = 0;
};
Recorded g_Recorded;

void RecordResolution(int width, int height, bool fullScreen, int refreshRate)
{
    g_Recorded.ints = {width, height, fullScreen ? 1 : 0, refreshRate};
    ++g_Recorded.calls;
}
void RecordActivate(void* display, int width, int height, int refreshRate)
{
    g_Recorded.pointers = {display};
    g_Recorded.ints = {width, height, refreshRate};
    ++g_Recorded.calls;
}
int RecordRelativeMouse(int x, int y, int* relativeX, int* relativeY)
{
    g_Recorded.ints = {x, y};
    *relativeX = 7;
    *relativeY = -2;
    return 1;
}
// Writes nothing: a structure result the native leaves alone reads 0.
void LeaveBuffersAlone(void*, DazazEngine::RenderBuffer*, DazazEngine::RenderBuffer*)
{
    ++g_Recorded.calls;
}

class ScreenAndDisplayTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        g_Recorded = Recorded();
    }
    void TearDown() override
    {
        // The class's statics outlive the test: put back the placeholder list
        // and drop the handlers, so that no later test sees this one's list.
        Display::DisplayStaticConstruct();
        EngineWorldTest::TearDown();
    }
    // The recording body in place of the engine's until the test ends.
    template <typename F> void Register(const char* name, F* function) { m_Calls.Swap(name, function); }
    static System::ArrayOf<System::IntPtr>* Pointers(std::initializer_list<void*> values)
    {
        auto* array = System::ArrayOf<System::IntPtr>::New(int32_t(values.size()));
        int32_t i = 0;
        for (void* value : values)
            array->Data()[i++].m_value = value;
        return array;
    }
    SwappedInternalCalls m_Calls;
};

TEST_F(ScreenAndDisplayTest, ShortSetResolutionAsksForNoRefreshRate)
{
    Register("DazazEngine.Screen::SetResolution", &RecordResolution);
    Screen::ScreenSetResolution(640, 480, true);
    EXPECT_EQ((std::vector<int>{640, 480, 1, 0}), g_Recorded.ints);
    Screen::SetResolution(320, 200, false, 30);
    EXPECT_EQ((std::vector<int>{320, 200, 0, 30}), g_Recorded.ints);
}

// Before the engine hands over its list, one placeholder display (pointer 0)
// is both the list and the main display.
TEST_F(ScreenAndDisplayTest, PlaceholderDisplayStandsUntilTheEngineListsItsOwn)
{
    Display* main = Display::DisplayGetMain();
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(nullptr, main->nativeDisplay.m_value);
    ASSERT_EQ(1, Display::displays->get_Length());
    EXPECT_EQ(main, Display::displays->Data()[0]);

    // The engine finds the list's entry points by name in the engine assembly.
    int first = 0, second = 0;
    ManagedInvocation recreate(FindScriptingMethod("DazazEngine.dll", "DazazEngine", "Display", "RecreateDisplayList"));
    recreate.AddArray(reinterpret_cast<ScriptingArrayPtr>(Pointers({&first, &second})));
    ScriptingObjectPtr raised = nullptr;
    recreate.Invoke(&raised);
    EXPECT_EQ(nullptr, raised);
    ASSERT_EQ(2, Display::displays->get_Length());
    EXPECT_EQ(reinterpret_cast<const void*>(&first), Display::DisplayGetMain()->nativeDisplay.m_value);
    EXPECT_EQ(reinterpret_cast<const void*>(&second), Display::displays->Data()[1]->nativeDisplay.m_value);
    // An earlier display object keeps its pointer.
    EXPECT_EQ(nullptr, main->nativeDisplay.m_value);
}

// A null list raises before anything changes; an empty one is refused the
// same way, so the main display never outlives its list.
TEST_F(ScreenAndDisplayTest, RecreateDisplayListRefusesNullAndEmptyLists)
{
    int screen = 0;
    Display::RecreateDisplayList(Pointers({&screen}));
    System::ArrayOf<Display*>* list = Display::displays;
    Display* main = Display::DisplayGetMain();

    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([] { Display::RecreateDisplayList(nullptr); }).className);
    EXPECT_EQ("System.IndexOutOfRangeException",
              ManagedRaiseOf([] { Display::RecreateDisplayList(Pointers({})); }).className);
    EXPECT_EQ(list, Display::displays);
    EXPECT_EQ(main, Display::DisplayGetMain());
    EXPECT_EQ(main, Display::displays->Data()[0]);
}

TEST_F(ScreenAndDisplayTest, DisplayMembersPassTheirDefaultsAndTruncatedCoordinates)
{
    Register("DazazEngine.Display::ActivateDisplayImpl", &RecordActivate);
    Register("DazazEngine.Display::RelativeMouseAtImpl", &RecordRelativeMouse);
    Register("DazazEngine.Display::GetRenderingBuffersImpl", &LeaveBuffersAlone);
    int screen = 0;
    Display* display = ro2ded::New<Display>(System::IntPtr{&screen});

    display->DisplayActivate();
    EXPECT_EQ((std::vector<int>{0, 0, 60}), g_Recorded.ints);
    EXPECT_EQ(reinterpret_cast<const void*>(&screen), g_Recorded.pointers[0]);
    display->DisplayActivateWith(800, 600, 30);
    EXPECT_EQ((std::vector<int>{800, 600, 30}), g_Recorded.ints);

    const DazazEngine::Vector3 relative = Display::DisplayRelativeMouseAt(DazazEngine::Vector3{10.9f, -3.7f, 5.0f});
    EXPECT_EQ((std::vector<int>{10, -3}), g_Recorded.ints);
    EXPECT_EQ((DazazEngine::Vector3{7.0f, -2.0f, 1.0f}), relative);
    // A script's NaN or out-of-range coordinate saturates instead of an
    // undefined conversion.
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float x, y;
        int expectedX, expectedY;
    } saturated[] = {
        {std::nanf(""), 1e10f, 0, INT32_MAX}, {-1e10f, inf, INT32_MIN, INT32_MAX}, {-inf, 2.5f, INT32_MIN, 2}};
    for (const auto& c : saturated)
    {
        Display::DisplayRelativeMouseAt(DazazEngine::Vector3{c.x, c.y, 0.0f});
        EXPECT_EQ((std::vector<int>{c.expectedX, c.expectedY}), g_Recorded.ints) << c.x << " " << c.y;
    }

    const DazazEngine::RenderBuffer color = display->DisplayGetColorBuffer();
    EXPECT_EQ(0, color.m_RenderTextureInstanceID);
    EXPECT_EQ(nullptr, color.m_BufferPtr.m_value);
}

struct HandlerOrder
{
    static inline std::vector<int> s_Calls;
    static void First() { s_Calls.push_back(1); }
    static void Second() { s_Calls.push_back(2); }
    static void Third() { s_Calls.push_back(3); }
};

TEST_F(ScreenAndDisplayTest, DisplaysUpdatedRunsEveryHandlerInOrder)
{
    using Handler = Display::DisplaysUpdatedHandler;
    HandlerOrder::s_Calls.clear();
    Display::FireDisplaysUpdated();
    EXPECT_TRUE(HandlerOrder::s_Calls.empty());

    // A delegate of another type cannot become the event.
    auto* other = System::Action<>::Create(&HandlerOrder::First);
    EXPECT_EQ("System.InvalidCastException",
              ManagedRaiseOf([&] { Display::DisplayAddDisplaysUpdated(reinterpret_cast<Handler*>(other)); }).className);
    EXPECT_EQ(nullptr, Display::onDisplaysUpdated);

    Display::DisplayAddDisplaysUpdated(Handler::Create(&HandlerOrder::First));
    Display::DisplayAddDisplaysUpdated(Handler::Create(&HandlerOrder::Second));
    Display::DisplayAddDisplaysUpdated(nullptr);
    // A handler that was never added leaves the event as it is.
    Display::DisplayRemoveDisplaysUpdated(Handler::Create(&HandlerOrder::Third));
    ManagedInvocation fire(FindScriptingMethod("DazazEngine.dll", "DazazEngine", "Display", "FireDisplaysUpdated"));
    fire.Invoke(nullptr);
    EXPECT_EQ((std::vector<int>{1, 2}), HandlerOrder::s_Calls);

    HandlerOrder::s_Calls.clear();
    Display::DisplayRemoveDisplaysUpdated(Handler::Create(&HandlerOrder::First));
    Display::FireDisplaysUpdated();
    EXPECT_EQ((std::vector<int>{2}), HandlerOrder::s_Calls);
}
} // namespace screen_and_display_tests
