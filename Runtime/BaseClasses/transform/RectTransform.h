#pragma once

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/math/Vector2f.h"

class MessageIdentifier;

namespace UI
{
// Sends a message without data to the transform's game object and to every
// game object beneath it, pre-order.
void SendMessageBeneath(Transform& transform, const MessageIdentifier& message);

// The transform of UI elements: a rectangle relative to the parent's
// rectangle through two anchors, a pivot, an anchored position and a size
// delta. The rectangle drives the local x and y; any other move of the
// transform moves the anchored position instead.
class RectTransform : public Transform
{
    REGISTER_CLASS(RectTransform, Transform);
    DECLARE_OBJECT_SERIALIZE()

public:
    struct Rect
    {
        float x, y, width, height;
        bool operator==(const Rect& other) const
        {
            return x == other.x && y == other.y && width == other.width && height == other.height;
        }
    };
    // What reparenting keeps: the rectangle's size and the world position.
    struct ReparentState
    {
        Vector2f size;
        Vector3f worldPosition;
    };

    RectTransform(MemoryLabel label, ObjectCreationMode mode);
    ~RectTransform() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Deactivate(DeactivateOperation operation) override;
    void Reset() override;
    void ResetLayoutValues() override;
    // Sizes the rectangle after a sprite on the same object; without a
    // sprite renderer nothing changes.
    void ResetFromContext() override;

    // The cached rectangle in own space, brought up to date when stale.
    const Rect& GetRect();
    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }

    // Within 10 units in the last place of the stored value nothing happens;
    // otherwise the value is stored and the layout updated with messages.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);
    void SetAnchoredPositionWithoutNotification(const Vector2f& value) { m_AnchoredPosition = value; }

    // Flags: 1 the local position moved, 2 the rectangle changed.
    int UpdateRect();
    void UpdateRectTransform(bool sendMessages);
    void OnTransformChanged(int flags);

    ReparentState SaveForReparent();
    void RestoreAfterReparent(const ReparentState& state, bool sendMessages);

    // Asks scripts to re-apply the properties they drive on this transform
    // (through the function the scripting layer installs; nothing without).
    void SendReapplyDrivenProperties();
    typedef void (*ReapplyDrivenPropertiesFunction)(RectTransform& transform);
    // Null removes it.
    static void SetReapplyDrivenPropertiesFunction(ReapplyDrivenPropertiesFunction function);

    // The player keeps no record of driving objects.
    Object* GetDrivenByObject() const { return nullptr; }
    void SetDrivenByObject(Object*) {}
    void SetDrivenProperties(UInt32) {}

    // Two floats equal within 10 units in the last place (signs differing:
    // equal only when they compare equal).
    static bool ApproximatelyEqual(float a, float b);

private:
    void ResetLayoutDefaults();
    Rect ComputeRectInParentSpace() const;
    Vector2f ComputeAnchorImpliedPosition() const;
    void SetLayoutValue(Vector2f& stored, const Vector2f& value);

    Rect m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
    bool m_RectDirty;
};

// What a rectangle transform's context reset reads of a sprite renderer on
// its game object (the sprite module answers; without it nothing is there):
// whether there is one, whether its sprite resolves, the sprite's size in
// units and the lower corner of its bounds.
struct RectTransformSpriteContext
{
    bool hasSpriteRenderer = false;
    bool spriteResolves = false;
    Vector2f size = Vector2f(0, 0);
    Vector2f boundsMin = Vector2f(0, 0);
};
typedef RectTransformSpriteContext (*RectTransformSpriteQuery)(GameObject& gameObject);
void SetRectTransformSpriteQuery(RectTransformSpriteQuery query);
} // namespace UI
