#pragma once

#include <initializer_list>

#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/Skeleton.h"

namespace skeletal_test_support
{
using namespace SkeletalAnimation;

inline System::String* S(const char* text)
{
    return System::String::New(text);
}

// Fixtures live in memory the collector does not scan: what they hold is
// also listed here, in a list reachable from static data, so a collection
// in the middle of a test frees none of it.
template <typename T> T* Keep(T* object)
{
    static ItemArrayList<System::Object*>* kept = nullptr;
    if (kept == nullptr)
        kept = ro2ded::New<ItemArrayList<System::Object*>>();
    kept->Add(object);
    return object;
}

// A full collection between fresh allocations: anything the collector
// wrongly freed is overwritten by what comes after.
inline void CollectAndOverwrite()
{
    for (int i = 0; i < 2000; ++i)
        ro2ded::New<System::Object>();
    ro2ded::CollectGarbage();
    ro2ded::CollectGarbage();
    for (int i = 0; i < 2000; ++i)
        System::String::New("overwrite the freed memory");
}

// A concrete attachment for tests: the base alone is abstract.
struct TestAttachment : Attachment
{
    explicit TestAttachment(System::String* name) : Attachment(name) {}
    static void DefineClass(ro2ded::ClassBuilder<TestAttachment>& c)
    {
        c.Name("SkeletalTests.dll", "", "TestAttachment").Parent<Attachment>();
    }
};

inline TestAttachment* MakeAttachment(const char* name)
{
    return ro2ded::New<TestAttachment>(S(name));
}

// Setup data built in code: bones by name with a parent name (or null).
struct DataBuilder
{
    SkeletonData* data = Keep(ro2ded::New<SkeletonData>());

    BoneData* AddBone(const char* name, const char* parent = nullptr)
    {
        BoneData* parentData = parent == nullptr ? nullptr : data->FindBone(S(parent));
        BoneData* bone = ro2ded::New<BoneData>(data->bones->Count, S(name), parentData);
        data->bones->Add(bone);
        return bone;
    }
    SlotData* AddSlot(const char* name, const char* bone, const char* attachmentName = nullptr)
    {
        SlotData* slot = ro2ded::New<SlotData>(data->slots->Count, S(name), data->FindBone(S(bone)));
        slot->attachmentName = attachmentName == nullptr ? nullptr : S(attachmentName);
        data->slots->Add(slot);
        return slot;
    }
    IkConstraintData* AddIk(const char* name, std::initializer_list<const char*> bones, const char* target,
                            int32_t order)
    {
        IkConstraintData* ik = ro2ded::New<IkConstraintData>(S(name));
        for (const char* bone : bones)
            ik->bones->Add(data->FindBone(S(bone)));
        ik->target = data->FindBone(S(target));
        ik->order = order;
        data->ikConstraints->Add(ik);
        return ik;
    }
    TransformConstraintData* AddTransform(const char* name, std::initializer_list<const char*> bones,
                                          const char* target, int32_t order)
    {
        TransformConstraintData* constraint = ro2ded::New<TransformConstraintData>(S(name));
        for (const char* bone : bones)
            constraint->bones->Add(data->FindBone(S(bone)));
        constraint->target = data->FindBone(S(target));
        constraint->order = order;
        data->transformConstraints->Add(constraint);
        return constraint;
    }
    Skin* AddSkin(const char* name)
    {
        Skin* skin = ro2ded::New<Skin>(S(name));
        data->skins->Add(skin);
        return skin;
    }
};

inline System::Object* UpdateEntry(Skeleton* skeleton, int32_t i)
{
    return skeleton->updateCache->Items->Data()[i];
}
} // namespace skeletal_test_support
