/*
 * Lays out a rectangle from its parent's rectangle and keeps the transform's local x and y in step
 * with it, in both directions. The setters store through SetLayoutValue and call
 * UpdateRectTransform, where UpdateRect recomputes position and cached rectangle and its flags
 * decide which messages go out and whether the children follow. A move made elsewhere arrives in
 * OnTransformChanged and is folded into the anchored position; kChangedByLayout marks the layout's
 * own moves so that the two directions don't feed each other. Loading and resetting mark
 * m_RectDirty, and the next GetRect or UpdateRect recomputes.
 */
#include "Runtime/BaseClasses/transform/RectTransform.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/RectTransformPropertyBinding.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(UI::RectTransform, 224, kClassSealed);

namespace RectTransformDetail
{
// "Vector2f": "x", "y", over the math type's bytes.
struct SerializedVector2 : Vector2f
{
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};
// Transfer casts the Vector2f members in place to this type, so a field added here would reach
// past the member into its neighbour.
static_assert(sizeof(SerializedVector2) == sizeof(Vector2f), "view of the same bytes");

constexpr UInt32 kVectorBody = 0x200000;
const Vector2f kDefaultAnchor(0.5f, 0.5f);
const Vector2f kDefaultSizeDelta(100.0f, 100.0f);
const Vector2f kDefaultPivot(0.5f, 0.5f);

UI::RectTransform::ReapplyDrivenPropertiesFunction g_ReapplyDrivenProperties = nullptr;

} // namespace RectTransformDetail

namespace UI
{
// A transform without a game object gets no message itself, but its children are still visited;
// null child entries are skipped.
void SendMessageBeneath(Transform& transform, const MessageIdentifier& message)
{
    if (GameObject* go = transform.GetGameObjectPtr())
    {
        MessageData data;
        go->SendMessageAny(message, data);
    }
    for (Transform* child : transform.GetChildrenInternal())
        if (child != nullptr)
            SendMessageBeneath(*child, message);
}

// m_Rect starts as a placeholder: the dirty flag makes the first GetRect compute the real one.
RectTransform::RectTransform(MemoryLabel label, ObjectCreationMode mode)
    : Transform(label, mode), m_Rect{0, 0, 0, 0}, m_AnchorMin(RectTransformDetail::kDefaultAnchor),
      m_AnchorMax(RectTransformDetail::kDefaultAnchor), m_AnchoredPosition(0.0f, 0.0f),
      m_SizeDelta(RectTransformDetail::kDefaultSizeDelta), m_Pivot(RectTransformDetail::kDefaultPivot),
      m_RectDirty(true)
{
}

RectTransform::~RectTransform() = default;

void RectTransform::InitializeClass()
{
    // The last name has to match the one Transfer uses for the anchored position.
    RegisterRenamedField("RectTransform", "m_Position", "m_AnchoredPosition");
    // This handler is the way back from a moved transform to the anchored position.
    RegisterMessageHandler<&RectTransform::OnTransformChanged>(kOnTransformChanged);
    RegisterRectTransformPropertyBinding();
}

void RectTransform::CleanupClass()
{
    UnregisterRectTransformPropertyBinding();
}

// Floats of the same sign, read as integers, are ordered by magnitude, so the integer difference
// counts the representable steps between them. The tolerance therefore scales with the value: near
// 100 a step is about 0.0000076, so 100.00005 counts as equal and 100.0001 does not, while 0 and
// 0.000001 are far apart.
bool RectTransform::ApproximatelyEqual(float a, float b)
{
    SInt32 ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    // Across the sign the integer distance means nothing; the plain comparison still makes 0 and
    // -0 equal.
    if ((ia < 0) != (ib < 0))
        return a == b;
    return std::llabs(static_cast<long long>(ia) - static_cast<long long>(ib)) <= 10;
}

// Both components must be within the tolerance to skip the update; if one differs, the whole
// vector is stored. The early return also spares the subtree a layout pass and its messages.
void RectTransform::SetLayoutValue(Vector2f& stored, const Vector2f& value)
{
    if (ApproximatelyEqual(stored.x, value.x) && ApproximatelyEqual(stored.y, value.y))
        return;
    stored = value;
    UpdateRectTransform(true);
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    SetLayoutValue(m_AnchorMin, value);
}
void RectTransform::SetAnchorMax(const Vector2f& value)
{
    SetLayoutValue(m_AnchorMax, value);
}
void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    SetLayoutValue(m_AnchoredPosition, value);
}
void RectTransform::SetSizeDelta(const Vector2f& value)
{
    SetLayoutValue(m_SizeDelta, value);
}
void RectTransform::SetPivot(const Vector2f& value)
{
    SetLayoutValue(m_Pivot, value);
}

