// The diagnostic overlays: the frame-rate counter and its ten-finger hold,
// the log console and hierarchy paths, and the traffic statistics report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Rectf.h"
#include "game/Platform/GameConfig.h"
#include "game/TimerManager/TimerManager.h"
#include "game/Utilities/FpsOverlay.h"
#include "game/Utilities/GuiLabelSeam.h"
#include "game/Utilities/TrafficStats.h"
#include "game/Utilities/UIDebugOverlay.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UIDraggableCamera.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace overlay_tests
{
std::string U(System::String* text)
{
    return ro2ded::ToUtf8(text);
}

// What the GUI was asked to draw.
std::vector<std::string>& Drawn()
{
    static std::vector<std::string> drawn;
    return drawn;
}

// Turns a colour into a word so that a failed comparison reads easily. The yellow is 235/255 green
// and 4/255 blue, not pure yellow. A colour outside the list becomes "other" and so fails the test
// that expected a name.
std::string ColourName(DazazEngine::Color c)
{
    if (c == DazazEngine::Color{0, 1, 0, 1})
        return "green";
    if (c == DazazEngine::Color{1, 0.92156863f, 0.015686275f, 1})
        return "yellow";
    if (c == DazazEngine::Color{1, 0, 0, 1})
        return "red";
    if (c == DazazEngine::Color{0, 0, 0, 1})
        return "black";
    if (c == DazazEngine::Color{1, 1, 1, 1})
        return "white";
    return "other";
}

// Replaces the drawing calls of the seam with ones that append a line each to Drawn. One list for
// all of them keeps the order of the calls, which the tests compare as well.
void InstallRecorder()
{
    GuiLabelSeam& gui = GuiLabelSeam::Current();
    gui.GUILayoutLabel = [](System::String* text) { Drawn().push_back("layout " + U(text)); };
    gui.GUILayoutBeginVertical = [] { Drawn().push_back("begin"); };
    gui.GUILayoutEndVertical = [] { Drawn().push_back("end"); };
    gui.GUISetColor = [](DazazEngine::Color c) { Drawn().push_back("colour " + ColourName(c)); };
    gui.SetLabelFontSize = [](int32_t size) { Drawn().push_back("font " + std::to_string(size)); };
}

// The GUI's engine side as the log console reaches it: GUI code is running,
// labels and colours are recorded.
namespace gui_calls
{
int GUIDepth()
{
    return 1;
}
// Records position and text only; size and style are dropped. A label at 5,22 with an empty text
// gives "label 5,22 " with the trailing space kept.
void DoLabel(const Rectf* r, ScriptingObjectPtr content, void*)
{
    std::ostringstream line;
    line << "label " << r->x << "," << r->y << " "
         << U(static_cast<DazazEngine::GUIContent*>(static_cast<System::Object*>(content))->get_text());
    Drawn().push_back(line.str());
}
void SetColor(const ColorRGBA* c)
{
    Drawn().push_back("colour " + ColourName(DazazEngine::Color{c->r, c->g, c->b, c->a}));
}
} // namespace gui_calls

// The readings below are lambdas without captures, so the values they return have to live at
// namespace scope. Tests set them, and SetUp puts them back to their start values.
float gRealtime = 0;
float gDelta = 0.1f;
int32_t gTouches = 0;
// Filled by position: real time, frame delta, whether there is a touch, and the number of touches.
// The order has to follow the fields of Readings.
const FpsOverlay::Readings kReadings = {
    [] { return gRealtime; },
    [] { return gDelta; },
    [] { return gTouches > 0; },
    [] { return gTouches; },
};

// Stands in for the GUI, the clock and the touch input, so overlays can be drawn and timed without
// a screen. The overlays keep static instances, so both SetUp and TearDown reset static state
// around the world's own life.
class OverlayTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        Drawn().clear();
        InstallRecorder();
        // The native side of three GUI calls is registered by name. The names have to match those
        // the managed GUI classes ask for, or the recorders are not reached.
        RegisterScriptingInternalCall("DazazEngine.GUIUtility::Internal_GetGUIDepth", &gui_calls::GUIDepth);
        RegisterScriptingInternalCall("DazazEngine.GUI::INTERNAL_CALL_DoLabel", &gui_calls::DoLabel);
        RegisterScriptingInternalCall("DazazEngine.GUI::INTERNAL_set_color", &gui_calls::SetColor);
        // A skin without an engine object: its label style is all labels need.
        auto* skin = static_cast<DazazEngine::GUISkin*>(ro2ded::AllocObject(ro2ded::ClassOf<DazazEngine::GUISkin>()));
        skin->Apply();
        // Run before the assignment below, so that the skin is written into statics that are
        // already set up.
        DazazEngine::GUI::EnsureStatics();
        DazazEngine::GUI::s_Skin = skin;
        gRealtime = 0;
        gDelta = 0.1f;
        gTouches = 0;
        FpsOverlay::readings = &kReadings;
        // Instances of an earlier test belong to a world that is gone. With null here, each test
        // makes its own on first use.
        FpsOverlay::s_Instance = nullptr;
        FpsOverlay::s_HolderObject = nullptr;
        UIDebugOverlay::s_Instance = nullptr;
        UIDebugOverlay::s_ShowEvents = false;
        UIDebugOverlay::Clear();
        GameConfig::set_debugOverlayMode(0);
    }
    void TearDown() override
    {
        // Back to the default seam, so that drawing in later tests does not land in the record.
        GuiLabelSeam::Current() = GuiLabelSeam{};
        DazazEngine::GUI::s_Skin = nullptr;
        UIDebugOverlay::Events() = UIDebugOverlay::EventSource{};
        FpsOverlay::readings = nullptr;
        GameConfig::set_debugOverlayMode(0);
        UtilityWorldTest::TearDown();
    }

    // One frame of delta seconds: the real-time clock moves with it.
    void Frame(float delta = 0.1f)
    {
        // The readings are moved before the world runs, so that components see this frame's delta
        // and time and not those of the frame before.
        gDelta = delta;
        gRealtime += delta;
        m_World.Frame(delta);
    }

    // Asks for the instance twice to check that the second call returns the first one's object and
    // does not make another.
    FpsOverlay* Counter()
    {
        FpsOverlay* counter = FpsOverlay::get_Instance();
        EXPECT_EQ(counter, FpsOverlay::get_Instance());
        return counter;
    }
};

