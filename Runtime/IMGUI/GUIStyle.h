#pragma once

#include <vector>

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Misc/CurveAndGradientTransfers.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/math/Vector2f.h"

class Material;
class TextMeshGenerator;
namespace TextRendering
{
class Font;
}

// How an immediate-mode control looks: a background and text colour per
// control state, the reach of the background, where content sits and
// whether it is cut at its box. Drawing happens in repaint only (callers
// check).
struct GUIStyleState
{
    PPtr<Texture2D> m_Background;
    ColorRGBA m_TextColor = ColorRGBA(0, 0, 0, 1);

    bool HasBackground() const { return m_Background.Get() != nullptr; }
};

enum ImagePosition
{
    kImageLeft = 0,
    kImageAbove = 1,
    kImageOnly = 2,
    kTextOnly = 3,
};

struct GUIStyle
{
    core::string m_Name;
    GUIStyleState m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover, m_OnActive, m_OnFocused;
    RectOffset m_Border, m_Margin, m_Padding, m_Overflow;
    PPtr<TextRendering::Font> m_Font;
    // TextAnchor 0..8, upper left to lower right.
    SInt32 m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    // 0 overflow, 1 clip.
    SInt32 m_TextClipping = 0;
    SInt32 m_ImagePosition = kImageLeft;
    Vector2f m_ContentOffset = Vector2f(0, 0);
    Vector2f m_ClipOffset = Vector2f(0, 0);
    // 0: not fixed.
    float m_FixedWidth = 0.0f, m_FixedHeight = 0.0f;
    SInt32 m_FontSize = 0, m_FontStyle = 0;
    bool m_StretchWidth = true, m_StretchHeight = false;

    void Draw(GUIDisplayState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive,
              bool on, bool hasKeyboardFocus);
    void DrawWithTextSelection(GUIDisplayState& state, const Rectf& rect, const GUIContent& content, bool isHover,
                               bool isActive, bool on, bool hasKeyboardFocus, int firstIndex, int lastIndex,
                               bool drawAsComposition, const ColorRGBA& cursorColor, const ColorRGBA& selectionColor);
    void DrawCursor(GUIDisplayState& state, const Rectf& rect, const GUIContent& content, int index,
                    const ColorRGBA& cursorColor);

    // The state to draw in: candidates count only with a background; a
    // disabled GUI always draws the (on-)normal state.
    const GUIStyleState& SelectStyleState(const GUIDisplayState& state, bool hover, bool active, bool on,
                                          bool focused) const;

    // Measurements.
    TextRendering::Font* GetStyleFont() const;
    float GetLineHeight() const;
    // The generator of the content's text laid out in rect minus padding;
    // null without text module, font or (image-only wrapped) layout.
    TextMeshGenerator* GetStyleTextGenerator(const GUIDisplayState& state, const Rectf& rect,
                                             const GUIContent& content) const;
    TextMeshGenerator* GetStyleTextGenerator(const GUIDisplayState& state, const Rectf& rect, const GUIContent& content,
                                             const ColorRGBA& color) const;
    // A constraint of 0 or less is none.
    Vector2f CalcSizeWithConstraints(const GUIDisplayState& state, const GUIContent& content,
                                     Vector2f constraints) const;
    Vector2f CalcSize(const GUIDisplayState& state, const GUIContent& content) const
    {
        return CalcSizeWithConstraints(state, content, Vector2f(0, 0));
    }
    float CalcHeight(const GUIDisplayState& state, const GUIContent& content, float width) const;
    void CalcMinMaxWidth(const GUIDisplayState& state, const GUIContent& content, float& minWidth,
                         float& maxWidth) const;
    Vector2f GetCursorPixelPosition(const GUIDisplayState& state, const Rectf& rect, const GUIContent& content,
                                    int index) const;
    int GetCursorStringIndex(const GUIDisplayState& state, const Rectf& rect, const GUIContent& content,
                             const Vector2f& point) const;
    int GetNumCharactersThatFitWithinWidth(const std::u16string& text, float width) const;
};

// Where image and text of a content go inside the content box.
struct GUIContentLayout
{
    Rectf imageRect;
    Rectf textRect;
    float neededWidth = 0.0f, neededHeight = 0.0f;
};
GUIContentLayout LayoutGUIContent(const Rectf& contentRect, Vector2f imageSize, Vector2f textSize, int imagePosition,
                                  int alignment, const Vector2f& offset);

// The quads of a selection from cursor position p to q (p first in the
// text), one per line part, inside the content box.
std::vector<Rectf> GetSelectionRects(const Vector2f& p, const Vector2f& q, const Rectf& box, float lineHeight);

// The GUI's shared materials and the clip texture they sample; created on
// first use and kept for the process.
Material* GetGUIBlitMaterial();
Material* GetGUIBlendMaterial();
Material* GetGUITextMaterial();
Texture2D* GetGUIClipTexture();

// The font script GUIStyles default to (GUIStyle.SetDefaultFont); none: 0.
void SetGUIDefaultFont(InstanceID font);
InstanceID GetGUIDefaultFontID();
// The built-in default skin object (loaded once); null when unavailable.
Object* GetGUIDefaultSkin();
