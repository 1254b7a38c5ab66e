/*
 * Update gathers the frame number and whether the keeper has moved, and OnGUI opens a window whose
 * callback, DrawContents, prints them. The two sides meet only in the component's fields, so the
 * window shows what the latest Update stored.
 */
#include "game/Harbour/HarbourDebugWindow.h"

#include <cmath>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUILayout.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

void HarbourDebugWindow::Update()
{
    frame = DazazEngine::Time::get_frameCount();
    // The search repeats on each Update until the keeper turns up, then its transform is kept. The
    // frame number is stored beforehand, so it advances even with no keeper.
    if (keeper == nullptr)
    {
        DazazEngine::GameObject* found = DazazEngine::GameObject::Find(System::String::New(kKeeperName));
        if (found == nullptr)
            return;
        keeper = found->get_transform();
    }
    const DazazEngine::Vector3 position = keeper->TransformGetPosition();
    // Height is ignored: a step from (1, 0, 2) to (1.03, 0, 1.98) sums to 0.05 and counts as
    // walking. Until placed is set there is no earlier position to compare, so the first sighting
    // counts as standing.
    walking = placed && std::fabs(position.x - lastPosition.x) + std::fabs(position.z - lastPosition.z) > 0.0001f;
    lastPosition = position;
    placed = true;
}

void HarbourDebugWindow::OnGUI()
{
    // Without a skin (the built-in one did not load, which the engine has
    // said) the window has nothing to draw with.
    if (DazazEngine::GUI::GUIGetSkin() == nullptr)
    {
        if (!saidNoSkin)
            GameLog::Log(System::String::New("Harbour Lights: the debug window has no GUI skin to draw with"));
        // Keeps the message to one, as OnGUI runs again and again.
        saidNoSkin = true;
        return;
    }
    // windowRect holds the centre in x and y and the size in z and w: (200, 100, 160, 80) puts the
    // top left corner at (120, 60).
    const DazazEngine::Rect rect{windowRect.x - windowRect.z * 0.5f, windowRect.y - windowRect.w * 0.5f, windowRect.z,
                                 windowRect.w};
    DazazEngine::GUI::Window(kWindowId, rect,
                             DazazEngine::GUI::WindowFunction::FromLambda([this](int32_t id) { DrawContents(id); }),
                             System::String::New("Harbour"));
}

void HarbourDebugWindow::DrawContents(int32_t)
{
    // Below the title, which the window style draws at its top.
    DazazEngine::GUILayout::Space(kTitleHeight);
    DazazEngine::GUILayout::Label(System::String::New("Frame " + std::to_string(frame)), nullptr);
    // The null test comes first, so a missing keeper is not reported as standing.
    const char* state = keeper == nullptr ? "Keeper: not on the quay" : walking ? "Keeper: walks" : "Keeper: stands";
    DazazEngine::GUILayout::Label(System::String::New(state), nullptr);
}

void HarbourDebugWindow::DefineClass(ro2ded::ClassBuilder<HarbourDebugWindow>& c)
{
    c.Name(uitoolkit::kAssembly, "", "HarbourDebugWindow")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("windowRect", &HarbourDebugWindow::windowRect)
        .Field("frame", &HarbourDebugWindow::frame, ro2ded::kFieldPrivate)
        .Field("walking", &HarbourDebugWindow::walking, ro2ded::kFieldPrivate)
        .Field("saidNoSkin", &HarbourDebugWindow::saidNoSkin, ro2ded::kFieldPrivate)
        .Method("Update", &HarbourDebugWindow::Update)
        .Method("OnGUI", &HarbourDebugWindow::OnGUI);
}
