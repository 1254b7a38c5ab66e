/*
 * Decides where the selection goes when a navigation key, Tab or a click reaches an object.
 * Components keep themselves in a static list while enabled; the direction getters return an
 * explicit target if it can be selected, and otherwise may let FindNearest search that list by
 * screen position. The result is handed to UICamera as the object under the pointer. Both key
 * handlers pass through TakeFrame first, so all components together act on at most one key a
 * frame. UIButtonKeys adds older target fields and moves them over before it is listed.
 */
#include "plugins/UIToolkit/UIKeyNavigation.h"

#include <limits>

#include "managed/engine/Camera.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIInput.h"
#include "plugins/UIToolkit/UIPopupList.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::GameObject;
using DazazEngine::Object;
using DazazEngine::Vector3;

namespace ui_key_navigation
{
constexpr int32_t kTab = 9;
constexpr int32_t kUp = 273;
constexpr int32_t kDown = 274;
constexpr int32_t kRight = 275;
constexpr int32_t kLeft = 276;
constexpr int32_t kRightShift = 303;
constexpr int32_t kLeftShift = 304;
// cos 45 degrees, rounded so that a target exactly 45 degrees off passes.
constexpr float kMinimumDot = 0.707f;

// A 3D collider, when there is one, decides alone: with a disabled Collider and an enabled
// Collider2D the answer is false. The 2D collider counts only on an object without a 3D one.
bool HasEnabledCollider(GameObject* go)
{
    DazazEngine::Collider* c = go->GetComponent<DazazEngine::Collider>();
    if (Object::ObjectToBool(c))
        return c->get_enabled();
    DazazEngine::Collider2D* c2 = go->GetComponent<DazazEngine::Collider2D>();
    return Object::ObjectToBool(c2) && c2->get_enabled();
}

// The list is built before the call, so all candidates have been worked out by the time the first
// is tested; their order sets preference, not cost.
GameObject* FirstOf(std::initializer_list<GameObject*> candidates)
{
    for (GameObject* go : candidates)
        if (go != nullptr)
            return go;
    return nullptr;
}
} // namespace ui_key_navigation

GrowableList<UIKeyNavigation*>* UIKeyNavigation::All()
{
    if (sAll == nullptr)
        sAll = ro2ded::New<GrowableList<UIKeyNavigation*>>();
    return sAll;
}

void UIKeyNavigation::ForgetStatics()
{
    sAll = nullptr;
    sLastFrame = 0;
}

UIKeyNavigation* UIKeyNavigation::get_current()
{
    GameObject* go = UICamera::get_objectUnderPointer();
    if (go == nullptr)
        return nullptr;
    return go->GetComponent<UIKeyNavigation>();
}

bool UIKeyNavigation::get_isUsable()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy() &&
           ui_key_navigation::HasEnabledCollider(get_gameObject());
}

// Asks nothing about a navigation component, so an explicit target may be a plain object with a
// collider; get_isUsable also wants the component itself enabled.
bool UIKeyNavigation::IsSelectable(GameObject* go)
{
    return Object::ObjectToBool(go) && go->get_activeInHierarchy() && ui_key_navigation::HasEnabledCollider(go);
}

// The explicit target is tried before the restriction, so it works even under VerticalOnly or
// ExplicitOnly; those two switch off just the search. With neither set, an explicit target that
// cannot be selected gives way to the search.
GameObject* UIKeyNavigation::GetLeft()
{
    if (IsSelectable(onLeft))
        return onLeft;
    if (restriction == VerticalOnly || restriction == ExplicitOnly)
        return nullptr;
    // The weight of 2 on y makes sideways offset cost double. On an unrotated object, a target 100
    // to the left on the same line scores 10000, while one 80 left and 40 up scores 6400 + 6400 =
    // 12800 and loses, though it is nearer.
    return FindNearest(Vector3{-1.0f, 0.0f, 0.0f}, 1.0f, 2.0f);
}

GameObject* UIKeyNavigation::GetRight()
{
    if (IsSelectable(onRight))
        return onRight;
    if (restriction == VerticalOnly || restriction == ExplicitOnly)
        return nullptr;
    return FindNearest(Vector3{1.0f, 0.0f, 0.0f}, 1.0f, 2.0f);
}

GameObject* UIKeyNavigation::GetUp()
{
    if (IsSelectable(onUp))
        return onUp;
    if (restriction == HorizontalOnly || restriction == ExplicitOnly)
        return nullptr;
    // For vertical moves the weights change places, so here an offset in x counts double.
    return FindNearest(Vector3{0.0f, 1.0f, 0.0f}, 2.0f, 1.0f);
}

GameObject* UIKeyNavigation::GetDown()
{
    if (IsSelectable(onDown))
        return onDown;
    if (restriction == HorizontalOnly || restriction == ExplicitOnly)
        return nullptr;
    return FindNearest(Vector3{0.0f, -1.0f, 0.0f}, 2.0f, 1.0f);
}

