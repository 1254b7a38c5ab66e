/*
 * Allocates a set with its clip entries as two blocks and frees them again with everything the set
 * owns. Both functions must be given the same allocator.
 */
#include "Runtime/Animation/ossira/animation/AnimationSet.h"

#include <initializer_list>
#include <new>

#include "Runtime/Animation/ossira/ValueArray.h"
#include "Runtime/Animation/ossira/memory/Allocator.h"

namespace ossira
{
AnimationSet* CreateAnimationSet(UInt32 clipCount, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(AnimationSet), alignof(AnimationSet));
    if (memory == nullptr)
        return nullptr;
    AnimationSet* set = new (memory) AnimationSet();
    if (clipCount == 0)
        return set;
    void* clips = allocator.Allocate(sizeof(AnimationSetClip) * clipCount, alignof(AnimationSetClip));
    // Undoes the first allocation, so the caller gets either a complete set or null.
    if (clips == nullptr)
    {
        allocator.Deallocate(set);
        return nullptr;
    }
    set->m_ClipConstant = static_cast<AnimationSetClip*>(clips);
    for (UInt32 i = 0; i < clipCount; ++i)
        new (&set->m_ClipConstant[i]) AnimationSetClip();
    // Set after the entries are constructed, since DestroyAnimationSet walks this many of them.
    set->m_ClipCount = clipCount;
    return set;
}

void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    for (UInt32 i = 0; i < set->m_ClipCount; ++i)
    {
        AnimationSetClip& clip = set->m_ClipConstant[i];
        // The index maps belong to the entry. The clip itself and its m_PPtrCurveMapping are
        // borrowed and are not freed here.
        for (void* map : {static_cast<void*>(clip.m_PositionIndex), static_cast<void*>(clip.m_RotationIndex),
                          static_cast<void*>(clip.m_EulerIndex), static_cast<void*>(clip.m_RotationOrder),
                          static_cast<void*>(clip.m_ScaleIndex), static_cast<void*>(clip.m_FloatIndex),
                          static_cast<void*>(clip.m_PPtrIndex)})
            if (map != nullptr)
                allocator.Deallocate(map);
    }
    // Goes after the loop, which still reads the map pointers from this block.
    if (set->m_ClipConstant != nullptr)
        allocator.Deallocate(set->m_ClipConstant);
    ValueArrayConstantDestroy(set->m_DynamicFullValuesConstant, allocator);
    allocator.Deallocate(set);
}
} // namespace ossira
