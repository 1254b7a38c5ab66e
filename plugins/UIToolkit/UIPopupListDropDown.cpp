// The popup list's drop-down: built under the list's panel at opening, driven
// by the item labels' listeners, the keys and the selection, and faded out at
// closing. One drop-down exists at a time (`mChild`, owned by `current`).

#include <algorithm>
#include <cmath>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Sprite.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "plugins/UIToolkit/Localization.h"
#include "plugins/UIToolkit/TweenColor.h"
#include "plugins/UIToolkit/TweenPosition.h"
#include "plugins/UIToolkit/TweenScale.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIDazaz2DSprite.h"
#include "plugins/UIToolkit/UIEventListener.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIPlaySound.h"
#include "plugins/UIToolkit/UIPopupList.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIToolkitHost.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::GameObject;
using DazazEngine::Object;
using DazazEngine::Vector3;

namespace ui_popup_list_drop_down
{
// The raw key codes that OnNavigate compares with its argument.
constexpr int32_t kDownArrow = 274;
constexpr int32_t kUpArrow = 273;
constexpr int32_t kSecondaryTouch = -2;
// Set on the drop-down's own UIPanel so that it sorts above panels of ordinary depth. It is used
// only with separatePanel.
constexpr int32_t kSeparatePanelDepth = 1000000;

// Sizes and positions go through here before they become whole units: 2.5 gives 2, 3.5 gives 4.
float R(float v)
{
    return std::nearbyint(v); // the default rounding mode: halves to even
}

// The background or highlight: an engine sprite when one is set, else an atlas sprite, else none.
UIWidget* AddSource(GameObject* parent, DazazEngine::Sprite* image, UIAtlas* atlas, System::String* sprite,
                    int32_t depth)
{
    // The engine sprite wins when both sources are set, and the atlas is then not looked at. A
    // null result means there is no source at all: Show gives up without a background but carries
    // on without a highlight.
    if (Object::ObjectToBool(image))
    {
        UIDazaz2DSprite* w = UITools::AddWidget<UIDazaz2DSprite>(parent, depth);
        if (w != nullptr)
            w->set_engineSprite(image);
        return w;
    }
    if (Object::ObjectToBool(atlas))
        return UITools::AddSpriteWidget(parent, atlas, sprite, depth);
    return nullptr;
}

// Takes whatever a tween's Begin returns, including null, so callers can wrap the call directly
// without checking it first.
template <typename T> T* Eased(T* tween)
{
    if (Object::ObjectToBool(tween))
        tween->method = UITweener::Method::EaseOut;
    return tween;
}
} // namespace ui_popup_list_drop_down

using namespace ui_popup_list_drop_down;

// One step of either coroutine, picked by `kind`. True asks for another step and false ends the
// routine. The `current` cleared here is the routine's own yielded object, not the open list in
// UIPopupList::current.
bool PopupListRoutine::MoveNextImpl()
{
    current = nullptr;
    // The list can be destroyed while its routine still runs. The routine then ends without
    // touching it.
    if (!DazazEngine::Object::ObjectToBool(list))
        return false;
    if (kind == CloseWhenDeselected)
    {
        if (state++ == 0)
            return true; // the opening frame's selection settles first
        return list->StepCloseWhenDeselected();
    }
    return list->StepFollowHighlight();
}

// Show and Highlight hand the routine to the engine as an IEnumerator through a reinterpret_cast,
// so stepping it depends on the interface slots filled here.
void PopupListRoutine::DefineClass(ro2ded::ClassBuilder<PopupListRoutine>& c)
{
    using System::Collections::IEnumerator;
    c.Name(uitoolkit::kAssembly, "", "PopupListRoutine")
        .Implements<IEnumerator>()
        .Override(IEnumerator::MoveNextSlot, &PopupListRoutine::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &PopupListRoutine::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &PopupListRoutine::ResetImpl);
    c.Field("list", &PopupListRoutine::list);
}

// Closes the list once the selection moves off the object recorded in mSelection at opening. That
// object may be the list itself or whatever lay under the pointer.
bool UIPopupList::StepCloseWhenDeselected()
{
    if (UICamera::get_selectionTarget() == mSelection)
        return true;
    // This runs inside the close routine itself. Clearing the field first keeps CloseSelf, through
    // StopCloseRoutine, from stopping the very coroutine that is executing.
    mCloseRoutine = nullptr;
    CloseSelf();
    return false;
}