// Above 25 is green, above 15 up to 25 is yellow, and 15 or less is red. The colour follows the
// exact rate and the text its whole part, so 25.0 and 25.1 both print "25" in different colours.
TEST_F(OverlayTest, TheRateIsColouredByThresholdAndDrawnTruncated)
{
    FpsOverlay* counter = Counter();
    counter->shown = true;
    struct Case
    {
        float rate;
        const char* colour;
        const char* text;
    };
    const Case cases[] = {{59.9f, "green", "59"},
                          {25.0f, "yellow", "25"},
                          {25.1f, "green", "25"},
                          {15.0f, "red", "15"},
                          {15.5f, "yellow", "15"}};
    GameConfig::set_debugOverlayMode(2);
    for (const Case& c : cases)
    {
        Drawn().clear();
        // The rate is assigned directly and OnGUI called by hand. No frame runs in between, so no
        // measurement replaces the value.
        counter->framesPerSecond = c.rate;
        counter->OnGUI();
        EXPECT_EQ(Drawn(), (std::vector<std::string>{"begin", "font 30", std::string("colour ") + c.colour,
                                                     std::string("layout ") + c.text, "end"}))
            << c.rate;
    }
    // Mode 0 never draws; neither does a hidden counter.
    Drawn().clear();
    GameConfig::set_debugOverlayMode(0);
    counter->OnGUI();
    // Mode 2 is restored before hiding, so the second silent draw is due to the hidden counter and
    // not to the mode.
    GameConfig::set_debugOverlayMode(2);
    counter->Hide();
    counter->OnGUI();
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(OverlayTest, ShownCounterMeasuresTheFrameRateEveryQuarterSecond)
{
    GameConfig::set_debugOverlayMode(1);
    FpsOverlay* counter = Counter();
    Frame(0.02f); // Start runs: mode 1 shows the counter.
    EXPECT_TRUE(counter->shown);
    // Twenty frames of 0.02 make 0.4 seconds, enough for at least one measurement of a quarter
    // second, at 1 / 0.02 = 50 frames per second.
    for (int i = 0; i < 20; ++i)
        Frame(0.02f);
    EXPECT_NEAR(counter->framesPerSecond, 50.0f, 0.5f);
    // A quarter second is about 13 of these frames. A count below 15 after more than 20 frames
    // shows that it starts again with each measurement.
    EXPECT_LT(counter->frameCount, 15);

    // Other modes: 4 counts nothing, 3 turns the counter back on each frame.
    GameConfig::set_debugOverlayMode(4);
    // The count is taken before the frame so that it can be compared after it: in mode 4 the frame
    // must leave it as it was.
    const int32_t frames = counter->frameCount;
    Frame(0.02f);
    EXPECT_EQ(counter->frameCount, frames);
    GameConfig::set_debugOverlayMode(3);
    counter->Hide();
    Frame(0.02f);
    EXPECT_TRUE(counter->shown);
}

TEST_F(OverlayTest, TenFingersHeldFiveSecondsToggleTheCounter)
{
    GameConfig::set_debugOverlayMode(2);
    FpsOverlay* counter = Counter();
    Frame();
    EXPECT_FALSE(counter->shown);

    // Nine fingers never start the hold.
    gTouches = 9;
    // Sixty frames of 0.1 are six seconds, longer than the hold needs, so only the missing tenth
    // finger can keep the counter hidden.
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_FALSE(counter->shown);
    EXPECT_EQ(counter->holdRoutine, nullptr);

    // Ten fingers lifted after 4.9 seconds toggle nothing.
    gTouches = 10;
    for (int i = 0; i < 49; ++i)
        Frame();
    // The latch is set while the fingers are down, before the hold is complete, and is expected to
    // clear once they are lifted.
    EXPECT_TRUE(counter->holdLatched);
    gTouches = 0;
    // Two more seconds pass without touches, taking the total beyond five since the hold began. A
    // hold that went on without the fingers would show the counter here.
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_FALSE(counter->shown);
    EXPECT_FALSE(counter->holdLatched);

    // Held past five seconds: shown; a second hold hides it again.
    gTouches = 10;
    // 5.3 seconds: the three extra frames leave room for the hold's first frame and for rounding
    // in the summed time.
    for (int i = 0; i < 53; ++i)
        Frame();
    EXPECT_TRUE(counter->shown);
    gTouches = 0;
    // One frame without touches lets the counter see the release, so that the next ten fingers
    // count as a new hold.
    Frame();
    gTouches = 10;
    for (int i = 0; i < 53; ++i)
        Frame();
    EXPECT_FALSE(counter->shown);
}

TEST_F(OverlayTest, TheConsoleKeepsTwentyOneShadowedLines)
{
    for (int i = 1; i <= 22; ++i)
        UIDebugOverlay::Log(System::String::New("line " + std::to_string(i)));
    // This pointer is still used after Clear below, so Clear has to empty the list and not replace
    // it.
    UIDebugOverlay::Lines* lines = UIDebugOverlay::GetLines();
    ASSERT_EQ(lines->get_Count(), 21);
    EXPECT_EQ(U((*lines)[0]), "line 2");
    EXPECT_EQ(U((*lines)[20]), "line 22");
    EXPECT_TRUE(DazazEngine::Object::ObjectToBool(UIDebugOverlay::s_Instance));

    UIDebugOverlay::Clear();
    // Splits at line feeds and keeps the empty part, giving "a", "" and "b". The null text after
    // it adds nothing.
    UIDebugOverlay::LogLines(System::String::New("a\n\nb"));
    UIDebugOverlay::LogLines(nullptr);
    auto* values = System::ArrayOf<System::Object*>::New(3);
    (*values)[0] = System::String::New("x");
    (*values)[1] = ro2ded::Box(int32_t{7});
    (*values)[2] = System::String::New("z");
    // An array becomes one line, its items joined with ", " and the boxed 7 written as text. With
    // the three lines above that makes four.
    UIDebugOverlay::Log(values);
    ASSERT_EQ(lines->get_Count(), 4);
    EXPECT_EQ(U((*lines)[1]), "");
    EXPECT_EQ(U((*lines)[3]), "x, 7, z");

    Drawn().clear();
    UIDebugOverlay::s_Instance->OnGUI();
    // Each line: black shadow, then white text one unit up and left; lines
    // are seventeen units apart.
    ASSERT_EQ(Drawn().size(), 16u);
    EXPECT_EQ(Drawn()[0], "colour black");
    EXPECT_EQ(Drawn()[1], "label 5,5 a");
    EXPECT_EQ(Drawn()[2], "colour white");
    EXPECT_EQ(Drawn()[3], "label 4,4 a");
    // The second line's shadow: each line leaves four records, so its label is at index 5, and its
    // y is 5 + 17 = 22.
    EXPECT_EQ(Drawn()[5], "label 5,22 ");
}

TEST_F(OverlayTest, TheEventReadOutComesBeforeTheLogLines)
{
    auto* root = ro2ded::New<DazazEngine::GameObject>(System::String::New("Root"));
    auto* child = ro2ded::New<DazazEngine::GameObject>(System::String::New("Button(Clone)"));
    child->get_transform()->TransformSetParent(root->get_transform());
    // Static because the lambda that returns it cannot capture. It is assigned on its own line,
    // since the initialiser runs only the first time, and cleared at the end so that no pointer to
    // this test's object remains.
    static DazazEngine::GameObject* hovered = nullptr;
    hovered = child;
    // Only some of the source's hooks are set. Those for the selection and the controller stay
    // empty, and their lines are expected with a label and no value.
    UIDebugOverlay::EventSource& source = UIDebugOverlay::Events();
    source.controlSchemeName = [] { return System::String::New("Touch"); };
    source.hoveredObject = [] { return hovered; };
    source.countActiveInputs = [] { return 2; };
    source.stateFlagB = [] { return true; };
    UIDebugOverlay::set_ShowEvents(true);
    UIDebugOverlay::Log(System::String::New("after"));
    Drawn().clear();
    UIDebugOverlay::s_Instance->OnGUI();
    std::vector<std::string> white;
    // Each line draws shadow colour, shadow text, white colour and white text, so every fourth
    // record from index 3 is the readable text.
    for (size_t i = 3; i < Drawn().size(); i += 4)
        white.push_back(Drawn()[i]);
    // The rows step by 17 from 4 to 89, the log line last. The path joins parent and child with a
    // slash and drops the "(Clone)" ending.
    EXPECT_EQ(white, (std::vector<std::string>{"label 4,4 Scheme: Touch", "label 4,21 Hover: Root/Button",
                                               "label 4,38 Selection: ", "label 4,55 Controller: ",
                                               "label 4,72 Active inputs: 2, touch held", "label 4,89 after"}));
    EXPECT_EQ(U(UIDebugOverlay::GetHierarchy(root)), "Root");
    EXPECT_EQ(U(UIDebugOverlay::GetHierarchy(nullptr)), "");
    hovered = nullptr;
}

// The toolkit's error texts name objects by the overlay's hierarchy path: a
// draggable camera without its bounds root says where it is.
TEST_F(OverlayTest, TheToolkitNamesObjectsByTheOverlaysHierarchyPath)
{
    auto* rig = ro2ded::New<DazazEngine::GameObject>(System::String::New("Rig"));
    auto* eye = ro2ded::New<DazazEngine::GameObject>(System::String::New("Eye"));
    eye->get_transform()->TransformSetParent(rig->get_transform());
    auto* dragged = eye->AddComponent<UIDraggableCamera>();
    ASSERT_NE(nullptr, dragged);
    LogCapture log;
    // Start is called by hand with no bounds root assigned. One error that begins with the path
    // "Rig/Eye" is expected, and the component turns itself off.
    dragged->Start();
    EXPECT_EQ(1, log.CountMessages(std::string("Rig/Eye") + uitoolkit::kDraggableCameraNeedsBoundsText, kLogTypeError));
    EXPECT_FALSE(dragged->get_enabled());
}

// Puts the frame number, the clock and the report folder under the test's control. The statistics,
// their hooks and the timer manager are shared statics, so TearDown stops the timer by name and
// clears the hooks before the world goes.
class TrafficStatsTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        TrafficStats::s_Instance = nullptr;
        TrafficStats::reportFolderOverride = System::String::New(m_Folder.path());
        TrafficStats::frameSource = [] { return s_Frame; };
        TrafficStats::clockSeconds = [] { return s_Clock; };
        s_Frame = 1;
        s_Clock = 100.0;
    }
    void TearDown() override
    {
        TimerManager::get_Instance()->StopTimer(System::String::New(TrafficStats::kTimerName));
        TrafficStats::s_Instance = nullptr;
        TrafficStats::reportFolderOverride = nullptr;
        TrafficStats::frameSource = nullptr;
        TrafficStats::clockSeconds = nullptr;
        UtilityWorldTest::TearDown();
    }

    // Reads the whole text of each file in the report folder. The order of directory entries is
    // not defined, so use positions only when a single report is expected.
    std::vector<std::string> Reports()
    {
        std::vector<std::string> texts;
        for (const auto& file : std::filesystem::directory_iterator(m_Folder.path()))
        {
            std::ifstream in(file.path());
            texts.push_back(std::string(std::istreambuf_iterator<char>(in), {}));
        }
        return texts;
    }

    // Static so that the lambdas without captures in SetUp can read them. SetUp therefore sets
    // them again for each test.
    static inline int32_t s_Frame = 0;
    static inline double s_Clock = 0;
    TempFolder m_Folder{"traffic"};
};

