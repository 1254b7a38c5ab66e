/*
 * Loads, saves, edits and queries an animation clip, which holds editable curves and events beside
 * built muscle data with its bindings. The templates at the top give each curve, key, binding and
 * event type its stored layout, and AnimationClip::Transfer runs them in format order, then drops
 * or repairs built data that does not hold up. Edits of the curves go through NotifyModified,
 * which releases the built data, empties the cached time range and tells the clip's users and the
 * hook. Event edits go through NotifyEventsChanged instead and keep the built data. Event lookups
 * and the range rely on m_Events being sorted by time, which loading, AddEvent and SetEvents
 * maintain. The free function at the end picks the events passed between two play times.
 */
#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/ossira/BlobCopy.h"
#include "Runtime/Animation/ossira/MuscleCurveNameTable.h"
#include "Runtime/Animation/ossira/animation/ClipMuscleTransfer.h"
#include "Runtime/Graphics/Mesh/MeshSerialize.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/SerializedFileTables.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

IMPLEMENT_REGISTER_CLASS(AnimationClip, 74, kClassFlagNone);

// Null until something sets it, so each call tests it first. It gets the clip and the list of
// states using it, or a null clip when the clip is about to be destroyed.
AnimationClipChangedFunction AnimationClipChangedHook = nullptr;

namespace animation_clip_detail
{
// Clip times past a day of seconds step no more by a frame in single
// precision: the built data's start and stop must lie within this bound, and
// the stop at or after the start (a stop of -1e30 or a length of 1e38 would
// reach every state that plays the clip). What does not is replaced by a
// new constant's times (0 and a length of 1).
constexpr float kMaxStoredClipTime = 100000.0f;

// Repairs single fields of the built data in place and keeps the rest. Transfer runs it after
// ClipMuscleConstantValidate has accepted the constant, so it only sees data that is kept.
void CheckStoredTimes(const AnimationClip& clip, ossira::ClipMuscleConstant& constant)
{
    const StoredValueSite site(clip);
    // The start is settled before the stop because it is the stop's lower bound and the base of
    // its replacement. With a start of 2 and a stop of -1e30, the stop becomes 3. With a start of
    // 100000 the replacement is held at the bound, which gives a length of 0.
    constant.m_StartTime =
        StoredValueCheck::Check(site, "m_MuscleClip.m_StartTime", constant.m_StartTime,
                                StoredValueContract::Between(-kMaxStoredClipTime, kMaxStoredClipTime), 0.0f);
    constant.m_StopTime =
        StoredValueCheck::Check(site, "m_MuscleClip.m_StopTime", constant.m_StopTime,
                                StoredValueContract::Between(constant.m_StartTime, kMaxStoredClipTime),
                                std::min(constant.m_StartTime + 1.0f, kMaxStoredClipTime));
    constant.m_CycleOffset = StoredValueCheck::Finite(site, "m_MuscleClip.m_CycleOffset", constant.m_CycleOffset, 0.0f);
    constant.m_Level = StoredValueCheck::Finite(site, "m_MuscleClip.m_Level", constant.m_Level, 0.0f);
    // An offset that is not a number stays one through the wrapping and is
    // then clamped to the half-angle limit, a half turn: the motion of a
    // root-driven clip would face backwards.
    constant.m_OrientationOffsetY =
        StoredValueCheck::Finite(site, "m_MuscleClip.m_OrientationOffsetY", constant.m_OrientationOffsetY, 0.0f);
}

// Event order: by time, with times that are not a number after all others,
// so that events from scripts and files can always be sorted.
bool EventTimeBefore(float a, float b)
{
    // A strict ordering, as the sort functions need: (1, NaN) is true, while (NaN, 1) and (NaN,
    // NaN) are false. A plain a < b would make NaN equal to every time and leave the order of the
    // list undefined.
    return a < b || (!std::isnan(a) && std::isnan(b));
}

// Also the mark for an empty range cache: start at plus and stop at minus infinity. The same pair
// is the neutral start for the min and max steps in GetRange.
const float kInfinity = std::numeric_limits<float>::infinity();
const UInt32 kVectorValueMetaFlag = 0x200000;
const UInt32 kCompressedFlagMetaFlags = 0x10;
// Class id that tells curves and bindings on an Animator from others; human motion and the old
// root curve names are looked for only on these.
const SInt32 kAnimatorPersistentTypeID = 95;

// Stored forms of the key values: "Vector3f" and "Quaternionf" by lanes.
struct StoredVector3f : Vector3f
{
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};
struct StoredQuaternionf : Quaternionf
{
    static const char* GetTypeString() { return "Quaternionf"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};
// TransferKeyValue views a plain value as its stored form through a cast. That holds only while
// the stored forms add no data, so a member added to either must fail here.
static_assert(sizeof(StoredVector3f) == sizeof(Vector3f) && sizeof(StoredQuaternionf) == sizeof(Quaternionf));

// Picks the stored form by key type at compile time: floats go as they are, vectors and
// quaternions through the views above, with the meta flag. Any type other than float and Vector3f
// is taken for a quaternion.
template <class TransferFunction, class T> void TransferKeyValue(TransferFunction& transfer, T& value, const char* name)
{
    if constexpr (std::is_same_v<T, float>)
        transfer.Transfer(value, name);
    else if constexpr (std::is_same_v<T, Vector3f>)
        transfer.Transfer(static_cast<StoredVector3f&>(value), name, kVectorValueMetaFlag);
    else
        transfer.Transfer(static_cast<StoredQuaternionf&>(value), name, kVectorValueMetaFlag);
}

// Adds a stored layout to a key and no data of its own, so keys are copied in and out by plain
// assignment of the base part. The order and names of the fields are the file format.
template <class T> struct StoredKeyframe : KeyframeTpl<T>
{
    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(this->time, "time");
        TransferKeyValue(transfer, this->value, "value");
        TransferKeyValue(transfer, this->inSlope, "inSlope");
        TransferKeyValue(transfer, this->outSlope, "outSlope");
    }
};

// "AnimationCurve", version 2, for the three key kinds.
template <class T> struct StoredCurve : AnimationCurveTpl<T>
{
    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        auto& keys = this->GetKeysForReading();
        // Keys move through a copy so that a reader that finds none leaves
        // the curve as it was.
        dynamic_array<StoredKeyframe<T>> stored(kMemTempAlloc);
        // The elements may start uninitialized because the loop below fills every one of them
        // before the transfer sees them.
        stored.resize_uninitialized(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            static_cast<KeyframeTpl<T>&>(stored[i]) = keys[i];
        transfer.Transfer(stored, "m_Curve", kHideInEditorMask);
        // Held in locals so that a reader that does not find a field hands back the curve's
        // present value.
        SInt32 preInfinity = this->GetPreInfinityInternal();
        SInt32 postInfinity = this->GetPostInfinityInternal();
        SInt32 rotationOrder = this->GetRotationOrder();
        transfer.Transfer(preInfinity, "m_PreInfinity", kHideInEditorMask);
        transfer.Transfer(postInfinity, "m_PostInfinity", kHideInEditorMask);
        transfer.Transfer(rotationOrder, "m_RotationOrder", kHideInEditorMask);
        // Only a reader writes back. Saving or building a type tree must not change the curve or
        // throw away its cache.
        if constexpr (TransferFunction::kIsReading)
        {
            keys.resize_uninitialized(stored.size());
            for (size_t i = 0; i < stored.size(); ++i)
                keys[i] = stored[i];
            this->SetPreInfinityInternal(preInfinity);
            this->SetPostInfinityInternal(postInfinity);
            this->SetRotationOrder(rotationOrder);
            // Keys and modes have been replaced underneath the curve, so whatever it cached about
            // the old keys must go before the next evaluation.
            this->InvalidateCache();
        }
    }
};
// Gives the same object under its stored type, without a copy: a reader that goes through the
// reference changes the clip's own curve. StoredCurve must therefore never gain a member, which
// the size check enforces.
template <class T> StoredCurve<T>& AsStored(AnimationCurveTpl<T>& curve)
{
    static_assert(sizeof(StoredCurve<T>) == sizeof(AnimationCurveTpl<T>), "view of the same object");
    return static_cast<StoredCurve<T>&>(curve);
}

// A class id stored in 4 bytes under the type name "Type*".
struct StoredClassID
{
    SInt32 id;
};

// Class ids read into type records: -1 none, unknown ids a placeholder that
// keeps the id. Data stored with another integer type goes through the
// registered conversion, which yields registered records only.
template <class TransferFunction> void TransferClassID(TransferFunction& transfer, SInt32& id, const char* name)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        ConversionFunction* converter = nullptr;
        // A positive result means that the stored type matches and the id is read directly. A
        // negative one means another type, read through the converter if there is one. On 0 the id
        // keeps the value it came in with.
        const int result = transfer.BeginTransfer(name, "Type*", &converter, false);
        if (result > 0)
            transfer.TransferBasicData(id);
        else if (result < 0 && converter != nullptr)
        {
            const TypeRecord* record = nullptr;
            converter(&record, transfer);
            // The conversion yields a record and not a number, so the id is taken back from it; no
            // record becomes -1.
            id = record != nullptr ? record->persistentTypeID : -1;
        }
        // EndTransfer pairs with a BeginTransfer that entered a field. With a result of 0 none was
        // entered, and a call here would unbalance the reader.
        if (result != 0)
            transfer.EndTransfer();
    }
    else
    {
        StoredClassID stored{id};
        transfer.Transfer(stored, name);
        id = stored.id;
    }
}