// Keeps a running highlight tween aimed at its label. The labels slide during the opening
// animation, so a target computed once would be out of date by the time the tween arrives.
bool UIPopupList::StepFollowHighlight()
{
    TweenPosition* tween = Object::ObjectToBool(mHighlight) && Object::ObjectToBool(mHighlightedLabel)
                               ? mHighlight->get_gameObject()->GetComponent<TweenPosition>()
                               : nullptr;
    if (Object::ObjectToBool(tween) && tween->get_enabled())
    {
        tween->to = GetHighlightPosition();
        return true;
    }
    // Lets the next animated Highlight call start a new follow routine. It has to be reset on each
    // way out, or later tweens would run with nothing updating their target.
    mTweening = false;
    return false;
}

// Builds the drop-down in a fixed order: choose the selection, create the child, place it, create
// the background, highlight and labels, size them to the widest label, animate, then move the
// whole into view. Later steps read positions and sizes set by earlier ones, so the order matters.
void UIPopupList::Show()
{
    // Calling Show on a list that is already open lands here and closes it, because mChild is set.
    // In the other refused cases CloseSelf finds no child and does nothing.
    if (!get_enabled() || !get_gameObject()->get_activeInHierarchy() || mChild != nullptr || !get_isValid() ||
        items->get_Count() == 0)
    {
        OnSelect(false);
        return;
    }
    mLabelList->Clear();
    if (mCloseRoutine != nullptr)
        MonoBehaviourStopCoroutineEnumerator(reinterpret_cast<System::Collections::IEnumerator*>(mCloseRoutine));
    mCloseRoutine = nullptr;

    GameObject* hovered = UICamera::get_objectUnderPointer();
    // The object under the pointer becomes the selection, or the list itself when there is none.
    // The value is read back from UICamera because StepCloseWhenDeselected later compares against
    // exactly that.
    UICamera::set_selectionTarget(Object::ObjectToBool(hovered) ? hovered : get_gameObject());
    mSelection = source = UICamera::get_selectionTarget();
    if (!Object::ObjectToBool(mSelection))
    {
        GameLog::LogError(System::String::New(kNothingSelected));
        return;
    }
    // OnClick ignores a click in this same frame, so the click that led to the opening can't also
    // pick an item.
    mOpenFrame = DazazEngine::Time::get_frameCount();
    if (!Object::ObjectToBool(mPanel))
        mPanel = UIPanel::Find(get_transform());
    if (!Object::ObjectToBool(mPanel))
        return;

    // The child hangs under the panel, not under this object, so its local coordinates are the
    // panel's. It takes this object's layer.
    GameObject* child = UITools::CreateChildFull(mPanel->get_cachedGameObject(), false, get_gameObject()->get_layer());
    child->set_name(System::String::New(kDropDownName));
    mChild = child;
    if (separatePanel)
    {
        // The body added matches the kind of collider this object carries, 3D or 2D, and is
        // kinematic so physics doesn't move the drop-down. With neither collider no body is added.
        if (Object::ObjectToBool(GetComponent<DazazEngine::Collider>()))
            ui_tools_generic::AddComponentOf<DazazEngine::Rigidbody>(child)->set_isKinematic(true);
        else if (Object::ObjectToBool(GetComponent<DazazEngine::Collider2D>()))
        {
            if (auto* body = ui_tools_generic::AddComponentOf<DazazEngine::Rigidbody2D>(child))
                body->Rigidbody2DSetKinematic(true);
        }
        ui_tools_generic::AddComponentOf<UIPanel>(child)->set_depth(kSeparatePanelDepth);
    }
    // CloseSelf acts only when `current` is this list, so from here on the drop-down can be
    // closed.
    current = this;

    DazazEngine::Transform* t = child->get_transform();
    DazazEngine::Transform* panelTransform = mPanel->get_cachedTransform();
    Vector3 min{}, max{};
    // Opened by hand for another object, the list appears at the last event position. `min` and
    // `max` are then the same point, so no control width is imposed on the list further down.
    if (openOn == Manual && mSelection != get_gameObject())
    {
        const DazazEngine::Vector2 p = UICamera::get_lastEventPosition();
        DazazEngine::Camera* camera = mPanel->get_anchorCamera();
        const Vector3 w = Object::ObjectToBool(camera) ? camera->CameraScreenToWorldPoint(Vector3{p.x, p.y, 0.0f})
                                                       : Vector3{p.x, p.y, 0.0f};
        const Vector3 l = panelTransform->TransformInverseTransformPoint(w);
        t->TransformSetLocalPosition(l);
        min = max = l;
    }
    else
    {
        const DazazEngine::Bounds b = UIMath::RelativeWidgetBoundsIn(panelTransform, get_transform());
        min = b.get_min();
        max = b.get_max();
        t->TransformSetLocalPosition(min);
    }
    // World position of the anchor, taken before the final move. The Auto placement below tests
    // this point.
    startingPosition = t->TransformGetPosition();

    auto* routine = ro2ded::New<PopupListRoutine>();
    routine->list = this;
    routine->kind = PopupListRoutine::CloseWhenDeselected;
    mCloseRoutine = routine;
    MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));

    t->TransformSetLocalRotation(DazazEngine::Quaternion::identity());
    t->TransformSetLocalScale(Vector3{1.0f, 1.0f, 1.0f});
    // On its own panel the widgets can start at depth 0. On a shared panel they start at the next
    // free depth so that they draw over what is already there. Background, highlight and labels
    // then stack at depth, depth + 1 and depth + 2.
    const int32_t depth = separatePanel ? 0 : UITools::NextFreeDepth(mPanel->get_cachedGameObject());

    mBackground = AddSource(child, backgroundImage, mAtlas, backgroundSprite, depth);
    // Everything set up so far is undone by hand, since no labels or tweens exist yet for
    // CloseSelf to fade. Leaving mChild set would make the next Show call take its closing branch.
    if (mBackground == nullptr)
    {
        // Nothing to draw the list on: no drop-down, so nothing stays blocked.
        Object::ObjectDestroyImmediate(child);
        mChild = nullptr;
        current = nullptr;
        mSelection = nullptr;
        StopCloseRoutine();
        return;
    }
    bool placeAbove = position == Above;
    // Auto opens upwards when the anchor is in the lower half of the viewport: y = 0.3 places the
    // list above, y = 0.5 below. Without a live camera for the selection's layer it opens below.
    if (position == Auto)
        if (UICamera* cam = UICamera::EventCameraForLayer(mSelection->get_layer());
            Object::ObjectToBool(cam) && Object::ObjectToBool(cam->get_cachedCamera()))
            placeAbove = cam->get_cachedCamera()->CameraWorldToViewportPoint(startingPosition).y < 0.5f;

    mBackground->set_pivot(UIWidgetPivot::TopLeft);
    mBackground->set_color(backgroundColor);
    const DazazEngine::Vector4 bb = mBackground->get_border();
    // Kept for AnimateScale, which needs the border to work out the one-row starting height.
    mBgBorder = bb.y;
    // Relative to the child, whose final position is set near the end. Below, the background's top
    // edge ends up `overlap` units over the control's bottom edge; above, its bottom edge ends up
    // `overlap` units under the control's top edge.
    mBackground->get_cachedTransform()->TransformSetLocalPosition(
        Vector3{0.0f, placeAbove ? bb.y * 2.0f - overlap : static_cast<float>(overlap), 0.0f});

    mHighlight = AddSource(child, highlightImage, mAtlas, highlightSprite, depth + 1);
    float hx = 0.0f, hy = 0.0f;
    if (mHighlight != nullptr)
    {
        const DazazEngine::Vector4 hb = mHighlight->get_border();
        if (hb.x != 0.0f || hb.y != 0.0f || hb.z != 0.0f || hb.w != 0.0f)
        {
            hx = hb.x;
            hy = hb.w;
        }
        mHighlight->set_pivot(UIWidgetPivot::TopLeft);
        mHighlight->set_color(highlightColor);
    }

    const float lh = get_activeFontScale() * get_activeFontSize();
    float x = 0.0f;
    // In both placements this is bb.y + padding.y under the background's top edge. With bb.y 4,
    // padding.y 4 and overlap 0, the first label sits at 0 when above (background at 8) and at -8
    // when below (background at 0).
    float y = placeAbove ? bb.y - padding.y - overlap : -padding.y - bb.y + overlap;
    // Both borders plus one padding; each row then adds lh + padding.y. With border 4, padding 4,
    // lh 20 and three items: 12 + 3 * 24 = 84.
    float total = bb.y * 2.0f + padding.y;
    // A selected item that is no longer in the list is dropped, so the first row gets the
    // highlight instead.
    if (ui_popup_list::IndexOfText(items, mSelectedItem) < 0)
        mSelectedItem = nullptr;
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        System::String* s = items->get_Item(i);
        UILabel* lbl = UITools::AddWidget<UILabel>(child, mBackground->get_depth() + 2);
        lbl->get_gameObject()->set_name(System::String::New(std::to_string(i).c_str()));
        lbl->set_pivot(UIWidgetPivot::TopLeft);
        lbl->set_bitmapFont(bitmapFont);
        lbl->set_dynamicFont(dynamicFont);
        lbl->set_fontSize(fontSize);
        lbl->set_fontStyle(fontStyle);
        lbl->set_text(isLocalized ? Localization::Get(s) : s);
        lbl->set_color(textColor);
        lbl->get_cachedTransform()->TransformSetLocalPosition(
            Vector3{bb.x + padding.x - lbl->get_pivotOffset().x, y, -1.0f});
        lbl->set_overflowMethod(UILabelOverflow::GrowToFit);
        lbl->set_alignment(alignment);
        // Measured while the label grows to fit its text, which gives the natural width. The
        // labels are forced to a common width only after the widest is known.
        x = std::max(x, lbl->get_printedSize().x);
        UIEventListener* listener = UIEventListener::Get(lbl->get_gameObject());
        listener->onHover = UIEventListener::BoolDelegate::Create(this, &UIPopupList::OnItemHover);
        listener->onPress = UIEventListener::BoolDelegate::Create(this, &UIPopupList::OnItemPress);
        // The item's own string, not the localized text on show. OnItemPress reads it back as the
        // new value, so the value doesn't depend on the language.
        listener->parameter = s;
        // Must follow the positioning above, because Highlight reads the label's local position.
        // When several items equal the selected one, the last of them ends up highlighted.
        if (System::String::Equals(mSelectedItem, s) || (i == 0 && System::String::IsNullOrEmpty(mSelectedItem)))
            Highlight(lbl, true);
        mLabelList->Add(lbl);
        y -= lh + padding.y;
        total += lh + padding.y;
    }
    // Makes the background at least as wide as the control. For a control 200 wide with bb.x 4 and
    // padding.x 6, the text width is at least 180, and adding 20 back gives 200.
    x = std::max(x, (max.x - min.x) - (bb.x + padding.x) * 2.0f);

    // The labels pivot at their top left, so the box centre lies half a width right and half a
    // line down. The box height includes the padding, which equals the row spacing, so
    // neighbouring rows touch and leave no dead strip between them.
    const Vector3 centre{x * 0.5f, -lh * 0.5f, 0.0f};
    const Vector3 size{x, lh + padding.y, 1.0f};
    for (int32_t i = 0; i < mLabelList->get_Count(); ++i)
    {
        UILabel* lbl = mLabelList->get_Item(i);
        UITools::AddColliderToWidget(lbl->get_gameObject());
        // Otherwise the label would fit the box to itself again and lose the full-row size set
        // next.
        lbl->autoResizeBoxCollider = false;
        if (auto* box = lbl->get_gameObject()->GetComponent<DazazEngine::BoxCollider>(); Object::ObjectToBool(box))
        {
            box->BoxColliderSetCenter(Vector3{centre.x, centre.y, box->BoxColliderGetCenter().z});
            box->BoxColliderSetSize(size);
        }
        else if (auto* box2 = lbl->get_gameObject()->GetComponent<DazazEngine::BoxCollider2D>();
                 Object::ObjectToBool(box2))
        {
            box2->Collider2DSetOffset(DazazEngine::Vector2{centre.x, centre.y});
            box2->BoxCollider2DSetSize(DazazEngine::Vector2{size.x, size.y});
        }
    }

    // The text width, taken before `x` grows by the borders and padding to become the background
    // width.
    const int32_t lw = static_cast<int32_t>(R(x));
    x += (bb.x + padding.x) * 2.0f;
    mBackground->set_width(static_cast<int32_t>(R(x)));
    mBackground->set_height(static_cast<int32_t>(R(total)));
    for (int32_t i = 0; i < mLabelList->get_Count(); ++i)
    {
        UILabel* lbl = mLabelList->get_Item(i);
        // With a fixed width, text has to shrink to fit rather than widen the label again.
        lbl->set_overflowMethod(UILabelOverflow::ShrinkContent);
        lbl->set_width(lw);
    }
    if (mHighlight != nullptr)
    {
        // Two border widths, scaled by the atlas pixel size, so the highlight's frame lies outside
        // the text on both sides. GetHighlightPosition shifts it by one of them to match.
        const float k = Object::ObjectToBool(mAtlas) ? mAtlas->get_pixelSize() * 2.0f : 2.0f;
        mHighlight->set_width(static_cast<int32_t>(R(x - (bb.x + padding.x) * 2.0f + hx * k)));
        mHighlight->set_height(static_cast<int32_t>(R(lh + hy * k)));
    }

    if (isAnimated)
    {
        AnimateColor(mBackground);
        const float timeScale = DazazEngine::Time::get_timeScale();
        // Movement runs at scale 0 or from 0.1 upwards. At 0.05, say, only the background fades
        // in, and labels and highlight appear in place at once.
        if (timeScale == 0.0f || timeScale >= 0.1f)
        {
            // `y` has already stepped past the last row, so this lies padding.y + bb.y under the
            // last label. It is the common starting height for labels that rise when the list
            // opens above.
            const float bottom = lh + y - bb.y;
            if (mHighlight != nullptr)
                Animate(mHighlight, placeAbove, bottom);
            for (int32_t i = 0; i < mLabelList->get_Count(); ++i)
                Animate(mLabelList->get_Item(i), placeAbove, bottom);
            AnimateScale(mBackground, placeAbove, bottom);
        }
    }

    const float W = static_cast<float>(mBackground->get_width());
    const float H = static_cast<float>(mBackground->get_height());
    Vector3 lo = min, hi = max;
    // Places the child for good and works out the box to keep on screen. Above, with max.y 100,
    // bb.y 4 and H 84: lo.y is 96, hi.y 180 and the child goes to 176. The background, 8 higher
    // less `overlap`, then spans 100 to 184 less `overlap`.
    if (placeAbove)
    {
        lo.y = max.y - bb.y;
        hi.y = lo.y + H;
        t->TransformSetLocalPosition(Vector3{min.x, hi.y - bb.y, min.z});
    }
    else
    {
        hi.y = min.y + bb.y;
        lo.y = hi.y - H;
    }
    lo = Vector3{min.x, lo.y, min.z};
    hi = Vector3{min.x + W, hi.y, max.z};
    if (DazazEngine::Transform* parent = panelTransform->TransformGetParent(); Object::ObjectToBool(parent))
    {
        // The box was computed in the panel's local space. GetConstrainOffset gets it in the space
        // of the panel's parent, or unchanged when the panel has none.
        lo = parent->TransformInverseTransformPoint(panelTransform->TransformTransformPoint(lo));
        hi = parent->TransformInverseTransformPoint(panelTransform->TransformTransformPoint(hi));
    }
    // A panel with clipping leaves the list where it is, with no offset.
    const Vector3 offset = mPanel->get_hasClipping() ? Vector3{}
                                                     : mPanel->GetConstrainOffset(DazazEngine::Vector2{lo.x, lo.y},
                                                                                  DazazEngine::Vector2{hi.x, hi.y});
    const Vector3 p = t->TransformGetLocalPosition() + offset;
    // Whole units in x and y; z is left alone.
    t->TransformSetLocalPosition(Vector3{R(p.x), R(p.y), p.z});
}

