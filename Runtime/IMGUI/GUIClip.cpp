/*
 * Keeps nested clip rectangles in absolute GUI coordinates and maps the event's mouse into the
 * local space of the top one. BeginGUIPass must run first: it records the unmapped mouse and
 * pushes a base entry, which Push and Pop build on and EndGUIPass removes. Push, Pop and SetMatrix
 * end in Apply, which derives all that depends on the top entry and the GUI matrix. On a repaint
 * with an active device it also sets up the viewport, projection and clip texture.
 */
#include "Runtime/IMGUI/GUIClip.h"

#include <algorithm>
#include <cmath>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/core/log/LogMessage.h"

namespace GUIClipDetail
{
constexpr int kScrollWheelEvent = 6;
constexpr int kRepaintEvent = 7;
constexpr int kUsedEvent = 12;

// A nearly vanishing w maps to the origin instead of dividing.
Vector2f ProjectPoint(const Matrix4x4f& m, const Vector2f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    if (std::fabs(w) <= 0.0000001f)
        return Vector2f(0, 0);
    return Vector2f(x / w, y / w);
}
} // namespace GUIClipDetail

void GUIClipStack::BeginGUIPass(NativeEvent& event, float pixelsPerPoint)
{
    m_PixelsPerPoint = pixelsPerPoint;
    m_AbsoluteMousePosition = event.mousePosition;
    // Kept so that Apply can recompute the delta in local space; EndGUIPass rebuilds the incoming
    // delta from the same pair.
    m_PreviousAbsoluteMousePosition = event.mousePosition - event.delta;
    m_Matrix = Matrix4x4f::identity;
    m_InverseMatrix = Matrix4x4f::identity;
    m_Entries.clear();
    // The base offset cancels the base corner: under the identity matrix, Clip turns 50 into 50 -
    // 10000 + 10000 = 50. Local and absolute coordinates agree until something is pushed.
    m_Entries.push_back(GUIClipEntry{Rectf(-10000, -10000, 40000, 40000), Vector2f(10000, 10000), Vector2f(0, 0)});
    Apply(event);
}

