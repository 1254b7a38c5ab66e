/*
 * Holds a label's text settings, its geometry lists and its engine objects side by side. The
 * inline getters only hand back stored values and compute no layout. Fill, UpdateMesh and the
 * private helpers share the same vertex, UV and colour list types, and OnEnable goes through
 * MarkChanged instead of building geometry in its own body. Materials are looked up by font and
 * render queue in one static cache that belongs to no single label.
 */
#pragma once

#include <cstdint>

#include "game/Utilities/FrameUpdateDispatcher.h"
#include "managed/engine/Component.h"
#include "managed/engine/Font.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/GrowableList.h"

namespace DazazEngine
{
// Only pointers to these types appear here, so incomplete declarations are enough; a source file
// that calls into them has to include their headers.
struct Material;
struct Mesh;
struct MeshFilter;
struct MeshRenderer;
} // namespace DazazEngine
struct UIFont;

// One bitmap-font text drawn into a mesh of its own, outside any panel: the
// glyph quads of the toolkit's text engine, a material shared by all labels
// of one font and render queue, rebuilt at most once a frame from the frame
// update dispatcher.
struct UIMeshLabel : DazazEngine::MonoBehaviour
{
    // Wraps the material pointer in a managed object, so that it can be stored as a dictionary
    // value.
    struct MaterialEntry : System::Object
    {
        DazazEngine::Material* material = nullptr;

        static void DefineClass(ro2ded::ClassBuilder<MaterialEntry>& c);
    };
    typedef System::Collections::Generic::Dictionary<int32_t, MaterialEntry*> QueueMaterials;
    // Two levels of keys, the font first and the render queue second, match the parameters of
    // GetSharedMaterial. One font used at queues 2455 and 2456 therefore needs two entries in the
    // same inner dictionary.
    typedef System::Collections::Generic::Dictionary<UIFont*, QueueMaterials*> MaterialCache;

    // The shader of a label's material: the font material's shader name with
    // the clip variant's prefix taken off.
    static constexpr const char* kShaderNameFrom = "Hidden/";
    static constexpr const char* kShaderNameTo = "";
    static constexpr int32_t kOverflowPrintedSize = 2;
    static constexpr int32_t kOverflowUnboundedHeight = 3;
    // Small enough to be held exactly by a float as well as by an int32_t, so conversion between
    // them loses nothing.
    static constexpr int32_t kUnbounded = 1000000;