void UIPopupList::StopCloseRoutine()
{
    if (mCloseRoutine != nullptr)
        MonoBehaviourStopCoroutineEnumerator(reinterpret_cast<System::Collections::IEnumerator*>(mCloseRoutine));
    mCloseRoutine = nullptr;
}

// Does nothing unless this list owns the open drop-down. The fields are cleared at once even when
// the fade goes on, so the list counts as closed and can open again while the old child is still
// disappearing.
void UIPopupList::CloseSelf()
{
    if (mChild == nullptr || current != this)
        return;
    StopCloseRoutine();
    mSelection = nullptr;
    mLabelList->Clear();
    if (isAnimated)
    {
        System::ArrayOf<UIWidget*>* widgets = mChild->GetComponentsInChildren<UIWidget>();
        for (int32_t i = 0; widgets != nullptr && i < widgets->get_Length(); ++i)
        {
            UIWidget* w = widgets->Data()[i];
            DazazEngine::Color c = w->get_color();
            c.a = 0.0f;
            Eased(TweenColor::Begin(w->get_gameObject(), kAnimationSeconds, c));
        }
        System::ArrayOf<DazazEngine::Collider*>* colliders = mChild->GetComponentsInChildren<DazazEngine::Collider>();
        for (int32_t i = 0; colliders != nullptr && i < colliders->get_Length(); ++i)
            colliders->Data()[i]->set_enabled(false);
        // Destruction is delayed by the length of the fade, so the colour tweens started above can
        // finish.
        Object::Destroy(mChild, kAnimationSeconds);
        // Unscaled time, so a paused game doesn't hold it back. It lies at least 0.1 seconds ahead
        // on both paths.
        mFadeOutComplete = DazazEngine::Time::get_unscaledTime() + std::max(0.1f, kAnimationSeconds);
    }
    else
    {
        Object::ObjectDestroy(mChild);
        mFadeOutComplete = DazazEngine::Time::get_unscaledTime() + 0.1f;
    }
    mBackground = nullptr;
    mHighlight = nullptr;
    current = nullptr;
    mChild = nullptr;
}

