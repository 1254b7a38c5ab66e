// The voxelizer's debug text, shown as a GUI label.
#include <gtest/gtest.h>

#include "Runtime/IMGUI/GUIState.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "plugins/pathfinding/tests/VoxelTestWorld.h"
#include "tests/support/ManagedRaise.h"

namespace voxelizer_debug_text_tests
{
using namespace DazazEngine;

// The voxelizer's text is first drawn outside a GUI pass, which must raise, and then inside a
// layout and a repaint pass set up by hand. Each pass draws between two control id requests and
// then looks at the shared temporary content, which shows both what the label used up and what
// text it was given. The skin and the display state are global and are put back at the end.
TEST_F(VoxelTest, TheDebugTextIsALabelOfGUICode)
{
    Pathfinding::Voxelizer* v = Make(2, 2);
    v->debugText = System::String::New("3 regions");
    ExpectManagedRaise<System::ArgumentException>([&] { v->DrawDebugText(); });

    GetGUIDisplayState(0) = GUIDisplayState();
    Event::Internal_MakeMasterEventCurrent(0);
    GUIDisplayState& state = GetGUIDisplayState(0);
    GUIControlIDList ids;
    // A skin without an engine object: its styles are all this needs.
    auto* skin = static_cast<GUISkin*>(ro2ded::AllocObject(ro2ded::ClassOf<GUISkin>()));
    skin->Apply();
    GUI::s_Skin = skin;
    for (int type : {kGUILayout, kGUIRepaint})
    {
        state.event.type = type;
        state.guiDepth = 1;
        state.clipStack.BeginGUIPass(state.event, 1.0f);
        BeginObjectGUI(state, &ids);
        const SInt32 before = GetControlID(state, 5, 2);
        v->DrawDebugText();
        const SInt32 after = GetControlID(state, 5, 2);
        EndObjectGUI(state);
        state.clipStack.EndGUIPass(state.event);
        state.guiDepth = 0;
        // Both requests use the same hint, so with nothing between them the ids differ by 1. A
        // label that took an id would make it 2.
        EXPECT_EQ(1, after - before) << "a label takes no control id";
        // The label was handed the text through the shared temporary content.
        ASSERT_NE(nullptr, DazazEngine::GUIContent::s_Text);
        EXPECT_EQ("3 regions", ro2ded::ToUtf8(DazazEngine::GUIContent::s_Text->get_text()));
        // Cleared between the passes, so the repaint check cannot be met by text left over from
        // the layout pass.
        DazazEngine::GUIContent::ClearStaticCache();
    }
    GUI::s_Skin = nullptr;
    GetGUIDisplayState(0) = GUIDisplayState();
}
} // namespace voxelizer_debug_text_tests