TEST_F(TrafficStatsTest, BytesAreCountedPerKeyAndReportedEveryTenMinutes)
{
    TrafficStats::AddSent(100); // no context: counted, not recorded
    TrafficStats::PushContext(System::String::New("login"));
    TrafficStats::AddSent(40);
    TrafficStats::AddSent(60);
    // Zero bytes leave no entry: the key's count stays at 2 and its minimum at 40.
    TrafficStats::AddSent(0);
    TrafficStats::PopContext();
    // One pop more than there were pushes; an empty context stack has to bear it.
    TrafficStats::PopContext();
    // The value is 2^32 + 16. The total keeps all of it, while the entry for "login" shows only
    // 16.
    TrafficStats::AddReceived(0x100000010LL); // kept to its low 32 bits when recorded
    // Received bytes reach a key in two steps: the last amount is queued, then recorded under a
    // name. The second record below finds an empty queue and adds nothing, so the count stays at
    // 1.
    TrafficStats::QueueLastReceived();
    TrafficStats::RecordReceived(System::String::New("login"));
    TrafficStats::DropReceived();
    TrafficStats::RecordReceived(System::String::New("login")); // nothing queued
    TrafficStats* stats = TrafficStats::Instance();
    // 100 + 40 + 60. The first 100 had no context, so they are in this total but not in the 100
    // reported for "login".
    EXPECT_EQ(stats->bytesSent, 200);
    EXPECT_EQ(stats->bytesReceived, 0x100000010LL);

    LogCapture log;
    // With the last amount cleared there is nothing to queue: one warning is logged and the queue
    // stays empty.
    TrafficStats::ClearLastReceived();
    TrafficStats::QueueLastReceived();
    EXPECT_EQ(1, log.CountMessages(TrafficStats::kNothingReceived, kLogTypeWarning));
    EXPECT_EQ(stats->pendingReceived->get_Count(), 0);

    // The totals are arguments, so the received 2048 need not match what was counted. 200 / 1024
    // prints as 0.20 KiB and 2048 / 1024 as 2.00. Frame 0 as the last report's frame lets the
    // entries of frame 1 in.
    const std::string text = stats->ReportText(5.0, stats->bytesSent, 2048, 0);
    EXPECT_NE(text.find("login | sent: sum 100 count 2 avg 50.0 min 40 max 60 | received: sum 16 count 1 avg 16.0 "
                        "min 16 max 16"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("sent 0.20 KiB, received 2.00 KiB in 5.0 s"), std::string::npos) << text;

    // The timer writes the report of the interval after 600 s.
    s_Clock += 600.0;
    // The timer runs on the time passed here, 599 and then 600.5 seconds, while the length printed
    // in the report comes from the test's clock, which moved by exactly 600.
    TimerManager::get_Instance()->UpdateWith(599.0f, 599.0f);
    EXPECT_TRUE(Reports().empty());
    TimerManager::get_Instance()->UpdateWith(1.5f, 1.5f);
    const std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("in 600.0 s"), std::string::npos) << reports[0];
    // The report stores the total sent so far, so that the next one can cover only what follows.
    EXPECT_EQ(stats->sentAtLastReport, 200);
}

// Entries are filtered by frame number. Both the 5 and the 7 of frame 10 stay out, although the 7
// was added after the frame was marked as reported; only the 9 of frame 11 is summed.
TEST_F(TrafficStatsTest, AnEntryOfTheLastReportFrameIsLeftOutOfTheNextPeriodicReport)
{
    TrafficStats* stats = TrafficStats::Instance();
    TrafficStats::PushContext(System::String::New("move"));
    s_Frame = 10;
    TrafficStats::AddSent(5);
    stats->lastReportFrame = 10;
    TrafficStats::AddSent(7);
    s_Frame = 11;
    TrafficStats::AddSent(9);
    const std::string text = stats->ReportText(1.0, 0, 0, stats->lastReportFrame);
    EXPECT_NE(text.find("move | sent: sum 9 count 1"), std::string::npos) << text;
    // A key with nothing received still prints its received half, with zeros for the average and
    // the minimum as well.
    EXPECT_NE(text.find("received: sum 0 count 0 avg 0.0 min 0 max 0"), std::string::npos) << text;
}
} // namespace overlay_tests