// Closes whichever list is open, not necessarily the one the caller has in mind.
void UIPopupList::Close()
{
    if (current == nullptr)
        return;
    current->CloseSelf();
    current = nullptr;
}

// Moves the highlight to a label, either at once or with a tween. Without a highlight widget it
// returns first and leaves mHighlightedLabel as it was.
void UIPopupList::Highlight(UILabel* label, bool instant)
{
    if (!Object::ObjectToBool(mHighlight))
        return;
    mHighlightedLabel = label;
    const Vector3 p = GetHighlightPosition();
    if (!instant && isAnimated)
    {
        Eased(TweenPosition::Begin(mHighlight->get_gameObject(), kHighlightSeconds, p));
        // One follow routine serves successive moves: while it runs, a new call only redirects the
        // tween, and the routine picks up the new label from mHighlightedLabel.
        if (!mTweening)
        {
            mTweening = true;
            auto* routine = ro2ded::New<PopupListRoutine>();
            routine->list = this;
            routine->kind = PopupListRoutine::FollowHighlight;
            MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
        }
    }
    else
        mHighlight->get_cachedTransform()->TransformSetLocalPosition(p);
}

// The label's position moved out by the highlight's left and top border, and one unit back in z.
// For a label at (12, -8, -1) with borders of 3 and pixel size 1 this gives (9, -5, 0).
Vector3 UIPopupList::GetHighlightPosition()
{
    if (!Object::ObjectToBool(mHighlightedLabel) || !Object::ObjectToBool(mHighlight))
        return Vector3{};
    const DazazEngine::Vector4 hb = mHighlight->get_border();
    const float s = Object::ObjectToBool(mAtlas) ? mAtlas->get_pixelSize() : 1.0f;
    return mHighlightedLabel->get_cachedTransform()->TransformGetLocalPosition() + Vector3{-hb.x * s, hb.w * s, 1.0f};
}

