/*
 * Builds a skeleton's setup data and animation clips from JSON text. ReadSkeletonData has the text
 * parsed into a tree and walks its sections in a fixed order: bones, slots, constraints, skins,
 * events, animations. Each step looks up by name what earlier steps stored, so the order matters.
 * Lengths and positions are multiplied by scale as they are read, while angles, scale factors and
 * weights are not. Bad references and values raise exceptions, and those from attachments and
 * animations are wrapped in one that names the item.
 */
#include "plugins/SkeletalAnimation/SkeletonJsonReader.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/IO/File.h"
#include "plugins/SkeletalAnimation/BoneTimelines.h"
#include "plugins/SkeletalAnimation/ConstraintTimelines.h"
#include "plugins/SkeletalAnimation/EventTimeline.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"
#include "plugins/SkeletalAnimation/SlotTimelines.h"

namespace SkeletalAnimation
{
namespace skeleton_json_reader
{
using namespace texts;
using skeleton_reading::Doubled;
using skeleton_reading::Fail;
using skeleton_reading::FailNaming;

// The parsed maps are keyed by managed strings, so each lookup with a key constant goes through a
// new string made here.
System::String* Key(const char* key)
{
    return System::String::New(key);
}

// True for a key that is present with a null value as well.
bool Has(JsonObject* map, const char* key)
{
    return map->ContainsKey(Key(key));
}

// A required key: the dictionary's missing-key error when absent.
System::Object* Required(JsonObject* map, const char* key)
{
    return map->get_Item(Key(key));
}

// Unboxes float and nothing else, so the tree must come from a parser with parseNumbersAsFloat
// set.
float ToFloat(System::Object* value)
{
    return ro2ded::Unbox<float>(ro2ded::NullCheck(value));
}

// Whole numbers pass through float on their way, so they are exact only up to 16777216; 16777217
// already arrives here as 16777216.
int32_t ToInt(System::Object* value)
{
    return skeleton_reading::TruncatedInt(ToFloat(value));
}

// The object whose values are being read, named in the failures of values
// outside what a skeleton can hold.
thread_local std::string t_ReadingObject;

// Sets the name for the length of a scope and puts the outer one back at its end. The destructor
// also runs when an exception passes through, so a failed read leaves no stale name for the next
// one. The name is kept per thread, so readers on different threads do not mix theirs.
struct ReadingObject
{
    explicit ReadingObject(const std::string& name) : saved(t_ReadingObject) { t_ReadingObject = name; }
    ~ReadingObject() { t_ReadingObject = saved; }
    std::string saved;
};

// Builds one line from the object being read, the key, the value and the rule. A width of -4 in
// the attachment "arm" starts with: attachment "arm": and goes on with the key in quotes, "is -4"
// and the rule. Without a current object the lead is left out.
[[noreturn]] void FailValue(const char* key, float value, const char* rule)
{
    char number[32];
    std::snprintf(number, sizeof(number), "%g", static_cast<double>(value));
    Fail((t_ReadingObject.empty() ? std::string() : t_ReadingObject + ": ") + "\"" + key + "\" is " + number + ", " +
         rule);
}

// The default is for an absent key only. A key that is present with a null goes to the null check
// in ToFloat and does not fall back.
float Float(JsonObject* map, const char* key, float defaultValue)
{
    System::Object* value = nullptr;
    return map->TryGetValue(Key(key), value) ? ToFloat(value) : defaultValue;
}

// Attachment sizes: finite and not negative.
float Size(JsonObject* map, const char* key, float defaultValue)
{
    const float size = Float(map, key, defaultValue);
    if (size < 0.0f)
        FailValue(key, size, "not a size (sizes are not negative)");
    return size;
}

// As Float, with the number cut to a whole one by ToInt.
int32_t Int(JsonObject* map, const char* key, int32_t defaultValue)
{
    System::Object* value = nullptr;
    return map->TryGetValue(Key(key), value) ? ToInt(value) : defaultValue;
}

// Accepts JSON true and false only, as the value is unboxed as bool; a number such as 1 does not
// stand for true.
bool Bool(JsonObject* map, const char* key, bool defaultValue)
{
    System::Object* value = nullptr;
    return map->TryGetValue(Key(key), value) ? ro2ded::Unbox<bool>(ro2ded::NullCheck(value)) : defaultValue;
}

// The default is for an absent key; a present value goes through the cast to string, so numbers
// are not turned into text.
System::String* String(JsonObject* map, const char* key, System::String* defaultValue)
{
    System::Object* value = nullptr;
    return map->TryGetValue(Key(key), value) ? ro2ded::Cast<System::String>(value) : defaultValue;
}

// For names and references an entry cannot do without. A missing key fails in Required, before the
// cast.
System::String* RequiredString(JsonObject* map, const char* key)
{
    return ro2ded::Cast<System::String>(Required(map, key));
}

// List and Map check the shape of the document as it is walked: a section that is null or of
// another type stops the read here.
JsonArray* List(System::Object* value)
{
    return ro2ded::Cast<JsonArray>(ro2ded::NullCheck(value));
}

JsonObject* Map(System::Object* value)
{
    return ro2ded::Cast<JsonObject>(ro2ded::NullCheck(value));
}

// Copies a required number list into plain floats. This form is for values that are processed
// further, such as vertices; FloatArray makes the array that an attachment keeps.
std::vector<float> Floats(JsonObject* map, const char* key)
{
    JsonArray* list = List(Required(map, key));
    std::vector<float> values(static_cast<size_t>(list->get_Count()));
    for (int32_t i = 0; i < list->get_Count(); ++i)
        values[static_cast<size_t>(i)] = ToFloat(list->get_Item(i));
    return values;
}

// Each value is multiplied by scale. Callers pass 1 for values that are not distances, such as
// texture coordinates, and these are then copied unchanged.
System::ArrayOf<float>* FloatArray(JsonObject* map, const char* key, float scale)
{
    const std::vector<float> values = Floats(map, key);
    auto* array = System::ArrayOf<float>::New(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        array->Data()[i] = scale == 1.0f ? values[i] : values[i] * scale;
    return array;
}

// Each number is truncated by ToInt and then converted to T, the element type of the array the
// attachment keeps.
template <typename T> System::ArrayOf<T>* IntArray(JsonObject* map, const char* key)
{
    JsonArray* list = List(Required(map, key));
    auto* array = System::ArrayOf<T>::New(list->get_Count());
    for (int32_t i = 0; i < list->get_Count(); ++i)
        array->Data()[i] = static_cast<T>(ToInt(list->get_Item(i)));
    return array;
}

// Eight hexadecimal digits, red first.
float ColorChannel(System::String* hex, int32_t channel)
{
    // The length test covers all four channels, so get_Chars below stays inside the text for
    // channel 0 to 3.
    if (ro2ded::NullCheck(hex)->get_Length() != 8)
        ro2ded::RaiseArgumentException((std::string(kBadColor) + hex->ToUtf8()).c_str(), "hexString");
    int32_t value = 0;
    for (int32_t i = 0; i < 2; ++i)
    {
        // Channel n takes characters 2n and 2n + 1. For "ff8000ff", channel 1 reads '8' and '0',
        // which gives 8 * 16 + 0 = 128 and a result of 128 / 255, about 0.502.
        const char16_t c = hex->get_Chars(channel * 2 + i);
        int32_t digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            ro2ded::RaiseFormatException("Could not find any recognizable digits.");
        value = value * 16 + digit;
    }
    return static_cast<float>(value) / 255.0f;
}

// The colour key is required here. Where a colour is optional, callers test with Has first and so
// keep the colour the object already has. Either all four outputs are written or an exception
// leaves the method.
void ReadColor(JsonObject* map, float& r, float& g, float& b, float& a)
{
    System::String* hex = RequiredString(map, keyColor);
    r = ColorChannel(hex, 0);
    g = ColorChannel(hex, 1);
    b = ColorChannel(hex, 2);
    a = ColorChannel(hex, 3);
}

// Finds a bone among those read so far, or fails with the lead text and the missing name. The lead
// tells which kind of reference was broken.
BoneData* RequireBone(SkeletonData* data, System::String* name, const char* lead)
{
    BoneData* bone = data->FindBone(name);
    if (bone == nullptr)
        FailNaming(lead, name);
    return bone;
}

// Adds the named bones in the order of the file. The bones section must have been read before, or
// no name would be found.
void ReadConstraintBones(SkeletonData* data, JsonObject* map, ItemArrayList<BoneData*>* bones, const char* lead)
{
    JsonArray* names = List(Required(map, keyBones));
    for (int32_t i = 0; i < names->get_Count(); ++i)
        bones->Add(RequireBone(data, ro2ded::Cast<System::String>(names->get_Item(i)), lead));
}

// The default goes through the same text match as a value from the file, so defaultText must be
// one of texts. Callers cast the result to their enum, which ties the enum's values to what
// MatchFileText returns for the table.
template <size_t N>
int32_t Mode(JsonObject* map, const char* key, const char* defaultText, const char* const (&texts)[N])
{
    return MatchFileText(texts, String(map, key, Key(defaultText)), true);
}

// Reads the frame's curve into the timeline; the last frame has no next key
// to curve towards.
void ReadCurve(JsonObject* frame, CurveTimeline* timeline, int32_t frameIndex, System::String* clipName)
{
    // A frame without a curve keeps what the timeline set up for it when it was made.
    System::Object* curve = nullptr;
    if (!frame->TryGetValue(Key(keyCurve), curve))
        return;
    // The value is either the text for a stepped curve or a list of four numbers. As gives null
    // for the type that does not fit, and a value that is neither is passed over.
    const bool stepped = System::String::Equals(ro2ded::As<System::String>(curve), Key(kSteppedCurve));
    JsonArray* points = ro2ded::As<JsonArray>(curve);
    if (!stepped && points == nullptr)
        return;
    // With 3 frames, frames 0 and 1 may have a curve and frame 2 may not. The test comes after the
    // type checks, so a value of unknown form on the last frame is ignored and does not fail.
    if (frameIndex >= timeline->get_FrameCount() - 1)
        FailNaming(kCurveOnLastFrame, clipName);
    if (stepped)
    {
        timeline->SetStepped(frameIndex);
        return;
    }
    // The list needs at least four items, taken in file order; further ones are not read.
    timeline->SetCurve(frameIndex, ToFloat(points->get_Item(0)), ToFloat(points->get_Item(1)),
                       ToFloat(points->get_Item(2)), ToFloat(points->get_Item(3)));
}

// Key times place frames on the clip: not negative. (The lexer reads a
// number past the float range as 0, so no value here is infinite.)
float Time(JsonObject* frame)
{
    const float time = ToFloat(Required(frame, keyTime));
    if (time < 0.0f)
        FailValue(keyTime, time, "not a key time (key times are not negative)");
    return time;
}

// Turns a slot name into its index and fails on an unknown name, so callers can store the index
// without testing for a negative one.
int32_t RequireSlotIndex(SkeletonData* data, System::String* name)
{
    const int32_t index = data->FindSlotIndex(name);
    if (index < 0)
        FailNaming(kNotFound, name);
    return index;
}

// The new exception carries the place in its message and the first one as its inner exception, so
// the cause is not lost.
[[noreturn]] void FailWrapped(const std::string& message, const ro2ded::ManagedException& inner)
{
    ro2ded::Raise(ro2ded::New<System::Exception>(System::String::New(message), inner.GetException()));
}
} // namespace skeleton_json_reader

using namespace skeleton_json_reader;

// Wraps the atlases in the loader that makes attachments from them; the other constructor does the
// rest.
SkeletonJsonReader::SkeletonJsonReader(System::ArrayOf<Atlas*>* atlases)
    : SkeletonJsonReader(ro2ded::New<AtlasAttachmentLoader>(atlases))
{
}

// The loader decides what each attachment becomes and can return null to leave one out. It is
// checked here because it is used only once a skin is read, long after the mistake.
SkeletonJsonReader::SkeletonJsonReader(AttachmentLoader* loader)
{
    if (loader == nullptr)
        ro2ded::RaiseArgumentNullException("attachmentLoader");
    attachmentLoader = loader;
    pendingLinkedMeshes = ro2ded::New<PendingLinkedMeshList>();
}

// sourceName is set before the read so that the warning about numbers out of range can name the
// file. The data's name can only be set afterwards, as the read creates the object, and it is the
// file name without folder and extension.
SkeletonData* SkeletonJsonReader::ReadSkeletonDataFromPath(System::String* path)
{
    sourceName = path;
    SkeletonData* data = ReadSkeletonData(skeleton_reading::DecodeText(System::IO::File::ReadAllBytes(path)));
    data->name = System::IO::Path::GetFileNameWithoutExtension(path);
    return data;
}

SkeletonData* SkeletonJsonReader::ReadSkeletonData(System::String* text)
{
    if (text == nullptr)
        ro2ded::RaiseArgumentNullException("reader");
    SkeletonJsonParser* parser = ro2ded::New<SkeletonJsonParser>();
    // The value helpers unbox float, so the parser must box its numbers as float and not as its
    // default, double.
    parser->parseNumbersAsFloat = true;
    // A parse error, a JSON null and a root that is not an object all come out as null here and
    // end in the same failure.
    JsonObject* root = ro2ded::As<JsonObject>(parser->Parse(text));
    if (root == nullptr)
        Fail(kInvalidDocument);
    // Such numbers do not stop the read. One warning gives the count and the place of the first,
    // so a file with many of them does not fill the log.
    if (parser->outOfRangeCount > 0)
        GameLog::LogWarning(System::String::New(SkeletonNumberOutOfRange(
            ro2ded::ToUtf8(sourceName), ro2ded::ToUtf8(parser->firstOutOfRangeKey), parser->firstOutOfRangeLine,
            ro2ded::ToUtf8(parser->firstOutOfRangeNumber), parser->outOfRangeCount)));

    SkeletonData* data = ro2ded::New<SkeletonData>();
    System::Object* section = nullptr;
    // section is reused for one optional part after another. A part that is absent is skipped, and
    // its list in data stays empty.
    if (root->TryGetValue(Key(keySkeleton), section))
    {
        JsonObject* header = Map(section);
        // The header may be missing as a whole, but when it is there these two texts are required.
        // Width and height are stored as written, without scale.
        data->headerTag = ro2ded::Cast<System::String>(Required(header, keyHeaderTag));
        data->versionText = ro2ded::Cast<System::String>(Required(header, keyVersion));
        data->width = Float(header, keyWidth, 0.0f);
        data->height = Float(header, keyHeight, 0.0f);
        data->auxNumber = Float(header, keyAuxNumber, 0.0f);
        data->auxText = String(header, keyAuxText, nullptr);
    }
    if (root->TryGetValue(Key(keyBones), section))
        ReadBones(data, List(section));
    if (root->TryGetValue(Key(keySlots), section))
        ReadSlots(data, List(section));
    // Comes after the slots, because a path constraint's target is a slot while the other
    // constraints refer to bones.
    ReadConstraints(data, root);
    if (root->TryGetValue(Key(keySkins), section))
        ReadSkins(data, Map(section));
    // A linked mesh may name a parent in a skin that is read later, so links are resolved only
    // when all skins are in. It must also happen before the animations, whose deform frames are
    // built from the mesh they belong to.
    skeleton_reading::ResolveLinkedMeshes(data, pendingLinkedMeshes, kNotFound);
    if (root->TryGetValue(Key(keyEvents), section))
    {
        // The values read here are the event's defaults. Event frames in the animations fall back
        // on them, so this section has to come first.
        for (auto entry : *Map(section))
        {
            JsonObject* map = Map(entry.get_Value());
            SkeletonEventData* event = ro2ded::New<SkeletonEventData>(entry.get_Key());
            event->intValue = Int(map, keyInt, 0);
            event->floatValue = Float(map, keyFloat, 0.0f);
            event->stringValue = String(map, keyString, System::String::Empty());
            data->events->Add(event);
        }
    }
    if (root->TryGetValue(Key(keyAnimations), section))
    {
        for (auto entry : *Map(section))
        {
            try
            {
                // An error deep in a timeline often names just a bone or a slot, so the wrapper
                // adds the animation it came from.
                ReadAnimation(Map(entry.get_Value()), entry.get_Key(), data);
            }
            catch (const ro2ded::ManagedException& e)
            {
                FailWrapped(kAnimationErrorLead + ro2ded::ToUtf8(entry.get_Key()), e);
            }
        }
    }
    skeleton_reading::TrimLists(data);
    return data;
}

// A parent is searched among the bones already added, so it must stand before its children in the
// file. This gives the list an order later code can rely on: a parent's index is lower than its
// child's.
void SkeletonJsonReader::ReadBones(SkeletonData* data, JsonArray* bones)
{
    for (int32_t i = 0; i < bones->get_Count(); ++i)
    {
        JsonObject* map = Map(bones->get_Item(i));
        BoneData* parent = nullptr;
        System::Object* parentName = nullptr;
        if (map->TryGetValue(Key(keyParent), parentName))
            parent = RequireBone(data, ro2ded::Cast<System::String>(parentName), kParentBoneNotFound);
        // The count before the Add is the index the bone will have in the list.
        BoneData* bone = ro2ded::New<BoneData>(data->bones->Count, RequiredString(map, keyName), parent);
        // Only length and position are distances. With a scale of 0.01, a length of 150 becomes
        // 1.5, while rotation, scale and shear stay as written.
        bone->length = Float(map, keyLength, 0.0f) * scale;
        bone->x = Float(map, keyX, 0.0f) * scale;
        bone->y = Float(map, keyY, 0.0f) * scale;
        bone->rotation = Float(map, keyRotation, 0.0f);
        bone->scaleX = Float(map, keyScaleX, 1.0f);
        bone->scaleY = Float(map, keyScaleY, 1.0f);
        bone->shearX = Float(map, keyShearX, 0.0f);
        bone->shearY = Float(map, keyShearY, 0.0f);
        // When the key is absent the first text of the table is matched in its place, so the
        // default takes the same path through the code table as a value from the file.
        bone->transformMode = static_cast<BoneTransformMode>(MatchFileText(
            kTransformModeTexts, String(map, keyTransform, Key(kTransformModeTexts[0])), true, kTransformModeCodes));
        data->bones->Add(bone);
    }
}

// Slots keep the order of the file, and each index is a position in that list. Skins, timelines
// and draw orders refer to slots by this index.
void SkeletonJsonReader::ReadSlots(SkeletonData* data, JsonArray* slots)
{
    for (int32_t i = 0; i < slots->get_Count(); ++i)
    {
        JsonObject* map = Map(slots->get_Item(i));
        System::String* name = RequiredString(map, keyName);
        BoneData* bone = RequireBone(data, RequiredString(map, keyBone), kSlotBoneNotFound);
        SlotData* slot = ro2ded::New<SlotData>(data->slots->Count, name, bone);
        // Without the key the slot keeps the colour its constructor gave it.
        if (Has(map, keyColor))
            ReadColor(map, slot->r, slot->g, slot->b, slot->a);
        // Null here means the file names no attachment for the slot.
        slot->attachmentName = String(map, keyAttachment, nullptr);
        // Matched only when the key is present; otherwise the blend mode of the new slot stays.
        if (Has(map, keyBlend))
            slot->blendMode =
                static_cast<SlotBlendMode>(MatchFileText(kBlendModeTexts, String(map, keyBlend, nullptr), false));
        data->slots->Add(slot);
    }
}

// Reads the three kinds of constraint, each from its own optional list. Bones and targets are
// resolved to objects at once, so a wrong name fails here and not when the skeleton is posed.
void SkeletonJsonReader::ReadConstraints(SkeletonData* data, JsonObject* root)
{
    System::Object* section = nullptr;
    if (root->TryGetValue(Key(keyIk), section))
    {
        JsonArray* list = List(section);
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            JsonObject* map = Map(list->get_Item(i));
            IkConstraintData* ik = ro2ded::New<IkConstraintData>(RequiredString(map, keyName));
            ik->order = Int(map, keyOrder, 0);
            ReadConstraintBones(data, map, ik->bones, kIkBoneNotFound);
            ik->target = RequireBone(data, RequiredString(map, keyTarget), kTargetBoneNotFound);
            // The file holds a bool and the data a sign: true or no key gives 1, false gives -1.
            ik->bendSign = Bool(map, keyBendPositive, true) ? 1 : -1;
            ik->weight = Float(map, keyMix, 1.0f);
            data->ikConstraints->Add(ik);
        }
    }
    if (root->TryGetValue(Key(keyTransform), section))
    {
        JsonArray* list = List(section);
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            JsonObject* map = Map(list->get_Item(i));
            TransformConstraintData* constraint = ro2ded::New<TransformConstraintData>(RequiredString(map, keyName));
            constraint->order = Int(map, keyOrder, 0);
            ReadConstraintBones(data, map, constraint->bones, kTransformBoneNotFound);
            constraint->target = RequireBone(data, RequiredString(map, keyTarget), kTargetBoneNotFound);
            // Offsets default to 0, scale included, where a bone's own scale defaults to 1. The
            // weights below default to 1. Only the x and y offsets are distances and take the
            // scale.
            constraint->offsetRotation = Float(map, keyRotation, 0.0f);
            constraint->offsetX = Float(map, keyX, 0.0f) * scale;
            constraint->offsetY = Float(map, keyY, 0.0f) * scale;
            constraint->offsetScaleX = Float(map, keyScaleX, 0.0f);
            constraint->offsetScaleY = Float(map, keyScaleY, 0.0f);
            constraint->offsetShearY = Float(map, keyShearY, 0.0f);
            constraint->rotateWeight = Float(map, keyRotateMix, 1.0f);
            constraint->translateWeight = Float(map, keyTranslateMix, 1.0f);
            constraint->scaleWeight = Float(map, keyScaleMix, 1.0f);
            constraint->shearWeight = Float(map, keyShearMix, 1.0f);
            data->transformConstraints->Add(constraint);
        }
    }
    if (root->TryGetValue(Key(keyPath), section))
    {
        JsonArray* list = List(section);
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            JsonObject* map = Map(list->get_Item(i));
            PathConstraintData* path = ro2ded::New<PathConstraintData>(RequiredString(map, keyName));
            path->order = Int(map, keyOrder, 0);
            ReadConstraintBones(data, map, path->bones, kPathBoneNotFound);
            System::String* targetName = RequiredString(map, keyTarget);
            // Path constraints follow a slot, not a bone, so the name is looked up among the slots
            // and has its own failure text.
            path->target = data->FindSlot(targetName);
            if (path->target == nullptr)
                FailNaming(kPathTargetNotFound, targetName);
            path->positionMode =
                static_cast<PathPositionMode>(Mode(map, keyPositionMode, kDefaultPositionMode, kPositionModeTexts));
            // The default mode's text is the same as the key for a length, so that constant is
            // used for both.
            path->spacingMode = static_cast<PathSpacingMode>(Mode(map, keySpacingMode, keyLength, kSpacingModeTexts));
            path->rotateMode =
                static_cast<PathRotateMode>(Mode(map, keyRotateMode, kDefaultRotateMode, kRotateModeTexts));
            path->offsetRotation = Float(map, keyRotation, 0.0f);
            path->position = Float(map, keyPosition, 0.0f);
            // A position is a distance only in Absolute mode, so the mode must be read before it.
            // With a scale of 0.01, 200 becomes 2 in Absolute mode and stays as it is otherwise.
            if (path->positionMode == PathPositionMode::Absolute)
                path->position *= scale;
            path->spacing = Float(map, keySpacing, 0.0f);
            // Spacing is scaled in each mode but Proportional. ReadAnimation makes the same two
            // tests for its frames; if they differed, animated values would be in other units than
            // the setup values.
            if (path->spacingMode != PathSpacingMode::Proportional)
                path->spacing *= scale;
            path->rotateWeight = Float(map, keyRotateMix, 1.0f);
            path->translateWeight = Float(map, keyTranslateMix, 1.0f);
            data->pathConstraints->Add(path);
        }
    }
}