// Records are pointers and cannot be stored, so they travel as class ids: a null record is written
// as -1, and reading looks the record up again by id. Remapping skips this because a class id is
// no object reference.
template <class TransferFunction>
void TransferClassRecord(TransferFunction& transfer, const TypeRecord*& record, const char* name)
{
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else
    {
        SInt32 id = record != nullptr ? record->persistentTypeID : -1;
        TransferClassID(transfer, id, name);
        if constexpr (TransferFunction::kIsReading)
            record = TypeRecordForClassID(id);
    }
}

// Carries the script as an object reference, since an instance id has meaning only in the running
// process. The result is written back for every kind of transfer, because remapping changes the id
// as well as reading does.
template <class TransferFunction> void TransferScript(TransferFunction& transfer, InstanceID& script)
{
    PPtr<MonoScriptReference> reference = PPtr<MonoScriptReference>::FromInstanceID(script);
    transfer.Transfer(reference, "script");
    script = reference.GetInstanceID();
}
} // namespace animation_clip_detail

// Gives the wrapped id the type name that TransferClassID asks for when it reads by type tree. The
// two names must stay equal, or clips written here would go through the conversion path when read.
template <>
struct SerializeTraits<animation_clip_detail::StoredClassID>
    : SerializeTraitsBasic<animation_clip_detail::StoredClassID>
{
    static const char* GetTypeString() { return "Type*"; }
};

template <> struct SerializeTraits<QuaternionCurve>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "QuaternionCurve"; }
    template <class TransferFunction> static void Transfer(QuaternionCurve& data, TransferFunction& transfer)
    {
        transfer.Transfer(animation_clip_detail::AsStored(data.curve), "curve");
        transfer.Transfer(data.path, "path");
    }
};

template <> struct SerializeTraits<Vector3Curve>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "Vector3Curve"; }
    template <class TransferFunction> static void Transfer(Vector3Curve& data, TransferFunction& transfer)
    {
        transfer.Transfer(animation_clip_detail::AsStored(data.curve), "curve");
        transfer.Transfer(data.path, "path");
    }
};

// Attribute, path, class and script together name the animated property; SetCurve compares the
// same four to find an entry. The order here is the stored order.
template <> struct SerializeTraits<FloatCurve>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "FloatCurve"; }
    template <class TransferFunction> static void Transfer(FloatCurve& data, TransferFunction& transfer)
    {
        transfer.Transfer(animation_clip_detail::AsStored(data.curve), "curve");
        transfer.Transfer(data.attribute, "attribute");
        transfer.Transfer(data.path, "path");
        animation_clip_detail::TransferClassRecord(transfer, data.classID, "classID");
        animation_clip_detail::TransferScript(transfer, data.script);
    }
};

template <> struct SerializeTraits<PPtrKeyframe>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template <class TransferFunction> static void Transfer(PPtrKeyframe& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.time, "time");
        transfer.Transfer(data.value, "value");
    }
};