void UIPopupList::OnItemHover(GameObject* go, bool isOver)
{
    // Leaving a row is ignored, so the last hovered row stays highlighted for OnClick and
    // OnNavigate.
    if (isOver)
        Highlight(go->GetComponent<UILabel>(), false);
}

// Picks an item on press, not on release: it moves the highlight, sets the value, plays the list's
// click sounds and closes. OnClick also calls it directly with the highlighted label.
void UIPopupList::OnItemPress(GameObject* go, bool isPressed)
{
    if (!isPressed)
        return;
    Highlight(go->GetComponent<UILabel>(), true);
    UIEventListener* listener = go->GetComponent<UIEventListener>();
    set_value(Object::ObjectToBool(listener) ? ro2ded::As<System::String>(listener->parameter) : nullptr);
    System::ArrayOf<UIPlaySound*>* sounds = GetComponents<UIPlaySound>();
    for (int32_t i = 0; sounds != nullptr && i < sounds->get_Length(); ++i)
        if (UIPlaySound* sound = sounds->Data()[i]; sound->trigger == UIPlaySound::Trigger::Click)
            UITools::PlayClipAt(sound->audioClip, sound->volume, 1.0f);
    CloseSelf();
}

void UIPopupList::OnSelect(bool isSelected)
{
    if (!isSelected)
        CloseSelf();
}