// The section nests skin, slot and attachment, each level keyed by name. The attachment's key in
// the skin is the entry name, which need not be the name stored in the attachment itself.
void SkeletonJsonReader::ReadSkins(SkeletonData* data, JsonObject* skins)
{
    for (auto skinEntry : *skins)
    {
        Skin* skin = ro2ded::New<Skin>(skinEntry.get_Key());
        for (auto slotEntry : *Map(skinEntry.get_Value()))
        {
            // Skins switch by slot index: an unknown slot is refused here.
            const int32_t slotIndex = RequireSlotIndex(data, slotEntry.get_Key());
            for (auto entry : *Map(slotEntry.get_Value()))
            {
                try
                {
                    Attachment* attachment =
                        ReadAttachment(Map(entry.get_Value()), skin, slotIndex, entry.get_Key(), data);
                    // Null means that the loader left the attachment out or that its kind is not
                    // built here. The skin then has no entry for it.
                    if (attachment != nullptr)
                        skin->AddAttachment(slotIndex, entry.get_Key(), attachment);
                }
                catch (const ro2ded::ManagedException& e)
                {
                    FailWrapped(kAttachmentErrorLead + ro2ded::ToUtf8(entry.get_Key()) + kAttachmentErrorSkin +
                                    ro2ded::ToUtf8(skin->name),
                                e);
                }
            }
        }
        data->skins->Add(skin);
        // The default skin stays in the list of skins as well; defaultSkin is a second reference
        // to the same object.
        if (System::String::Equals(skin->name, Key(kDefaultSkinName)))
            data->defaultSkin = skin;
    }
}