// A parent that is not a rectangle transform counts as the empty rectangle.
RectTransform::Rect RectTransform::ComputeRectInParentSpace() const
{
    // GetRect brings a stale father up to date first, which in turn may reach further up the
    // chain.
    Rect parent{0, 0, 0, 0};
    if (RectTransform* father = dynamic_cast<RectTransform*>(GetParent()))
        parent = father->GetRect();
    const float minX = parent.x + parent.width * m_AnchorMin.x;
    const float maxX = parent.x + parent.width * m_AnchorMax.x;
    const float minY = parent.y + parent.height * m_AnchorMin.y;
    const float maxY = parent.y + parent.height * m_AnchorMax.y;
    Rect rect;
    // The size delta is added to the span between the anchors. With a parent x of -100 and width
    // of 200, anchors 0 and 1, size delta -20, pivot 0.5 and anchored position 0, the width is 200
    // - 20 = 180 and x is -100 + 10 = -90. With both anchors at 0.5 the span is 0 and the size
    // delta is the width itself.
    rect.width = maxX - minX + m_SizeDelta.x;
    rect.height = maxY - minY + m_SizeDelta.y;
    rect.x = minX + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x;
    rect.y = minY + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y;
    return rect;
}

// The local position is where the pivot lies in the parent's space: -90 + 180 * 0.5 = 0 for a
// rectangle from -90 with width 180. The size delta cancels out of this sum, so resizing leaves
// the position alone apart from rounding.
Vector2f RectTransform::ComputeAnchorImpliedPosition() const
{
    const Rect rect = ComputeRectInParentSpace();
    return Vector2f(rect.x + rect.width * m_Pivot.x, rect.y + rect.height * m_Pivot.y);
}

const RectTransform::Rect& RectTransform::GetRect()
{
    if (m_RectDirty)
        UpdateRect();
    return m_Rect;
}

// Recomputes whether or not the rectangle is marked dirty, and sends nothing itself: the caller
// acts on the returned flags.
int RectTransform::UpdateRect()
{
    int flags = 0;
    const Vector2f implied = ComputeAnchorImpliedPosition();
    const Vector3f local = GetLocalPosition();
    if (implied.x != local.x || implied.y != local.y)
    {
        // The layout has no say over z, so the current one is carried over.
        SetLocalPositionWithoutNotification(Vector3f(implied.x, implied.y, local.z));
        flags |= 1;
    }
    const Rect inParent = ComputeRectInParentSpace();
    // In own space the pivot is the origin: width 180 with pivot 0.5 gives x = -90. A pivot change
    // alone therefore changes this rectangle, even at the same size.
    const Rect own{-inParent.width * m_Pivot.x, -inParent.height * m_Pivot.y, inParent.width, inParent.height};
    if (!(own == m_Rect))
    {
        m_Rect = own;
        flags |= 2;
    }
    m_RectDirty = false;
    return flags;
}

// The children are laid out from this rectangle, so the walk goes down only where it changed and
// stops at a child that is not a rectangle transform. Descendants finish first: a receiver of the
// dimensions message finds them already laid out.
void RectTransform::UpdateRectTransform(bool sendMessages)
{
    const int flags = UpdateRect();
    // kChangedByLayout makes OnTransformChanged ignore this move; without it the layout's own
    // result would be taken for an outside one.
    if ((flags & 1) != 0 && sendMessages)
        SendTransformChanged(kChangedByLayout | kPositionChanged);
    if ((flags & 2) == 0)
        return;
    for (Transform* child : GetChildrenInternal())
        if (RectTransform* rect = dynamic_cast<RectTransform*>(child))
            rect->UpdateRectTransform(sendMessages);
    if (sendMessages)
    {
        if (GameObject* go = GetGameObjectPtr())
        {
            MessageData data;
            go->SendMessageAny(kOnRectTransformDimensionsChange, data);
        }
    }
}