void UIPopupList::OnClick()
{
    if (mOpenFrame == DazazEngine::Time::get_frameCount())
        return;
    // A click on a closed list opens it, unless openOn names another trigger. On an open list it
    // picks the highlighted item as if its label had been pressed.
    if (mChild == nullptr)
    {
        if (openOn == DoubleClick || openOn == Manual)
            return;
        if (openOn == SecondaryClick && UICamera::activePointerId != kSecondaryTouch)
            return;
        Show();
    }
    else if (Object::ObjectToBool(mHighlightedLabel))
        OnItemPress(mHighlightedLabel->get_gameObject(), true);
}

void UIPopupList::OnDoubleClick()
{
    if (openOn == DoubleClick)
        Show();
}

void UIPopupList::OnKey(int32_t key)
{
    // Only the list that owns the open drop-down reacts to the cancel keys.
    if (!get_enabled() || current != this)
        return;
    UICamera* cam = UICamera::current;
    if (Object::ObjectToBool(cam) && (key == cam->cancelKeyPrimary || key == cam->cancelKeySecondary))
        OnSelect(false);
}

void UIPopupList::OnNavigate(int32_t key)
{
    if (!get_enabled() || current != this)
        return;
    // A label that isn't in the list gives -1, which counts as the first row, so Down then goes to
    // the second item. The ends don't wrap around.
    const int32_t i = std::max(0, mLabelList->IndexOf(mHighlightedLabel));
    if (key == kDownArrow && i + 1 < mLabelList->get_Count())
        Highlight(mLabelList->get_Item(i + 1), false);
    else if (key == kUpArrow && i >= 1)
        Highlight(mLabelList->get_Item(i - 1), false);
}