// Makes one attachment through the loader and fills it from the map. Null is a normal result and
// means there is nothing to add. skin is handed on to the loader; adding the result to it is left
// to ReadSkins.
Attachment* SkeletonJsonReader::ReadAttachment(JsonObject* map, Skin* skin, int32_t slotIndex,
                                               System::String* entryName, SkeletonData* data)
{
    // Names fall back in steps: the name defaults to the entry's key and the path to the name. An
    // entry "hand" with neither gets "hand" for both; with the name "hand2" and no path, the path
    // is "hand2" too.
    System::String* name = String(map, keyName, entryName);
    const ReadingObject object("attachment \"" + ro2ded::ToUtf8(entryName) + "\"");
    System::String* kindText = String(map, keyType, Key(kAttachmentKindTexts[0]));
    // Other spellings of a kind are replaced before the match, so the switch needs to know only
    // one text per kind.
    for (const auto& alias : kAttachmentKindAliases)
    {
        if (System::String::Equals(kindText, Key(alias[0])))
            kindText = Key(alias[1]);
    }
    const int32_t kind = MatchFileText(kAttachmentKindTexts, kindText, true);
    System::String* path = String(map, keyPath, name);
    const int32_t boneCount = data->bones->Count;
    // The cases are positions in kAttachmentKindTexts, so the table and this switch must change
    // together. Without a type the first text is used, which leads to case 0.
    switch (kind)
    {
    case 0:
    {
        RegionAttachment* region = attachmentLoader->NewRegionAttachment(skin, name, path);
        if (region == nullptr)
            return nullptr;
        region->path = path;
        region->x = Float(map, keyX, 0.0f) * scale;
        region->y = Float(map, keyY, 0.0f) * scale;
        region->scaleX = Float(map, keyScaleX, 1.0f);
        region->scaleY = Float(map, keyScaleY, 1.0f);
        region->rotation = Float(map, keyRotation, 0.0f);
        // The size is checked before scaling, so a failure shows the number as it stands in the
        // file.
        region->width = Size(map, keyWidth, 32.0f) * scale;
        region->height = Size(map, keyHeight, 32.0f) * scale;
        if (Has(map, keyColor))
            ReadColor(map, region->r, region->g, region->b, region->a);
        // Called once position, scale, rotation and size are all set, since it takes no values of
        // its own.
        region->UpdateOffset();
        return region;
    }
    case 1:
    {
        BoundingBoxAttachment* box = attachmentLoader->NewBoundingBoxAttachment(skin, name);
        if (box == nullptr)
            return nullptr;
        // The file counts vertices, while SetVertices is given the number of floats, two for each
        // vertex: 4 vertices give 8.
        skeleton_reading::SetVertices(box, Floats(map, keyVertices), Doubled(Int(map, keyVertexCount, 0)), scale,
                                      boneCount);
        return box;
    }
    // Both kinds take the same path, and the parent key alone decides whether the mesh is linked.
    case 2:
    case 3:
    {
        MeshAttachment* mesh = attachmentLoader->NewMeshAttachment(skin, name, path);
        if (mesh == nullptr)
            return nullptr;
        mesh->path = path;
        if (Has(map, keyColor))
            ReadColor(map, mesh->r, mesh->g, mesh->b, mesh->a);
        mesh->width = Size(map, keyWidth, 0.0f) * scale;
        mesh->height = Size(map, keyHeight, 0.0f) * scale;
        System::String* parent = String(map, keyParent, nullptr);
        if (parent != nullptr)
        {
            mesh->inheritDeform = Bool(map, keyDeform, true);
            // A linked mesh is noted with its parent's name, the skin's name or null, and the
            // slot, and returned without geometry of its own. ReadSkeletonData resolves it after
            // the last skin.
            pendingLinkedMeshes->Add(
                ro2ded::New<PendingLinkedMesh>(parent, String(map, keySkin, nullptr), slotIndex, mesh));
            return mesh;
        }
        // Texture coordinates are not distances, so the factor is 1. Their number also gives the
        // size of the mesh, as each vertex has one pair: 8 values mean 4 vertices.
        System::ArrayOf<float>* uvs = FloatArray(map, keyUvs, 1.0f);
        skeleton_reading::SetVertices(mesh, Floats(map, keyVertices), uvs->get_Length(), scale, boneCount);
        mesh->triangles = IntArray<uint16_t>(map, keyTriangles);
        // The indices are checked against the vertex count, half the number of coordinates, before
        // the mesh goes any further.
        skeleton_reading::CheckTriangles(mesh->triangles, uvs->get_Length() / 2);
        // The coordinates must be stored before UpdateUvs, which is called without arguments and
        // works from the mesh's own fields.
        mesh->regionUvs = uvs;
        mesh->UpdateUvs();
        // The hull is given in vertices and stored in floats, so 4 becomes 8. Without the key the
        // field keeps its value.
        if (Has(map, keyHull))
            mesh->hullLength = Doubled(Int(map, keyHull, 0));
        if (Has(map, keyEdges))
            mesh->edges = IntArray<uint16_t>(map, keyEdges);
        return mesh;
    }
    case 4:
    {
        PathAttachment* pathAttachment = attachmentLoader->NewPathAttachment(skin, name);
        if (pathAttachment == nullptr)
            return nullptr;
        pathAttachment->closed = Bool(map, keyClosed, false);
        pathAttachment->constantSpeed = Bool(map, keyConstantSpeed, true);
        skeleton_reading::SetVertices(pathAttachment, Floats(map, keyVertices), Doubled(Int(map, keyVertexCount, 0)),
                                      scale, boneCount);
        // Lengths are distances along the path, so they take the same scale as the vertices.
        pathAttachment->lengths = FloatArray(map, keyLengths, scale);
        return pathAttachment;
    }
    // A kind without a case gives null, and ReadSkins leaves the entry out.
    default:
        return nullptr;
    }
}

