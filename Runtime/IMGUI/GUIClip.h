#pragma once

#include <vector>

#include "Runtime/Input/NativeEvent.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/math/Vector2f.h"

// The nesting of clip regions (groups, scroll views, windows) of one display
// during an OnGUI pass, and the GUI matrix. Every change remaps the current
// event's mouse into the top clip's local space and, in repaint, points the
// device at the clip's screen area.
struct GUIClipEntry
{
    // Absolute GUI coordinates, already cut by the parent; never negative size.
    Rectf rect;
    Vector2f scrollOffset;
    Vector2f renderOffset;
};

class GUIClipStack
{
public:
    void BeginGUIPass(NativeEvent& event, float pixelsPerPoint);
    void EndGUIPass(NativeEvent& event);
    void Clear() { m_Entries.clear(); }

    void Push(NativeEvent& event, const Rectf& rect, Vector2f scrollOffset, Vector2f renderOffset, bool resetOffset);
    void Pop(NativeEvent& event);

    // Local to absolute and back; (0,0) on an empty stack.
    Vector2f Unclip(const Vector2f& point) const;
    Vector2f Clip(const Vector2f& point) const;

    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    // Refuses (and logs) a matrix that cannot be inverted.
    void SetMatrix(NativeEvent& event, const Matrix4x4f& matrix);

    const std::vector<GUIClipEntry>& GetEntries() const { return m_Entries; }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool IsClipEnabled() const { return m_ClipEnabled; }
    // The event's mouse position as the pass began, before any clip or matrix.
    const Vector2f& GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }

private:
    void Apply(NativeEvent& event);

    std::vector<GUIClipEntry> m_Entries;
    Matrix4x4f m_Matrix = Matrix4x4f::identity;
    Matrix4x4f m_InverseMatrix = Matrix4x4f::identity;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_PreviousAbsoluteMousePosition;
    Rectf m_VisibleRect;
    bool m_ClipEnabled = false;
    float m_PixelsPerPoint = 1.0f;
};

// Maps rect onto the inside of the clip texture and writes it, times matrix,
// to the device's GUI clip-texture matrix.
void SetGUIClipTextureMatrix(const Rectf& rect, const Matrix4x4f& matrix);
