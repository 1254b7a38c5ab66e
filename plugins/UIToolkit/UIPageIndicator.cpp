/*
 * Creates dot sprites under its own object and shows, hides, lays out and marks them as pages
 * change. Awake makes the grid, the transform reference and the list that the other methods work
 * on, so it has to run before a dot is added. Dots stay in the list in creation order, and their
 * index there is the page index. The atlas is registered with the host in Awake and in the setter,
 * and released in the setter and in OnDestroy.
 */
#include "plugins/UIToolkit/UIPageIndicator.h"

#include <string>

#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UIGrid.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIToolkitHost.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::Object;
using DazazEngine::Transform;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

// The old atlas is released while the field still holds it, then the new one is registered. This
// method does not touch existing dots; AddDot gives the new atlas to those added later.
void UIPageIndicator::set_atlas(UIAtlas* value)
{
    if (Object::ObjectEqual(value, mAtlas))
        return;
    UIToolkitHost::RemoveAtlasUser(mAtlas, this);
    mAtlas = value;
    UIToolkitHost::AddAtlasUser(mAtlas, this);
}

void UIPageIndicator::AddDot()
{
    UISprite* dot = UITools::AddWidget<UISprite>(mTransform->get_gameObject(), UITools::kNextFreeDepth);
    if (dot == nullptr)
        return;
    dot->set_atlas(mAtlas);
    dot->set_spriteName(System::String::New(uitoolkit::kPageDotSpriteName));
    dot->MakePixelPerfect();
    dot->set_hideFlags(kDotHideFlags);
    dot->set_depth(kDotDepth);
    mDots->Add(dot);
    // Zero-padded so that the grid's name order is the creation order.
    std::string name = std::to_string(mDots->get_Count());
    // The count already includes this dot, so numbering starts at 1 and the third dot is named
    // 0000000003. Without the padding, 10 would sort before 2.
    if (name.size() < size_t(kDotNameDigits))
        name.insert(0, size_t(kDotNameDigits) - name.size(), '0');
    dot->get_transform()->set_name(System::String::New(name.c_str()));
}

// Skips dots that were already destroyed elsewhere, and copes with a list that was never made.
void UIPageIndicator::Clear()
{
    if (mDots != nullptr)
    {
        for (int32_t i = 0, count = mDots->get_Count(); i < count; ++i)
        {
            UISprite* dot = mDots->get_Item(i);
            if (Live(dot))
                Object::ObjectDestroyImmediate(dot->get_gameObject());
        }
        mDots->Clear();
    }
    // With no current dot, the next SetCurrent(0) is not mistaken for a repeat.
    mCurrent = -1;
}

// With five dots, ShowDots(3) activates dots 0 to 2 and deactivates 3 and 4. A number above the
// dot count changes no dot and only lays the row out again.
void UIPageIndicator::ShowDots(int32_t n)
{
    // A negative count shows no dot rather than failing.
    if (n < 0)
        n = 0;
    const int32_t count = get_dotCount();
    if (n >= 1 && n <= count)
        for (int32_t i = 0; i < n; ++i)
            mDots->get_Item(i)->get_gameObject()->SetActive(true);
    for (int32_t i = n; i < count; ++i)
        mDots->get_Item(i)->get_gameObject()->SetActive(false);
    RepositionGrid();
}

// The sort mode is written before each layout, so a different mode set on the grid does not
// outlast the next call.
void UIPageIndicator::RepositionGrid()
{
    mGrid->sortMode = UIGrid::kSortByName;
    mGrid->Reposition();
}

void UIPageIndicator::CenterDots()
{
    if (mDots == nullptr || mDots->get_Count() < 1)
        return;
    RepositionGrid();
    const int32_t count = mDots->get_Count();
    const int32_t spacing = int32_t(kDotSpacing);
    Vector3 p = mTransform->TransformGetLocalPosition();
    // Whole-number arithmetic: four dots give -((25 * 4 - 25) / 2) = -37, the half being dropped.
    // Hidden dots are counted too.
    p.x = float(-((spacing * count - spacing) / 2));
    mTransform->TransformSetLocalPosition(p);
}

// A repeated or out-of-range index is ignored, so the marked dot stays as it is.
void UIPageIndicator::SetCurrent(int32_t index)
{
    if (index == mCurrent || index < 0 || index >= get_dotCount())
        return;
    // The range test covers both the -1 of a fresh row and an index that the list no longer
    // reaches.
    if (mCurrent >= 0 && mCurrent < get_dotCount())
        mDots->get_Item(mCurrent)->set_spriteName(System::String::New(uitoolkit::kPageDotSpriteName));
    mDots->get_Item(index)->set_spriteName(System::String::New(uitoolkit::kPageDotCurrentSpriteName));
    mCurrent = index;
}

void UIPageIndicator::Awake()
{
    UIToolkitHost::AddAtlasUser(mAtlas, this);
    mGrid = UITools::AddMissingComponent<UIGrid>(get_gameObject());
    mGrid->cellWidth = kDotSpacing;
    mGrid->pivot = UIWidgetPivot::Center;
    // Together with the name order this closes the row up when ShowDots hides dots.
    mGrid->hideInactive = true;
    mTransform = get_transform();
    mDots = ro2ded::New<DotList>();
    mCurrent = -1;
}

void UIPageIndicator::OnDestroy()
{
    UIToolkitHost::RemoveAtlasUser(mAtlas, this);
    Clear();
}

void UIPageIndicator::DefineClass(ro2ded::ClassBuilder<UIPageIndicator>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIPageIndicator")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("mAtlas", &UIPageIndicator::mAtlas, ro2ded::kFieldPrivate)
        .Field("mGrid", &UIPageIndicator::mGrid, ro2ded::kFieldPrivate)
        .Field("mTransform", &UIPageIndicator::mTransform, ro2ded::kFieldPrivate)
        .Field("mDots", &UIPageIndicator::mDots, ro2ded::kFieldPrivate)
        .Field("mCurrent", &UIPageIndicator::mCurrent, ro2ded::kFieldPrivate)
        .Method("get_atlas", &UIPageIndicator::get_atlas)
        .Method("set_atlas", &UIPageIndicator::set_atlas)
        .Method("AddDot", &UIPageIndicator::AddDot)
        .Method("Clear", &UIPageIndicator::Clear)
        .Method("ShowDots", &UIPageIndicator::ShowDots)
        .Method("RepositionGrid", &UIPageIndicator::RepositionGrid)
        .Method("CenterDots", &UIPageIndicator::CenterDots)
        .Method("SetCurrent", &UIPageIndicator::SetCurrent)
        .Method("get_dotCount", &UIPageIndicator::get_dotCount)
        .Method("get_currentIndex", &UIPageIndicator::get_currentIndex)
        .Method("Awake", &UIPageIndicator::Awake)
        .Method("OnDestroy", &UIPageIndicator::OnDestroy);
}
