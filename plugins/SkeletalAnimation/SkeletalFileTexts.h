#pragma once

#include <cstdint>
#include <string>

// Every text the skeleton and atlas files carry, in one place: the exporter
// and the game's files must agree with these.
namespace SkeletalAnimation::texts
{
// The JSON reader's messages; the line number follows.
inline constexpr const char* kJsonUnexpectedToken = "Unexpected token";
inline constexpr const char* kJsonUnexpectedEnd = "Unexpected end of text";
inline constexpr const char* kJsonColonExpected = "Colon expected";
inline constexpr const char* kJsonLexerFailed = "Unreadable string";
inline constexpr const char* kJsonTooDeep = "Nesting deeper than 100 levels";
inline constexpr const char* kJsonBadHexDigits = "Invalid hexadecimal digits in a \\u escape.";
inline std::string JsonErrorAtLine(const char* message, int32_t line)
{
    return std::string(message) + " at line " + std::to_string(line);
}

// Atlas text.
inline constexpr const char* kAtlasNoColon = "Invalid line: ";
inline constexpr const char* kAtlasEndInHeader = "The atlas text ends inside a page or region header.";
// A stated page size beyond any texture (or negative) would scale every
// region's texture coordinates of the page to nothing.
inline constexpr int32_t kAtlasMaxPageSize = 16384;
inline std::string AtlasBadPageSize(const std::string& page, int32_t width, int32_t height)
{
    return "Page \"" + page + "\": size " + std::to_string(width) + " x " + std::to_string(height) +
           " is not a page size (0 to take the texture's, else 1 to " + std::to_string(kAtlasMaxPageSize) + " a side)";
}
// A region whose stated size is negative: its texture coordinates run
// backwards (drawn mirrored), which no packer writes.
inline std::string AtlasNegativeRegionSize(const std::string& page, const std::string& region, int32_t width,
                                           int32_t height)
{
    return "Page \"" + page + "\", region \"" + region + "\": size " + std::to_string(width) + " x " +
           std::to_string(height) + " is negative; the region is drawn mirrored";
}
// The repeat words: u only, v only, both.
inline constexpr const char* kAtlasRepeatU = "x";
inline constexpr const char* kAtlasRepeatV = "y";
inline constexpr const char* kAtlasRepeatBoth = "xy";
// Member names of the page format and the filters, in member-code order;
// matched exactly.
inline constexpr const char* kAtlasFormatNames[] = {"Alpha",    "Intensity", "LuminanceAlpha", "RGB565",
                                                    "RGBA4444", "RGB888",    "RGBA8888"};
inline constexpr const char* kAtlasFilterNames[] = {
    "Nearest",           "Linear", "MipMap", "MipMapNearestNearest", "MipMapLinearNearest", "MipMapNearestLinear",
    "MipMapLinearLinear"};

// The atlas attachment loader.
inline constexpr const char* kRegionNotFoundLead = "Region not found in atlas: ";
inline constexpr const char* kRegionNotFoundMiddle = " (region attachment: ";
inline constexpr const char* kMeshNotFoundMiddle = " (mesh attachment: ";
inline constexpr const char* kNotFoundClose = ")";

// The default skin.
inline constexpr const char* kDefaultSkinName = "default";
// The skeleton event that switches, retimes and recolours an afterimage.
inline constexpr const char* kAfterimageEvent = "afterimage";
// A skeleton file asset whose lower-cased name holds this is the binary form.
inline constexpr const char* kBinaryAssetMarker = ".skel";

// JSON keys, setup sections.
inline constexpr const char* keySkeleton = "skeleton";
inline constexpr const char* keyBones = "bones";
inline constexpr const char* keySlots = "slots";
inline constexpr const char* keyIk = "ik";
inline constexpr const char* keyTransform = "transform";
inline constexpr const char* keyPath = "path";
inline constexpr const char* keySkins = "skins";
inline constexpr const char* keyAnimations = "animations";
inline constexpr const char* keyEvents = "events";
inline constexpr const char* keyName = "name";
inline constexpr const char* keyParent = "parent";
inline constexpr const char* keyLength = "length";
inline constexpr const char* keyX = "x";
inline constexpr const char* keyY = "y";
inline constexpr const char* keyRotation = "rotation";
inline constexpr const char* keyScaleX = "scaleX";
inline constexpr const char* keyScaleY = "scaleY";
inline constexpr const char* keyShearX = "shearX";
inline constexpr const char* keyShearY = "shearY";
inline constexpr const char* keyWidth = "width";
inline constexpr const char* keyHeight = "height";
inline constexpr const char* keyColor = "color";
inline constexpr const char* keyAttachment = "attachment";
inline constexpr const char* keyBone = "bone";
inline constexpr const char* keyBlend = "blend";
inline constexpr const char* keyOrder = "order";
inline constexpr const char* keyTarget = "target";
inline constexpr const char* keyBendPositive = "bendPositive";
inline constexpr const char* keyMix = "mix";
inline constexpr const char* keyRotateMix = "rotateMix";
inline constexpr const char* keyTranslateMix = "translateMix";
inline constexpr const char* keyScaleMix = "scaleMix";
inline constexpr const char* keyShearMix = "shearMix";
inline constexpr const char* keyPositionMode = "positionMode";
inline constexpr const char* keySpacingMode = "spacingMode";
inline constexpr const char* keyRotateMode = "rotateMode";
inline constexpr const char* keyPosition = "position";
inline constexpr const char* keySpacing = "spacing";
inline constexpr const char* keyInt = "int";
inline constexpr const char* keyFloat = "float";
inline constexpr const char* keyString = "string";
inline constexpr const char* keyType = "type";
inline constexpr const char* keyVertexCount = "vertexCount";
inline constexpr const char* keyVertices = "vertices";
inline constexpr const char* keyUvs = "uvs";
inline constexpr const char* keyTriangles = "triangles";
inline constexpr const char* keyHull = "hull";
inline constexpr const char* keyEdges = "edges";
inline constexpr const char* keyClosed = "closed";
inline constexpr const char* keyConstantSpeed = "constantSpeed";
inline constexpr const char* keyLengths = "lengths";
inline constexpr const char* keySkin = "skin";
inline constexpr const char* keyDeform = "deform";
inline constexpr const char* keyHeaderTag = "hash";
inline constexpr const char* keyVersion = "version";
inline constexpr const char* keyAuxNumber = "fps";
inline constexpr const char* keyAuxText = "images";

// JSON keys, animation sections.
inline constexpr const char* keyTime = "time";
inline constexpr const char* keyAngle = "angle";
inline constexpr const char* keyRotate = "rotate";
inline constexpr const char* keyTranslate = "translate";
inline constexpr const char* keyScale = "scale";
inline constexpr const char* keyShear = "shear";
inline constexpr const char* keyPaths = "paths";
inline constexpr const char* keyDrawOrder = "drawOrder";
inline constexpr const char* keyDrawOrderAlt = "draworder";
inline constexpr const char* keyOffsets = "offsets";
inline constexpr const char* keySlot = "slot";
inline constexpr const char* keyOffset = "offset";
inline constexpr const char* keyCurve = "curve";
inline constexpr const char* kSteppedCurve = "stepped";

// The file texts of the enumerations, in member-code order. Transform modes
// and the path modes match ignoring case; blend modes match exactly.
inline constexpr const char* kTransformModeTexts[] = {"normal", "noRotationOrReflection", "noScale",
                                                      "noScaleOrReflection", "onlyTranslation"};
inline constexpr int32_t kTransformModeCodes[] = {0, 1, 2, 6, 7};
inline constexpr const char* kBlendModeTexts[] = {"normal", "additive"};
inline constexpr const char* kPositionModeTexts[] = {"fixed", "percent"};
inline constexpr const char* kSpacingModeTexts[] = {"length", "fixed", "percent"};
inline constexpr const char* kRotateModeTexts[] = {"tangent", "chain", "chainScale"};
inline constexpr const char* kDefaultPositionMode = "percent";
inline constexpr const char* kDefaultRotateMode = "tangent";
// Attachment kinds: region, bounding box, mesh, linked mesh, path.
inline constexpr const char* kAttachmentKindTexts[] = {"region", "boundingbox", "mesh", "linkedmesh", "path"};
// Older exporters' kind texts and the kinds they stand for.
inline constexpr const char* kAttachmentKindAliases[][2] = {
    {"skinnedmesh", "mesh"}, {"weightedmesh", "mesh"}, {"weightedlinkedmesh", "linkedmesh"}};

// The binary form: transform modes by their stored code.
inline constexpr int32_t kBinaryTransformModeOrder[] = {0, 7, 1, 2, 6};

// Reader messages.
inline constexpr const char* kInvalidDocument = "Invalid skeleton file: the root is not an object.";
// A number too large for a float reads as 0, as the parser gives it; said
// once per file, naming the first such number.
inline std::string SkeletonNumberOutOfRange(const std::string& file, const std::string& key, int32_t line,
                                            const std::string& number, int32_t count)
{
    std::string text = (file.empty() ? std::string("Skeleton file") : "Skeleton file " + file) + ": ";
    text += key.empty() ? std::string("a value") : "\"" + key + "\"";
    text += " at line " + std::to_string(line) + " is " + number + ", which is no float; 0 is used";
    if (count > 1)
        text += " (as for " + std::to_string(count - 1) + " more numbers of the file)";
    return text;
}
inline constexpr const char* kParentBoneNotFound = "Parent bone not found: ";
inline constexpr const char* kSlotBoneNotFound = "Slot bone not found: ";
inline constexpr const char* kIkBoneNotFound = "IK bone not found: ";
inline constexpr const char* kTargetBoneNotFound = "Target bone not found: ";
inline constexpr const char* kTransformBoneNotFound = "Transform constraint bone not found: ";
inline constexpr const char* kPathBoneNotFound = "Path bone not found: ";
inline constexpr const char* kPathTargetNotFound = "Path target slot not found: ";
inline constexpr const char* kNotFound = "Slot or skin not found: ";
inline constexpr const char* kBinarySkinNotFound = "Skin not found: ";
inline constexpr const char* kParentMeshNotFound = "Parent mesh not found: ";
inline constexpr const char* kAttachmentErrorLead = "Error reading attachment: ";
inline constexpr const char* kAttachmentErrorSkin = ", skin: ";
inline constexpr const char* kAnimationErrorLead = "Error reading animation: ";
inline constexpr const char* kBadColor = "Color hexadecimal length must be 8, received: ";
inline constexpr const char* kUnknownEnumText = "No such mode: ";
inline constexpr const char* kSlotTimelineLead = "Invalid timeline type for a slot: ";
inline constexpr const char* kBoneTimelineLead = "Invalid timeline type for a bone: ";
inline constexpr const char* kTimelineSeparator = " (";
inline constexpr const char* kTimelineClose = ")";
inline constexpr const char* kBoneNotFound = "Bone not found: ";
inline constexpr const char* kIkNotFound = "IK constraint not found: ";
inline constexpr const char* kTransformNotFound = "Transform constraint not found: ";
inline constexpr const char* kPathNotFound = "Path constraint not found: ";
inline constexpr const char* kDeformAttachmentNotFound = "Deform attachment not found: ";
inline constexpr const char* kEventNotFound = "Event not found: ";
inline constexpr const char* kCurveOnLastFrame = "A curve on the last frame has no next frame: ";
inline constexpr const char* kEndOfStream = "Unable to read beyond the end of the stream.";
inline constexpr const char* kCountTooLarge = "A count in the skeleton file exceeds the data left: ";
inline constexpr const char* kIndexOutOfRange = "An index in the skeleton file is out of range: ";
inline constexpr const char* kTriangleVertex = "mesh triangle vertex";
} // namespace SkeletalAnimation::texts

