/*
 * Draws up one sample character, "Keeper", from constant tables and puts it on a game object. The
 * bone, slot, region, skin and clip tables feed four outputs: a JSON skeleton, a binary skeleton,
 * an atlas description and the page's pixels. They must agree on names, indices and sizes, so a
 * change belongs in the tables or shared helpers rather than in one writer. MakeSampleSkeleton
 * gathers the outputs, and AddSampleSkeleton turns the JSON, the atlas text and the page into
 * assets, links managed objects to them and adds the components last. Assets are handed over in
 * the order they are made, which is the order the file needs.
 */
#include "tools/SampleDataBuilder/builder/SampleSkeleton.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SampleDataBuilder/builder/SampleDataWriter.h"
#include "tools/SampleDataBuilder/builder/SampleSceneAssets.h"

namespace sample_skeleton
{
// The keeper is authored in pixels of a 100-pixel unit; the data asset
// scales by 0.01.
constexpr float kUnitsPerPixel = 0.01f;
// Looked up through the scene's assets; a project without it makes AddSampleSkeleton fail rather
// than go on with another shader.
constexpr const char* kShaderName = "Harbour/Skeleton";
// Written into the header of both skeleton forms, whose layouts are tied to it.
constexpr const char* kVersion = "3.6";

// One joint. The parent is an index into kBones, -1 for the root, and must be smaller than the
// bone's own index, since both forms list bones in table order. The offset is from the parent: the
// head, at 62 above a torso that sits on the hip at 92, rests 154 above the root.
struct BoneSpec
{
    const char* name;
    int parent;
    float x, y;
};
// One drawn layer, in table order from back to front. The bone is an index into kBones, while the
// attachment is a name that RegionOf matches against kRegions.
struct SlotSpec
{
    const char* name;
    int bone;
    const char* attachment;
};
// A region attachment in its bone's space, the same in every skin; the
// skin's region in the atlas is "<skin>-<name>", drawn at half size.
struct RegionSpec
{
    const char* name;
    // The offset is to the region's centre: the leg, at y -46 and 94 high, runs from 1 above its
    // bone to 93 below it, which brings the foot to the ground from a hip at 92.
    float x, y, width, height;
    // Left column on the page, shared by the skins, each of which has its own band of rows. Widths
    // there are halved, so the head covers columns 1 to 13 and the torso 16 to 33; the gap keeps
    // filtering from mixing neighbours.
    int atlasX;
};
// What a and b hold depends on the timeline: x and y offsets for a translation, or the angle in a
// with b ignored for a rotation.
struct Key
{
    float time, a, b;
};
// Movement of one bone. Keys stand in rising time, and a bone has at most one rotation and one
// translation per clip, because the JSON form uses the kind as an object key.
struct TimelineSpec
{
    int bone;
    bool translate; // else rotate (a is the angle)
    std::vector<Key> keys;
};
// No length is stored in either form; the key times are all that tells how long a clip lasts.
struct ClipSpec
{
    const char* name;
    std::vector<TimelineSpec> timelines;
};
// Carries no alpha: PagePixels makes each pixel it paints opaque.
struct Rgb
{
    std::uint8_t r, g, b;
};
struct SkinSpec
{
    const char* name;
    // Hat, coat (torso and sleeves), trousers, boots, buttons.
    Rgb hat, coat, trousers, boots, buttons;
    // First row of the skin's band, counted from the top of the page. The tallest region, the leg,
    // takes 47 rows, so the keeper fills rows 1 to 47 and the fisher 64 to 110.
    int atlasY;
};

// Indices into kBones, so the order here must stay that of the table. The binary form writes them
// as they are.
enum
{
    kRoot,
    kHip,
    kTorso,
    kHead,
    kArmL,
    kArmR,
    kLegL,
    kLegR
};
const BoneSpec kBones[] = {{"root", -1, 0, 0},      {"hip", kRoot, 0, 92},     {"torso", kHip, 0, 0},
                           {"head", kTorso, 0, 62}, {"armL", kTorso, -19, 56}, {"armR", kTorso, 19, 56},
                           {"legL", kHip, -9, 0},   {"legR", kHip, 9, 0}};
// Back to front: the far arm, the legs, the body, the head, the near arm.
const SlotSpec kSlots[] = {{"armL", kArmL, "arm"},     {"legL", kLegL, "leg"},  {"legR", kLegR, "leg"},
                           {"torso", kTorso, "torso"}, {"head", kHead, "head"}, {"armR", kArmR, "arm"}};
// Arms and legs each share one region between left and right, so four regions serve six slots.
const RegionSpec kRegions[] = {
    {"head", 0, 15, 26, 30, 1}, {"torso", 0, 31, 36, 64, 16}, {"arm", 0, -25, 12, 54, 36}, {"leg", 0, -46, 16, 94, 44}};
const SkinSpec kSkins[] = {{"keeper", {28, 36, 96}, {28, 36, 104}, {54, 50, 58}, {24, 20, 20}, {214, 170, 60}, 1},
                           {"fisher", {236, 196, 40}, {236, 196, 40}, {40, 86, 60}, {24, 20, 20}, {60, 60, 60}, 64}};
// PagePixels writes without a bounds check, so every skin's band and region column must fit inside
// this size.
constexpr int kPageWidth = 64;
constexpr int kPageHeight = 128;
const Rgb kSkinTone = {236, 188, 150};
const Rgb kEyes = {40, 28, 24};

// A stride of 0.8 seconds: legs and arms swing against each other and the
// hip bobs twice. Idle: two seconds of breathing, the arms and head sway.
std::vector<ClipSpec> Clips()
{
    // Each timeline ends on the values it began with, so a looping clip has no jump. In the walk
    // the legs go from 24 to -24 degrees between 0 and 0.4 seconds and pass upright at 0.2, just
    // when the hip is at its highest, 5.
    return {{"walk",
             {{kLegL, false, {{0, 24, 0}, {0.4f, -24, 0}, {0.8f, 24, 0}}},
              {kLegR, false, {{0, -24, 0}, {0.4f, 24, 0}, {0.8f, -24, 0}}},
              {kArmL, false, {{0, -20, 0}, {0.4f, 20, 0}, {0.8f, -20, 0}}},
              {kArmR, false, {{0, 20, 0}, {0.4f, -20, 0}, {0.8f, 20, 0}}},
              {kHip, true, {{0, 0, 0}, {0.2f, 0, 5}, {0.4f, 0, 0}, {0.6f, 0, 5}, {0.8f, 0, 0}}}}},
            {"idle",
             {{kArmL, false, {{0, 0, 0}, {1, 8, 0}, {2, 0, 0}}},
              {kArmR, false, {{0, 0, 0}, {1, -8, 0}, {2, 0, 0}}},
              {kHead, false, {{0, 0, 0}, {1, -6, 0}, {2, 0, 0}}},
              {kTorso, false, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}},
              {kHip, true, {{0, 0, 0}, {1, 0, -3}, {2, 0, 0}}}}}};
}

