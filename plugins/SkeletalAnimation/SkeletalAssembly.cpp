/*
 * Gathers the classes of the skeletal animation runtime into one function and registers that
 * function with ro2ded under the assembly's name. Control starts at the bottom: constructing
 * kRegistration hands over RegisterSkeletalClasses, which passes the address of
 * DefineSkeletalClasses to RegisterAssembly. DefineSkeletalClasses names the types as template
 * arguments, group by group, while the members of a class are described in its own DefineClass, as
 * in RegionAttachment and PoseUpdatable. The long include list follows from this, since a type
 * must be declared before it can be a template argument.
 */
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "plugins/SkeletalAnimation/AnimationMixTable.h"
#include "plugins/SkeletalAnimation/Atlas.h"
#include "plugins/SkeletalAnimation/AtlasAsset.h"
#include "plugins/SkeletalAnimation/AtlasAttachmentLoader.h"
#include "plugins/SkeletalAnimation/AtlasUtility.h"
#include "plugins/SkeletalAnimation/AttachmentUtility.h"
#include "plugins/SkeletalAnimation/BoneFollower.h"
#include "plugins/SkeletalAnimation/BoneTimelines.h"
#include "plugins/SkeletalAnimation/BoundingBoxFollower.h"
#include "plugins/SkeletalAnimation/ConstraintTimelines.h"
#include "plugins/SkeletalAnimation/EventTimeline.h"
#include "plugins/SkeletalAnimation/KinematicShadow.h"
#include "plugins/SkeletalAnimation/MathUtils.h"
#include "plugins/SkeletalAnimation/MeshAttachment.h"
#include "plugins/SkeletalAnimation/MeshGeneratorBase.h"
#include "plugins/SkeletalAnimation/MeshGenerators.h"
#include "plugins/SkeletalAnimation/NameAttributes.h"
#include "plugins/SkeletalAnimation/PhysicsRagdoll.h"
#include "plugins/SkeletalAnimation/PhysicsRagdoll2D.h"
#include "plugins/SkeletalAnimation/RegionAttachment.h"
#include "plugins/SkeletalAnimation/Skeleton.h"
#include "plugins/SkeletalAnimation/SkeletonAfterimage.h"
#include "plugins/SkeletalAnimation/SkeletonAnimation.h"
#include "plugins/SkeletalAnimation/SkeletonAnimationState.h"
#include "plugins/SkeletalAnimation/SkeletonAnimator.h"
#include "plugins/SkeletalAnimation/SkeletonBinaryReader.h"
#include "plugins/SkeletalAnimation/SkeletonDataAsset.h"
#include "plugins/SkeletalAnimation/SkeletonExtensions.h"
#include "plugins/SkeletalAnimation/SkeletonGraphic.h"
#include "plugins/SkeletalAnimation/SkeletonHitBounds.h"
#include "plugins/SkeletalAnimation/SkeletonJson.h"
#include "plugins/SkeletalAnimation/SkeletonJsonReader.h"
#include "plugins/SkeletalAnimation/SkeletonMaterialOverrides.h"
#include "plugins/SkeletalAnimation/SkeletonPoseUtility.h"
#include "plugins/SkeletalAnimation/SkeletonReading.h"
#include "plugins/SkeletalAnimation/SkeletonRenderSeparator.h"
#include "plugins/SkeletalAnimation/SkeletonUtility.h"
#include "plugins/SkeletalAnimation/SkeletonUtilityBone.h"
#include "plugins/SkeletalAnimation/SkinAssembler.h"
#include "plugins/SkeletalAnimation/SkinUtility.h"
#include "plugins/SkeletalAnimation/SlotRegionAttacher.h"
#include "plugins/SkeletalAnimation/SlotTimelines.h"
#include "plugins/SkeletalAnimation/SpriteSlotAttacher.h"
#include "plugins/SkeletalAnimation/SubmeshInstruction.h"
#include "plugins/SkeletalAnimation/UtilityBoneConstraint.h"
#include "plugins/SkeletalAnimation/UtilityGroundConstraint.h"
#include "plugins/SkeletalAnimation/UtilityTargetOffsetConstraint.h"
#include "plugins/SkeletalAnimation/WaitForSkeletonEvent.h"
#include "plugins/SkeletalAnimation/WaitForTrackCompletion.h"
#include "plugins/SkeletalAnimation/WaitForTrackEnd.h"