#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

namespace SkeletalAnimation::texts
{
// The code of the member whose file text is `text` (codes[i] for texts[i]),
// ignoring case when asked; ArgumentException naming the text otherwise.
template <size_t N>
int32_t MatchFileText(const char* const (&names)[N], System::String* text, bool ignoreCase,
                      const int32_t* codes = nullptr)
{
    if (text == nullptr)
        ro2ded::RaiseArgumentNullException("value");
    const std::string wanted = ro2ded::ToUtf8(text);
    for (size_t i = 0; i < N; ++i)
    {
        const std::string name = names[i];
        bool equal = name.size() == wanted.size();
        for (size_t k = 0; equal && k < name.size(); ++k)
        {
            char a = name[k], b = wanted[k];
            if (ignoreCase)
            {
                a = static_cast<char>(a >= 'A' && a <= 'Z' ? a + 32 : a);
                b = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
            }
            equal = a == b;
        }
        if (equal)
            return codes != nullptr ? codes[i] : static_cast<int32_t>(i);
    }
    ro2ded::RaiseArgumentException((kUnknownEnumText + wanted).c_str());
}
} // namespace SkeletalAnimation::texts

namespace SkeletalAnimation::texts
{
// The engine assets' log texts.
inline constexpr const char* kAtlasNoFile = "Atlas file not set for atlas asset: ";
inline constexpr const char* kAtlasNoMaterials = "Materials not set for atlas asset: ";
inline constexpr const char* kAtlasReadFailed = "Error reading atlas file for atlas asset: ";
inline constexpr const char* kLogSeparator = "\n";
inline constexpr const char* kMaterialNoTexture = "Material is missing its main texture: ";
inline constexpr const char* kMaterialNotFoundLead = "Material with texture name \"";
inline constexpr const char* kMaterialNotFoundMiddle = "\" not found for atlas asset: ";
inline constexpr const char* kNoPageTexture = "No texture of the atlas's page name was given.";
// The shader of atlas pages made from textures when none is given.
inline constexpr const char* kDefaultAtlasShader = "Skeletal/Skeleton";
// Removed from the atlas text before page names are looked for, and from
// each page name.
inline constexpr const char* kPageTextDrop = "\r";
inline constexpr const char* kPageNameDrop = ".png";
inline constexpr const char* kSkeletonNoFile = "Skeleton file not set for skeleton data asset: ";
inline constexpr const char* kSkeletonReadFailed = "Error reading skeleton file for skeleton data asset: ";
// An attachment path needs at least a skin and a slot.
inline constexpr const char* kAttachmentPathTooShort = "Attachment path \"";
inline constexpr const char* kAttachmentPathTooShortEnd = "\" is not of the form skin/slot/attachment.";
// Warnings of the wait-for-animation yield objects.
inline constexpr const char* kWaitNullTrackEntry = "The track entry to wait for is null; the wait ends at once.";
inline constexpr const char* kWaitNullAnimationState = "The animation state to wait on is null; the wait ends at once.";
inline constexpr const char* kWaitNullEventData = "The event data to wait for is null; the wait ends at once.";
inline constexpr const char* kWaitNoEventName = "The event name to wait for is null or empty; the wait ends at once.";
// Appended to a sprite's name for its premultiplied-alpha texture.
inline constexpr const char* kPremultipliedSuffix = "-PMA";
// Appended to the names of cloned region attachments.
inline constexpr const char* kClonedRegionSuffix = "_clone";
inline constexpr const char* kNoAttachmentName = "The attachment name must not be null or empty.";
// The skin a skeleton gets of its own, and the suffix of cloned skins.
inline constexpr const char* kUnsharedSkinName = "unshared skin";
inline constexpr const char* kClonedSkinSuffix = " clone";
} // namespace SkeletalAnimation::texts
