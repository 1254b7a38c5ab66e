#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "plugins/SkeletalAnimation/PhysicsRagdoll.h"
#include "plugins/SkeletalAnimation/PhysicsRagdoll2D.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace skeletal_assembly_tests
{
using namespace SkeletalAnimation;

// Whether every class of the opened assembly is found by its reflection name
// while no C++ code has used it yet (the misses go to stderr).
bool EveryClassIsFoundByNameBeforeItsFirstUse()
{
    static const char* const kNames[] = {
        // Setup data and the posed skeleton.
        "MathUtils", "BoneTransformMode", "BoneData", "Bone", "SlotBlendMode", "SlotData", "AttachmentKind",
        "Attachment", "Slot", "Skin", "IkConstraintData", "TransformConstraintData", "IkConstraint",
        "TransformConstraint", "SkeletonData", "Skeleton", "VertexAttachment", "BoundingBoxAttachment",
        "RegionAttachment", "MeshAttachment", "PathPositionMode", "PathSpacingMode", "PathRotateMode", "PathAttachment",
        "PathConstraintData", "PathConstraint", "SkeletonHitBounds",
        // Clips, timelines and the animation state.
        "SkeletonEventData", "SkeletonEvent", "Timeline", "CurveTimeline", "SkeletonClip", "RotateTimeline",
        "TranslateTimeline", "ScaleTimeline", "ShearTimeline", "ColorTimeline", "AttachmentTimeline", "DeformTimeline",
        "EventTimeline", "DrawOrderTimeline", "IkConstraintTimeline", "TransformConstraintTimeline",
        "PathConstraintPositionTimeline", "PathConstraintSpacingTimeline", "PathConstraintMixTimeline",
        "SkeletonPoseUtility", "AnimationMixTable", "TrackEntry", "SkeletonAnimationState",
        // The atlas, the attachment loaders and the skeleton-file readers.
        "AtlasPageFormat", "AtlasTextureFilter", "AtlasTextureWrap", "AtlasPage", "AtlasRegion", "Atlas",
        "AttachmentLoader", "AtlasAttachmentLoader", "SkeletonJson", "SkeletonJsonReader", "SkeletonBinaryReader",
        // Drawing.
        "MeshGeneratorBase", "SubmeshInstruction", "MeshAndMaterials", "SkeletonMeshFactory", "SingleMeshGenerator",
        "SubmeshedMeshGenerator", "RangeMeshGenerator", "SkeletonExtensions",
        // Assets and components.
        "AtlasAsset", "SkeletonDataAsset", "SkeletonRenderer", "SkeletonAnimation", "SkeletonMaterialOverrides",
        "SkeletonRenderSeparator", "SkeletonAnimator", "SkeletonGraphic", "SlotRegionAttacher", "SkinAssembler",
        "SkeletonAfterimage", "SpriteSlotAttacher", "SpriteAttachmentExtensions", "BoneFollower", "BoundingBoxFollower",
        "PhysicsRagdoll", "PhysicsRagdoll+LayerFieldAttribute", "PhysicsRagdoll2D", "KinematicShadow",
        "SkeletonUtility", "SkeletonUtilityBone", "UtilityBoneConstraint", "UtilityTargetOffsetConstraint",
        "UtilityGroundConstraint",
        // Tools, name pickers and coroutine waits.
        "AtlasUtility", "AttachmentUtility", "SkinUtility", "SkeletonNameAttribute", "AnimationNameAttribute",
        "BoneNameAttribute", "SkinNameAttribute", "SlotNameAttribute", "AttachmentNameAttribute",
        "WaitForTrackCompletion", "WaitForTrackEnd", "WaitForSkeletonEvent"};
    GetInitCleanupRegistry().RunInitializers();
    if (ro2ded::OpenAssembly(kSkeletalAssembly) == nullptr)
    {
        fprintf(stderr, "the assembly does not open\n");
        return false;
    }
    bool ok = true;
    for (const char* name : kNames)
    {
        const std::string typeName = std::string(kSkeletalNamespace) + "." + name + ", SkeletalAnimation";
        if (ro2ded::GetClassByTypeName(typeName.c_str()) == nullptr)
        {
            fprintf(stderr, "%s is not found by name\n", typeName.c_str());
            ok = false;
        }
    }
    return ok;
}

TEST(SkeletalAssembly, EveryClassIsFoundByNameBeforeItsFirstUse)
{
    // Other tests build the records by using the classes: the lookups run in
    // a fresh process that runs this test alone.
    RunInChildProcess(&EveryClassIsFoundByNameBeforeItsFirstUse);
}

TEST(SkeletalAssembly, TheRagdollLayerFieldsCarryTheLayerPicker)
{
    for (RuntimeClass* klass : {ro2ded::ClassOf<PhysicsRagdoll>(), ro2ded::ClassOf<PhysicsRagdoll2D>()})
    {
        ro2ded::FieldInfo* field = ro2ded::FindField(klass, "physicsLayer");
        ASSERT_NE(nullptr, field) << klass->name;
        const bool picker =
            ro2ded::GetCustomAttribute(field->customAttributes,
                                       ro2ded::ClassOf<PhysicsRagdoll::LayerFieldAttribute>()) != nullptr;
        // The 2D ragdoll's layer is the one the picker decorates.
        EXPECT_EQ(klass == ro2ded::ClassOf<PhysicsRagdoll2D>(), picker) << klass->name;
    }
}
} // namespace skeletal_assembly_tests