template <> struct SerializeTraits<PPtrCurve>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "PPtrCurve"; }
    template <class TransferFunction> static void Transfer(PPtrCurve& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.curve, "curve");
        transfer.Transfer(data.attribute, "attribute");
        transfer.Transfer(data.path, "path");
        animation_clip_detail::TransferClassRecord(transfer, data.classID, "classID");
        animation_clip_detail::TransferScript(transfer, data.script);
    }
};

template <> struct SerializeTraits<GenericBinding>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "GenericBinding"; }
    template <class TransferFunction> static void Transfer(GenericBinding& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(data.path, "path");
        transfer.Transfer(data.attribute, "attribute");
        transfer.Transfer(data.script, "script");
        // Remapping ends here: the script has been visited, and the fields that follow are plain
        // numbers with no reference to remap.
        if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
            return;
        else
        {
            // The first version named the class by its id under "classID".
            if (transfer.IsStoredVersionAtMost(1))
                animation_clip_detail::TransferClassID(transfer, data.typeID, "classID");
            else
                transfer.Transfer(data.typeID, "typeID");
            transfer.Transfer(data.customType, "customType");
            transfer.Transfer(data.isPPtrCurve, "isPPtrCurve");
            // Pads after the last small fields so that whatever follows in the stream starts at an
            // aligned offset. Readers and writers must both do this, or they drift apart.
            transfer.Align();
        }
    }
};

template <> struct SerializeTraits<AnimationClipBindingConstant>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <class TransferFunction>
    static void Transfer(AnimationClipBindingConstant& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.genericBindings, "genericBindings");
        transfer.Transfer(data.pptrCurveMapping, "pptrCurveMapping");
    }
};

template <> struct SerializeTraits<AnimationEvent>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class TransferFunction> static void Transfer(AnimationEvent& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.time, "time");
        transfer.Transfer(data.functionName, "functionName");
        transfer.Transfer(data.data, "data");
        transfer.Transfer(data.objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(data.floatParameter, "floatParameter");
        transfer.Transfer(data.intParameter, "intParameter");
        transfer.Transfer(data.messageOptions, "messageOptions");
    }
};

AnimationClip::AnimationClip(MemoryLabel label, ObjectCreationMode mode)
    : Motion(label, mode), m_ClipAllocator(4096, label), m_CachedRangeStart(animation_clip_detail::kInfinity),
      m_CachedRangeStop(-animation_clip_detail::kInfinity)
{
    // The head links to itself while no state uses the clip. The loops that unlink states take
    // this as their end, so it must be set up before any state can link.
    m_StateUsers.InitializeAsHead();
}

// Each Unlink takes the first node out, which moves the head's next on until it points back at the
// head. After CleanupBeforeDestroy the list is already empty and the loop does nothing.
AnimationClip::~AnimationClip()
{
    // States still linked lose their link, not their memory.
    while (m_StateUsers.next != &m_StateUsers)
        m_StateUsers.next->Unlink();
}

// Must run before clips load: reading an old clip calls IsHumanMotion, which looks curve names up
// in the table built here.
void AnimationClip::InitializeClass()
{
    // Maps the old field name, given first, to the present one, so that files written under the
    // old name still fill the field.
    RegisterRenamedField("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterRenamedField("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
    // Human motion is told by curve names.
    ossira::MuscleCurveNamesBuild();
    HumanTrait::InitializeNames();
}

// Takes the two tables down in the reverse of the order in which InitializeClass set them up.
void AnimationClip::CleanupClass()
{
    // What the class set up goes with it, so a restarted object system
    // starts from the tables as they were.
    HumanTrait::CleanupNames();
    ossira::MuscleCurveNamesRelease();
}

// Rotation curves are stored in one of two forms, chosen by m_Compressed, which must therefore be
// transferred first. Both field names are still written, the unused one as an empty list, so the
// layout does not depend on the form. The exception is a compressed clip under the skip flag,
// where the second field is left out altogether.
template <class TransferFunction> void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    const bool skipCompressed = m_Compressed && (transfer.GetFlags() & kTransferSkipCompressedRotationCurves) != 0;
    if constexpr (TransferFunction::kIsReading)
    {
        // The form not in use is read into a temporary and dropped.
        if (!m_Compressed)
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditorMask);
            dynamic_array<CompressedAnimationCurve> unused(kMemTempAlloc);
            transfer.Transfer(unused, "m_CompressedRotationCurves", kHideInEditorMask);
            return;
        }
        QuaternionCurves unused(kMemTempAlloc);
        transfer.Transfer(unused, "m_RotationCurves", kHideInEditorMask);
        if (skipCompressed)
            return;
        dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
        // A type tree reader may find no compressed field. The temporary list is then empty for
        // that reason alone, and expanding it would wipe the rotation curves the clip already has.
        bool present = true;
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
            present = transfer.DidReadLastProperty();
        // Sizes m_RotationCurves to the list read and expands each entry into it, so the clip
        // holds full curves in memory whichever form was stored.
        if (present)
            SetCompressedRotationCurves(compressed);
    }
    else if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        (void)transfer;
    else
    {
        if (!m_Compressed)
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditorMask);
            dynamic_array<CompressedAnimationCurve> empty(kMemTempAlloc);
            transfer.Transfer(empty, "m_CompressedRotationCurves", kHideInEditorMask);
            return;
        }
        QuaternionCurves empty(kMemTempAlloc);
        transfer.Transfer(empty, "m_RotationCurves", kHideInEditorMask);
        if (skipCompressed)
            return;
        dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
        // Compressing is work only a real write needs. Other passes, such as building the type
        // tree, want only the field's layout and get the empty list.
        if constexpr (TransferFunction::kIsWriting)
            GetCompressedRotationCurves(compressed);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
    }
}