// Reads each kind of timeline from its own optional section and collects them all in one list for
// the clip. Names are resolved to indices in data, so bones, slots, constraints, skins and events
// must be complete. Any failure leaves before the clip is added, so data never gets a half-read
// one.
void SkeletonJsonReader::ReadAnimation(JsonObject* map, System::String* name, SkeletonData* data)
{
    const ReadingObject object("animation \"" + ro2ded::ToUtf8(name) + "\"");
    auto* timelines = ro2ded::New<ItemArrayList<Timeline*>>();
    float duration = 0.0f;
    auto frames = [](System::Object* value) { return List(value); };
    auto frameAt = [](JsonArray* list, int32_t i) { return Map(list->get_Item(i)); };
    // Each finished timeline goes through here, which keeps the duration at the latest last key:
    // timelines that end at 0.5 and 1.2 give 1.2. entries is the number of floats a frame takes in
    // keys, and must match the timeline's layout for the last time to be found.
    auto finish = [&](Timeline* timeline, System::ArrayOf<float>* keys, int32_t entries)
    {
        timelines->Add(timeline);
        duration = std::max(duration, skeleton_reading::LastFrameTime(keys, entries));
    };
    System::Object* section = nullptr;

    if (map->TryGetValue(Key(keySlots), section))
    {
        for (auto slotEntry : *Map(section))
        {
            const int32_t slotIndex = RequireSlotIndex(data, slotEntry.get_Key());
            for (auto timelineEntry : *Map(slotEntry.get_Value()))
            {
                JsonArray* list = frames(timelineEntry.get_Value());
                const int32_t count = list->get_Count();
                if (System::String::Equals(timelineEntry.get_Key(), Key(keyColor)))
                {
                    ColorTimeline* timeline = ro2ded::New<ColorTimeline>(count);
                    timeline->slotIndex = slotIndex;
                    for (int32_t i = 0; i < count; ++i)
                    {
                        JsonObject* frame = frameAt(list, i);
                        float r, g, b, a;
                        // The colour key is required in each frame. The four variables are set
                        // together by ReadColor, so none is used without a value.
                        ReadColor(frame, r, g, b, a);
                        timeline->SetFrame(i, Time(frame), r, g, b, a);
                        ReadCurve(frame, timeline, i, name);
                    }
                    finish(timeline, timeline->frames, ColorTimeline::kEntries);
                }
                else if (System::String::Equals(timelineEntry.get_Key(), Key(keyAttachment)))
                {
                    // An attachment change has no values in between, so no curve is read, and a
                    // frame takes a single entry for its time.
                    AttachmentTimeline* timeline = ro2ded::New<AttachmentTimeline>(count);
                    timeline->slotIndex = slotIndex;
                    for (int32_t i = 0; i < count; ++i)
                    {
                        JsonObject* frame = frameAt(list, i);
                        timeline->SetFrame(i, Time(frame), ro2ded::Cast<System::String>(Required(frame, keyName)));
                    }
                    finish(timeline, timeline->frames, 1);
                }
                else
                    Fail(kSlotTimelineLead + ro2ded::ToUtf8(timelineEntry.get_Key()) + kTimelineSeparator +
                         ro2ded::ToUtf8(slotEntry.get_Key()) + kTimelineClose);
            }
        }
    }

    if (map->TryGetValue(Key(keyBones), section))
    {
        for (auto boneEntry : *Map(section))
        {
            const int32_t boneIndex = data->FindBoneIndex(boneEntry.get_Key());
            if (boneIndex < 0)
                FailNaming(kBoneNotFound, boneEntry.get_Key());
            for (auto timelineEntry : *Map(boneEntry.get_Value()))
            {
                JsonArray* list = frames(timelineEntry.get_Value());
                const int32_t count = list->get_Count();
                System::String* kind = timelineEntry.get_Key();
                if (System::String::Equals(kind, Key(keyRotate)))
                {
                    RotateTimeline* timeline = ro2ded::New<RotateTimeline>(count);
                    timeline->boneIndex = boneIndex;
                    for (int32_t i = 0; i < count; ++i)
                    {
                        JsonObject* frame = frameAt(list, i);
                        // The angle is required, and as an angle it is not scaled.
                        timeline->SetFrame(i, Time(frame), ToFloat(Required(frame, keyAngle)));
                        ReadCurve(frame, timeline, i, name);
                    }
                    finish(timeline, timeline->frames, RotateTimeline::kEntries);
                    continue;
                }
                // Translate, scale and shear share one frame layout, two numbers per key, so one
                // pointer and one loop serve all three. Only translation is a distance, and only
                // there factor becomes the skeleton scale.
                TranslateTimeline* timeline = nullptr;
                float factor = 1.0f;
                if (System::String::Equals(kind, Key(keyTranslate)))
                {
                    timeline = ro2ded::New<TranslateTimeline>(count);
                    factor = scale;
                }
                else if (System::String::Equals(kind, Key(keyScale)))
                    timeline = ro2ded::New<ScaleTimeline>(count);
                else if (System::String::Equals(kind, Key(keyShear)))
                    timeline = ro2ded::New<ShearTimeline>(count);
                else
                    Fail(kBoneTimelineLead + ro2ded::ToUtf8(kind) + kTimelineSeparator +
                         ro2ded::ToUtf8(boneEntry.get_Key()) + kTimelineClose);
                timeline->boneIndex = boneIndex;
                for (int32_t i = 0; i < count; ++i)
                {
                    JsonObject* frame = frameAt(list, i);
                    timeline->SetFrame(i, Time(frame), Float(frame, keyX, 0.0f) * factor,
                                       Float(frame, keyY, 0.0f) * factor);
                    ReadCurve(frame, timeline, i, name);
                }
                finish(timeline, timeline->frames, TranslateTimeline::kEntries);
            }
        }
    }

    if (map->TryGetValue(Key(keyIk), section))
    {
        for (auto entry : *Map(section))
        {
            IkConstraintData* constraint = data->FindIkConstraint(entry.get_Key());
            if (constraint == nullptr)
                FailNaming(kIkNotFound, entry.get_Key());
            JsonArray* list = frames(entry.get_Value());
            IkConstraintTimeline* timeline = ro2ded::New<IkConstraintTimeline>(list->get_Count());
            // The timeline stores the constraint's position in the list, not the object.
            timeline->constraintIndex = data->ikConstraints->IndexOf(constraint);
            for (int32_t i = 0; i < list->get_Count(); ++i)
            {
                JsonObject* frame = frameAt(list, i);
                // Missing values take the same fixed defaults as the setup data in
                // ReadConstraints, weight 1 and sign 1. They do not take what this constraint was
                // set up with.
                timeline->SetFrame(i, Time(frame), Float(frame, keyMix, 1.0f),
                                   Bool(frame, keyBendPositive, true) ? 1 : -1);
                ReadCurve(frame, timeline, i, name);
            }
            finish(timeline, timeline->frames, IkConstraintTimeline::kEntries);
        }
    }

    if (map->TryGetValue(Key(keyTransform), section))
    {
        for (auto entry : *Map(section))
        {
            TransformConstraintData* constraint = data->FindTransformConstraint(entry.get_Key());
            if (constraint == nullptr)
                FailNaming(kTransformNotFound, entry.get_Key());
            JsonArray* list = frames(entry.get_Value());
            TransformConstraintTimeline* timeline = ro2ded::New<TransformConstraintTimeline>(list->get_Count());
            timeline->constraintIndex = data->transformConstraints->IndexOf(constraint);
            for (int32_t i = 0; i < list->get_Count(); ++i)
            {
                JsonObject* frame = frameAt(list, i);
                // Absent weights count as 1, whatever weights the constraint itself has.
                timeline->SetFrame(i, Time(frame), Float(frame, keyRotateMix, 1.0f),
                                   Float(frame, keyTranslateMix, 1.0f), Float(frame, keyScaleMix, 1.0f),
                                   Float(frame, keyShearMix, 1.0f));
                ReadCurve(frame, timeline, i, name);
            }
            finish(timeline, timeline->frames, TransformConstraintTimeline::kEntries);
        }
    }

    if (map->TryGetValue(Key(keyPaths), section))
    {
        for (auto constraintEntry : *Map(section))
        {
            const int32_t index = data->FindPathConstraintIndex(constraintEntry.get_Key());
            if (index < 0)
                FailNaming(kPathNotFound, constraintEntry.get_Key());
            // The setup data is needed here for its modes, which decide whether position and
            // spacing frames are scaled.
            PathConstraintData* constraint = data->pathConstraints->Items->Data()[index];
            for (auto timelineEntry : *Map(constraintEntry.get_Value()))
            {
                JsonArray* list = frames(timelineEntry.get_Value());
                const int32_t count = list->get_Count();
                System::String* kind = timelineEntry.get_Key();
                const bool position = System::String::Equals(kind, Key(keyPosition));
                if (position || System::String::Equals(kind, Key(keySpacing)))
                {
                    // Position and spacing frames have the same layout, one number per key, so
                    // both are handled through the position type. The kind then only picks the
                    // class, the key to read and the test for scaling.
                    PathConstraintPositionTimeline* timeline = position
                                                                   ? ro2ded::New<PathConstraintPositionTimeline>(count)
                                                                   : ro2ded::New<PathConstraintSpacingTimeline>(count);
                    float factor = 1.0f;
                    // The same tests as in ReadConstraints, so that a frame and the setup value it
                    // replaces are in the same units.
                    if (position ? constraint->positionMode == PathPositionMode::Absolute
                                 : constraint->spacingMode != PathSpacingMode::Proportional)
                        factor = scale;
                    timeline->constraintIndex = index;
                    for (int32_t i = 0; i < count; ++i)
                    {
                        JsonObject* frame = frameAt(list, i);
                        timeline->SetFrame(i, Time(frame),
                                           Float(frame, position ? keyPosition : keySpacing, 0.0f) * factor);
                        ReadCurve(frame, timeline, i, name);
                    }
                    finish(timeline, timeline->frames, PathConstraintPositionTimeline::kEntries);
                }
                else if (System::String::Equals(kind, Key(keyMix)))
                {
                    PathConstraintMixTimeline* timeline = ro2ded::New<PathConstraintMixTimeline>(count);
                    timeline->constraintIndex = index;
                    for (int32_t i = 0; i < count; ++i)
                    {
                        // Weights are not distances and are taken as written. A timeline of any
                        // kind other than these three is passed over without an error, unlike in
                        // the slot and bone sections.
                        JsonObject* frame = frameAt(list, i);
                        timeline->SetFrame(i, Time(frame), Float(frame, keyRotateMix, 1.0f),
                                           Float(frame, keyTranslateMix, 1.0f));
                        ReadCurve(frame, timeline, i, name);
                    }
                    finish(timeline, timeline->frames, PathConstraintMixTimeline::kEntries);
                }
            }
        }
    }

    if (map->TryGetValue(Key(keyDeform), section))
    {
        // The nesting is that of the skins section: skin, slot, attachment. All three must exist,
        // since a deform timeline is tied to one attachment object.
        for (auto skinEntry : *Map(section))
        {
            Skin* skin = data->FindSkin(skinEntry.get_Key());
            if (skin == nullptr)
                FailNaming(kNotFound, skinEntry.get_Key());
            for (auto slotEntry : *Map(skinEntry.get_Value()))
            {
                const int32_t slotIndex = RequireSlotIndex(data, slotEntry.get_Key());
                for (auto entry : *Map(slotEntry.get_Value()))
                {
                    Attachment* found = skin->GetAttachment(slotIndex, entry.get_Key());
                    if (found == nullptr)
                        FailNaming(kDeformAttachmentNotFound, entry.get_Key());
                    // Only attachments with vertices can be deformed, so one of another type must
                    // not get past this line.
                    VertexAttachment* attachment = ro2ded::Cast<VertexAttachment>(found);
                    JsonArray* list = frames(entry.get_Value());
                    DeformTimeline* timeline = ro2ded::New<DeformTimeline>(list->get_Count());
                    timeline->slotIndex = slotIndex;
                    timeline->attachment = attachment;
                    for (int32_t i = 0; i < list->get_Count(); ++i)
                    {
                        JsonObject* frame = frameAt(list, i);
                        System::ArrayOf<float>* vertices = nullptr;
                        // A frame may list only part of the values, placed from an offset that
                        // defaults to 0. They are distances and are scaled. A frame without the
                        // key still gets its array from DeformFrame, which is then told that there
                        // are no values.
                        if (Has(frame, keyVertices))
                        {
                            const std::vector<float> values = Floats(frame, keyVertices);
                            vertices =
                                skeleton_reading::DeformFrame(attachment, true, Int(frame, keyOffset, 0), values.data(),
                                                              static_cast<int32_t>(values.size()), scale);
                        }
                        else
                            vertices = skeleton_reading::DeformFrame(attachment, false, 0, nullptr, 0, 1.0f);
                        timeline->SetFrame(i, Time(frame), vertices);
                        ReadCurve(frame, timeline, i, name);
                    }
                    finish(timeline, timeline->frames, 1);
                }
            }
        }
    }

    // The section may stand under either of two keys. The second is tried only when the first is
    // absent, so with both present the first one counts.
    if (map->TryGetValue(Key(keyDrawOrder), section) || map->TryGetValue(Key(keyDrawOrderAlt), section))
    {
        JsonArray* list = frames(section);
        DrawOrderTimeline* timeline = ro2ded::New<DrawOrderTimeline>(list->get_Count());
        const int32_t slotCount = data->slots->Count;
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            JsonObject* frame = frameAt(list, i);
            // A frame without offsets hands a null order to the timeline, which is a different
            // thing from a list without entries.
            System::ArrayOf<int32_t>* drawOrder = nullptr;
            System::Object* offsetsValue = nullptr;
            if (frame->TryGetValue(Key(keyOffsets), offsetsValue))
            {
                JsonArray* offsets = List(offsetsValue);
                std::vector<std::pair<int32_t, int32_t>> pairs;
                for (int32_t k = 0; k < offsets->get_Count(); ++k)
                {
                    JsonObject* offset = Map(offsets->get_Item(k));
                    // Each pair is a slot's index and its offset. The names are resolved first, so
                    // BuildDrawOrder works on numbers alone.
                    pairs.emplace_back(RequireSlotIndex(data, RequiredString(offset, keySlot)),
                                       ToInt(Required(offset, keyOffset)));
                }
                drawOrder = skeleton_reading::BuildDrawOrder(slotCount, pairs);
            }
            timeline->SetFrame(i, Time(frame), drawOrder);
        }
        finish(timeline, timeline->frames, 1);
    }

    if (map->TryGetValue(Key(keyEvents), section))
    {
        JsonArray* list = frames(section);
        EventTimeline* timeline = ro2ded::New<EventTimeline>(list->get_Count());
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            JsonObject* frame = frameAt(list, i);
            System::String* eventName = RequiredString(frame, keyName);
            SkeletonEventData* eventData = data->FindEvent(eventName);
            if (eventData == nullptr)
                FailNaming(kEventNotFound, eventName);
            SkeletonEvent* event = ro2ded::New<SkeletonEvent>(Time(frame), eventData);
            // A frame may override each of the three values, and a missing one comes from the
            // event's own data: with an intValue of 3 there and no key here, the frame gets 3.
            event->intValue = Int(frame, keyInt, eventData->intValue);
            event->floatValue = Float(frame, keyFloat, eventData->floatValue);
            event->stringValue = String(frame, keyString, eventData->stringValue);
            // The time travels inside the event, so SetFrame takes no time here as it does for the
            // other timelines.
            timeline->SetFrame(i, event);
        }
        finish(timeline, timeline->frames, 1);
    }

    timelines->TrimExcess();
    // A clip without timelines is still added, with a duration of 0.
    data->animations->Add(ro2ded::New<SkeletonClip>(name, timelines, duration));
}

// Registers the scale, the loader and the list of linked meshes as fields. Of the reading methods
// only the one that takes text is registered.
void SkeletonJsonReader::DefineClass(ro2ded::ClassBuilder<SkeletonJsonReader>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonJsonReader")
        .Field("scale", &SkeletonJsonReader::scale, ro2ded::kFieldPrivate)
        .Field("attachmentLoader", &SkeletonJsonReader::attachmentLoader, ro2ded::kFieldPrivate)
        .Field("pendingLinkedMeshes", &SkeletonJsonReader::pendingLinkedMeshes, ro2ded::kFieldPrivate)
        .Constructor<System::ArrayOf<Atlas*>*>()
        .Constructor<AttachmentLoader*>()
        .Method("get_Scale", &SkeletonJsonReader::get_Scale)
        .Method("set_Scale", &SkeletonJsonReader::set_Scale)
        .Method("ReadSkeletonData", &SkeletonJsonReader::ReadSkeletonData);
}
} // namespace SkeletalAnimation