// Six significant digits are enough to hide the float's rounding: 0.4f widens to a double slightly
// above 0.4 and still prints as "0.4".
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

// Nothing is escaped, so names in the tables must hold no quotes, backslashes or control
// characters.
std::string Quoted(const char* text)
{
    return std::string("\"") + text + "\"";
}

// The key that joins a skin's attachment to its atlas entry, such as "fisher-leg". Both skeleton
// forms and the atlas take it from here; a name built differently in one of them would no longer
// be found.
std::string RegionPath(const SkinSpec& skin, const RegionSpec& region)
{
    return std::string(skin.name) + "-" + region.name;
}

const RegionSpec& RegionOf(const SlotSpec& slot)
{
    for (const RegionSpec& region : kRegions)
        if (std::strcmp(region.name, slot.attachment) == 0)
            return region;
    // A name without a region falls back to the first entry, the head, so a misspelt attachment
    // shows as a head instead of an error.
    return kRegions[0];
}

// Builds the text by hand in the order skeleton, bones, slots, skins, animations. Entries refer to
// each other by name here, where the binary form uses indices.
std::string JsonForm()
{
    std::string json = "{\"skeleton\": {\"hash\": \"keeper\", \"version\": \"" + std::string(kVersion) +
                       "\", \"width\": 80, \"height\": 200},\n\"bones\": [";
    for (size_t i = 0; i < std::size(kBones); ++i)
    {
        const BoneSpec& bone = kBones[i];
        json += std::string(i ? ",\n  " : "\n  ") + "{\"name\": " + Quoted(bone.name);
        // The root has no parent to name, and -1 must not be used as an index. Its offset is left
        // out too, so a root moved away from 0, 0 would differ between the two forms.
        if (bone.parent >= 0)
            json += ", \"parent\": " + Quoted(kBones[bone.parent].name) + ", \"x\": " + Number(bone.x) +
                    ", \"y\": " + Number(bone.y);
        json += "}";
    }
    json += "],\n\"slots\": [";
    for (size_t i = 0; i < std::size(kSlots); ++i)
        json += std::string(i ? ",\n  " : "\n  ") + "{\"name\": " + Quoted(kSlots[i].name) +
                ", \"bone\": " + Quoted(kBones[kSlots[i].bone].name) +
                ", \"attachment\": " + Quoted(kSlots[i].attachment) + "}";
    json += "],\n\"skins\": {";
    for (size_t s = 0; s < std::size(kSkins); ++s)
    {
        json += std::string(s ? ",\n  " : "\n  ") + Quoted(kSkins[s].name) + ": {";
        for (size_t i = 0; i < std::size(kSlots); ++i)
        {
            const RegionSpec& region = RegionOf(kSlots[i]);
            // Nested as skin, slot, attachment. The attachment's name is the same in both skins
            // and just the path changes: slot "armL" holds "arm" with path "keeper-arm" or
            // "fisher-arm". Swapping the skin thus swaps the picture and keeps the slot's
            // attachment name valid.
            json += std::string(i ? ", " : "") + Quoted(kSlots[i].name) + ": {" + Quoted(region.name) +
                    ": {\"path\": " + Quoted(RegionPath(kSkins[s], region).c_str()) + ", \"x\": " + Number(region.x) +
                    ", \"y\": " + Number(region.y) + ", \"width\": " + Number(region.width) +
                    ", \"height\": " + Number(region.height) + "}}";
        }
        json += "}";
    }
    json += "},\n\"animations\": {";
    const std::vector<ClipSpec> clips = Clips();
    for (size_t c = 0; c < clips.size(); ++c)
    {
        json += std::string(c ? ",\n  " : "\n  ") + Quoted(clips[c].name) + ": {\"bones\": {";
        // One entry per bone, its timelines together.
        bool firstBone = true;
        // Going by bone rather than by timeline gives each bone a single object key, even when it
        // both turns and moves.
        for (size_t b = 0; b < std::size(kBones); ++b)
        {
            std::string timelines;
            for (const TimelineSpec& timeline : clips[c].timelines)
            {
                if (timeline.bone != int(b))
                    continue;
                timelines += std::string(timelines.empty() ? "" : ", ") +
                             (timeline.translate ? "\"translate\": [" : "\"rotate\": [");
                for (size_t k = 0; k < timeline.keys.size(); ++k)
                {
                    const Key& key = timeline.keys[k];
                    timelines += std::string(k ? ", " : "") + "{\"time\": " + Number(key.time);
                    timelines += timeline.translate ? ", \"x\": " + Number(key.a) + ", \"y\": " + Number(key.b)
                                                    : ", \"angle\": " + Number(key.a);
                    timelines += "}";
                }
                timelines += "]";
            }
            // Bones at rest are skipped, so the comma cannot depend on the index: in the walk the
            // root is passed over and the hip is the first entry, which firstBone records.
            if (timelines.empty())
                continue;
            json += std::string(firstBone ? "" : ", ") + Quoted(kBones[b].name) + ": {" + timelines + "}";
            firstBone = false;
        }
        json += "}}";
    }
    json += "}}\n";
    return json;
}

