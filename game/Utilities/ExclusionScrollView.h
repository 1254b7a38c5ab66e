#pragma once

#include "managed/engine/Bounds.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/UIToolkit/UIScrollView.h"

namespace DazazEngine
{
struct Transform;
}

// A scroll view whose content bounds leave out the listed Transforms' own
// widgets (their children still count) and are computed once, on the first
// read; later content changes are not picked up.
struct ExclusionScrollView : UIScrollView
{
    System::Collections::Generic::List<DazazEngine::Transform*>* exclusions =
        ro2ded::New<System::Collections::Generic::List<DazazEngine::Transform*>>();

    void AddExclusion(DazazEngine::Transform* t);
    DazazEngine::Bounds ExclusionGetBounds();
    DazazEngine::Bounds CalculateBounds(DazazEngine::Transform* relativeTo, DazazEngine::Transform* content,
                                        bool considerInactive, bool visitWidgetChildren);
    void Accumulate(DazazEngine::Transform* t, bool considerInactive, bool isRoot, DazazEngine::Matrix4x4 toLocal,
                    DazazEngine::Vector3& min, DazazEngine::Vector3& max, bool& found, bool visitWidgetChildren);

    static void DefineClass(ro2ded::ClassBuilder<ExclusionScrollView>& c);
};
