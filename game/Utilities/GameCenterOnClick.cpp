/*
 * Scrolls the clicked item into the middle of the list or panel that holds it. A wrap list among
 * the parents takes precedence and does its own snapping; otherwise a clipped panel with a scroll
 * view is moved by a spring. With neither, the click does nothing.
 */
#include "game/Utilities/GameCenterOnClick.h"

#include "game/Utilities/CenteringWrapList.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::Transform;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

namespace game_center_on_click_detail
{
constexpr float kSpringStrength = 6.0f;
} // namespace game_center_on_click_detail

void GameCenterOnClick::OnClick()
{
    CenteringWrapList* list = UITools::FindInParents<CenteringWrapList>(get_gameObject());
    UIPanel* panel = UITools::FindInParents<UIPanel>(get_gameObject());
    if (Live(list))
    {
        // A disabled list still ends the handling here, so the panel around it isn't sprung
        // instead.
        if (list->get_enabled())
            list->SnapTo(get_transform());
        return;
    }
    if (!Live(panel) || panel->get_clipping() == UIPanelClipping::None)
        return;
    UIScrollView* sv = panel->GetComponent<UIScrollView>();
    if (!Live(sv))
        return;
    Transform* pt = panel->get_transform();
    // Moving the panel to the negated item position puts the item on the origin of the panel's
    // parent: an item at (120, -40) gives (-120, 40).
    Vector3 target = -pt->TransformInverseTransformPoint(get_transform()->TransformGetPosition());
    const Vector3 local = pt->TransformGetLocalPosition();
    // An axis that can't scroll keeps the panel's present coordinate, so the spring doesn't shift
    // it sideways.
    if (!sv->get_canScrollHorizontally())
        target.x = local.x;
    if (!sv->get_canScrollVertically())
        target.y = local.y;
    SpringPanel::Begin(panel->get_gameObject(), target, game_center_on_click_detail::kSpringStrength);
}

void GameCenterOnClick::DefineClass(ro2ded::ClassBuilder<GameCenterOnClick>& c)
{
    c.Name("Assembly-CSharp.dll", "", "GameCenterOnClick")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("OnClick", &GameCenterOnClick::OnClick);
}