GameObject* UIKeyNavigation::FindNearest(Vector3 direction, float xWeight, float yWeight)
{
    DazazEngine::Transform* t = get_transform();
    const Vector3 worldDir = t->TransformTransformDirection(direction);
    const Vector3 centre = GetScreenCenter(get_gameObject());
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    GrowableList<UIKeyNavigation*>* all = All();
    for (int32_t i = 0; i < all->size; ++i)
    {
        UIKeyNavigation* n = all->Get(i);
        // ExplicitOnly also hides a component from the searches of others; a key then reaches it
        // just where another component names it as a target.
        if (n == this || !Object::ObjectToBool(n) || n->restriction == ExplicitOnly || !n->get_isUsable())
            continue;
        UIWidget* w = n->GetComponent<UIWidget>();
        if (Object::ObjectToBool(w) && w->get_alpha() == 0.0f)
            continue;
        Vector3 d = GetScreenCenter(n->get_gameObject()) - centre;
        if (Vector3::Vector3Dot(worldDir, d.Vector3Normalized()) < ui_key_navigation::kMinimumDot)
            continue;
        // Turned back into the object's own axes, since the weights are meant for its x and y. The
        // squared length is enough for comparing.
        d = t->TransformInverseTransformDirection(d);
        d.x *= xWeight;
        d.y *= yWeight;
        const float distance = Vector3::Vector3Dot(d, d);
        // On equal distance the component later in the list wins.
        if (distance <= bestDistance)
        {
            best = n->get_gameObject();
            bestDistance = distance;
        }
    }
    return best;
}

Vector3 UIKeyNavigation::GetScreenCenter(GameObject* go)
{
    UIWidget* w = go->GetComponent<UIWidget>();
    UICamera* cam = UICamera::EventCameraForLayer(go->get_layer());
    Vector3 p = go->get_transform()->TransformGetPosition();
    if (Object::ObjectToBool(w))
    {
        // Corners 0 and 2 lie opposite each other, so their mean is the middle wherever the pivot
        // is: (0, 0) and (200, 100) give (100, 50).
        System::ArrayOf<Vector3>* corners = w->get_worldCorners();
        p = (corners->Data()[0] + corners->Data()[2]) * 0.5f;
    }
    // Without a camera the point stays in world units; otherwise it ends up in pixels with z
    // cleared, so that depth does not add to the distance.
    if (cam == nullptr)
        return p;
    DazazEngine::Camera* engineCamera = cam->get_cachedCamera();
    if (!Object::ObjectToBool(engineCamera))
        return p;
    p = engineCamera->CameraWorldToScreenPoint(p);
    p.z = 0.0f;
    return p;
}

bool UIKeyNavigation::TakeFrame()
{
    // A key while a drop-down is open is the drop-down's and leaves the frame unused.
    if (UIPopupList::get_isOpen())
        return false;
    // sLastFrame is static, so a second component that gets a key in the same frame finds it used
    // and does not move the selection on.
    const int32_t frame = DazazEngine::Time::get_frameCount();
    if (sLastFrame == frame)
        return false;
    sLastFrame = frame;
    return true;
}

void UIKeyNavigation::HandleNavigationKey(int32_t key)
{
    if (!TakeFrame())
        return;
    GameObject* target = nullptr;
    switch (key)
    {
    case ui_key_navigation::kUp:
        target = GetUp();
        break;
    case ui_key_navigation::kDown:
        target = GetDown();
        break;
    case ui_key_navigation::kRight:
        target = GetRight();
        break;
    case ui_key_navigation::kLeft:
        target = GetLeft();
        break;
    default:
        break;
    }
    if (Object::ObjectToBool(target))
        UICamera::set_objectUnderPointer(target);
}

void UIKeyNavigation::OnKey(int32_t key)
{
    if (!TakeFrame() || key != ui_key_navigation::kTab)
        return;
    GameObject* target = onTab;
    // A non-null onTab rules out the search: it is not checked with IsSelectable, and one that is
    // not live ends the move below instead of falling back.
    if (target == nullptr)
    {
        // Shift reverses the order of preference: right, down, up, left becomes left, up, down,
        // right.
        if (UICamera::KeyHeld(ui_key_navigation::kLeftShift) || UICamera::KeyHeld(ui_key_navigation::kRightShift))
            target = ui_key_navigation::FirstOf({GetLeft(), GetUp(), GetDown(), GetRight()});
        else
            target = ui_key_navigation::FirstOf({GetRight(), GetDown(), GetUp(), GetLeft()});
    }
    if (!Object::ObjectToBool(target))
        return;
    UICamera::SetControlScheme(UICamera::Controller);
    UICamera::set_objectUnderPointer(target);
    UIInput* input = target->GetComponent<UIInput>();
    if (Object::ObjectToBool(input))
        input->set_isSelected(true);
}

