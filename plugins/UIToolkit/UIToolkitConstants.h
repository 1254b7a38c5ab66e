#pragma once

// The toolkit's fixed texts: object and layer names, preference keys,
// resource names and message names that game data and scripts rely on.
namespace uitoolkit
{
// The assembly of the game's managed code, which the toolkit is part of.
inline constexpr const char* kAssembly = "Assembly-CSharp.dll";

// Type names lose one of these prefixes when they name new objects; the
// two-character one is also the layer of new UI roots.
inline constexpr const char* kToolkitClassPrefix = "UI";
inline constexpr const char* kEngineNamespacePrefix = "DazazEngine.";
inline constexpr const char* kMissingObjectName = "Null";
inline constexpr const char* kMissingTargetText = "<null>";
// Joins callback descriptions and file paths; also the caption of key 47.
inline constexpr const char* kSeparator = "/";
inline constexpr const char* kSharedTopPanelName = "_UIDrawPanel";
// New UI roots go on the layer named like the class prefix, else on this one.
inline constexpr const char* kFallbackUILayerName = "Interface";
inline constexpr const char* kRootName2D = "UI Root";
inline constexpr const char* kRootName3D = "UI Root (3D)";

// Tween start failures: "<text> <type> <text> <hierarchy path>".
inline constexpr const char* kTweenAddFailedText = "Unable to add ";
inline constexpr const char* kTweenAddFailedOnText = " to ";

// The obsolete notices of UITools::IsEnabledAndActive and of the colour and
// markup forwarders.
inline constexpr const char* kIsEnabledAndActiveObsolete = "Use UITools.GetActive instead";
inline constexpr const char* kColorToHexObsolete = "Use UIText.EncodeColor instead";
inline constexpr const char* kHexToColorObsolete = "Use UIText.ParseColor instead";
inline constexpr const char* kRemoveMarkupObsolete = "Use UIText.StripSymbols instead";

// Files in the persistent folder: the refusal, then the path and the
// system's own error text.
inline constexpr const char* kFileNameRefusedText = "Refused file name outside the persistent folder: ";
inline constexpr const char* kFileCreateFailedText = "Could not create ";
inline constexpr const char* kFileWriteFailedText = "Could not write ";
inline constexpr const char* kFileErrorSeparator = ": ";

// Interface sounds.
inline constexpr const char* kSoundVolumeKey = "UISoundVolume";

// Localization.
inline constexpr const char* kLanguageKey = "Language";
inline constexpr const char* kDefaultLanguage = "English";
inline constexpr const char* kLocalizationResource = "Localization";
inline constexpr const char* kTouchSuffix = " Mobile";
inline constexpr const char* kControllerSuffix = " Controller";
inline constexpr const char* kLanguageChangedMessage = "OnLocalize";
inline constexpr const char* kNoDataText = "No localization data present";
inline constexpr const char* kLanguageNotFoundText = "Language not found: ";
inline constexpr const char* kRepeatedKeyText = "Localization key '";
inline constexpr const char* kRepeatedKeyTailText = "' is already present";
inline constexpr const char* kAddFailedText = "Unable to add '";
inline constexpr const char* kAddFailedTailText = "' to the localization dictionary: ";

// The table reader.
inline constexpr const char* kCommentPrefix = "//";
inline constexpr const char* kLineBreakEscape = "\\n";
inline constexpr const char* kLineBreak = "\n";

// The handlers that force a freshly built UI's draw calls.
inline constexpr const char* kForceHandlerOne = "Start";
inline constexpr const char* kForceHandlerTwo = "Update";
inline constexpr const char* kForceHandlerThree = "LateUpdate";
// The scaling root: the message every rect answers by applying its anchors
// again, and the notices of the root.
inline constexpr const char* kAnchorUpdateMessage = "UpdateAnchors";
inline constexpr const char* kOrthoCameraTakenOverText =
    "The root scales the interface itself: the orthographic camera component below it was switched off";
inline constexpr const char* kBroadcastNullArgumentText = "A broadcast argument must not be null";

// Draw-call shaders: a base shader name, its clip variants (hidden prefix +
// name + count separator + count, hidden prefix + name + texture-clip
// suffix, name + legacy-clip suffix) and the properties the clip regions
// are passed in, one per nesting level.
inline constexpr const char* kDefaultShaderName = "Toolkit/Unlit Tinted";
// Sprite widgets without a material draw with the default sprite shader; a
// shader whose name holds the marker expects premultiplied colours.
inline constexpr const char* kDefaultSpriteShaderName = "Toolkit/Unlit Tinted";
inline constexpr const char* kPremultipliedShaderMarker = "Premultiplied";
// The name a new sprite record starts with.
inline constexpr const char* kDefaultSpriteName = "Sprite";
// The vector the render-queue follower passes the panel's rectangle in.
inline constexpr const char* kClipRectProperty = "_PanelClipRect";
inline constexpr const char* kShaderFragmentFrom = "Toolkit/Packed ";
inline constexpr const char* kShaderFragmentTo = "Toolkit/";
inline constexpr const char* kHiddenShaderPrefix = "Hidden/";
inline constexpr const char* kTextureClipSuffix = " (TextureClip)";
inline constexpr const char* kLegacyClipSuffix = " (SoftClip)";
inline constexpr const char* kClipCountSeparator = " ";
inline constexpr const char* kObjectNamePrefix = "[UI] ";
inline constexpr const char* kDefaultMeshName = "Mesh";
inline constexpr const char* const kClipRangeProperties[4] = {"_ClipRange0", "_ClipRange1", "_ClipRange2",
                                                              "_ClipRange3"};
inline constexpr const char* const kClipArgsProperties[4] = {"_ClipArgs0", "_ClipArgs1", "_ClipArgs2", "_ClipArgs3"};
inline constexpr const char* kClipTextureProperty = "_ClipTex";
inline constexpr const char* kLegacyClipSharpnessProperty = "_ClipSharpness";
inline constexpr const char* kTooManyVerticesText = "Too many vertices in one draw call: ";
inline constexpr const char* kBadGeometryText = "Draw call buffers do not describe whole quads; vertices: ";
inline constexpr const char* kClipShaderMissingText = "No clipping shader for ";
inline constexpr const char* kClipRotationText =
    "Panels rotated about x or y relative to their parent panel cannot be clipped";

// Widgets and panels.
inline constexpr const char* kMaterialNotSettableText = " does not take a material";
inline constexpr const char* kTextureNotSettableText = " does not take a main texture";
inline constexpr const char* kShaderNotSettableText = " does not take a shader";
inline constexpr const char* kHalfPixelDeviceMarker = "Direct3D 9";
inline constexpr const char* kDeadDrawCallText =
    "Draw call {0} of panel {1} (transform {2}, object {3}, parent panel {4}) was destroyed while being placed";
inline constexpr const char* kClipRegionObsolete = "Use 'finalClipRegion' or 'baseClipRegion' instead";
inline constexpr const char* kCumulativeClippingObsolete = "Use 'hasClipping' or 'hasCumulativeClipping' instead";
inline constexpr const char* kDrawCallListObsolete = "Use UIDrawCall.activeList";
// Nodes of this name are left out of widget bounds.
inline constexpr const char* kBoundsExcludedName = "_UIBoundsExcluded";
inline constexpr const char* kNoCameraForLayerText = "No camera draws layer ";

// Shaders whose names hold this draw a bitmap font packed one glyph per
// colour channel (the premultiplied marker is above).
inline constexpr const char* kPackedShaderMarker = "Packed";
// A font symbol starts with one of these: the captions of keys 35 and 38.
inline constexpr const char16_t* const kSymbolPrefixes[2] = {u"#", u"&"};
// The label's child that draws symbols beside dynamic text.
inline constexpr const char* kSymbolChildName = "_UISymbols";
// How a label shows the changing progress bar's value and percentage.
inline constexpr const char* kProgressValueFormat = "F2";
inline constexpr const char* kProgressPercentSuffix = "%";
// The message the event camera broadcasts when the screen size changes.
inline constexpr const char* kScreenResizedMessage = "OnScreenResized";
// Snapshot points are editing markers: they carry the tag of objects left
// out of built content.
inline constexpr const char* kSnapshotPointTag = "EditorOnly";
inline constexpr const char* kSoundVolumeWithoutSliderText = "The sound volume component needs a slider on its object";
// Obsolete members of the slider and scroll bar.
inline constexpr const char* kValueAliasObsolete = "Use 'value' instead";
inline constexpr const char* kInvertedAliasObsolete = "Use 'fillDirection' instead";
// Broadcast to a bar's objects when a scroll view starts driving it.
inline constexpr const char* kScrollBarTakenOverMessage = "OnScrollBarTakenOver";
// What a centring component without a scroll view above it logs.
inline constexpr const char* kCentringNeedsScrollViewText = " needs a ";
inline constexpr const char* kCentringNeedsScrollViewTail = " in one of its parents to work";
// What a draggable camera without its bounds root logs after its path.
inline constexpr const char* kDraggableCameraNeedsBoundsText = " needs the root for bounds to be set";
// Logged by a volume tween on an object without an audio source.
inline constexpr const char* kTweenVolumeNeedsSource = "TweenVolume needs an AudioSource to work with";
// The page indicator's dots: every page's sprite and the current page's.
inline constexpr const char* kPageDotSpriteName = "PageDot";
inline constexpr const char* kPageDotCurrentSpriteName = "PageDotCurrent";
// The hidden holder of a virtual list's pooled items.
inline constexpr const char* kVirtualListPoolName = "_UIListPool";
// Logged by recycling grids that find no scroll view or panel above them.
inline constexpr const char* kRecycleGridNeedsScrollViewText =
    "A recycling grid needs a scroll view with a panel above it";
// Logged when a virtual list's item callbacks break its record keeping.
inline constexpr const char* kVirtualListKnownItemText = "The created list item is already known to the list";
inline constexpr const char* kVirtualListUnknownItemText = "The first list item has no record";
} // namespace uitoolkit