// The primitives of the binary form, big-endian.
struct BinaryWriter
{
    // Refers to the caller's vector, which must outlive the writer. Each method returns the
    // writer, so chained calls append in reading order.
    std::vector<std::uint8_t>& bytes;

    BinaryWriter& Byte(std::uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    BinaryWriter& Int(std::uint32_t value)
    {
        // Highest byte first whatever the machine's own order: 0x12345678 becomes 12 34 56 78.
        for (int shift = 24; shift >= 0; shift -= 8)
            Byte(std::uint8_t(value >> shift));
        return *this;
    }
    BinaryWriter& Float(float value)
    {
        std::uint32_t bits;
        // Copies the bit pattern instead of converting the value, so 1.0f is stored as 3F 80 00
        // 00.
        std::memcpy(&bits, &value, sizeof bits);
        return Int(bits);
    }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
    // At most four bytes carry that bit; a fifth holds the last four bits of a 32-bit value.
    BinaryWriter& Varint(std::uint32_t value)
    {
        for (int i = 0; i < 4 && value >= 0x80; ++i, value >>= 7)
            Byte(std::uint8_t((value & 0x7F) | 0x80));
        return Byte(std::uint8_t(value));
    }
    // The length is stored plus one, leaving 0 for a null string and 1 for an empty one. "arm"
    // becomes 04 followed by its three letters, with no terminator.
    BinaryWriter& String(const char* text)
    {
        if (text == nullptr)
            return Varint(0);
        const size_t n = std::strlen(text);
        Varint(std::uint32_t(n + 1));
        bytes.insert(bytes.end(), text, text + n);
        return *this;
    }
};

// Writes the same tables as JsonForm without field names, so a value's position is its meaning:
// one added, dropped or reordered shifts everything read after it. Lists are preceded by their
// count.
std::vector<std::uint8_t> BinaryForm()
{
    std::vector<std::uint8_t> bytes;
    BinaryWriter out{bytes};
    const std::uint32_t white = 0xFFFFFFFFu;
    // Header: hash, version, size, no non-essential data.
    out.String("keeper").String(kVersion).Float(80).Float(200).Byte(0);
    out.Varint(std::uint32_t(std::size(kBones)));
    for (size_t i = 0; i < std::size(kBones); ++i)
    {
        const BoneSpec& bone = kBones[i];
        out.String(bone.name);
        // The root stands first and has no parent index at all; the test is on position, so the
        // table must keep its root at index 0.
        if (i > 0)
            out.Varint(std::uint32_t(bone.parent));
        // Rotation, x, y, scale x and y, shear x and y, length; normal mode.
        out.Float(0).Float(bone.x).Float(bone.y).Float(1).Float(1).Float(0).Float(0).Float(0).Varint(0);
    }
    out.Varint(std::uint32_t(std::size(kSlots)));
    for (const SlotSpec& slot : kSlots)
        out.String(slot.name).Varint(std::uint32_t(slot.bone)).Int(white).String(slot.attachment).Varint(0);
    // No constraints, no default skin; then the named skins.
    out.Varint(0).Varint(0).Varint(0).Varint(0);
    out.Varint(std::uint32_t(std::size(kSkins)));
    for (const SkinSpec& skin : kSkins)
    {
        out.String(skin.name).Varint(std::uint32_t(std::size(kSlots)));
        for (size_t i = 0; i < std::size(kSlots); ++i)
        {
            const RegionSpec& region = RegionOf(kSlots[i]);
            // The slot's index, a count of one attachment and the attachment's name. The null
            // string that follows is a single zero byte, and the skin's own region comes as the
            // path after it.
            out.Varint(std::uint32_t(i)).Varint(1).String(region.name).String(nullptr).Byte(0);
            out.String(RegionPath(skin, region).c_str());
            // Rotation, x, y, scale x and y, then width and height. The JSON form leaves out the
            // rotation and the scale, which have their neutral values here.
            out.Float(0).Float(region.x).Float(region.y).Float(1).Float(1).Float(region.width).Float(region.height);
            out.Int(white);
        }
    }
    // No events; the clips.
    out.Varint(0);
    const std::vector<ClipSpec> clips = Clips();
    out.Varint(std::uint32_t(clips.size()));
    for (const ClipSpec& clip : clips)
    {
        out.String(clip.name).Varint(0);
        // The number of bones has to be written before the first of them, so the distinct ones are
        // gathered first. Sorting puts them in table order as in the JSON form: the walk lists its
        // legs first but is written as 1, 4, 5, 6, 7.
        std::vector<int> bones;
        for (const TimelineSpec& timeline : clip.timelines)
            if (std::find(bones.begin(), bones.end(), timeline.bone) == bones.end())
                bones.push_back(timeline.bone);
        std::sort(bones.begin(), bones.end());
        out.Varint(std::uint32_t(bones.size()));
        for (int bone : bones)
        {
            // Gathered ahead for the same reason: the count of the bone's timelines precedes them.
            std::vector<const TimelineSpec*> own;
            for (const TimelineSpec& timeline : clip.timelines)
                if (timeline.bone == bone)
                    own.push_back(&timeline);
            out.Varint(std::uint32_t(bone)).Varint(std::uint32_t(own.size()));
            for (const TimelineSpec* timeline : own)
            {
                out.Byte(timeline->translate ? 1 : 0).Varint(std::uint32_t(timeline->keys.size()));
                for (size_t k = 0; k < timeline->keys.size(); ++k)
                {
                    const Key& key = timeline->keys[k];
                    // A rotation key takes 8 bytes and a translation key 12, plus a curve byte for
                    // all but the last. The three keys of a walking leg make 26 bytes.
                    out.Float(key.time).Float(key.a);
                    if (timeline->translate)
                        out.Float(key.b);
                    // Linear between keys; the last key has no curve.
                    if (k + 1 < timeline->keys.size())
                        out.Byte(0);
                }
            }
        }
        // No constraint, deform, draw-order or event timelines.
        for (int i = 0; i < 6; ++i)
            out.Varint(0);
    }
    return bytes;
}

// Half the attachment's size, at least a pixel.
int AtlasSize(float size)
{
    // Rounds to the nearest pixel, halves upward: 94 gives 47 and 25 would give 13. The atlas text
    // and the page's painter both size regions here, so the described rectangle matches the
    // painted one.
    const int pixels = int(size / 2.0f + 0.5f);
    return pixels < 1 ? 1 : pixels;
}

// Describes the page and then each skin's regions. The page's line is the texture's name with
// ".png" added, "KeeperAtlas.png" for "KeeperAtlas". Positions count from the top left, as
// PagePixels paints them, and equal "size" and "orig" mean that nothing was trimmed.
std::string AtlasForm(const std::string& pageName)
{
    std::string text = "\n" + pageName + ".png\nsize: " + std::to_string(kPageWidth) + "," +
                       std::to_string(kPageHeight) + "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (const SkinSpec& skin : kSkins)
        for (const RegionSpec& region : kRegions)
        {
            const std::string w = std::to_string(AtlasSize(region.width));
            const std::string h = std::to_string(AtlasSize(region.height));
            text += RegionPath(skin, region) + "\n rotate: false\n xy: " + std::to_string(region.atlasX) + ", " +
                    std::to_string(skin.atlasY) + "\n size: " + w + ", " + h + "\n orig: " + w + ", " + h +
                    "\n offset: 0, 0\n index: -1\n";
        }
    return text;
}

// Each region: its part's colours with a darker outline; the rest of the
// page is transparent, so filtering at a region's edge fades to nothing.
std::vector<std::uint8_t> PagePixels()
{
    std::vector<std::uint8_t> pixels(size_t(kPageWidth) * kPageHeight * 4, 0);
    for (const SkinSpec& skin : kSkins)
        for (const RegionSpec& region : kRegions)
        {
            const int w = AtlasSize(region.width);
            const int h = AtlasSize(region.height);
            const std::string part = region.name;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    // Rows count from the top of the part. On the head, 13 by 15, rows 0 to 3 are
                    // the hat and the eyes sit in row 7 at columns 3 and 9. The torso's buttons
                    // run down column 9 at rows 3, 9, 15, 21 and 27. The hand is the arm's last 4
                    // rows, the boot the leg's last 6.
                    Rgb c = skin.coat;
                    if (part == "head")
                        c = y < 4 ? skin.hat : (y == 7 && (x == 3 || x == w - 4)) ? kEyes : kSkinTone;
                    else if (part == "torso")
                        c = (x == w / 2 && y % 6 == 3) ? skin.buttons : skin.coat;
                    else if (part == "arm")
                        c = y >= h - 4 ? kSkinTone : skin.coat;
                    else if (part == "leg")
                        c = y >= h - 6 ? skin.boots : skin.trousers;
                    const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                    // Four bytes a pixel, rows packed without padding: the keeper's head starts at
                    // row 1, column 1, which is byte (64 + 1) * 4 = 260.
                    std::uint8_t* p = &pixels[(size_t(skin.atlasY + y) * kPageWidth + size_t(region.atlasX + x)) * 4];
                    // The product is computed as an int, so it does not wrap at 255: 236 gives 708
                    // and then 141. Dividing first would lose precision.
                    p[0] = std::uint8_t(edge ? c.r * 3 / 5 : c.r);
                    p[1] = std::uint8_t(edge ? c.g * 3 / 5 : c.g);
                    p[2] = std::uint8_t(edge ? c.b * 3 / 5 : c.b);
                    p[3] = 255;
                }
        }
    return pixels;
}