// One function for reading, writing, remapping and type tree building; the order of its calls is
// the file format. After a read, AwakeAfterLoad must follow, since the cached range is reset there
// and not here.
template <class TransferFunction> void AnimationClip::Transfer(TransferFunction& transfer)
{
    using namespace animation_clip_detail;
    transfer.SetVersion(6);
    Super::Transfer(transfer);
    TRANSFER(m_Legacy);
    transfer.Transfer(m_Compressed, "m_Compressed", kCompressedFlagMetaFlags);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kCompressedFlagMetaFlags);
    // Closes the run of flags above so that the curve lists start aligned.
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_EulerCurves, "m_EulerCurves", kHideInEditorMask);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kHideInEditorMask);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kHideInEditorMask);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kHideInEditorMask);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kHideInEditorMask);
    TRANSFER(m_SampleRate);
    TRANSFER(m_WrapMode);
    TRANSFER(m_Bounds);

    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Root curves were named motion curves when no humanoid curves said
        // otherwise.
        if (transfer.IsStoredVersionAtMost(4) && !IsHumanMotion())
        {
            static const char* const kRenames[7][2] = {
                {"MotionT.x", "RootT.x"}, {"MotionT.y", "RootT.y"}, {"MotionT.z", "RootT.z"}, {"MotionQ.x", "RootQ.x"},
                {"MotionQ.y", "RootQ.y"}, {"MotionQ.z", "RootQ.z"}, {"MotionQ.w", "RootQ.w"}};
            for (FloatCurve& curve : m_FloatCurves)
            {
                // A curve on any other class may bear the same attribute name for its own
                // property, so only curves on an Animator are renamed.
                if (curve.classID == nullptr || curve.classID->persistentTypeID != kAnimatorPersistentTypeID)
                    continue;
                for (const auto& rename : kRenames)
                    if (curve.attribute == rename[0])
                    {
                        curve.attribute = rename[1];
                        // At most one name can match, and the attribute has just changed, so the
                        // remaining names need no look.
                        break;
                    }
            }
        }
        if (transfer.IsStoredVersionAtMost(5))
        {
            // Older versions stored a type number in place of the legacy flag. It starts at 1, so
            // a read that leaves it untouched makes the clip legacy.
            SInt32 animationType = 1;
            transfer.Transfer(animationType, "m_AnimationType");
            m_Legacy = animationType == 1;
        }
    }

    if constexpr (TransferFunction::kIsWriting || std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
    {
        if (m_MuscleClip == nullptr)
        {
            // A clip without built data stores an empty constant; writing
            // leaves the clip as it is.
            ossira::memory::ChainedAllocator scratch(4096, kMemTempAlloc);
            ossira::ClipMuscleConstant* none = nullptr;
            UInt32 noSize = 0;
            ossira::TransferBlobRoot(transfer, scratch, none, "m_MuscleClip", noSize, "m_MuscleClipSize");
        }
        else
            ossira::TransferBlobRoot(transfer, m_ClipAllocator, m_MuscleClip, "m_MuscleClip", m_MuscleClipSize,
                                     "m_MuscleClipSize");
    }
    else if constexpr (TransferFunction::kIsReading)
    {
        // Must come before both reads below: it resets the allocator that holds the old constant
        // and empties the bindings. Done after them, it would throw away what had just been read.
        ReleaseBuiltData();
        ossira::TransferBlobRoot(transfer, m_ClipAllocator, m_MuscleClip, "m_MuscleClip", m_MuscleClipSize,
                                 "m_MuscleClipSize");
    }
    TRANSFER(m_ClipBindingConstant);
    transfer.Transfer(m_Events, "m_Events", kHideInEditorMask);

    if constexpr (TransferFunction::kIsReading)
    {
        // Samplers trust the built data's indices and counts: data that does
        // not hold together is dropped here, once, instead.
        if (m_MuscleClipSize == 0)
        {
            // No built data: the reader's empty constant goes, the bindings
            // stay as stored.
            m_MuscleClip = nullptr;
            m_ClipAllocator.Reset();
        }
        else if (m_MuscleClip != nullptr)
        {
            // Past this point the constant is trusted as a whole. One that fails takes its
            // bindings with it, as ReleaseBuiltData clears both; the curves and events of the clip
            // remain.
            core::string error(kMemTempAlloc);
            if (!ossira::ClipMuscleConstantValidate(m_MuscleClip, &error))
            {
                LogMessage(FormatString("Animation Clip %s has damaged built data (%s); it is left out.", GetName(),
                                        error.c_str())
                               .c_str(),
                           0, "", 0, kLogModeError, GetInstanceID());
                ReleaseBuiltData();
            }
        }
        else
            m_MuscleClipSize = 0;
        // The pointer is tested again because the steps above may have dropped the constant.
        if (m_MuscleClip != nullptr)
            animation_clip_detail::CheckStoredTimes(*this, *m_MuscleClip);
        // Frame times are 1 / rate: a rate SetSampleRate would refuse is
        // replaced by the default.
        if (!(m_SampleRate >= 0.00001f))
        {
            LogMessage(FormatString("Animation Clip %s has a sample rate of %g; 60 is used instead.", GetName(),
                                    static_cast<double>(m_SampleRate))
                           .c_str(),
                       0, "", 0, kLogModeError, GetInstanceID());
            m_SampleRate = 60.0f;
        }
        // Kept sorted for event lookups, whatever order was stored.
        std::stable_sort(m_Events.begin(), m_Events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b)
                         { return animation_clip_detail::EventTimeBefore(a.time, b.time); });
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

void AnimationClip::ReleaseBuiltData()
{
    // A loaded constant lies in m_ClipAllocator's memory, which Reset gives back. The pointer and
    // size are cleared with it so that nothing reaches the freed block; the bindings go too, as
    // they describe that data.
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Reset();
    m_ClipBindingConstant.genericBindings.clear_dealloc();
    m_ClipBindingConstant.pptrCurveMapping.clear_dealloc();
}

// Stores the pointer as given, without copying it or telling users. The size is forced to 0 for
// null, so pointer and size always agree on whether there is built data.
void AnimationClip::SetMuscleClip(ossira::ClipMuscleConstant* constant, UInt32 size)
{
    m_MuscleClip = constant;
    m_MuscleClipSize = constant != nullptr ? size : 0;
}

void AnimationClip::CleanupBeforeDestroy()
{
    // The hook runs while the states are still linked, because the list is how it finds them; the
    // null clip tells it that the clip is going. Only then are the states unlinked and the other
    // users told, and the base class comes last.
    if (AnimationClipChangedHook != nullptr)
        AnimationClipChangedHook(nullptr, m_StateUsers);
    while (m_StateUsers.next != &m_StateUsers)
        m_StateUsers.next->Unlink();
    NotifyObjectUsers(kDidDeleteMotion);
    Motion::CleanupBeforeDestroy();
}

void AnimationClip::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Motion::AwakeAfterLoad(mode);
    NotifyObjectUsers(kDidModifyMotion);
    // An empty range makes the next GetRange compute from the loaded data. It is reset before the
    // hook runs, so a hook that asks for the range gets the new one.
    m_CachedRangeStart = animation_clip_detail::kInfinity;
    m_CachedRangeStop = -animation_clip_detail::kInfinity;
    if (AnimationClipChangedHook != nullptr)
        AnimationClipChangedHook(this, m_StateUsers);
}