void UIKeyNavigation::OnClick()
{
    if (Object::ObjectToBool(onClick) && UITools::GetActive(onClick))
        UICamera::set_objectUnderPointer(onClick);
}

void UIKeyNavigation::OnEnable()
{
    All()->Add(this);
    // On the first enable Start is still to come from the engine; on later ones it is called here,
    // so startsSelected takes effect again.
    if (mStarted)
        Start();
}

void UIKeyNavigation::Start()
{
    mStarted = true;
    if (startsSelected && get_isUsable())
        UICamera::set_objectUnderPointer(get_gameObject());
}

void UIKeyNavigation::OnDisable()
{
    All()->Remove(this);
}

void DefineClass(ro2ded::ClassBuilder<UIKeyNavigation::Restriction>& c)
{
    c.NestedIn<UIKeyNavigation>("Restriction");
    c.Value("None", UIKeyNavigation::None);
    c.Value("VerticalOnly", UIKeyNavigation::VerticalOnly);
    c.Value("HorizontalOnly", UIKeyNavigation::HorizontalOnly);
    c.Value("ExplicitOnly", UIKeyNavigation::ExplicitOnly);
}

void UIKeyNavigation::DefineClass(ro2ded::ClassBuilder<UIKeyNavigation>& c)
{
    // HandleNavigationKey is recorded as OnNavigate, the name by which a lookup has to ask for it.
    c.Name(uitoolkit::kAssembly, "", "UIKeyNavigation")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("restriction", &UIKeyNavigation::restriction)
        .Field("onUp", &UIKeyNavigation::onUp)
        .Field("onDown", &UIKeyNavigation::onDown)
        .Field("onLeft", &UIKeyNavigation::onLeft)
        .Field("onRight", &UIKeyNavigation::onRight)
        .Field("onClick", &UIKeyNavigation::onClick)
        .Field("onTab", &UIKeyNavigation::onTab)
        .Field("startsSelected", &UIKeyNavigation::startsSelected)
        .Field("mStarted", &UIKeyNavigation::mStarted, ro2ded::kFieldPrivate)
        .Method("get_current", &UIKeyNavigation::get_current)
        .Method("get_isUsable", &UIKeyNavigation::get_isUsable)
        .Method("IsSelectable", &UIKeyNavigation::IsSelectable)
        .Method("GetUp", &UIKeyNavigation::GetUp)
        .Method("GetDown", &UIKeyNavigation::GetDown)
        .Method("GetLeft", &UIKeyNavigation::GetLeft)
        .Method("GetRight", &UIKeyNavigation::GetRight)
        .Method("FindNearest", &UIKeyNavigation::FindNearest)
        .Method("GetScreenCenter", &UIKeyNavigation::GetScreenCenter)
        .Method("OnNavigate", &UIKeyNavigation::HandleNavigationKey)
        .Method("OnKey", &UIKeyNavigation::OnKey)
        .Method("OnClick", &UIKeyNavigation::OnClick)
        .Method("OnEnable", &UIKeyNavigation::OnEnable)
        .Method("Start", &UIKeyNavigation::Start)
        .Method("OnDisable", &UIKeyNavigation::OnDisable);
}

void UIButtonKeys::OnEnable()
{
    // Moved first, so that the targets are in place before the base enters the component in the
    // list and may select it.
    MoveLegacyTargets();
    UIKeyNavigation::OnEnable();
}

void UIButtonKeys::MoveLegacyTargets()
{
    auto move = [](GameObject*& target, UIButtonKeys*& legacy)
    {
        // A target already set wins and the old reference stays; a moved one is cleared, so
        // running this on every enable changes nothing more.
        if (target == nullptr && Object::ObjectToBool(legacy))
        {
            target = legacy->get_gameObject();
            legacy = nullptr;
        }
    };
    move(onClick, legacyClickTarget);
    move(onLeft, legacyLeftTarget);
    move(onRight, legacyRightTarget);
    move(onUp, legacyUpTarget);
    move(onDown, legacyDownTarget);
}

void UIButtonKeys::DefineClass(ro2ded::ClassBuilder<UIButtonKeys>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIButtonKeys")
        .Parent<UIKeyNavigation>()
        .Field("legacyClickTarget", &UIButtonKeys::legacyClickTarget)
        .Field("legacyUpTarget", &UIButtonKeys::legacyUpTarget)
        .Field("legacyDownTarget", &UIButtonKeys::legacyDownTarget)
        .Field("legacyLeftTarget", &UIButtonKeys::legacyLeftTarget)
        .Field("legacyRightTarget", &UIButtonKeys::legacyRightTarget)
        .Method("OnEnable", &UIButtonKeys::OnEnable)
        .Method("MoveLegacyTargets", &UIButtonKeys::MoveLegacyTargets);
}