System::Object* Wrapper(Object* native)
{
    return static_cast<System::Object*>(GetScriptingWrapper(native));
}

// The skeletal-animation runtime's classes are reached by name: the builder
// writes their stored fields without linking the runtime (the tool that runs
// it links the game, and with it the runtime's assembly).
constexpr const char* kSkeletalAssembly = "SkeletalAnimation.dll";
constexpr const char* kSkeletalNamespace = "SkeletalAnimation";

// Null when the assembly cannot be opened. Callers pass the null on, and AddSampleSkeleton turns
// it into one error.
RuntimeClass* SkeletalClass(const char* name)
{
    ro2ded::Image* image = ro2ded::OpenAssembly(kSkeletalAssembly);
    return image != nullptr ? ro2ded::ClassFromName(image, kSkeletalNamespace, name) : nullptr;
}

// An array of references to objects of the class.
System::ArrayOf<System::Object*>* References(RuntimeClass* klass, System::Object* only)
{
    // A class that did not bind yields no array, which leaves the failure to the caller's chain of
    // checks.
    if (klass == nullptr)
        return nullptr;
    // The array is created with the class itself as its element type, as a field of that array
    // type requires; the cast to an array of plain objects just gives access to the one slot.
    auto* array = reinterpret_cast<System::ArrayOf<System::Object*>*>(System::Array::CreateInstance(klass, 1));
    array->Data()[0] = only;
    return array;
}