void GUIClipStack::EndGUIPass(NativeEvent& event)
{
    // A used or ignored event skips the balance check; entries such a pass leaves behind go with
    // the clear in BeginGUIPass.
    if (event.type != NativeEvent::kIgnore && event.type != GUIClipDetail::kUsedEvent)
    {
        if (m_Entries.empty())
        {
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
        if (m_Entries.size() > 1)
            ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    }
    if (!m_Entries.empty())
        m_Entries.pop_back();
    event.mousePosition = m_AbsoluteMousePosition;
    event.delta = m_AbsoluteMousePosition - m_PreviousAbsoluteMousePosition;
}

void GUIClipStack::Push(NativeEvent& event, const Rectf& rect, Vector2f scrollOffset, Vector2f renderOffset,
                        bool resetOffset)
{
    if (m_Entries.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipEntry parent = m_Entries.back();
    float x = rect.x + parent.rect.x + parent.scrollOffset.x;
    float y = rect.y + parent.rect.y + parent.scrollOffset.y;
    // What is cut off on the left or top moves into the scroll offset.
    if (x < parent.rect.x)
    {
        // Take a parent at x 100, 200 wide and unscrolled, and a child at -30, 80 wide: x starts
        // at 70, the offset takes -30, x becomes 100 and the width 50. Content keeps its place, as
        // local 30 lands on 30 - 30 + 100 = 100, the visible edge.
        scrollOffset.x += x - parent.rect.x;
        x = parent.rect.x;
    }
    if (y < parent.rect.y)
    {
        scrollOffset.y += y - parent.rect.y;
        y = parent.rect.y;
    }
    const float right =
        std::min(parent.rect.x + parent.scrollOffset.x + rect.x + rect.width, parent.rect.x + parent.rect.width);
    const float bottom =
        std::min(parent.rect.y + parent.scrollOffset.y + rect.y + rect.height, parent.rect.y + parent.rect.height);
    // A child wholly outside its parent gets width 0 here, not a negative one.
    float width = std::max(x, right) - x;
    float height = std::max(y, bottom) - y;

    GUIClipEntry entry;
    if (!resetOffset)
    {
        entry.scrollOffset = scrollOffset;
        entry.renderOffset = parent.renderOffset + renderOffset;
    }
    else
    {
        // Measured against the GUI matrix's scale.
        const float tx = 1.0f / (m_Matrix.Get(0, 0) + 0.000001f);
        // The small addend keeps a zero on the matrix diagonal, as a quarter turn gives, from
        // dividing by zero.
        const float ty = 1.0f / (m_Matrix.Get(1, 1) + 0.000001f);
        // Replaces the caller's scrollOffset, which this branch does not use.
        entry.scrollOffset = Vector2f(m_Matrix.Get(0, 3) * tx, m_Matrix.Get(1, 3) * ty);
        // Shrinks the rectangle about its centre: at scale 2, tx is about 0.5, so a width of 100
        // moves x by 25 and becomes 50. The move needs the full size, so it comes before the
        // scaling.
        x += width * (1.0f - tx) * 0.5f;
        y += height * (1.0f - ty) * 0.5f;
        width *= tx;
        height *= ty;
        entry.renderOffset = renderOffset + entry.scrollOffset + Vector2f(x, y);
    }
    entry.rect = Rectf(x, y, width, height);
    m_Entries.push_back(entry);
    Apply(event);
}

void GUIClipStack::Pop(NativeEvent& event)
{
    // The base entry stays, because Apply needs a top entry to read.
    if (m_Entries.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Entries.pop_back();
    Apply(event);
}

Vector2f GUIClipStack::Unclip(const Vector2f& point) const
{
    if (m_Entries.empty())
        return Vector2f(0, 0);
    const GUIClipEntry& top = m_Entries.back();
    return GUIClipDetail::ProjectPoint(m_Matrix, point) + top.scrollOffset + Vector2f(top.rect.x, top.rect.y);
}

Vector2f GUIClipStack::Clip(const Vector2f& point) const
{
    if (m_Entries.empty())
        return Vector2f(0, 0);
    const GUIClipEntry& top = m_Entries.back();
    // The inverse matrix applies before the offsets: at scale 2, with the clip at x 10 and no
    // scroll, 100 becomes 50 and then 40.
    return GUIClipDetail::ProjectPoint(m_InverseMatrix, point) - top.scrollOffset - Vector2f(top.rect.x, top.rect.y);
}

void GUIClipStack::SetMatrix(NativeEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    // On failure both members keep their old values, so they remain a matching pair.
    if (!Matrix4x4f::Invert(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                    "scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    if (!m_Entries.empty())
        Apply(event);
}

// Needs a non-empty stack, since back() on an empty vector is undefined. It starts from the stored
// absolute mouse, not the event's current one, so mappings do not pile up over pushes and pops.
void GUIClipStack::Apply(NativeEvent& event)
{
    const GUIClipEntry& top = m_Entries.back();
    event.mousePosition = Clip(m_AbsoluteMousePosition);
    const Vector2f unmapped = GUIClipDetail::ProjectPoint(m_InverseMatrix, m_AbsoluteMousePosition);
    // Right and bottom edges are exclusive, so a clip of zero width or height contains no mouse
    // position.
    m_ClipEnabled = unmapped.x >= top.rect.x && unmapped.y >= top.rect.y && unmapped.x < top.rect.x + top.rect.width &&
                    unmapped.y < top.rect.y + top.rect.height;
    if (event.type != GUIClipDetail::kScrollWheelEvent)
        event.delta = event.mousePosition - Clip(m_PreviousAbsoluteMousePosition);
    // The clip in its own local space: a scroll offset of -30 makes the visible area start at 30.
    m_VisibleRect = Rectf(-top.scrollOffset.x, -top.scrollOffset.y, top.rect.width, top.rect.height);
    // Without a device (a headless run) there is nothing to point.
    if (event.type != GUIClipDetail::kRepaintEvent || !IsGfxDeviceActive())
        return;

    GfxDevice& device = GetGfxDevice();
    float targetWidth = 1.0f, targetHeight = 1.0f;
    // A bound render texture is the target; else the screen.
    if (!device.IsCurrentTargetBackBuffer() && device.GetCurrentTargetWidth() > 0 &&
        device.GetCurrentTargetHeight() > 0)
    {
        targetWidth = static_cast<float>(device.GetCurrentTargetWidth());
        targetHeight = static_cast<float>(device.GetCurrentTargetHeight());
    }
    else if (ScreenManager* screen = GetScreenManager())
    {
        targetWidth = static_cast<float>(std::max(screen->GetWidth(), 1));
        targetHeight = static_cast<float>(std::max(screen->GetHeight(), 1));
    }
    const float sx = std::max(top.rect.width, 0.0f) / targetWidth;
    const float sy = std::max(top.rect.height, 0.0f) / targetHeight;
    const Vector2f origin = GUIClipDetail::ProjectPoint(
        m_Matrix, Vector2f(top.rect.x - top.renderOffset.x, top.rect.y - top.renderOffset.y));
    Matrix4x4f translate = Matrix4x4f::identity;
    translate.Get(0, 0) = sx;
    translate.Get(1, 1) = sy;
    translate.Get(0, 3) = sx * origin.x;
    translate.Get(1, 3) = sy * origin.y;
    device.SetViewport(GfxRect{0, 0, static_cast<int>(targetWidth), static_cast<int>(targetHeight)});
    // The GUI matrix goes into the projection, so the view matrix below stays identity.
    const Matrix4x4f combined = translate * m_Matrix;
    Vector2f q = GUIClipDetail::ProjectPoint(m_Matrix, Vector2f(-top.scrollOffset.x, -top.scrollOffset.y));
    q = Vector2f(sx * q.x, sy * q.y);
    const float ppp = m_PixelsPerPoint > 0.0f ? m_PixelsPerPoint : 1.0f;
    Matrix4x4f ortho;
    // The larger y is passed as the bottom, so y grows downward.
    ortho.SetOrtho(q.x, q.x + top.rect.width / ppp, q.y + top.rect.height / ppp, q.y, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho * combined);
    device.SetViewMatrix(Matrix4x4f::identity);
    SetGUIClipTextureMatrix(m_VisibleRect, Matrix4x4f::identity);
}

void SetGUIClipTextureMatrix(const Rectf& rect, const Matrix4x4f& matrix)
{
    // An empty area maps every point onto the texture's transparent border
    // (texel 0): an infinite scale would turn 0 * inf into NaN coordinates.
    Matrix4x4f clip;
    clip.SetZero();
    if (rect.width > 0.0f)
    {
        // For x 30 and width 70 the scale is 0.0125 and the offset 0.0625 - 0.375 = -0.3125, so 30
        // maps to 0.0625 and 100 to 0.9375.
        clip.Get(0, 0) = 0.875f / rect.width;
        clip.Get(0, 3) = 0.0625f - rect.x * clip.Get(0, 0);
    }
    if (rect.height > 0.0f)
    {
        clip.Get(1, 1) = 0.875f / rect.height;
        clip.Get(1, 3) = 0.0625f - rect.y * clip.Get(1, 1);
    }
    clip.Get(2, 3) = 1.0f;
    clip.Get(3, 3) = 1.0f;
    int index = -1;
    if (!IsGfxDeviceActive() || !FindBuiltinMatrix("dazaz_GUIClipTextureMatrix", index) || index < 0)
        return;
    GetGfxDevice().GetBuiltinParamValues().matrices[index] = clip * matrix;
}