// Fades a widget in. Its colour is read before the alpha is cleared, and the tween ends on it, so
// a half-transparent background returns to its own alpha.
void UIPopupList::AnimateColor(UIWidget* widget)
{
    const DazazEngine::Color c = widget->get_color();
    widget->set_color(DazazEngine::Color{c.r, c.g, c.b, 0.0f});
    Eased(TweenColor::Begin(widget->get_gameObject(), kAnimationSeconds, c));
}

void UIPopupList::AnimatePosition(UIWidget* widget, bool placeAbove, float bottom)
{
    DazazEngine::Transform* t = widget->get_cachedTransform();
    // The final position must be read before the next line overwrites it. Rows fan out from y = 0
    // when the list is below, and from `bottom` when it is above.
    const Vector3 target = t->TransformGetLocalPosition();
    t->TransformSetLocalPosition(Vector3{target.x, placeAbove ? bottom : 0.0f, target.z});
    Eased(TweenPosition::Begin(widget->get_gameObject(), kAnimationSeconds, target));
}

void UIPopupList::AnimateScale(UIWidget* widget, bool placeAbove, float bottom)
{
    (void)bottom;
    DazazEngine::Transform* t = widget->get_cachedTransform();
    // Starts the background at the height of one row with both borders. With font size 20, scale 1
    // and border 4 that is 28; for a background 84 high the starting scale is 1/3. The height must
    // therefore be final before this runs.
    const float m = get_activeFontSize() * get_activeFontScale() + mBgBorder * 2.0f;
    t->TransformSetLocalScale(Vector3{1.0f, m / widget->get_height(), 1.0f});
    Eased(TweenScale::Begin(widget->get_gameObject(), kAnimationSeconds, Vector3{1.0f, 1.0f, 1.0f}));
    // The background scales from its top-left pivot, so when above it would shrink away from the
    // control. Starting it lower by its height less `m`, 56 in that example, keeps the bottom edge
    // still while the top rises.
    if (placeAbove)
    {
        const Vector3 pos = t->TransformGetLocalPosition();
        t->TransformSetLocalPosition(Vector3{pos.x, pos.y - widget->get_height() + m, pos.z});
        Eased(TweenPosition::Begin(widget->get_gameObject(), kAnimationSeconds, pos));
    }
}

void UIPopupList::Animate(UIWidget* widget, bool placeAbove, float bottom)
{
    AnimateColor(widget);
    AnimatePosition(widget, placeAbove, bottom);
}