namespace SkeletalAnimation
{
// To add a class, include its header and name it in one of these calls, which run in the order
// written. Each closed generic is a C++ type of its own: the ItemArrayList of Bone pointers and
// the one of BoneData pointers have separate entries, and neither is covered by the entry for
// Bone. A typedef of a type already listed needs no second entry, as with
// PhysicsRagdoll2D::ProxyTable, which is PhysicsRagdoll::ProxyTable.
void DefineSkeletalClasses()
{
    // The skeleton model: setup data beside the live objects, such as BoneData with Bone and
    // SlotData with Slot. PoseUpdatable, the interface for whatever stands in the update order,
    // comes ahead of Bone and the constraints. Attachment is here too, ahead of the next call,
    // which lists RegionAttachment, a class that names it as parent.
    ro2ded::DefineClasses<MathUtils, PoseUpdatable, BoneTransformMode, BoneData, Bone, SlotBlendMode, SlotData,
                          AttachmentKind, Attachment, Slot, SkinAttachmentKey, SkinAttachmentKeyComparer, Skin,
                          IkConstraintData, TransformConstraintData, IkConstraint, TransformConstraint, SkeletonData,
                          Skeleton>();
    // The concrete attachments and the hit-test shapes. Path constraints are listed here next to
    // PathAttachment and their mode types, not with the IK and transform constraints of the call
    // above.
    ro2ded::DefineClasses<VertexAttachment, BoundingBoxAttachment, RegionAttachment, MeshAttachment, PathPositionMode,
                          PathSpacingMode, PathRotateMode, PathAttachment, PathConstraintData, PathConstraint,
                          HitPolygon, SkeletonHitBounds>();
    // Animation data: events, the clip and the timelines. The closed lists over these types, such
    // as those of Timeline and SkeletonEvent pointers, are in the separate call for closed lists
    // below, so a new element type that is kept in an ItemArrayList needs an entry in both places.
    ro2ded::DefineClasses<SkeletonEventData, SkeletonEvent, Timeline, CurveTimeline, SkeletonClip, RotateTimeline,
                          TranslateTimeline, ScaleTimeline, ShearTimeline, ColorTimeline, AttachmentTimeline,
                          DeformTimeline, EventTimeline, DrawOrderTimeline, IkConstraintTimeline,
                          TransformConstraintTimeline, PathConstraintPositionTimeline, PathConstraintSpacingTimeline,
                          PathConstraintMixTimeline>();
    // Playback: the mix table with its key pair and comparer, the track entries with their
    // listeners, the event queue and the animation state that goes with them.
    ro2ded::DefineClasses<SkeletonPoseUtility, AnimationPair, AnimationPairComparer, AnimationMixTable,
                          TrackEntryListener, TrackEntryEventListener, TrackEntry, TrackNotification, EventQueueEntry,
                          EventQueue, SkeletonAnimationState>();
    // The general JSON layer of lexer, parser, object and array. The readers that turn skeleton
    // files into data, SkeletonJsonReader and SkeletonBinaryReader, are in the next call with the
    // atlas types.
    ro2ded::DefineClasses<SkeletonJsonToken, SkeletonJsonLexer, SkeletonJsonParser, SkeletonJson, JsonObject,
                          JsonArray>();
    // The atlas model, the attachment loaders and the skeleton-file readers.
    ro2ded::DefineClasses<AtlasPageFormat, AtlasTextureFilter, AtlasTextureWrap, AtlasPage, AtlasRegion,
                          AtlasTextureLoader, Atlas, AttachmentLoader, AtlasAttachmentLoader, PendingLinkedMesh,
                          SkeletonJsonReader, SkeletonBinaryReader>();
    // The closed lists and tables of the runtime.
    ro2ded::DefineClasses<
        ItemArrayList<Bone*>, ItemArrayList<BoneData*>, ItemArrayList<Slot*>, ItemArrayList<SlotData*>,
        ItemArrayList<Skin*>, ItemArrayList<Attachment*>, ItemArrayList<IkConstraint*>,
        ItemArrayList<IkConstraintData*>, ItemArrayList<TransformConstraintData*>, ItemArrayList<TransformConstraint*>,
        ItemArrayList<PoseUpdatable*>, ItemArrayList<System::String*>, ItemArrayList<float>, Skin::AttachmentTable,
        ItemArrayList<HitPolygon*>, ItemArrayList<BoundingBoxAttachment*>, ItemArrayList<PathConstraint*>,
        ItemArrayList<PathConstraintData*>, ItemArrayList<Timeline*>, ItemArrayList<SkeletonEvent*>,
        ItemArrayList<SkeletonEventData*>, ItemArrayList<SkeletonClip*>>();
    // Drawing: the fill, the submesh records and their closed lists and pairs.
    ro2ded::DefineClasses<SubmeshTriangleStore, MeshGeneratorBase, SubmeshInstruction, MeshAndMaterials,
                          MeshInstructionSet, SkeletonMeshFactory, GeneratorMesh, RangeGeneratorMesh,
                          AlternatingMeshPair, ItemArrayList<SubmeshInstruction>, ItemArrayList<SubmeshTriangleStore*>,
                          GeneratorMeshPair, RangeGeneratorMeshPair>();
    // The concrete mesh generators; MeshGeneratorBase and the mesh and pair types are in the call
    // above.
    ro2ded::DefineClasses<SingleMeshGenerator, SubmeshedMeshGenerator, RangeMeshGenerator, SkeletonExtensions>();
    // The engine assets and components, with their records and closed types.
    ro2ded::DefineClasses<AtlasAsset, AssetMaterialTextureLoader, SkeletonDataAsset, SkeletonRendererDelegate,
                          InstructionSetDelegate, UpdateBonesDelegate, IAnimatedSkeleton, IAnimationStateOwner,
                          ISkeletonSource, RendererInstructionSet, RendererMesh, RendererMeshPair, SkeletonRenderer,
                          SkeletonAnimation, SlotMaterialOverride, AtlasMaterialOverride, SkeletonMaterialOverrides,
                          PartsRenderer, SkeletonRenderSeparator>();
    // Containers over types from the call above and over engine materials. Two list templates are
    // in use: ItemArrayList for the materials, and the System List for the override records and
    // the parts renderers. For Material the list alone is entered, since the element is an engine
    // class and does not belong to this assembly's types.
    ro2ded::DefineClasses<ItemArrayList<DazazEngine::Material*>, SkeletonRenderer::MaterialTable,
                          SkeletonRenderer::SlotMaterialTable, System::Collections::Generic::List<SlotMaterialOverride>,
                          System::Collections::Generic::List<AtlasMaterialOverride>,
                          System::Collections::Generic::List<PartsRenderer*>>();
    // Editor metadata on the components' name fields.
    ro2ded::DefineClasses<AttachmentPath, SkeletonNameAttribute, AnimationNameAttribute, BoneNameAttribute,
                          SkinNameAttribute, SlotNameAttribute, AttachmentNameAttribute, PlainNameAttribute,
                          FieldReferenceAttribute>();
    // Helpers for atlases, attachments and skins, then SkeletonAnimator with its two nested
    // tables. The list of AnimationClip pointers is why this file includes the engine's
    // AnimationClip header.
    ro2ded::DefineClasses<AtlasUtility, AttachmentUtility, SkinUtility, SkeletonAnimatorMixMode, SkeletonAnimator,
                          SkeletonAnimator::ClipTable, SkeletonAnimator::ClipNameTable,
                          ItemArrayList<DazazEngine::AnimationClip*>>();
    // What coroutines yield to wait for the animation state.
    ro2ded::DefineClasses<WaitForTrackCompletion, WaitForTrackEnd, WaitForSkeletonEvent>();
    // The skeleton shown in a UI canvas.
    ro2ded::DefineClasses<SkeletonGraphic>();
    // The attachment-swapping components and their entries.
    ro2ded::DefineClasses<SlotRegionEntry, SlotRegionAttacher, SkinAssemblerEntry, SkinAssembler>();
    // The afterimage effect and its pooled copies.
    ro2ded::DefineClasses<AfterimageRenderer, AfterimageRenderer::FadeRoutine, SkeletonAfterimage>();
    // Sprites shown on skeletons.
    ro2ded::DefineClasses<SpriteSlotAttacher, SpriteSlotAttacher::PageTable, SpriteAttachmentExtensions>();
    // Transforms and colliders that follow bones and bounding boxes.
    ro2ded::DefineClasses<BoneFollower, BoundingBoxFollower, BoundingBoxFollower::ColliderTable,
                          BoundingBoxFollower::NameTable>();
    // Bones made into rigid bodies and joints.
    ro2ded::DefineClasses<PhysicsRagdoll, PhysicsRagdoll::StartRoutine, PhysicsRagdoll::MixFade,
                          PhysicsRagdoll::LayerFieldAttribute, PhysicsRagdoll::ProxyTable, PhysicsRagdoll::NameList,
                          PhysicsRagdoll::ColliderList, PhysicsRagdoll2D, PhysicsRagdoll2D::StartRoutine,
                          PhysicsRagdoll2D::ColliderList, TransformPair, KinematicShadow, KinematicShadow::PairList>();
    // Bones mirrored as Transforms and the constraints acting on them.
    ro2ded::DefineClasses<SkeletonUtilityDelegate, SkeletonUtility, UtilityBoneMode, SkeletonUtilityBone,
                          UtilityBoneConstraint, UtilityTargetOffsetConstraint, UtilityGroundConstraint,
                          SkeletonUtility::BoneList, SkeletonUtility::ConstraintList>();
}
} // namespace SkeletalAnimation

namespace skeletal_assembly
{
// The void pointer parameter is unnamed because nothing here needs it; it is there so that the
// function's address fits what InitCleanupRegistration accepts.
void RegisterSkeletalClasses(void*)
{
    // Passes the address of DefineSkeletalClasses and does not call it here, so when the classes
    // get defined is up to ro2ded. The name is the same kSkeletalAssembly constant that
    // PoseUpdatable and RegionAttachment give to their builders. Changing the constant keeps both
    // sides in step, whereas a literal here could drift from the classes.
    ro2ded::RegisterAssembly(SkeletalAnimation::kSkeletalAssembly, &SkeletalAnimation::DefineSkeletalClasses);
}

// A namespace-scope object whose constructor does the registering, so no code has to call
// RegisterSkeletalClasses by name. Being const it has internal linkage, and nothing else in this
// file mentions it, yet removing it would drop the registration. C++ fixes no order between the
// static objects of different source files, so nothing here may count on another file's
// registration having come first.
const InitCleanupRegistration kRegistration(&RegisterSkeletalClasses, nullptr, 0);
} // namespace skeletal_assembly