void AnimationClip::SetName(const char* name)
{
    // Compared before the base call, after which GetName would give the new name. Null counts as
    // an empty name, and setting the same name again tells nobody.
    const bool changed = std::strcmp(GetName(), name != nullptr ? name : "") != 0;
    Motion::SetName(name);
    if (changed)
        NotifyObjectUsers(kDidModifyMotion);
}

// Taken from built data alone: 0 without it, even when the clip has curves, for which GetRange
// gives the times. A start of 0.5 and a stop of 2 give 1.5. For loaded data CheckStoredTimes keeps
// the result from being negative.
float AnimationClip::GetLength()
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime : 0.0f;
}

float AnimationClip::GetAverageAngularSpeed()
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::GetAverageSpeed()
{
    if (m_MuscleClip == nullptr)
        return Vector3f(0, 0, 0);
    const ossira::math::float4& speed = m_MuscleClip->m_AverageSpeed;
    return Vector3f(speed.x, speed.y, speed.z);
}

// Scales the linear speed up by the square of half the angular speed. With a speed of 2 and an
// angular speed of 1, a is 0.5 and the result is 2 * (1 + 0.25) = 2.5. A clip that turns in place
// has a speed of 0 and gives 0.
float AnimationClip::GetApparentSpeed()
{
    const Vector3f speed = GetAverageSpeed();
    const float s = std::sqrt(speed.x * speed.x + speed.y * speed.y + speed.z * speed.z);
    const float a = GetAverageAngularSpeed() * 0.5f;
    return static_cast<float>(double(s) * (1.0 + double(a) * double(a)));
}

// Looks in two places, because a clip may hold editable curves, built data or both. Curves carry
// names, which are hashed and turned into a muscle curve index; built bindings carry a number that
// is compared with the first humanoid index directly.
bool AnimationClip::IsHumanMotion()
{
    using namespace animation_clip_detail;
    for (const FloatCurve& curve : m_FloatCurves)
    {
        if (curve.classID == nullptr || curve.classID->persistentTypeID != kAnimatorPersistentTypeID)
            continue;
        const UInt32 id = CRC32End(CRC32Update(CRC32Begin(), curve.attribute.c_str(), curve.attribute.size()));
        if (ossira::MuscleCurveIndexFromID(static_cast<SInt32>(id)) >= ossira::kFirstHumanoidCurveIndex)
            return true;
    }
    // Bindings can remain stored in a clip that has no built data, so they count only while the
    // constant is there.
    if (m_MuscleClip != nullptr)
        for (const GenericBinding& binding : m_ClipBindingConstant.genericBindings)
            if (binding.typeID == kAnimatorPersistentTypeID && binding.attribute >= ossira::kFirstHumanoidCurveIndex)
                return true;
    return false;
}

bool AnimationClip::IsLooping()
{
    return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime;
}

dynamic_array<InstanceID> AnimationClip::CollectClipIDs() const
{
    dynamic_array<InstanceID> ids(kMemAnimation);
    ids.push_back(GetInstanceID());
    return ids;
}

// Shared end of every edit of curves or sample rate. With true the built data goes as well, since
// it no longer matches what was edited; GetLength then gives 0 until a new constant is set.
void AnimationClip::NotifyModified(bool releaseBuiltData)
{
    if (releaseBuiltData)
        ReleaseBuiltData();
    NotifyObjectUsers(kDidModifyMotion);
    m_CachedRangeStart = animation_clip_detail::kInfinity;
    m_CachedRangeStop = -animation_clip_detail::kInfinity;
    if (AnimationClipChangedHook != nullptr)
        AnimationClipChangedHook(this, m_StateUsers);
}

// Empties the six curve lists but not the events, which go on counting in GetRange.
void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_EulerCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    NotifyModified(true);
}

void AnimationClip::SetSampleRate(float rate)
{
    // The negated test also refuses NaN. The bound is the one Transfer applies to stored rates, so
    // 1 / rate stays finite wherever a frame time is needed. A refused rate leaves the clip
    // untouched.
    if (!(rate >= 0.00001f))
    {
        LogMessage("Framerate of 0 or less is not allowed", 0, "", 0, kLogModeLog, GetInstanceID());
        return;
    }
    m_SampleRate = rate;
    NotifyModified(true);
}

namespace animation_clip_detail
{
bool StartsWith(const core::string& text, const char* prefix)
{
    return std::strncmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// The result points into the list, so it holds only until the list grows or shrinks; null means
// that no entry has this path.
template <class Entry> Entry* FindByPath(dynamic_array<Entry>& list, const core::string& path)
{
    for (Entry& entry : list)
        if (entry.path == path)
            return &entry;
    return nullptr;
}

template <class Entry> bool EraseByPath(dynamic_array<Entry>& list, const core::string& path)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].path == path)
        {
            list.erase(list.begin() + i);
            return true;
        }
    return false;
}
} // namespace animation_clip_detail

