/*
 * Declares the label widget with its option enums, the delegate for a custom text modifier and the
 * small child widget used for symbols. A label keeps its raw settings beside the results derived
 * from them, such as the printed text and its size. Geometry and point queries first check
 * get_isValid(), fetch the printed text, load the label's settings into the static UIText with
 * PushTextSettings(), and end with ClearLayoutFonts(). Because UIText and the scratch lists are
 * shared by all labels, one label's sequence has to finish before another label's begins.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Font.h"
#include "managed/engine/Material.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/UIWidget.h"

struct UIFont;

// GrowToFit is the mode a new label starts in, although it is not the zero value, so zeroed data
// means ShrinkContent instead.
enum class UILabelOverflow : int32_t
{
    ShrinkContent = 0,
    ClipContent = 1,
    GrowToFit = 2,
    GrowHeight = 3,
};
// An enum cannot have member functions, so each enum here is registered through a free overload;
// the struct types use a static member of the same name.
void DefineClass(ro2ded::ClassBuilder<UILabelOverflow>& c);

// The choice sets how many extra copies of the text LabelOnFill makes: one for Shadow, four for
// Outline, eight for OutlineFull. A text of 40 vertices thus ends up with 80, 200 or 360.
enum class UILabelEffect : int32_t
{
    None = 0,
    Shadow = 1,
    Outline = 2,
    OutlineFull = 3,
};
void DefineClass(ro2ded::ClassBuilder<UILabelEffect>& c);

// The values jump from 0 to 2, so they cannot serve as consecutive table indices.
enum class UILabelCrispMode : int32_t
{
    Never = 0,
    Always = 2,
};
void DefineClass(ro2ded::ClassBuilder<UILabelCrispMode>& c);

enum class UILabelTextModifier : int32_t
{
    None = 0,
    ToUpper = 1,
    ToLower = 2,
    Custom = 255,
};
void DefineClass(ro2ded::ClassBuilder<UILabelTextModifier>& c);

enum class UILabelTextAlignment : int32_t
{
    Automatic = 0,
    Left = 1,
    Center = 2,
    Right = 3,
};
void DefineClass(ro2ded::ClassBuilder<UILabelTextAlignment>& c);

// Maps one managed string to another. A label stores it in customModifier, which is null until one
// is assigned.
struct UILabelModifierCallback : ro2ded::DelegateType<UILabelModifierCallback, System::String*(System::String*)>
{
    static void DefineClass(ro2ded::ClassBuilder<UILabelModifierCallback>& c);
};

// The child widget that draws a label's symbols from the symbol font's
// atlas: it takes any material and draws the geometry the label fills in.
struct UISymbolWidget : UIWidget
{
    // The only state added to UIWidget. Symbol vertices go into the inherited geometry, which the
    // owning label clears and refills in LabelOnFill.
    DazazEngine::Material* mMaterial = nullptr;

    DazazEngine::Material* SymbolGetMaterial() { return mMaterial; }
    void SymbolSetMaterial(DazazEngine::Material* value);

    static void DefineClass(ro2ded::ClassBuilder<UISymbolWidget>& c);
};

// The toolkit's text widget: a text drawn with a bitmap or an engine font,
// processed (case, wrapping, shrinking) into the printed text through the
// static text engine, with shadow and outline copies and character, word
// and link queries.
struct UILabel : UIWidget
{
    // These aliases add no new types; UILabel::Overflow and UILabelOverflow are the same enum, so
    // changing one of the file-level types changes both names.
    typedef UILabelOverflow Overflow;
    typedef UILabelEffect Effect;
    typedef UILabelCrispMode Crispness;
    typedef UILabelTextModifier Modifier;
    typedef UILabelTextAlignment Alignment;
    typedef UILabelModifierCallback ModifierCallback;

    UILabelCrispMode mCrispMode = UILabelCrispMode::Never;
    DazazEngine::Font* mDynamicFont = nullptr;
    // Besides supplying a font, this decides two things in the geometry code: whether colours are
    // premultiplied by alpha, and whether effect copies are skipped because of a packed font
    // shader. Without a bitmap font neither applies.
    UIFont* mBitmapFont = nullptr;
    // The text as it was set. The processed form is held apart in mPrintedText, so processing
    // never has to overwrite the source.
    System::String* mText = System::String::Empty();
    int32_t mFontSize = 16;
    int32_t mFontStyle = 0;
    UILabelTextAlignment mAlignment = UILabelTextAlignment::Automatic;
    bool mMarkupEnabled = true;
    int32_t mMaxLines = 0;
    UILabelEffect mEffect = UILabelEffect::None;
    // Its alpha is only a factor: AddEffectCopy multiplies it by the widget's final alpha and by
    // the alpha of the vertex it recolours.
    DazazEngine::Color mEffectColor{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t mSymbolMode = 1;
    // Positive y points down for the first effect copy, because LabelOnFill passes the y offset
    // negated. The default therefore puts a shadow one unit right and one unit down.
    DazazEngine::Vector2 mEffectOffset{1.0f, 1.0f};
    UILabelOverflow mOverflow = UILabelOverflow::GrowToFit;
    DazazEngine::Material* mMaterial = nullptr;
    bool mGradient = false;
    DazazEngine::Color mGradientTop{1.0f, 1.0f, 1.0f, 1.0f};
    DazazEngine::Color mGradientBottom{0.7f, 0.7f, 0.7f, 1.0f};
    int32_t mSpacingX = 0;
    int32_t mSpacingY = 0;
    // Chooses which spacing pair the effective getters read. The integer and the float pair are
    // separate fields, so layout code should go through those getters rather than read either
    // pair.
    bool mUseFloatSpacing = false;
    float mFloatSpacingX = 0.0f;
    float mFloatSpacingY = 0.0f;
    bool mOverflowEllipsis = false;
    int32_t mOverflowWidth = 0;
    UILabelTextModifier mModifier = UILabelTextModifier::None;
    bool mLegacyShrink = false;
    int32_t mLegacyWidth = 0;
    int32_t mLegacyHeight = 0;
    float mLegacyWidthF = 0.0f;
    bool mLinesUpgraded = true;
    DazazEngine::Font* mActiveFont = nullptr;
    float mDensity = 1.0f;
    // Starts true, so a new label counts as unprocessed before any setter has run.
    bool mNeedsProcessing = true;
    System::String* mPrintedText = nullptr;
    bool mPremultiply = false;
    // ShiftToPivot reads this field directly to place the text vertically, so it must already
    // match the printed text when vertices are shifted.
    DazazEngine::Vector2 mPrintedSize{0.0f, 0.0f};
    float mScale = 1.0f;
    int32_t mFinalSize = 0;
    int32_t mLastWidth = 0;
    int32_t mLastHeight = 0;
    UILabelModifierCallback* customModifier = nullptr;
    // Held as a plain UIWidget because filling needs only its geometry. When there is none,
    // LabelOnFill passes a null symbol target to UIText.
    UIWidget* mSymbolWidget = nullptr;
    int32_t mScriptValue = -1;

    static inline GrowableList<UILabel*>* sActiveLabels = nullptr;
    static inline System::Collections::Generic::List<UIDrawCall*>* sRebuildDrawCalls = nullptr;
    static inline bool sFontCallbackRegistered = false;
    // Scratch space for the point and caret queries, shared by all labels and null until the first
    // query needs it. Queries empty it before returning, so no result may keep a reference into
    // it.
    static inline GrowableList<DazazEngine::Vector3>* sScratchPositions = nullptr;
    // Runs parallel to sScratchPositions: entry i holds the character index that belongs to
    // position i, so both lists must be filled and cleared together.
    static inline GrowableList<int32_t>* sScratchIndices = nullptr;
    static inline DazazEngine::Font::TextureRebuiltHandler* sFontRebuiltHandler = nullptr;

    // Obsolete notices of the deprecated members.
    static constexpr const char* kFontAssetObsolete = "Use UILabel.bitmapFont instead";
    static constexpr const char* kTextWidthObsolete = "Use 'width' instead";
    static constexpr const char* kTextHeightObsolete = "Use 'height' instead";
    static constexpr const char* kShrinksContentObsolete =
        "Use 'overflowMethod == UILabel.Overflow.ShrinkContent' instead";
    static constexpr const char* kFindCharacterIndexObsolete = "Use UILabel.GetCharacterAtPosition instead";

    static GrowableList<UILabel*>* ActiveLabels();
    static void ForgetStatics();

    // Properties.
    int32_t get_finalFontSize();
    bool get_needsProcessing() { return mNeedsProcessing; }
    void set_needsProcessing(bool value);
    // Reads the same field as get_bitmapFont(), so the two names cannot disagree.
    UIFont* get_fontAsset() { return mBitmapFont; }
    void set_fontAsset(UIFont* value);
    UIFont* get_bitmapFont() { return mBitmapFont; }
    void set_bitmapFont(UIFont* value);
    DazazEngine::Font* get_dynamicFont();
    void set_dynamicFont(DazazEngine::Font* value);
    // Typed as the engine's base Object because a label has slots for both a UIFont and an engine
    // Font; callers must test which kind they got.
    DazazEngine::Object* get_currentFont();
    void set_currentFont(DazazEngine::Object* value);
    // Scripts hand any value; what is not an engine object clears the font.
    System::Object* ScriptGetCurrentFont() { return get_currentFont(); }
    void ScriptSetCurrentFont(System::Object* value) { set_currentFont(ro2ded::As<DazazEngine::Object>(value)); }
    System::String* get_text() { return mText; }
    void set_text(System::String* value);
    // Show the value or percentage of the bar whose change callbacks run.
    void ShowProgressValue();
    void ShowProgressPercent();
    void ShowPopupSelection();
    int32_t get_baseFontSize();
    int32_t get_fontSize() { return mFontSize; }
    void set_fontSize(int32_t value);
    int32_t get_fontStyle() { return mFontStyle; }
    void set_fontStyle(int32_t value);
    UILabelTextAlignment get_alignment() { return mAlignment; }
    void set_alignment(UILabelTextAlignment value);
    bool get_gradient() { return mGradient; }
    void set_gradient(bool value);
    DazazEngine::Color get_gradientTop() { return mGradientTop; }
    void set_gradientTop(DazazEngine::Color value);
    DazazEngine::Color get_gradientBottom() { return mGradientBottom; }
    void set_gradientBottom(DazazEngine::Color value);
    int32_t get_spacingX() { return mSpacingX; }
    void set_spacingX(int32_t value);
    int32_t get_spacingY() { return mSpacingY; }
    void set_spacingY(int32_t value);
    bool get_useFloatSpacing() { return mUseFloatSpacing; }
    void set_useFloatSpacing(bool value);
    float get_floatSpacingX() { return mFloatSpacingX; }
    void set_floatSpacingX(float value);
    float get_floatSpacingY() { return mFloatSpacingY; }
    void set_floatSpacingY(float value);
    // With mSpacingY at 2 and mFloatSpacingY at 0.5, this returns 0.5 when float spacing is on and
    // 2.0 when it is off.
    float get_effectiveSpacingY() { return mUseFloatSpacing ? mFloatSpacingY : static_cast<float>(mSpacingY); }
    float get_effectiveSpacingX() { return mUseFloatSpacing ? mFloatSpacingX : static_cast<float>(mSpacingX); }
    bool get_overflowEllipsis() { return mOverflowEllipsis; }
    void set_overflowEllipsis(bool value);
    int32_t get_overflowWidth() { return mOverflowWidth; }
    void set_overflowWidth(int32_t value);
    bool get_usesCrispText();
    bool get_markupEnabled() { return mMarkupEnabled; }
    void set_markupEnabled(bool value);
    int32_t get_symbolMode() { return mSymbolMode; }
    void set_symbolMode(int32_t value);
    UILabelOverflow get_overflowMethod() { return mOverflow; }
    void set_overflowMethod(UILabelOverflow value);
    // Forwards to the widget's width, which is not the measured width of the text; that is held in
    // mPrintedSize.
    int32_t get_textWidth() { return get_width(); }
    void set_textWidth(int32_t value);
    int32_t get_textHeight() { return get_height(); }
    void set_textHeight(int32_t value);
    // Only a limit of exactly 1 means a single line. The default of 0 counts as multiline, just as
    // a limit of 3 does.
    bool get_isMultiline() { return mMaxLines != 1; }
    void set_isMultiline(bool value);
    int32_t get_maxLines() { return mMaxLines; }
    void set_maxLines(int32_t value);
    UILabelEffect get_effect() { return mEffect; }
    void set_effect(UILabelEffect value);
    DazazEngine::Color get_effectColor() { return mEffectColor; }
    void set_effectColor(DazazEngine::Color value);
    DazazEngine::Vector2 get_effectOffset() { return mEffectOffset; }
    void set_effectOffset(DazazEngine::Vector2 value);
    // A yes or no view of the overflow mode. False covers the three other modes, so it cannot be
    // used to save and restore the setting.
    bool get_shrinksContent() { return mOverflow == UILabelOverflow::ShrinkContent; }
    void set_shrinksContent(bool value);
    // The geometry methods call this before PushTextSettings(). Keep that order, since producing
    // the printed text goes through the same static text engine.
    System::String* get_printedText();
    DazazEngine::Vector2 get_printedSize();
    // Guards the geometry code: on an invalid label nothing is drawn, a character query gives 0
    // and a caret move returns the index it was given.
    bool get_isValid();
    UILabelTextModifier get_modifier() { return mModifier; }
    void set_modifier(UILabelTextModifier value);
    // Word and link look-ups cut their results from this string, so the index they receive is
    // checked against its length.
    System::String* get_transformedText();
    int32_t get_scriptValue() { return mScriptValue; }
    // A plain store: unlike a text setting, it requests no processing or redraw.
    void set_scriptValue(int32_t value) { mScriptValue = value; }

    // Overrides.
    bool LabelIsAnchoredHorizontally();
    bool LabelIsAnchoredVertically();
    System::ArrayOf<DazazEngine::Vector3>* LabelLocalCorners();
    System::ArrayOf<DazazEngine::Vector3>* LabelWorldCorners();
    System::ArrayOf<DazazEngine::Vector3>* LabelGetSides(DazazEngine::Transform* relativeTo);
    void LabelOnEnable();
    void LabelOnInit();
    void LabelOnDisable();
    void LabelOnAnchor();
    void LabelOnStart();
    DazazEngine::Vector4 LabelDrawingDimensions();
    DazazEngine::Vector2 LabelLocalSize();
    DazazEngine::Material* LabelGetMaterial();
    void LabelSetMaterial(DazazEngine::Material* value);
    void LabelMarkAsChanged();
    void LabelMigrateSettings();
    void LabelMakePixelPerfect();
    void LabelOnFill(GrowableList<DazazEngine::Vector3>* verts, GrowableList<DazazEngine::Vector2>* uvs,
                     GrowableList<DazazEngine::Color>* cols);
    void OnApplicationPause(bool paused);

    // Text processing and sizing.
    void ClearCustomModifier() { customModifier = nullptr; }
    void RegisterActiveFont(DazazEngine::Font* font);
    static void OnFontTextureRebuilt(DazazEngine::Font* font);
    void RefreshText();
    void ProcessTextDefault() { ProcessText(false, true); }
    void ProcessText(bool legacyMode, bool full);
    // Writes into static state, so the last label to call it wins. Call it directly before the
    // UIText layout calls that depend on it, never once for several labels.
    void PushTextSettings();
    void FitSizeToText();
    // The height of 1000000 is so large that in practice only the width limits the wrapping.
    bool Wrap(System::String* text, System::String*& result) { return WrapWithHeight(text, result, 1000000); }
    bool WrapWithHeight(System::String* text, System::String*& result, int32_t height);
    int32_t CountCharsToDrop(System::String* text);

    // Geometry.
    DazazEngine::Vector2 ShiftToPivot(GrowableList<DazazEngine::Vector3>* verts, int32_t start);
    void AddEffectCopy(GrowableList<DazazEngine::Vector3>* verts, GrowableList<DazazEngine::Vector2>* uvs,
                       GrowableList<DazazEngine::Color>* cols, int32_t start, int32_t end, float x, float y);
    void FillCaretAndSelection(int32_t start, int32_t end, UIGeometry* caret, UIGeometry* selection,
                               DazazEngine::Color caretColor, DazazEngine::Color selectionColor);

    // Queries.
    int32_t GetCharacterAtPosition(DazazEngine::Vector2 localPoint, bool precise);
    int32_t GetCharacterAtWorldPosition(DazazEngine::Vector3 worldPoint, bool precise);
    int32_t FindCharacterIndex(DazazEngine::Vector2 localPoint);
    int32_t FindCharacterIndexWorld(DazazEngine::Vector3 worldPoint);
    System::String* GetWordAtPosition(DazazEngine::Vector2 localPoint);
    System::String* GetWordAtWorldPosition(DazazEngine::Vector3 worldPoint);
    System::String* GetWordAtCharacterIndex(int32_t index);
    System::String* GetLinkAtPosition(DazazEngine::Vector2 localPoint);
    System::String* GetLinkAtWorldPosition(DazazEngine::Vector3 worldPoint);
    System::String* GetLinkAtCharacterIndex(int32_t index);
    int32_t MoveCharacterIndex(int32_t currentIndex, int32_t key);

    // Symbols.
    void UpdateSymbolWidget();
    void HideSymbolWidget();

    static void DefineClass(ro2ded::ClassBuilder<UILabel>& c);

private:
    void Reprocess();
    // The counterpart of PushTextSettings(). Each geometry method that pushes also calls this on
    // every way out, early returns included, so a new return after a push needs it too.
    void ClearLayoutFonts();
    DazazEngine::Object* LiveFont();
};
