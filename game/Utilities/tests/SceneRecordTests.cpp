// Applying a streamed scene's object records: name and transform, parent,
// and the lightmap assignments of the renderers found by name.
#include <gtest/gtest.h>

#include "game/Utilities/SceneObjectHelpers.h"
#include "game/Utilities/SceneObjectRecord.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "tests/support/ManagedRaise.h"

namespace scene_record_tests
{
using DazazEngine::GameObject;
using DazazEngine::Quaternion;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

// Builds a record and a small object tree, applies the one to the other through
// SceneObjectHelpers, and reads the result back from the transforms and renderers. Attaching comes
// before the transform is applied, so the position, rotation and scale in the record have the last
// word. Lightmap records are matched to renderers by object name, in list order. The last test
// covers the record itself, as an object and as a quad-tree item.
System::String* S(const char* text)
{
    return System::String::New(text);
}

GameObject* Make(const char* name, GameObject* parent = nullptr)
{
    auto* go = ro2ded::New<GameObject>(S(name));
    if (parent != nullptr)
        go->get_transform()->SetParent(parent->get_transform(), false);
    return go;
}

// A null renderer name is passed through as null rather than as an empty string, which the fault
// case below relies on.
LightmapRecord* Lightmap(const char* renderer, int32_t index, Vector4 scaleOffset)
{
    auto* record = ro2ded::New<LightmapRecord>();
    record->rendererName = renderer != nullptr ? S(renderer) : nullptr;
    record->lightmapIndex = index;
    record->scaleOffset = scaleOffset;
    return record;
}

// Positions pass through the parent's transform and back, so they are compared with a tolerance of
// 0.0001 instead of exactly.
bool Near(Vector3 a, Vector3 b)
{
    return Vector3::Vector3Distance(a, b) < 1e-4f;
}

using SceneRecordTest = UtilityWorldTest;

TEST_F(SceneRecordTest, AttachingKeepsTheWorldPositionThatApplyingThenOverwrites)
{
    GameObject* parent = Make("parent");
    // The offset makes the two spaces differ: keeping world {1, 2, 3} under this parent needs a
    // local x of -9.
    parent->get_transform()->TransformSetPosition({10, 0, 0});
    GameObject* child = Make("child");
    child->get_transform()->TransformSetPosition({1, 2, 3});
    SceneObjectHelpers::AttachTo(parent->get_transform(), child);
    EXPECT_EQ(child->get_transform()->TransformGetParent(), parent->get_transform());
    EXPECT_TRUE(Near(child->get_transform()->TransformGetPosition(), {1, 2, 3}));

    auto* record = ro2ded::New<SceneObjectRecord>();
    record->name = S("rock 7");
    record->position = {4, 5, 6};
    record->rotation = Quaternion::QuaternionEuler(0, 90, 0);
    record->scale = {2, 2, 2};
    SceneObjectHelpers::ApplyTransform(child->get_transform(), record);
    EXPECT_EQ(child->get_name()->ToUtf8(), "rock 7");
    // The record's position is a world position, as the parent's offset of 10 is not added to the
    // 4.
    EXPECT_TRUE(Near(child->get_transform()->TransformGetPosition(), {4, 5, 6}));
    EXPECT_TRUE(Near(child->get_transform()->TransformGetLocalScale(), {2, 2, 2}));
    // A turn of 90 degrees about y takes the forward axis from {0, 0, 1} to {1, 0, 0}.
    EXPECT_TRUE(Near(child->get_transform()->TransformGetForward(), {1, 0, 0}));
}

TEST_F(SceneRecordTest, RenderersTakeTheFirstLightmapNamingThemInactiveOnesToo)
{
    GameObject* root = Make("root");
    GameObject* hull = Make("hull", root);
    GameObject* mast = Make("mast", root);
    GameObject* flag = Make("flag", mast);
    flag->SetActive(false);
    auto* hullRenderer = hull->AddComponent<DazazEngine::MeshRenderer>();
    auto* mastRenderer = mast->AddComponent<DazazEngine::MeshRenderer>();
    auto* flagRenderer = flag->AddComponent<DazazEngine::MeshRenderer>();
    // No record names the mast, so this 9 must survive; a helper that reset unmatched renderers
    // would change it.
    mastRenderer->set_lightmapIndex(9);

    auto* record = ro2ded::New<SceneObjectRecord>();
    record->lightmaps->Add(Lightmap("hull", 2, {0.5f, 0.5f, 0, 0.5f}));
    record->lightmaps->Add(Lightmap("flag", 3, {0.25f, 0.25f, 0.75f, 0}));
    // A second entry for the hull: the search stops at the first match, so index 2 stays and 4 is
    // not used.
    record->lightmaps->Add(Lightmap("hull", 4, {1, 1, 0, 0}));
    SceneObjectHelpers::ApplyLightmaps(root, record);
    EXPECT_EQ(hullRenderer->get_lightmapIndex(), 2);
    EXPECT_EQ(hullRenderer->RendererGetLightmapScaleOffset(), (Vector4{0.5f, 0.5f, 0, 0.5f}));
    EXPECT_EQ(flagRenderer->get_lightmapIndex(), 3);
    EXPECT_EQ(mastRenderer->get_lightmapIndex(), 9);

    // A record without a renderer name before the match is a fault of the data.
    record->lightmaps->Insert(0, Lightmap(nullptr, 5, {1, 1, 0, 0}));
    EXPECT_EQ(ManagedRaiseOf([&] { SceneObjectHelpers::ApplyLightmaps(root, record); }).className,
              "System.NullReferenceException");
}

TEST_F(SceneRecordTest, RecordsAreTreeItemsEqualOnlyToThemselves)
{
    auto* a = ro2ded::New<SceneObjectRecord>();
    auto* b = ro2ded::New<SceneObjectRecord>();
    // Both records share an id, and so a hash code, yet do not compare equal. Equality goes by
    // object, while the hash is the id.
    a->id = b->id = 4;
    a->layerMask = 6;
    EXPECT_FALSE(a->Equals(b));
    EXPECT_EQ(a->GetHashCode(), 4);
    // The interface is a view of the same object, so the value set through it shows up in the
    // record's own field.
    IQuadTreeItem* item = ro2ded::AsInterface<IQuadTreeItem>(a);
    item->SetFreeValue(11);
    EXPECT_EQ(a->freeValue, 11);
    EXPECT_EQ(item->GetFreeValue(), 11);
    EXPECT_EQ(item->GetLayerMask(), 6);
    EXPECT_EQ(item->GetId(), 4);
    // A new record starts with a layer mask of 1, not 0.
    EXPECT_EQ(ro2ded::New<SceneObjectRecord>()->layerMask, 1);
}
} // namespace scene_record_tests
