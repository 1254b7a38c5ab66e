#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

struct UIAtlas;
struct UIGrid;
struct UISprite;

// A row of dots, one per page of a paged view, laid out by the grid on the
// same object; the current page's dot shows another sprite. Keeps its atlas
// registered as used while it lives.
struct UIPageIndicator : DazazEngine::MonoBehaviour
{
    typedef System::Collections::Generic::List<UISprite*> DotList;
    static constexpr float kDotSpacing = 25.0f;
    // Not saved, not built, not unloaded with unreferenced assets.
    static constexpr int32_t kDotHideFlags = 52;
    static constexpr int32_t kDotDepth = 5;
    static constexpr int32_t kDotNameDigits = 10;

    UIAtlas* mAtlas = nullptr;
    UIGrid* mGrid = nullptr;
    DazazEngine::Transform* mTransform = nullptr;
    DotList* mDots = nullptr;
    int32_t mCurrent = -1;

    UIAtlas* get_atlas() { return mAtlas; }
    void set_atlas(UIAtlas* value);
    void AddDot();
    void Clear();
    void ShowDots(int32_t n);
    void RepositionGrid();
    void CenterDots();
    void SetCurrent(int32_t index);
    int32_t get_dotCount() { return mDots != nullptr ? mDots->get_Count() : 0; }
    int32_t get_currentIndex() { return mCurrent; }

    void Awake();
    void OnDestroy();

    static void DefineClass(ro2ded::ClassBuilder<UIPageIndicator>& c);
};
