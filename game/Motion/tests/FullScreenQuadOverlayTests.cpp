// The full-screen overlay: its material is made once and hidden, and every
// pass of it draws the one screen quad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Motion/FullScreenQuadOverlay.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "managed/engine/Material.h"
#include "managed/engine/Object.h"
#include "managed/engine/Shader.h"
#include "tests/support/InternalCallStandIn.h"
#include "tests/support/LogCapture.h"

namespace full_screen_quad_overlay_tests
{
// Replaces the engine's immediate-mode drawing and material calls with recorders, so a draw leaves
// its calls as text in one shared list. Each test gets a new overlay from the fixture, draws with
// it, then compares the list in order or looks at the material the overlay holds. The recorders
// are plain functions without a fixture to reach, so the list and the pass count are globals, and
// SetUp resets both before each test.
std::vector<std::string> gCalls;
int32_t gPasses = 2;

void Begin(int32_t mode)
{
    gCalls.push_back("begin " + std::to_string(mode));
}
void End()
{
    gCalls.push_back("end");
}
void Vertex(float x, float y, float z)
{
    // Cuts x and y to whole numbers, so the corner (1, 0) is recorded as "10". A depth other than
    // 0.1f adds a "?", which makes the comparison with the expected corners fail.
    gCalls.push_back(std::to_string(int(x)) + std::to_string(int(y)) + (z == 0.1f ? "" : "?"));
}
void Push()
{
    gCalls.push_back("push");
}
void Pop()
{
    gCalls.push_back("pop");
}
void Ortho()
{
    gCalls.push_back("ortho");
}
int32_t PassCount(DazazEngine::Material*)
{
    return gPasses;
}
bool SetPass(DazazEngine::Material*, int32_t pass)
{
    gCalls.push_back("pass " + std::to_string(pass));
    return true;
}

class FullScreenQuadOverlayTest : public MotionWorldTest
{
protected:
    void SetUp() override
    {
        MotionWorldTest::SetUp();
        gCalls.clear();
        gPasses = 2;
        m_Overlay = AddTo<FullScreenQuadOverlay>("overlay");
    }

    // These members are built with the fixture, before SetUp runs, so they exist by the time the
    // overlay is created.
    InternalCallStandIn m_Begin{"DazazEngine.GL::BeginInternal", &Begin};
    InternalCallStandIn m_End{"DazazEngine.GL::End", &End};
    InternalCallStandIn m_Vertex{"DazazEngine.GL::Vertex3", &Vertex};
    InternalCallStandIn m_Push{"DazazEngine.GL::PushMatrix", &Push};
    InternalCallStandIn m_Pop{"DazazEngine.GL::PopMatrix", &Pop};
    InternalCallStandIn m_Ortho{"DazazEngine.GL::LoadOrtho", &Ortho};
    InternalCallStandIn m_PassCount{"DazazEngine.Material::get_passCount", &PassCount};
    InternalCallStandIn m_SetPass{"DazazEngine.Material::SetPass", &SetPass};
    FullScreenQuadOverlay* m_Overlay = nullptr;
};

TEST_F(FullScreenQuadOverlayTest, EveryPassDrawsTheScreenQuadInOrder)
{
    LogCapture log;
    m_Overlay->DrawOverlay();
    const std::vector<std::string> quad = {"begin 7", "00", "10", "11", "01", "end"};
    // The matrix is pushed and the projection loaded once around all passes, while the quad's six
    // entries repeat for each: with two passes, 3 + 6 + 1 + 6 + 1 = 17 entries.
    std::vector<std::string> expected = {"push", "ortho", "pass 0"};
    expected.insert(expected.end(), quad.begin(), quad.end());
    expected.push_back("pass 1");
    expected.insert(expected.end(), quad.begin(), quad.end());
    expected.push_back("pop");
    EXPECT_EQ(gCalls, expected);
    gCalls.clear();
    // A material without passes draws no quad, yet the push must still be matched by a pop.
    gPasses = 0;
    m_Overlay->DrawOverlay();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"push", "ortho", "pop"}));
}

TEST_F(FullScreenQuadOverlayTest, TheMaterialIsMadeOnceHiddenAndRemadeWhenDestroyed)
{
    LogCapture log;
    m_Overlay->DrawOverlay();
    DazazEngine::Material* first = m_Overlay->overlayMaterial;
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(first));
    EXPECT_EQ(first->get_hideFlags(), 61);
    // The script world has no shaders: the shader's flags are set on a device only.
    m_Overlay->DrawOverlay();
    EXPECT_EQ(m_Overlay->overlayMaterial, first);
    DazazEngine::Object::DestroyImmediate(first, false);
    m_Overlay->DrawOverlay();
    EXPECT_NE(m_Overlay->overlayMaterial, first);
    // The inequality above would also hold for a null pointer, so this check is what proves that a
    // live material took the old one's place.
    EXPECT_TRUE(DazazEngine::Object::ObjectToBool(m_Overlay->overlayMaterial));
}
} // namespace full_screen_quad_overlay_tests