// A null curve removes, any other sets. Names that begin like a Transform property go to one of
// the four vector lists, where an entry holds all components for a path; everything else is a
// float curve of its own. Only legacy clips and types derived from Object are accepted, and a
// refused call changes nothing.
void AnimationClip::SetCurve(const core::string& relativePath, const TypeRecord* type, InstanceID scriptID,
                             const core::string& propertyName, const AnimationCurve* curve)
{
    using namespace animation_clip_detail;
    if (!IsLegacy())
    {
        ErrorString("Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips");
        return;
    }
    if (type == nullptr || !type->IsDerivedFrom(Object::GetClassTypeRecord()))
    {
        ErrorString("Can't assign curve because the type does not inherit from Object.");
        return;
    }

    enum Kind
    {
        kRotation,
        kEuler,
        kPosition,
        kScale,
        kGeneric
    };
    // The tests below compare prefixes, so both "m_LocalRotation" and "m_LocalRotation.x" choose
    // the rotation list. The two whole names are kept to tell a full removal from that of a single
    // component.
    const TypeRecord* transform = ENGINE_CLASS_RECORD(Transform);
    const bool isTransform = type->IsDerivedFrom(transform);
    Kind kind = kGeneric;
    const char* wholeNames[2] = {nullptr, nullptr};
    const char* removeText = nullptr;
    if (isTransform && (StartsWith(propertyName, "m_LocalRotation") || StartsWith(propertyName, "localRotation")))
    {
        kind = kRotation;
        wholeNames[0] = "m_LocalRotation";
        wholeNames[1] = "localRotation";
        removeText = "Can't remove individual animation rotation curve %s you must remove the entire animation curve "
                     "with m_LocalRotation.";
    }
    else if (isTransform && (StartsWith(propertyName, "m_LocalEuler") || StartsWith(propertyName, "localEuler")))
    {
        kind = kEuler;
        wholeNames[0] = "m_LocalEuler";
        wholeNames[1] = "localEuler";
        removeText = "Can't remove individual rotation animation curve %s you must remove the entire animation curve "
                     "with m_LocalEuler.";
    }
    else if (type == transform &&
             (StartsWith(propertyName, "m_LocalPosition") || StartsWith(propertyName, "localPosition")))
    {
        kind = kPosition;
        wholeNames[0] = "m_LocalPosition";
        wholeNames[1] = "localPosition";
        removeText = "Can't remove individual position animation curve %s you must remove the entire animation curve "
                     "with m_LocalPosition.";
    }
    else if (isTransform && (StartsWith(propertyName, "m_LocalScale") || StartsWith(propertyName, "localScale")))
    {
        kind = kScale;
        wholeNames[0] = "m_LocalScale";
        wholeNames[1] = "localScale";
        removeText = "Can't remove individual scale animation curve %s you must remove the entire animation curve "
                     "with m_LocalScale.";
    }

    if (kind == kGeneric)
    {
        for (size_t i = 0; i < m_FloatCurves.size(); ++i)
        {
            FloatCurve& entry = m_FloatCurves[i];
            // All four parts must match: two scripts on one object may have a property of the same
            // name, and each needs its own curve.
            if (entry.classID != type || entry.path != relativePath || entry.attribute != propertyName ||
                entry.script != scriptID)
                continue;
            if (curve == nullptr)
                m_FloatCurves.erase(m_FloatCurves.begin() + i);
            else
                entry.curve = *curve;
            NotifyModified(true);
            return;
        }
        // There was nothing to remove. Returning without a notice keeps the built data, which
        // still matches the curves.
        if (curve == nullptr)
            return;
        FloatCurve& added = m_FloatCurves.emplace_back();
        added.path = relativePath;
        added.attribute = propertyName;
        added.classID = type;
        added.script = scriptID;
        added.curve = *curve;
        NotifyModified(true);
        return;
    }

    // Removal works on whole entries only, because the components share one curve:
    // "m_LocalPosition" erases the entry for the path, while "m_LocalPosition.x" is refused with a
    // message.
    const bool whole = propertyName == wholeNames[0] || propertyName == wholeNames[1];
    if (curve == nullptr)
    {
        if (!whole)
        {
            ErrorString(FormatString(removeText, propertyName.c_str()).c_str());
            return;
        }
        const bool erased = kind == kRotation ? EraseByPath(m_RotationCurves, relativePath)
                                              : EraseByPath(kind == kEuler      ? m_EulerCurves
                                                            : kind == kPosition ? m_PositionCurves
                                                                                : m_ScaleCurves,
                                                            relativePath);
        // A path that had no entry changes nothing, so users are not told and the built data
        // stays.
        if (erased)
            NotifyModified(true);
        return;
    }

    // The component is read from the last letter alone: "m_LocalPosition.y" gives 1. A w counts
    // only for rotations, so "m_LocalScale.w" stays at -1 and is reported below.
    const char last = propertyName.empty() ? '\0' : propertyName[propertyName.size() - 1];
    int component = -1;
    if (last == 'x')
        component = 0;
    else if (last == 'y')
        component = 1;
    else if (last == 'z')
        component = 2;
    else if (last == 'w' && kind == kRotation)
        component = 3;

    if (kind == kRotation)
    {
        // The components of a rotation arrive in separate calls, so the first one for a path
        // creates the entry and later ones find it.
        QuaternionCurve* entry = FindByPath(m_RotationCurves, relativePath);
        if (entry == nullptr)
        {
            entry = &m_RotationCurves.emplace_back();
            entry->path = relativePath;
        }
        if (component >= 0)
            SetCurveComponent(*curve, component, entry->curve, Quaternionf(0, 0, 0, 0));
    }
    else
    {
        Vector3Curves& list = kind == kEuler ? m_EulerCurves : kind == kPosition ? m_PositionCurves : m_ScaleCurves;
        Vector3Curve* entry = FindByPath(list, relativePath);
        if (entry == nullptr)
        {
            entry = &list.emplace_back();
            entry->path = relativePath;
        }
        // Scale passes ones where position and Euler angles pass zeros, as a scale of 1 is the one
        // that changes nothing.
        if (component >= 0)
            SetCurveComponent(*curve, component, entry->curve, kind == kScale ? Vector3f(1, 1, 1) : Vector3f(0, 0, 0));
    }
    if (component < 0)
        ErrorString(
            FormatString("Can't assign curve because %s is not a valid Transform property.", propertyName.c_str())
                .c_str());
    NotifyModified(true);
}