// Objects the skeleton's component refers to are placed in the file before
// it: a scene read on the loading thread resolves a reference to a managed
// asset only once that asset has been read.
using Place = std::function<void(Object*)>;

::TextAsset* MakeText(const Place& place, const std::string& name, const std::string& content)
{
    ::TextAsset* text = CreateSampleObject<::TextAsset>();
    // Handed over at once, so the order of the calls to this method is the order in the file.
    place(text);
    text->SetName(name.c_str());
    text->SetScriptTextDefault(core::string(content.data(), content.size()));
    return text;
}

// A managed asset or component of the runtime's class: the script asset and
// the native behaviour with its managed instance (null when the class does
// not bind).
System::Object* MakeBehaviour(const Place& place, const char* className, ::MonoBehaviour*& behaviour)
{
    // The script asset is placed here, but the behaviour is not: the caller places it if it is an
    // asset, or adds it to the game object if it is the component. Until then the caller has to
    // delete it on failure.
    RuntimeClass* klass = SkeletalClass(className);
    if (klass == nullptr)
        return nullptr;
    ::MonoScript* script = CreateMonoScriptForClass(klass);
    place(script);
    behaviour = CreateSampleObject<::MonoBehaviour>();
    // Must come before the instance is asked for, since the script decides which class it has.
    behaviour->SetScript(PPtr<::MonoScript>(script));
    auto* instance = static_cast<System::Object*>(behaviour->GetInstance());
    if (instance == nullptr)
    {
        // Nothing else refers to the behaviour yet, so it is deleted here and the caller's pointer
        // cleared. The script stays, as it already belongs to the assets.
        Object::Delete(behaviour);
        behaviour = nullptr;
    }
    return instance;
}
} // namespace sample_skeleton