    FrameUpdateNode* mQueueNode = nullptr;
    DazazEngine::Font* mTrueTypeFont = nullptr;
    UIFont* mFont = nullptr;
    // Starts as the empty string, so get_text has a string object to return before any text is
    // set.
    System::String* mText = System::String::Empty();
    int32_t mFontSize = 16;
    int32_t mFontStyle = 0;
    int32_t mAlignment = 0;
    bool mEncoding = true;
    int32_t mMaxLineCount = 0;
    int32_t mEffectStyle = 0;
    DazazEngine::Color mEffectColor{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t mSymbolStyle = 1;
    DazazEngine::Vector2 mEffectDistance{1.0f, 1.0f};
    int32_t mOverflow = kOverflowPrintedSize;
    bool mApplyGradient = false;
    DazazEngine::Color mGradientTop{1.0f, 1.0f, 1.0f, 1.0f};
    DazazEngine::Color mGradientBottom{0.7f, 0.7f, 0.7f, 1.0f};
    int32_t mSpacingX = 0;
    int32_t mSpacingY = 0;
    // Picks which spacing pair counts; the other pair keeps its values but is ignored by the
    // effective getters.
    bool mUseFloatSpacing = false;
    float mFloatSpacingX = 0.0f;
    float mFloatSpacingY = 0.0f;
    DazazEngine::Color mColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t mWidth = 1000;
    int32_t mHeight = 50;
    int32_t mRenderQueue = 2455;
    float mScale = 1.0f;
    DazazEngine::Vector4 mDrawRegion{0.0f, 0.0f, 1.0f, 1.0f};
    bool mPremultiply = false;
    DazazEngine::Vector2 mPrintedSize{0.0f, 0.0f};
    bool changed = false;
    DazazEngine::MeshRenderer* mRenderer = nullptr;
    DazazEngine::MeshFilter* mFilter = nullptr;
    DazazEngine::Mesh* mMesh = nullptr;
    GrowableList<DazazEngine::Vector3>* mVerts = nullptr;
    GrowableList<DazazEngine::Vector2>* mUVs = nullptr;
    GrowableList<DazazEngine::Color>* mCols = nullptr;
    DazazEngine::Font::TextureRebuiltHandler* mFontRebuilt = nullptr;

    // One pointer for all labels, null at first and again after ForgetStatics, so code that reads
    // it has to be ready for null.
    static inline MaterialCache* mMaterialCache = nullptr;

    System::String* get_text() { return mText; }
    void set_text(System::String* value);
    UIFont* get_bitmapFont() { return mFont; }
    void set_bitmapFont(UIFont* value);
    DazazEngine::Font* get_trueTypeFont();
    void set_trueTypeFont(DazazEngine::Font* value);
    // With mSpacingY = 2 and mFloatSpacingY = 0.5 the result is 2.0 while mUseFloatSpacing is
    // false and 0.5 once it is true.
    float get_effectiveSpacingY() { return mUseFloatSpacing ? mFloatSpacingY : static_cast<float>(mSpacingY); }
    float get_effectiveSpacingX() { return mUseFloatSpacing ? mFloatSpacingX : static_cast<float>(mSpacingX); }
    int32_t get_alignment() { return mAlignment; }
    void set_alignment(int32_t value);
    int32_t get_fontSize() { return mFontSize; }
    void set_fontSize(int32_t value);
    int32_t get_effectStyle() { return mEffectStyle; }
    void set_effectStyle(int32_t value);
    DazazEngine::Color get_effectColor() { return mEffectColor; }
    void set_effectColor(DazazEngine::Color value);
    DazazEngine::Vector2 get_effectDistance() { return mEffectDistance; }
    void set_effectDistance(DazazEngine::Vector2 value);
    bool get_isChanged() { return changed; }
    void set_isChanged(bool value);
    FrameUpdateNode* get_queueNode() { return mQueueNode; }
    // Stores the pointer and does nothing else: a node held before is neither unlinked nor
    // released here.
    void set_queueNode(FrameUpdateNode* node) { mQueueNode = node; }

    void UpdateMesh();
    DazazEngine::Vector2 ApplyOffset(GrowableList<DazazEngine::Vector3>* verts, int32_t start);
    void ApplyShadow(GrowableList<DazazEngine::Vector3>* verts, GrowableList<DazazEngine::Vector2>* uvs,
                     GrowableList<DazazEngine::Color>* cols, int32_t start, int32_t end, float x, float y);
    void OnQueueUpdate();

    void Awake();
    void OnEnable() { MarkChanged(); }
    void OnDisable();
    void OnDestroy();
    void OnFontTextureRebuilt(DazazEngine::Font* font);

    static DazazEngine::Material* GetSharedMaterial(UIFont* font, int32_t renderQueue);
    static MaterialEntry* CreateMaterialEntry(UIFont* font, int32_t renderQueue);
    // Drops the reference to the cache without destroying the materials in it.
    static void ForgetStatics() { mMaterialCache = nullptr; }
    static void DefineClass(ro2ded::ClassBuilder<UIMeshLabel>& c);

private:
    void MarkChanged();
    void Fill(GrowableList<DazazEngine::Vector3>* verts, GrowableList<DazazEngine::Vector2>* uvs,
              GrowableList<DazazEngine::Color>* cols);
    void ApplyTextSettings();
    void FitToText();
    void SetRegion();
    void CenterVertices(GrowableList<DazazEngine::Vector3>* verts);
    // The label declares MonoBehaviour as its base and no listener type, so a listener pointer is
    // obtained through this call.
    FrameUpdateListener* AsListener();
};