// Joins the spans of built data, curves and events and caches the result. Every change to any of
// them must reset the cache to the infinite pair, or the old range is returned. A clip with
// nothing in it gives 0 to 1.
std::pair<float, float> AnimationClip::GetRange()
{
    using namespace animation_clip_detail;
    if (!(m_CachedRangeStart == kInfinity && m_CachedRangeStop == -kInfinity))
        return {m_CachedRangeStart, m_CachedRangeStop};
    float start = kInfinity, stop = -kInfinity;
    // The built times count for non-legacy clips only; a legacy clip is measured by its curves and
    // events.
    if (!IsLegacy() && m_MuscleClip != nullptr)
    {
        start = m_MuscleClip->m_StartTime;
        stop = m_MuscleClip->m_StopTime;
    }
    auto extend = [&](const auto& curve)
    {
        // An empty curve has no range and must not pull the start or stop to some default time.
        if (curve.GetKeys().empty())
            return;
        const std::pair<float, float> range = curve.GetRange();
        start = std::min(start, range.first);
        stop = std::max(stop, range.second);
    };
    for (const QuaternionCurve& c : m_RotationCurves)
        extend(c.curve);
    for (const Vector3Curves* list : {&m_EulerCurves, &m_PositionCurves, &m_ScaleCurves})
        for (const Vector3Curve& c : *list)
            extend(c.curve);
    for (const FloatCurve& c : m_FloatCurves)
        extend(c.curve);
    for (const PPtrCurve& c : m_PPtrCurves)
    {
        if (c.curve.empty())
            continue;
        start = std::min(start, c.curve[0].time);
        // The last object key is shown for one frame, so the range runs that much longer: a last
        // key at 2 with a rate of 50 gives a stop of 2.02. Reading only the first and last key
        // relies on keys in time order.
        stop = std::max(stop, c.curve[c.curve.size() - 1].time + 1.0f / m_SampleRate);
    }
    if (!m_Events.empty())
    {
        // With events sorted, the first and last hold the outer times. Infinite and NaN times are
        // left out, as they would make the range useless or be taken for an empty cache.
        if (std::isfinite(m_Events[0].time))
            start = std::min(start, m_Events[0].time);
        if (std::isfinite(m_Events[m_Events.size() - 1].time))
            stop = std::max(stop, m_Events[m_Events.size() - 1].time);
    }
    if (start == kInfinity && stop == -kInfinity)
    {
        start = 0.0f;
        stop = 1.0f;
    }
    m_CachedRangeStart = start;
    m_CachedRangeStop = stop;
    return {start, stop};
}

void AnimationClip::EnsureQuaternionContinuity()
{
    for (QuaternionCurve& curve : m_RotationCurves)
        curve.curve.EnsureQuaternionContinuity();
    if (AnimationClipChangedHook != nullptr)
        AnimationClipChangedHook(this, m_StateUsers);
}

namespace animation_clip_detail
{
// One curve cut for CopyCurvesRange; false when the cut is empty.
template <typename T>
bool CutCurve(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& cut, float first, float last, bool addLoopFrame,
              float frame)
{
    // Without keys in the cut the caller drops the record, so no empty curve is added to the
    // destination.
    if (!source.CopyTimeRange(cut, first, last))
        return false;
    cut.SetRotationOrder(source.GetRotationOrder());
    cut.SetPreInfinity(1);
    cut.SetPostInfinity(1);
    if (addLoopFrame)
    {
        // The loop key comes one frame after the end of the cut: for a cut from 1 to 3 at a rate
        // of 50 its time is 2.02.
        cut.AddLoopKey(last - first + frame);
        // Only quaternions need this step: q and -q are the same rotation, so the ends of a loop
        // can match as rotations and still differ in sign.
        if constexpr (std::is_same_v<T, Quaternionf>)
            cut.CloseQuaternionLoop();
    }
    return true;
}

template <typename Record>
void CopyCurvesInRange(const dynamic_array<Record>& source, dynamic_array<Record>& destination, float first, float last,
                       bool addLoopFrame, float frame)
{
    // Cut first, append after: the destination may be the source itself.
    dynamic_array<Record> cuts(kMemTempAlloc);
    for (const Record& record : source)
    {
        // The copy brings the path and the other naming fields along; its curve is then replaced
        // by the cut.
        Record copy = record;
        if (CutCurve(record.curve, copy.curve, first, last, addLoopFrame, frame))
            cuts.push_back(copy);
    }
    for (const Record& cut : cuts)
        destination.push_back(cut);
}
} // namespace animation_clip_detail

void AnimationClip::CopyCurvesRange(AnimationClip& destination, bool addLoopFrame, float firstTime,
                                    float lastTime) const
{
    using namespace animation_clip_detail;
    // The two times may be given in either order. Each list is cut over the same span and appended
    // to what the destination already has.
    const float first = std::min(firstTime, lastTime);
    const float last = std::max(firstTime, lastTime);
    const float frame = 1.0f / m_SampleRate;
    CopyCurvesInRange(m_RotationCurves, destination.m_RotationCurves, first, last, addLoopFrame, frame);
    CopyCurvesInRange(m_EulerCurves, destination.m_EulerCurves, first, last, addLoopFrame, frame);
    CopyCurvesInRange(m_PositionCurves, destination.m_PositionCurves, first, last, addLoopFrame, frame);
    CopyCurvesInRange(m_ScaleCurves, destination.m_ScaleCurves, first, last, addLoopFrame, frame);
    CopyCurvesInRange(m_FloatCurves, destination.m_FloatCurves, first, last, addLoopFrame, frame);
}

// Needs the stop from before the edit, so callers must read GetRange first. Users of a non-legacy
// clip are told only if the stop moved: in a clip from 0 to 2, an event at 1.5 tells nobody and
// one at 3 does. For legacy clips every event edit is told. The call to GetRange also fills the
// cache again.
void AnimationClip::NotifyEventsChanged(float previousStop)
{
    m_CachedRangeStart = animation_clip_detail::kInfinity;
    m_CachedRangeStop = -animation_clip_detail::kInfinity;
    if (std::fabs(GetRange().second - previousStop) > 0.00001f || IsLegacy())
    {
        NotifyObjectUsers(kDidModifyMotion);
        if (AnimationClipChangedHook != nullptr)
            AnimationClipChangedHook(this, m_StateUsers);
    }
}

void AnimationClip::AddEvent(const AnimationEvent& event)
{
    // Taken before the insertion, as NotifyEventsChanged compares the new stop with it.
    const float previousStop = GetRange().second;
    // Ahead of events of the same time.
    auto position = std::lower_bound(m_Events.begin(), m_Events.end(), event.time,
                                     [](const AnimationEvent& e, float time)
                                     { return animation_clip_detail::EventTimeBefore(e.time, time); });
    m_Events.insert(position, event);
    NotifyEventsChanged(previousStop);
}