bool MakeSampleSkeleton(const std::string& name, SampleSkeletonFiles& files)
{
    using namespace sample_skeleton;
    // The match is exact, including case, and any other name returns before the files are touched.
    if (name != "Keeper")
        return false;
    files.jsonName = name + ".json";
    files.binaryName = name + ".skel.bytes";
    files.atlasName = name + ".atlas";
    files.json = JsonForm();
    files.binary = BinaryForm();
    files.pageName = name + "Atlas";
    // Uses the page name set just above, so the two lines must keep this order.
    files.atlas = AtlasForm(files.pageName);
    files.pageWidth = kPageWidth;
    files.pageHeight = kPageHeight;
    files.pagePixels = PagePixels();
    return true;
}

// Returns false with a message on failure. The components are attached at the very end, so the
// game object is unchanged if anything before that fails, though assets placed by then remain with
// the record.
bool AddSampleSkeleton(GameObject& go, const SampleSceneNode& node, SampleSceneAssets& assets,
                       const std::function<void(Object*)>& add, std::string& error)
{
    using namespace sample_skeleton;
    SampleSkeletonFiles files;
    if (!MakeSampleSkeleton(node.skeleton, files))
    {
        const std::vector<std::string> names = {"Keeper"};
        error = "no skeleton named '" + node.skeleton + "' (valid: " + SampleJoinNames(names) + ")" +
                SampleDidYouMean(node.skeleton, names);
        return false;
    }
    Shader* shader = assets.GetShader(kShaderName, error);
    if (shader == nullptr)
    {
        // A missing shader can come back as null without a message, so one is supplied; a message
        // already there, such as a compile error, is kept.
        if (error.empty())
            error = std::string("the skeleton's shader '") + kShaderName + "' is not in Shaders/";
        return false;
    }
    // Everything but the component belongs to the assets record.
    const sample_skeleton::Place place = [&](Object* object)
    {
        assets.Own(object);
        add(object);
    };
    // The page, its rows bottom up as textures keep them.
    Texture2D* page = CreateSampleObject<Texture2D>();
    place(page);
    page->Reset();
    page->SetName(files.pageName.c_str());
    ImageReference image;
    if (!page->InitTexture(files.pageWidth, files.pageHeight, kTexFormatRGBA32, 0, 1) ||
        !page->GetImageReference(image, 0, 0))
    {
        error = "cannot make the skeleton's atlas page";
        return false;
    }
    // Flips the rows: source row 0 goes to row 127, and the keeper's first painted row, 1, to row
    // 126. The target advances by rowBytes, which need not equal the width times four.
    for (int y = 0; y < files.pageHeight; ++y)
        std::memcpy(image.data + size_t(files.pageHeight - 1 - y) * size_t(image.rowBytes),
                    &files.pagePixels[size_t(y) * size_t(files.pageWidth) * 4], size_t(files.pageWidth) * 4);
    Material* material = CreateSampleObject<Material>();
    place(material);
    material->Reset();
    material->SetName((files.pageName + "_Material").c_str());
    material->SetShader(shader);
    material->m_SavedProperties.m_TexEnvs[FastPropertyName("_MainTex")].m_Texture = PPtr<Object>(page);

    ::TextAsset* skeletonText = MakeText(place, files.jsonName, files.json);
    ::TextAsset* atlasText = MakeText(place, files.atlasName, files.atlas);

    ::MonoBehaviour* atlasBehaviour = nullptr;
    // Each managed object is made if the one it depends on exists: atlas, then skeleton data, then
    // the component. A null therefore carries through to the single check below, and a component
    // that exists proves the other two do.
    System::Object* atlas = MakeBehaviour(place, "AtlasAsset", atlasBehaviour);
    if (atlas != nullptr)
        place(atlasBehaviour);
    ::MonoBehaviour* dataBehaviour = nullptr;
    System::Object* data = atlas != nullptr ? MakeBehaviour(place, "SkeletonDataAsset", dataBehaviour) : nullptr;
    if (data != nullptr)
        place(dataBehaviour);
    // With an animator on the object the skeleton plays the animator's
    // clips; else its own clip in a loop.
    const bool animated = !node.animator.empty();
    ::MonoBehaviour* animationBehaviour = nullptr;
    // Not placed with the assets: it belongs to the game object and is added after the filter and
    // the renderer.
    System::Object* animation =
        data != nullptr ? MakeBehaviour(place, animated ? "SkeletonAnimator" : "SkeletonAnimation", animationBehaviour)
                        : nullptr;
    RuntimeClass* materialClass =
        ro2ded::ClassFromName(ro2ded::OpenAssembly("DazazEngine.dll"), "DazazEngine", "Material");
    // The from, to and duration arrays are parallel: entry 0 fades walk to idle and entry 1 idle
    // to walk, so all three need the same length.
    const auto strings = [](const char* first, const char* second)
    {
        auto* array = System::ArrayOf<System::String*>::New(2);
        array->Data()[0] = System::String::New(first);
        array->Data()[1] = System::String::New(second);
        return array;
    };
    // Short cross-fades between the walk and the idle.
    auto* durations = System::ArrayOf<float>::New(2);
    durations->Data()[0] = durations->Data()[1] = 0.15f;
    // Evaluated left to right and stopped at the first failure, so the null tests must stay in
    // front of the fields that rely on them. An empty skin or animation name is stored as null,
    // and the clip's name and loop flag are set just for the component that plays its own clip.
    const bool set =
        animation != nullptr && materialClass != nullptr && SetSampleField(atlas, "atlasFile", Wrapper(atlasText)) &&
        SetSampleField(atlas, "materials", References(materialClass, Wrapper(material))) &&
        SetSampleField(data, "skeletonFile", Wrapper(skeletonText)) &&
        SetSampleField(data, "atlasAssets", References(SkeletalClass("AtlasAsset"), atlas)) &&
        SetSampleField(data, "scale", kUnitsPerPixel) &&
        SetSampleField(data, "fromAnimation", strings("walk", "idle")) &&
        SetSampleField(data, "toAnimation", strings("idle", "walk")) && SetSampleField(data, "duration", durations) &&
        SetSampleField(animation, "skeletonDataAsset", data) &&
        SetSampleField(animation, "initialSkinName",
                       node.skin.empty() ? nullptr : System::String::New(node.skin.c_str())) &&
        (animated || (SetSampleField(animation, "animationName",
                                     node.animation.empty() ? nullptr : System::String::New(node.animation.c_str())) &&
                      SetSampleField(animation, "loop", true))) &&
        // A skeleton that cannot show says why.
        SetSampleField(animation, "reportErrors", true);
    if (!set)
    {
        // The component has no owner yet, so it is deleted here. The atlas and data behaviours
        // already belong to the assets and must not be.
        if (animationBehaviour != nullptr)
            Object::Delete(animationBehaviour);
        error = "the skeletal-animation classes do not bind";
        return false;
    }
    // Both behaviours exist once the chain has succeeded. For this skeleton the names are
    // "Keeper.atlas" and "Keeper_SkeletonData".
    atlasBehaviour->SetName(atlasText->GetName());
    dataBehaviour->SetName((node.skeleton + "_SkeletonData").c_str());

    // The renderer draws through a mesh filter and renderer of its object.
    MeshFilter* filter = CreateSampleObject<MeshFilter>();
    go.AddComponentNoAwake(filter);
    MeshRenderer* renderer = CreateSampleObject<MeshRenderer>();
    renderer->Reset();
    go.AddComponentNoAwake(renderer);
    go.AddComponentNoAwake(animationBehaviour);
    // Reported after the assets placed above, which keeps everything the component refers to ahead
    // of it in the file.
    add(filter);
    add(renderer);
    add(animationBehaviour);
    return true;
}