void RectTransform::OnTransformChanged(int flags)
{
    if ((flags & kParentChanged) != 0)
    {
        // The anchors now refer to another parent rectangle, so the stored values stay and the
        // position is derived anew.
        UpdateRectTransform(true);
        return;
    }
    // Only moves that did not come from the layout or a sibling reorder.
    if ((flags & (kChangedByLayout | kSiblingOrderChanged | kPositionChanged)) != kPositionChanged)
        return;
    const Vector3f local = GetLocalPosition();
    const Vector2f implied = ComputeAnchorImpliedPosition();
    // The anchored position takes over the gap between the actual and the implied position:
    // anchored x 10, implied 30 and local 35 give 15.
    const Vector2f anchored(m_AnchoredPosition.x + local.x - implied.x, m_AnchoredPosition.y + local.y - implied.y);
    // The silent form only stores the value; the other one runs the layout and its messages.
    if ((flags & kSilentAnchoredPositionUpdate) != 0)
        m_AnchoredPosition = anchored;
    else
        SetAnchoredPosition(anchored);
}

void RectTransform::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // The base class must go first: in the default mode it writes the serialized local position
    // into the node, which would overwrite the x and y that the layout sets next.
    Super::AwakeAfterLoad(mode);
    UpdateRectTransform((static_cast<int>(mode) & 0xD) == 0);
    SendReapplyDrivenProperties();
}

void RectTransform::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (operation == kComponentDestroyDeactivate)
        SendMessageBeneath(*this, kOnRectTransformRemoved);
    SendReapplyDrivenProperties();
}

void RectTransform::SendReapplyDrivenProperties()
{
    if (RectTransformDetail::g_ReapplyDrivenProperties != nullptr)
        RectTransformDetail::g_ReapplyDrivenProperties(*this);
}

void RectTransform::SetReapplyDrivenPropertiesFunction(ReapplyDrivenPropertiesFunction function)
{
    RectTransformDetail::g_ReapplyDrivenProperties = function;
}

// A stored anchor, position, size or pivot that is not finite would spread
// into every rectangle below it: it takes Reset's value.
void RectTransform::CheckConsistency()
{
    Super::CheckConsistency();
    using namespace RectTransformDetail;
    const StoredValueSite site(*this);
    const StoredValueContract finite = StoredValueContract::Finite();
    const Vector2f origin(0.0f, 0.0f);
    StoredValueCheck::CheckComponents(site, "m_AnchorMin", &m_AnchorMin.x, 2, finite, &kDefaultAnchor.x);
    StoredValueCheck::CheckComponents(site, "m_AnchorMax", &m_AnchorMax.x, 2, finite, &kDefaultAnchor.x);
    StoredValueCheck::CheckComponents(site, "m_AnchoredPosition", &m_AnchoredPosition.x, 2, finite, &origin.x);
    StoredValueCheck::CheckComponents(site, "m_SizeDelta", &m_SizeDelta.x, 2, finite, &kDefaultSizeDelta.x);
    StoredValueCheck::CheckComponents(site, "m_Pivot", &m_Pivot.x, 2, finite, &kDefaultPivot.x);
}

// Defaults only: the component add runs ResetFromContext after it.
void RectTransform::Reset()
{
    Super::Reset();
    m_Rect = Rect{0, 0, 0, 0};
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    ResetLayoutDefaults();
}

// Leaves the anchored position alone, so ResetLayoutValues keeps it while Reset clears it
// separately. Nothing is sent from here.
void RectTransform::ResetLayoutDefaults()
{
    m_AnchorMin = RectTransformDetail::kDefaultAnchor;
    m_AnchorMax = RectTransformDetail::kDefaultAnchor;
    m_SizeDelta = RectTransformDetail::kDefaultSizeDelta;
    m_Pivot = RectTransformDetail::kDefaultPivot;
    m_RectDirty = true;
}