void AnimationClip::SetEvents(const AnimationEvent* events, size_t count)
{
    const float previousStop = GetRange().second;
    // The caller may pass the clip's own array after changing it in place. Assigning a list from
    // its own memory could read from storage already overwritten or freed, so then only the sort
    // is done.
    if (events != m_Events.data())
        m_Events.assign(events, events + count);
    std::sort(m_Events.begin(), m_Events.end(),
              [](const AnimationEvent& a, const AnimationEvent& b)
              { return animation_clip_detail::EventTimeBefore(a.time, b.time); });
    NotifyEventsChanged(previousStop);
}

void AnimationClip::GetCompressedRotationCurves(dynamic_array<CompressedAnimationCurve>& compressed)
{
    // One compressed entry for each rotation curve at the same index, which
    // SetCompressedRotationCurves relies on to restore the order.
    compressed.resize_initialized(m_RotationCurves.size());
    bool reported = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const auto& keys = m_RotationCurves[i].curve.GetKeys();
        // Only the first key is tested, which is enough for keys in time order. The small
        // tolerance lets rounding errors around 0 pass, and the flag keeps it to one message per
        // call however many curves are affected.
        if (!reported && !keys.empty() && keys[0].time < -0.00001f)
        {
            LogMessage(FormatString("Animation Clip %s contains negative time keys. This may cause your animation to "
                                    "look wrong, as negative time keys are not supported in compressed animation "
                                    "clips!",
                                    GetName())
                           .c_str(),
                       0, "", 0, kLogModeLog, GetInstanceID());
            reported = true;
        }
        CompressedAnimationCurve::CompressRotationCurve(compressed[i], m_RotationCurves[i]);
    }
}

void AnimationClip::SetCompressedRotationCurves(const dynamic_array<CompressedAnimationCurve>& compressed)
{
    m_RotationCurves.resize_initialized(compressed.size());
    bool reported = false;
    // The expansion stands left of the flag test on purpose of order: && stops at the first false
    // operand, so testing the flag first would leave every curve after a damaged one unexpanded.
    for (size_t i = 0; i < compressed.size(); ++i)
        if (!CompressedAnimationCurve::ExpandRotationCurve(compressed[i], m_RotationCurves[i]) && !reported)
        {
            LogMessage(FormatString("Animation Clip %s has a damaged compressed rotation curve; its keys are left out.",
                                    GetName())
                           .c_str(),
                       0, "", 0, kLogModeError, GetInstanceID());
            reported = true;
        }
}

// Appends to fired the events passed on the way from previousTime to time, as pointers into the
// given list, so that list must not change while they are in use. The events must be sorted by
// time. Times may run past the length of a looping clip; every pass through the clip then repeats
// the events one length later.
void CollectAnimatorClipEvents(const AnimationClip::Events& events, float length, bool looping, float previousTime,
                               float time, float direction, bool loopStart, dynamic_array<const AnimationEvent*>& fired)
{
    const float p = previousTime, t = time;
    if (t == p || events.empty())
        return;
    const size_t count = events.size();
    if (t > p)
    {
        // Time that moves forward while the direction is negative fires nothing.
        if (direction < 0.0f)
            return;
        double passes = 1.0;
        // Passes are the runs through the clip begun by time t: with a length of 2 and t at 5 it
        // is floor(2.5) + 1 = 3, counted 0 to 2. A clip that does not loop has one, and a length
        // of 0 never reaches the division.
        if (!(t < length || !looping || length == 0.0f))
            passes = std::floor(double(t) / double(length)) + 1.0;
        // Also ends the call when passes is NaN, as from a length that is not a number; the loop
        // must not run on such a count.
        if (!(passes >= 1.0))
            return;
        // Passes that end before p fire nothing: start at the first that
        // can reach past it (events may lie beyond the clip length).
        double first = 0.0;
        // Without this a clip that has looped for hours would walk every pass since its start at
        // each step. With p at 4.5, the last event at 1.5 and a length of 2, it starts at
        // floor(1.5) = 1. A last event at NaN leaves the start at 0, as std::max keeps its first
        // argument then.
        if (passes > 1.0 && length > 0.0f)
            first = std::max(0.0, std::floor((double(p) - double(events[count - 1].time)) / double(length)));
        for (double i = first; i < passes; i += 1.0)
        {
            const bool lastOfSeveral = passes >= 2.0 && i == passes - 1.0;
            for (size_t e = 0; e < count; ++e)
            {
                const AnimationEvent& event = events[e];
                // An event at time 0 of the last pass falls on the loop point itself, and the
                // caller decides whether it fires there. With a length of 2, going from 1.5 to
                // 2.5, it would come at 2 and is fired only with loopStart.
                if (lastOfSeveral && event.time == 0.0f && !loopStart)
                    continue;
                // Computed in double and rounded once, so that a late pass does not gather error
                // before the comparison with the float times.
                const float at = static_cast<float>(double(length) * i + double(event.time));
                // Later events of this pass come later still, so the pass ends here. This is where
                // an unsorted list would lose events.
                if (at > t)
                    break;
                // The previous time is excluded and the present one included, so an event exactly
                // at t fires now and not again in the next step, which starts from t. An event at
                // NaN fails both tests and never fires.
                if (p < at)
                    fired.push_back(&event);
            }
        }
        return;
    }
    double passes = 1.0;
    if (!(t < length || !looping || length == 0.0f))
        passes = std::floor(double(t) / double(length)) + 1.0;
    // Unlike the forward case, a count below 1 or NaN becomes a single pass.
    if (!(passes >= 1.0))
        passes = 1.0;
    // Walks the events from last to first, so they fire in the order they are met going backwards
    // and the first one before t ends the pass. The bounds mirror the forward case: from 1.5 down
    // to 0.5, an event at 1 or 0.5 fires and one at 1.5 does not.
    for (double i = 0.0; i < passes; i += 1.0)
        for (size_t e = count; e-- > 0;)
        {
            const AnimationEvent& event = events[e];
            const float at = static_cast<float>(double(event.time) - double(length) * i);
            if (at < t)
                break;
            if (at < p)
                fired.push_back(&event);
        }
}
