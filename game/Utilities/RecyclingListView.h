#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/SpringPanel.h"

struct UIPanel;
struct UIScrollView;
struct UIWidget;

// What a script lists: the row count, the kind of item (items are pooled per
// kind) and the callbacks that make, take back and fill items.
struct ListDataSource : System::Object
{
    struct Factory : ro2ded::DelegateType<Factory, DazazEngine::GameObject*(System::String*, DazazEngine::GameObject*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<Factory>& c);
    };
    struct Recycle : ro2ded::DelegateType<Recycle, void(System::String*, DazazEngine::GameObject*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<Recycle>& c);
    };
    struct Fill : ro2ded::DelegateType<Fill, void(DazazEngine::GameObject*, int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<Fill>& c);
    };

    int32_t itemCount = 0;
    System::String* templateKey = nullptr;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    Factory* factory = nullptr;
    Recycle* recycle = nullptr;
    Fill* fill = nullptr;
    int32_t itemsPerStep = 0;
    int32_t framesBetweenSteps = 0;

    DazazEngine::GameObject* CreateItem(DazazEngine::GameObject* parent);
    void ClearCallbacks();

    static void DefineClass(ro2ded::ClassBuilder<ListDataSource>& c);
};

// One layout pass's window over the list: rows of lineLength items growing
// downwards (vertical) or columns growing rightwards (horizontal).
struct ListWindowLayout
{
    bool vertical = true;
    int32_t visibleCount = 0;
    int32_t visibleLines = 0;
    int32_t totalLines = 0;
    float windowLow = 0.0f;
    float windowHigh = 0.0f;
    int32_t windowExtent = 0;

    // Window over a view `viewLength` long of cells `cellLength` long; the
    // list's world coordinate on the axis and one cell's world length.
    void ComputeWindow(float viewLength, int32_t cellLength, int32_t lineLength, int32_t itemCount, float worldAt,
                       float cellWorld);
    DazazEngine::Vector3 PositionOf(int32_t index, int32_t cellWidth, int32_t cellHeight, int32_t lineLength) const;
    bool IndexOf(DazazEngine::Vector3 local, int32_t cellWidth, int32_t cellHeight, int32_t lineLength,
                 int32_t& index) const;
    DazazEngine::Vector3 WrapOffset(DazazEngine::Vector3 world, DazazEngine::Vector3 centre) const;
    bool IsOutside(DazazEngine::Vector3 world) const;
};

// Virtualises a toolkit scroll view: only the items that fit the window plus
// two lines exist; items leaving the window move to its other side and are
// refilled with the data index of their new place.
struct RecyclingListView : DazazEngine::MonoBehaviour
{
    typedef System::Collections::Generic::List<DazazEngine::GameObject*> ItemList;
    struct PageChanged : ro2ded::DelegateType<PageChanged, void(int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<PageChanged>& c);
    };
    struct IndexFinished : ro2ded::DelegateType<IndexFinished, void(int32_t, DazazEngine::GameObject*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<IndexFinished>& c);
    };

    static constexpr int32_t kVertical = 1;
    static constexpr int32_t kHorizontal = 2;

    UIScrollView* scrollView = nullptr;
    UIPanel* panel = nullptr;
    ListDataSource* data = nullptr;
    int32_t layoutType = kVertical;
    ListWindowLayout layout{};
    System::ArrayOf<DazazEngine::Vector3>* panelCorners = System::ArrayOf<DazazEngine::Vector3>::New(4);
    DazazEngine::Vector3 centre{};
    DazazEngine::Vector2 panelSize{};
    System::Collections::Generic::Dictionary<System::String*, DazazEngine::GameObject*>* containers =
        ro2ded::New<System::Collections::Generic::Dictionary<System::String*, DazazEngine::GameObject*>>();
    DazazEngine::GameObject* currentContainer = nullptr;
    System::Collections::Generic::Dictionary<System::String*, ItemList*>* pools =
        ro2ded::New<System::Collections::Generic::Dictionary<System::String*, ItemList*>>();
    System::Collections::Generic::List<System::String*>* poolKeys =
        ro2ded::New<System::Collections::Generic::List<System::String*>>();
    ItemList* items = ro2ded::New<ItemList>();
    UIWidget* contentWidget = nullptr;
    DazazEngine::Vector3 panelStart{};
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t lineLength = 0;
    int32_t pageSize = 0;
    PageChanged* pageChanged = nullptr;
    DazazEngine::Vector3 dragStart{};
    // The progressive fill in progress: items placed, of total, and frames
    // left before the next batch; total -1 when none runs.
    int32_t fillPlaced = 0;
    int32_t fillTotal = -1;
    int32_t fillWait = 0;
    // The pending ScrollToIndex finish.
    int32_t finishIndex = -1;
    IndexFinished* indexFinished = nullptr;

    void AddPageChanged(PageChanged* handler);
    void RemovePageChanged(PageChanged* handler);
    void Bind();
    void Unbind();
    void SetData(ListDataSource* source, int32_t type);
    void ScrollTo(SpringPanel::OnFinished* onFinished, float x, float y, float z, float strength);
    void ScrollToIndex(int32_t index, int32_t alignment, IndexFinished* onFinished, float strength);
    void SetItemCount(int32_t count);
    void RefreshAll(ListDataSource::Fill* fill);
    bool RefreshItem(DazazEngine::GameObject* item, ListDataSource::Fill* fill);
    bool RefreshIndex(int32_t index, ListDataSource::Fill* fill);
    DazazEngine::GameObject* FindItem(int32_t index);
    void Clear();

    void LayoutPass();
    void PlaceItem(int32_t index);
    void FillAtOnce();
    void StepFill();
    void Recycle(UIPanel* moved);
    void OnDragBegan();
    void SnapToPage();
    void OnIndexScrollFinished();
    bool IsVerticalScroll();
    void Update();

    static void DefineClass(ro2ded::ClassBuilder<RecyclingListView>& c);
};