void RectTransform::ResetLayoutValues()
{
    ResetLayoutDefaults();
    ResetFromContext();
}

namespace
{
RectTransformSpriteQuery gSpriteQuery = nullptr;
}

void SetRectTransformSpriteQuery(RectTransformSpriteQuery query)
{
    gSpriteQuery = query;
}

void RectTransform::ResetFromContext()
{
    // Sized after the sprite of a sprite renderer next to it; without one
    // nothing changes.
    if (gSpriteQuery == nullptr || GetGameObjectPtr() == nullptr)
        return;
    const RectTransformSpriteContext context = gSpriteQuery(GetGameObject());
    if (!context.hasSpriteRenderer)
        return;
    if (!context.spriteResolves)
    {
        // A renderer whose sprite does not resolve gives a unit square and keeps the pivot.
        SetSizeDelta(Vector2f(1, 1));
        return;
    }
    SetSizeDelta(context.size);
    // Puts the pivot at the sprite's own origin: size (2, 4) with lower corner (-1, -1) gives
    // (0.5, 0.25). A zero side would divide by zero, so the pivot then stays as it is.
    if (context.size.x != 0.0f && context.size.y != 0.0f)
        SetPivot(Vector2f(-context.boundsMin.x / context.size.x, -context.boundsMin.y / context.size.y));
}

// Must run while the old parent is still in place; RestoreAfterReparent takes the result once the
// new one is set.
RectTransform::ReparentState RectTransform::SaveForReparent()
{
    const Rect& rect = GetRect();
    return ReparentState{Vector2f(rect.width, rect.height), GetPosition()};
}

void RectTransform::RestoreAfterReparent(const ReparentState& state, bool sendMessages)
{
    const Rect inParent = ComputeRectInParentSpace();
    // The size delta enters the size as a plain sum, so adding the difference restores it: a saved
    // width of 100 against 150 under the new parent lowers the delta by 50.
    m_SizeDelta.x += state.size.x - inParent.width;
    m_SizeDelta.y += state.size.y - inParent.height;
    // Moves the node to where the new parent's layout puts it, so that the position read next can
    // be compared with the saved one.
    UpdateRect();
    const Vector3f current = GetPosition();
    const Vector3f d(state.worldPosition.x - current.x, state.worldPosition.y - current.y,
                     state.worldPosition.z - current.z);
    const Matrix4x4f m = GetParent() != nullptr ? GetParent()->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
    // The offset is measured in world space, but the anchored position is in the parent's space.
    const Vector3f local = m.MultiplyVector3(d);
    m_AnchoredPosition.x += local.x;
    m_AnchoredPosition.y += local.y;
    UpdateRectTransform(sendMessages);
}

template <class TransferFunction> void RectTransform::Transfer(TransferFunction& transfer)
{
    using RectTransformDetail::SerializedVector2;
    Super::Transfer(transfer);
    transfer.Transfer(static_cast<SerializedVector2&>(m_AnchorMin), "m_AnchorMin", RectTransformDetail::kVectorBody);
    transfer.Transfer(static_cast<SerializedVector2&>(m_AnchorMax), "m_AnchorMax", RectTransformDetail::kVectorBody);
    transfer.Transfer(static_cast<SerializedVector2&>(m_AnchoredPosition), "m_AnchoredPosition",
                      RectTransformDetail::kVectorBody);
    transfer.Transfer(static_cast<SerializedVector2&>(m_SizeDelta), "m_SizeDelta", RectTransformDetail::kVectorBody);
    transfer.Transfer(static_cast<SerializedVector2&>(m_Pivot), "m_Pivot", RectTransformDetail::kVectorBody);
    // The rectangle itself is not serialized, so the cached one no longer fits the values just
    // read.
    if constexpr (TransferFunction::kIsReading)
        m_RectDirty = true;
}

} // namespace UI

IMPLEMENT_OBJECT_SERIALIZE(UI::RectTransform)
