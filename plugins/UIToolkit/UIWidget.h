/*
 * Declares the state and virtual interface of a rectangle that a panel draws, along with its enums
 * and callback types. Size, pivot, depth and colour sit in plain fields with inline getters.
 * Behaviour that a derived widget may replace goes through static slots: the public call invokes
 * the slot with this, and a separate function, usually prefixed Widget, holds the base behaviour.
 * Some base bodies are neutral (null material, zero border, empty fill), so a bare widget produces
 * no vertices until a derived type supplies OnFill.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Material.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Texture.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/GrowableList.h"
#include "plugins/UIToolkit/UIAnchoredRect.h"
#include "plugins/UIToolkit/UIDrawCall.h"
#include "plugins/UIToolkit/UIGeometry.h"

// Forward declarations are enough here: UIPanel appears only behind pointers, and
// UIWidgetPostFillCallback names UIWidget* before the struct is defined. Code that dereferences a
// panel must include its header.
struct UIPanel;
struct UIWidget;

// The widget pivots, numbered from the top left, row by row.
enum class UIWidgetPivot : int32_t
{
    // Value / 3 gives the row and value % 3 the column: Right is 5, so row 1, column 2.
    // Renumbering would change the meaning of any stored value.
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
};
void DefineClass(ro2ded::ClassBuilder<UIWidgetPivot>& c);

enum class UIWidgetAspectRatioSource : int32_t
{
    Free = 0,
    BasedOnWidth = 1,
    BasedOnHeight = 2,
};
void DefineClass(ro2ded::ClassBuilder<UIWidgetAspectRatioSource>& c);

struct UIWidgetHitCheck : ro2ded::DelegateType<UIWidgetHitCheck, bool(DazazEngine::Vector3)>
{
    static void DefineClass(ro2ded::ClassBuilder<UIWidgetHitCheck>& c);
};

struct UIWidgetChangeCallback : ro2ded::DelegateType<UIWidgetChangeCallback, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<UIWidgetChangeCallback>& c);
};

// The lists come in the same order as in OnFill: vertices, UVs, colours. The widget is passed
// first, so one handler can serve several widgets and tell them apart.
struct UIWidgetPostFillCallback
    : ro2ded::DelegateType<UIWidgetPostFillCallback,
                           void(UIWidget*, int32_t, GrowableList<DazazEngine::Vector3>*,
                                GrowableList<DazazEngine::Vector2>*, GrowableList<DazazEngine::Color>*)>
{
    static void DefineClass(ro2ded::ClassBuilder<UIWidgetPostFillCallback>& c);
};

// A drawn rectangle of the UI: pixel size, pivot, depth within its panel,
// colour and its own vertices, which its panel copies into a draw call.
struct UIWidget : UIAnchoredRect
{
    typedef UIWidgetPivot Pivot;
    typedef UIWidgetAspectRatioSource AspectRatioSource;
    typedef UIWidgetHitCheck HitCheck;
    typedef UIWidgetChangeCallback OnDimensionsChanged;
    typedef UIWidgetPostFillCallback OnPostFillCallback;

    bool useKeyColor = false;
    // Alpha has no field of its own: WidgetGetAlpha reads color.a, so replacing the whole colour
    // replaces the alpha as well.
    DazazEngine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    UIWidgetPivot pivot = UIWidgetPivot::Center;
    int32_t width = 100;
    int32_t height = 100;
    int32_t depth = 0;
    UIWidgetChangeCallback* onChange = nullptr;
    UIWidgetPostFillCallback* onPostFill = nullptr;
    UIDrawCallOnRenderCallback* onRender = nullptr;
    bool autoResizeBoxCollider = false;
    bool hideIfOffScreen = false;
    AspectRatioSource keepAspectRatio = AspectRatioSource::Free;
    float aspectRatio = 1.0f;
    UIWidgetHitCheck* hitCheck = nullptr;
    UIPanel* panel = nullptr;
    // The initialiser runs for each construction, so two new widgets do not share a geometry.
    // get_hasVertices still tests for null before using it, and other code that touches the
    // pointer should do the same.
    UIGeometry* geometry = ro2ded::New<UIGeometry>();
    bool fillGeometry = true;
    bool playing = true;
    DazazEngine::Vector4 drawRegion{0.0f, 0.0f, 1.0f, 1.0f};
    // Starts as the zero matrix, not identity, so a point multiplied by it before a real matrix is
    // stored collapses to the origin.
    DazazEngine::Matrix4x4 localToPanel = DazazEngine::Matrix4x4::Matrix4x4Zero();
    bool isVisibleByAlpha = true;
    bool isVisibleByPanel = true;
    bool inFrontOfCamera = true;
    float lastAlpha = 0.0f;
    bool moved = false;
    UIDrawCall* drawCall = nullptr;
    // One array of four points for each widget. Whoever is handed this pointer sees later writes
    // to it, so copy any points that must outlast the next update.
    System::ArrayOf<DazazEngine::Vector3>* corners = System::ArrayOf<DazazEngine::Vector3>::New(4);
    // Both frame stamps start at -1, which no frame counted upward from zero can equal, so a
    // comparison with the current frame cannot mistake untouched state for state already computed.
    int32_t alphaFrameID = -1;
    int32_t matrixFrame = -1;
    DazazEngine::Vector3 lastLowerLeft{};
    DazazEngine::Vector3 lastUpperRight{};

    // Properties.
    int32_t get_width() { return width; }
    void set_width(int32_t value);
    int32_t get_height() { return height; }
    void set_height(int32_t value);
    DazazEngine::Color get_color() { return color; }
    void set_color(DazazEngine::Color value);
    float WidgetGetAlpha() { return color.a; }
    void WidgetSetAlpha(float value);
    bool get_useKeyColor() { return useKeyColor; }
    void set_useKeyColor(bool value);
    UIWidgetPivot get_pivot() { return pivot; }
    void set_pivot(UIWidgetPivot value);
    UIWidgetPivot get_rawPivot() { return pivot; }
    void set_rawPivot(UIWidgetPivot value);
    int32_t get_depth() { return depth; }
    void set_depth(int32_t value);
    int32_t get_raycastDepth();
    DazazEngine::Vector4 get_drawRegion() { return drawRegion; }
    void set_drawRegion(DazazEngine::Vector4 value);
    DazazEngine::Vector2 get_pivotOffset();
    UIDrawCallOnRenderCallback* get_onRender() { return onRender; }
    void set_onRender(UIDrawCallOnRenderCallback* value);
    bool get_isVisible();
    bool get_hasVertices() { return geometry != nullptr && geometry->get_hasVertices(); }
    DazazEngine::Vector3 get_localCenter();
    DazazEngine::Vector3 get_worldCenter();
    bool get_hasBoxCollider();

    // Overrides of the rect's slots.
    System::ArrayOf<DazazEngine::Vector3>* WidgetLocalCorners();
    System::ArrayOf<DazazEngine::Vector3>* WidgetWorldCorners();
    System::ArrayOf<DazazEngine::Vector3>* WidgetGetSides(DazazEngine::Transform* relativeTo);
    float WidgetCalculateFinalAlpha(int32_t frameID);
    void WidgetInvalidate(bool includeChildren);
    void WidgetOnInit();
    void WidgetOnDisable();
    void WidgetAwake();
    void WidgetOnAnchor();
    // The parameters width and height hide the fields of the same names in a body that keeps them;
    // the pixel size must then be reached as this->width and this->height.
    void WidgetSetRect(float x, float y, float width, float height);
    void WidgetParentHasChanged();
    void WidgetOnStart();
    void WidgetOnUpdate();

    // Slots the widget adds, in order.
    static inline ro2ded::VirtualSlot<DazazEngine::Vector2()> localSizeSlot;
    // Call this, not WidgetLocalSize, when the widget may be of a derived type: the slot
    // dispatches on this, while the Widget function names the base version directly. The same
    // split holds for the slots below.
    DazazEngine::Vector2 get_localSize() { return localSizeSlot(this); }
    DazazEngine::Vector2 WidgetLocalSize();
    static inline ro2ded::VirtualSlot<DazazEngine::Vector4()> drawingDimensionsSlot;
    DazazEngine::Vector4 get_drawingDimensions() { return drawingDimensionsSlot(this); }
    DazazEngine::Vector4 WidgetDrawingDimensions();
    static inline ro2ded::VirtualSlot<DazazEngine::Material*()> getMaterialSlot;
    DazazEngine::Material* get_material() { return getMaterialSlot(this); }
    DazazEngine::Material* WidgetGetMaterial() { return nullptr; }
    static inline ro2ded::VirtualSlot<void(DazazEngine::Material*)> setMaterialSlot;
    void set_material(DazazEngine::Material* value) { setMaterialSlot(this, value); }
    void WidgetSetMaterial(DazazEngine::Material* value);
    static inline ro2ded::VirtualSlot<DazazEngine::Texture*()> getMainTextureSlot;
    DazazEngine::Texture* get_mainTexture() { return getMainTextureSlot(this); }
    DazazEngine::Texture* WidgetGetMainTexture();
    static inline ro2ded::VirtualSlot<void(DazazEngine::Texture*)> setMainTextureSlot;
    void set_mainTexture(DazazEngine::Texture* value) { setMainTextureSlot(this, value); }
    void WidgetSetMainTexture(DazazEngine::Texture* value);
    static inline ro2ded::VirtualSlot<DazazEngine::Shader*()> getShaderSlot;
    DazazEngine::Shader* get_shader() { return getShaderSlot(this); }
    DazazEngine::Shader* WidgetGetShader();
    static inline ro2ded::VirtualSlot<void(DazazEngine::Shader*)> setShaderSlot;
    void set_shader(DazazEngine::Shader* value) { setShaderSlot(this, value); }
    void WidgetSetShader(DazazEngine::Shader* value);
    static inline ro2ded::VirtualSlot<void()> MarkAsChangedSlot;
    void MarkAsChanged() { MarkAsChangedSlot(this); }
    void WidgetMarkAsChanged();
    static inline ro2ded::VirtualSlot<void()> MigrateSettingsSlot;
    void MigrateSettings() { MigrateSettingsSlot(this); }
    void WidgetMigrateSettings();
    static inline ro2ded::VirtualSlot<void()> MakePixelPerfectSlot;
    void MakePixelPerfect() { MakePixelPerfectSlot(this); }
    void UIWidgetMakePixelPerfect();
    static inline ro2ded::VirtualSlot<int32_t()> minWidthSlot;
    int32_t get_minWidth() { return minWidthSlot(this); }
    int32_t WidgetMinSize() { return 2; }
    static inline ro2ded::VirtualSlot<int32_t()> minHeightSlot;
    int32_t get_minHeight() { return minHeightSlot(this); }
    static inline ro2ded::VirtualSlot<DazazEngine::Vector4()> getBorderSlot;
    DazazEngine::Vector4 get_border() { return getBorderSlot(this); }
    DazazEngine::Vector4 WidgetGetBorder() { return DazazEngine::Vector4{0.0f, 0.0f, 0.0f, 0.0f}; }
    static inline ro2ded::VirtualSlot<void(DazazEngine::Vector4)> setBorderSlot;
    void set_border(DazazEngine::Vector4 value) { setBorderSlot(this, value); }
    // Drops its argument, and WidgetGetBorder returns four zeros, so with the base bodies
    // set_border followed by get_border still yields zero. A type with a real border has to
    // override both slots.
    void WidgetSetBorder(DazazEngine::Vector4) {}
    static inline ro2ded::VirtualSlot<void(GrowableList<DazazEngine::Vector3>*, GrowableList<DazazEngine::Vector2>*,
                                           GrowableList<DazazEngine::Color>*)>
        OnFillSlot;
    void OnFill(GrowableList<DazazEngine::Vector3>* verts, GrowableList<DazazEngine::Vector2>* uvs,
                GrowableList<DazazEngine::Color>* cols)
    {
        OnFillSlot(this, verts, uvs, cols);
    }
    // Leaves all three lists as they were, so a caller of OnFill must cope with no vertices having
    // been added.
    void WidgetOnFill(GrowableList<DazazEngine::Vector3>*, GrowableList<DazazEngine::Vector2>*,
                      GrowableList<DazazEngine::Color>*)
    {
    }

    // Finds or creates the panel that draws this widget.
    static inline ro2ded::VirtualSlot<UIPanel*()> CreatePanelSlot;
    UIPanel* CreatePanel() { return CreatePanelSlot(this); }
    UIPanel* UIWidgetCreatePanel();

    // Operations.
    void SetDimensions(int32_t w, int32_t h);
    // Null is therefore a legal argument of CalculateBoundsRelative and has to stay one.
    DazazEngine::Bounds CalculateBounds() { return CalculateBoundsRelative(nullptr); }
    DazazEngine::Bounds CalculateBoundsRelative(DazazEngine::Transform* relativeParent);
    float CalculateCumulativeAlpha(int32_t frameID);
    void UpdateFinalAlpha(int32_t frameID);
    void SetDirty();
    void RemoveFromPanel();
    void CheckLayer();
    void ResizeCollider();
    bool UpdateVisibility(bool visibleByAlpha, bool visibleByPanel);
    bool UpdateTransform(int32_t frame);
    bool UpdateGeometry(int32_t frame);
    // The first three lists follow the order of OnFill, then come n and t. v and n have the same
    // type, so swapping them by mistake still compiles.
    void WriteToBuffers(GrowableList<DazazEngine::Vector3>* v, GrowableList<DazazEngine::Vector2>* u,
                        GrowableList<DazazEngine::Color>* c, GrowableList<DazazEngine::Vector3>* n,
                        GrowableList<DazazEngine::Vector4>* t);
    static int32_t CompareWithinPanel(UIWidget* left, UIWidget* right);
    static int32_t CompareForDrawOrder(UIWidget* left, UIWidget* right);
    // Forwards, so sorting with either comparison gives the same order, and a change to
    // CompareForDrawOrder reaches the users of CompareFull too.
    static int32_t CompareFull(UIWidget* left, UIWidget* right) { return CompareForDrawOrder(left, right); }
    void OnDestroy();
    void OnApplicationPause(bool paused);
    // Moves the edges by whole pixels, keeping the size in [2, 100000].
    void MoveEdges(int32_t left, int32_t bottom, int32_t right, int32_t top);

    static void DefineClass(ro2ded::ClassBuilder<UIWidget>& c);
};

// An empty component that interactive controls derive from.
struct UIWidgetContainer : DazazEngine::MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<UIWidgetContainer>& c);
};
