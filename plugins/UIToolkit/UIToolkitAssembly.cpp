/*
 * Describes the toolkit's classes to the runtime and clears their static state when the runtime
 * shuts down. During static initialisation, a registration object at the end hands two functions
 * to the init and clean-up registry. The first, RegisterToolkitClasses, passes on the address of
 * DefineToolkitClasses, which notifies the host and then lists the toolkit's types batch by batch;
 * UITools::DefineClass fills in the record of one of them. The second, ForgetRuntimeState, drops
 * static pointers and resets static values. The two halves go together: a class added to the lists
 * may also need its statics cleared there.
 */
#include "plugins/UIToolkit/UIToolkitAssembly.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "plugins/UIToolkit/BitmapFontData.h"
#include "plugins/UIToolkit/ByteLineReader.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/FontSymbol.h"
#include "plugins/UIToolkit/GrowableList.h"
#include "plugins/UIToolkit/LanguageSelection.h"
#include "plugins/UIToolkit/ListItemRecord.h"
#include "plugins/UIToolkit/Localization.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/SpringPosition.h"
#include "plugins/UIToolkit/TweenAlpha.h"
#include "plugins/UIToolkit/TweenColor.h"
#include "plugins/UIToolkit/TweenFieldOfView.h"
#include "plugins/UIToolkit/TweenFill.h"
#include "plugins/UIToolkit/TweenHeight.h"
#include "plugins/UIToolkit/TweenOrthographicSize.h"
#include "plugins/UIToolkit/TweenPosition.h"
#include "plugins/UIToolkit/TweenRotation.h"
#include "plugins/UIToolkit/TweenScale.h"
#include "plugins/UIToolkit/TweenTransform.h"
#include "plugins/UIToolkit/TweenVolume.h"
#include "plugins/UIToolkit/TweenWidth.h"
#include "plugins/UIToolkit/UIActiveAnimation.h"
#include "plugins/UIToolkit/UIAnchor.h"
#include "plugins/UIToolkit/UIAnchoredRect.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UIButtonColor.h"
#include "plugins/UIToolkit/UIButtonEffects.h"
#include "plugins/UIToolkit/UIButtonScale.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UICenterScrollViewOnChild.h"
#include "plugins/UIToolkit/UIColourField.h"
#include "plugins/UIToolkit/UIDazaz2DSprite.h"
#include "plugins/UIToolkit/UIDragAndDropItem.h"
#include "plugins/UIToolkit/UIDragObject.h"
#include "plugins/UIToolkit/UIDragResizeWidget.h"
#include "plugins/UIToolkit/UIDragScrollView.h"
#include "plugins/UIToolkit/UIDraggableCamera.h"
#include "plugins/UIToolkit/UIDrawCall.h"
#include "plugins/UIToolkit/UIEventListener.h"
#include "plugins/UIToolkit/UIEventTrigger.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UIGeometry.h"
#include "plugins/UIToolkit/UIGrid.h"
#include "plugins/UIToolkit/UIImageButton.h"
#include "plugins/UIToolkit/UIInput.h"
#include "plugins/UIToolkit/UIKeyBinding.h"
#include "plugins/UIToolkit/UIKeyNavigation.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UILocalize.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIOrthoCamera.h"
#include "plugins/UIToolkit/UIPageGrid.h"
#include "plugins/UIToolkit/UIPageIndicator.h"
#include "plugins/UIToolkit/UIPagedScrollGrid.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIPlayAnimation.h"
#include "plugins/UIToolkit/UIPlaySound.h"
#include "plugins/UIToolkit/UIPlayTween.h"
#include "plugins/UIToolkit/UIPopupList.h"
#include "plugins/UIToolkit/UIProgressBar.h"
#include "plugins/UIToolkit/UIRecycleGrid.h"
#include "plugins/UIToolkit/UIRecyclingWrapContent.h"
#include "plugins/UIToolkit/UIRefillingList.h"
#include "plugins/UIToolkit/UIRenderQueueFollower.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UISavedOption.h"
#include "plugins/UIToolkit/UISchemeVisibility.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UISlider.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UISpriteAnimation.h"
#include "plugins/UIToolkit/UISpriteBase.h"
#include "plugins/UIToolkit/UIStretch.h"
#include "plugins/UIToolkit/UITable.h"
#include "plugins/UIToolkit/UIText.h"
#include "plugins/UIToolkit/UITextList.h"
#include "plugins/UIToolkit/UITexture.h"
#include "plugins/UIToolkit/UIToggle.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIToolkitHost.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"
#include "plugins/UIToolkit/UITooltip.h"
#include "plugins/UIToolkit/UITweener.h"
#include "plugins/UIToolkit/UITypewriterEffect.h"
#include "plugins/UIToolkit/UIViewportCamera.h"
#include "plugins/UIToolkit/UIVirtualList.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "plugins/UIToolkit/UIWrapContent.h"
#include "plugins/UIToolkit/WidgetPlacement.h"

// IsEnabledAndActive (obsolete) and the activation steps only the class
// itself calls (ActivateTree, DeactivateObject, CreatePanelsBelow) stay out
// of the record: scripts are not offered them.
void UITools::DefineClass(ro2ded::ClassBuilder<UITools>& c)
{
    // Each string is the name scripts see, and the member pointer is the C++ code behind it.
    // Managed overloads share one string while their C++ names differ, so that each address names
    // exactly one function: the four "CreateChild" entries lead to CreateChild,
    // CreateChildOnLayer, CreateChildUndo and CreateChildFull. Renaming a C++ function therefore
    // leaves scripts alone, but changing a string does not. Overloads are not always neighbours:
    // the second "NextFreeDepth" stands far below the first, after LowestRaycastDepth. Fields
    // marked kFieldPrivate are recorded too, with that flag.
    c.Name(uitoolkit::kAssembly, "", "UITools")
        .StaticField("uiSoundsEnabled", &UITools::uiSoundsEnabled)
        .StaticField("cachedListener", &UITools::cachedListener, ro2ded::kFieldPrivate)
        .StaticField("volumeLoaded", &UITools::volumeLoaded, ro2ded::kFieldPrivate)
        .StaticField("volume", &UITools::volume, ro2ded::kFieldPrivate)
        .StaticField("lastSoundTime", &UITools::lastSoundTime, ro2ded::kFieldPrivate)
        .StaticField("lastClip", &UITools::lastClip, ro2ded::kFieldPrivate)
        .StaticField("typeNameCache", &UITools::typeNameCache, ro2ded::kFieldPrivate)
        .StaticField("viewPoints", &UITools::viewPoints, ro2ded::kFieldPrivate)
        .StaticField("keyTable", &UITools::keyTable)
        .StaticField("drawnWidgets", &UITools::drawnWidgets, ro2ded::kFieldPrivate)
        .StaticField("drawPanel", &UITools::drawPanel, ro2ded::kFieldPrivate)
        .StaticField("drawObject", &UITools::drawObject, ro2ded::kFieldPrivate)
        .StaticField("colorSpace", &UITools::colorSpace, ro2ded::kFieldPrivate)
        .Method("GetActive", &UITools::GetActive)
        .Method("GetActive", &UITools::GetActiveBehaviour)
        .Method("SetActive", &UITools::SetActive)
        .Method("SetActive", &UITools::SetActiveCompatible)
        .Method("SetSelfActive", &UITools::SetSelfActive)
        .Method("SetChildrenActive", &UITools::SetChildrenActive)
        .Method("GetTopmostObject", &UITools::GetTopmostObject)
        .Method("IsDescendant", &UITools::IsDescendant)
        .Method("CreateChild", &UITools::CreateChild)
        .Method("CreateChild", &UITools::CreateChildOnLayer)
        .Method("CreateChild", &UITools::CreateChildUndo)
        .Method("CreateChild", &UITools::CreateChildFull)
        .Method("InstantiateChild", &UITools::InstantiateChild)
        .Method("InstantiateChild", &UITools::InstantiateChildOnLayer)
        .Method("SetLayerRecursive", &UITools::SetLayerRecursive)
        .Method("SetLayerOfDescendants", &UITools::SetLayerOfDescendants)
        .Method("DestroyObject", &UITools::DestroyObject)
        .Method("DestroyChildren", &UITools::DestroyChildren)
        .Method("DestroyNow", &UITools::DestroyNow)
        .Method("BroadcastToAll", &UITools::BroadcastToAll)
        .Method("BroadcastToAll", &UITools::BroadcastToAllWith)
        .Method("AddSpriteWidget", &UITools::AddSpriteWidget)
        .Method("RecordUndo", &UITools::RecordUndo)
        .Method("MarkDirty", &UITools::MarkDirty)
        .Method("NextFreeDepth", &UITools::NextFreeDepth)
        .Method("ShortTypeName", &UITools::ShortTypeName)
        .Method("GetHierarchyPath", &UITools::GetHierarchyPath)
        .Method("DescribeCallback", &UITools::DescribeCallback)
        .Method("KeyCaption", &UITools::KeyCaption)
        .Method("GetClipboard", &UITools::GetClipboard)
        .Method("SetClipboard", &UITools::SetClipboard)
        .Method("CanUseFiles", &UITools::CanUseFiles)
        .Method("SaveFile", &UITools::SaveFile)
        .Method("LoadFile", &UITools::LoadFile)
        .Method("RandomInclusive", &UITools::RandomInclusive)
        .Method("ForceDrawCallsNow", &UITools::ForceDrawCallsNow)
        .Method("NotifyParentChanged", &UITools::NotifyParentChanged)
        .Method("RoundVector", &UITools::RoundVector)
        .Method("SnapToPixels", &UITools::SnapToPixels)
        .Method("PremultiplyAlpha", &UITools::PremultiplyAlpha)
        .Method("ToLinearColor", &UITools::ToLinearColor)
        .Method("GetScreenSize", &UITools::GetScreenSize)
        .Method("GetCameraSides", &UITools::GetCameraSides)
        .Method("GetCameraSides", &UITools::GetCameraSidesAt)
        .Method("GetCameraSides", &UITools::GetCameraSidesIn)
        .Method("GetCameraSides", &UITools::GetCameraSidesAtIn)
        .Method("GetCameraCorners", &UITools::GetCameraCorners)
        .Method("GetCameraCorners", &UITools::GetCameraCornersAt)
        .Method("GetCameraCorners", &UITools::GetCameraCornersIn)
        .Method("GetCameraCorners", &UITools::GetCameraCornersAtIn)
        .Method("KeepOnScreen", &UITools::KeepOnScreen)
        .Method("KeepOnScreen", &UITools::KeepOnScreenContent)
        .Method("KeepOnScreen", &UITools::KeepOnScreenBounds)
        .Method("GetSoundVolume", &UITools::GetSoundVolume)
        .Method("SetSoundVolume", &UITools::SetSoundVolume)
        .Method("PlayClip", &UITools::PlayClip)
        .Method("PlayClip", &UITools::PlayClipVolume)
        .Method("PlayClip", &UITools::PlayClipAt)
        .Method("CameraForLayer", &UITools::CameraForLayer)
        .Method("FindOrCreateUIPanel", &UITools::FindOrCreateUIPanelFor)
        .Method("FindOrCreateUIPanel", &UITools::FindOrCreateUIPanelOnLayer)
        .Method("FindOrCreateUIPanel", &UITools::FindOrCreateUIPanel)
        .Method("CreateUIRoot", &UITools::CreateUIRoot)
        .Method("LowestRaycastDepth", &UITools::LowestRaycastDepth)
        .Method("NextFreeDepth", &UITools::NextFreeDepthSkipping)
        .Method("ShiftDepth", &UITools::ShiftDepth)
        .Method("MoveToFront", &UITools::MoveToFront)
        .Method("MoveToBack", &UITools::MoveToBack)
        .Method("RenumberDepths", &UITools::RenumberDepths)
        .Method("RenumberWidgetDepths", &UITools::RenumberSceneWidgetDepths)
        .Method("RenumberWidgetDepths", &UITools::RenumberWidgetDepthsBelow)
        .Method("RenumberWidgetDepths", &UITools::RenumberWidgetDepths)
        .Method("RenumberPanelDepths", &UITools::RenumberPanelDepths);
}

namespace uitoolkit_assembly
{

// The types are template arguments, so a misspelt or undeclared one stops the build. A type left
// out of the lists gets no such check, so a new class, enum, callback or list instance has to be
// added here by hand.
void DefineToolkitClasses()
{
    // The host hears of the definition before the first batch below is handed over. The game's
    // entry may connect its own hooks here, but it must not count on the listed classes being
    // defined yet. Without an entry the call does nothing.
    UIToolkitHost::ToolkitDefined();
    // Every GrowableList instance is a C++ type of its own and takes its own entry; this batch has
    // seven, from int32_t to Vector4. Colours and vectors are elements by value, strings by
    // pointer. UITools is listed here, and its DefineClass above describes it.
    ro2ded::DefineClasses<UIAnchoredRect, UIWidget, UIPanel, UIRoot, UIAnchor, UICamera, UISpriteData, UIAtlas,
                          UISprite, UIWidgetPivot, UIMath, UITools, ComponentUtil, RealTime, UIToolsInitCallback,
                          GrowableList<int32_t>, GrowableList<float>, GrowableList<System::String*>,
                          GrowableList<DazazEngine::Color>, GrowableList<DazazEngine::Vector2>,
                          GrowableList<DazazEngine::Vector3>, GrowableList<DazazEngine::Vector4>, ByteLineReader,
                          Localization, LocalizationLoaderCallback, LocalizationChangedCallback>();
    // The list of labels holds pointers, so UILabel and GrowableList<UILabel*> are two separate
    // entries. Neither stands in for the other.
    ro2ded::DefineClasses<BitmapGlyph, BitmapFontData, FontSymbol, TextGlyph, UIText, UITextAlignment, UITextSymbolMode,
                          UITextScriptMode, UIFont, UILabel, UISymbolWidget, UILabelOverflow, UILabelEffect,
                          UILabelCrispMode, UILabelTextModifier, UILabelTextAlignment, UILabelModifierCallback,
                          GrowableList<UILabel*>>();
    // The pointer lists here also cover classes from the first batch, such as UIWidget, UIPanel
    // and UICamera. To see whether a list type is already present, search all the batches and not
    // just the one that holds its element class.
    ro2ded::DefineClasses<UIAnchoredRectSideAnchor, UIAnchoredRectAnchorUpdate, UIRootScalingMode, UIRootFitRule,
                          UIOrthoCamera, UIIntTag, UIGeometry, UIWidgetAspectRatioSource, UIWidgetHitCheck,
                          UIWidgetChangeCallback, UIWidgetPostFillCallback, UIWidgetContainer, UIPanelClipping,
                          UIPanelRenderQueue, UIPanelClipMoveCallback, UIPanelGeometryCallback, UIDrawCall,
                          UIDrawCallOnRenderCallback, UIScrollView, SpringPosition, GrowableList<UIAnchoredRect*>,
                          GrowableList<UIWidget*>, GrowableList<UIPanel*>, GrowableList<UIDrawCall*>,
                          GrowableList<UICamera*>, GrowableList<UIScrollView*>, DepthShiftResult>();
    // Callback and Parameter are nested in EventDelegate, and naming the outer class does not name
    // them. The same goes for the delegates of UIEventListener, which is why each has an entry
    // beside its owner.
    ro2ded::DefineClasses<EventDelegate, EventDelegate::Callback, EventDelegate::Parameter, UIEventListener,
                          UIEventListener::VoidDelegate, UIEventListener::BoolDelegate, UIEventListener::FloatDelegate,
                          UIEventListener::VectorDelegate, UIEventListener::ObjectDelegate,
                          UIEventListener::KeyCodeDelegate, PointerState>();
    // UICamera itself is in the first batch; this one holds its nested query and callback types.
    // DepthEntry needs three entries: the element, the list of it, and the comparison callback for
    // that list.
    ro2ded::DefineClasses<TouchSample, DepthEntry, GrowableList<DepthEntry>, GrowableListCompareCallback<DepthEntry>,
                          UICamera::PointerBoolCallback, UICamera::PointerFloatCallback, UICamera::AnyKeyQuery,
                          UICamera::AxisQuery, UICamera::KeyQuery, UICamera::MousePointerQuery,
                          UICamera::TouchSampleQuery, UICamera::TouchCountQuery, UICamera::TouchPointerQuery,
                          UICamera::PointerKeyCallback, UICamera::MoveCallback, UICamera::PointerObjectCallback,
                          UICamera::ExtraInputCallback, UICamera::SchemeChangedCallback,
                          UICamera::ScreenResizedCallback, UICamera::RemoveTouchCallback,
                          UICamera::PointerVectorCallback, UICamera::PointerCallback, UICamera::NotifyCallback>();
    // The sprite types are spread over two batches: UISprite, UISpriteData and UIAtlas come first
    // of all, while UISpriteBase and its enums are listed here.
    ro2ded::DefineClasses<UISpriteBase, UISpriteBaseDrawMode, UISpriteBaseFillShape, UISpriteBaseMirror,
                          UISpriteBasePartMode, UIAtlasLegacySprite, UIAtlasCoordinates, UIAtlasReference, UITexture,
                          UIDazaz2DSprite, UIDazaz2DSpriteAnimation, UISpriteAnimation, UIImageButton,
                          UIRenderQueueFollower, FollowerPanelQueueRoutine>();
    ro2ded::DefineClasses<UIProgressBar, UIProgressBarFillDirection, UIProgressBar::DragEndCallback, UISlider,
                          UISliderLegacyDirection, UIScrollBar, UISchemeVisibility, UISoundVolume, UISnapshotPoint,
                          UIDragResizeWidget>();
    // UIScrollView was listed with the panels, but its Notification type is here. UIRefillingList
    // and UIVirtualList have a nested Notification as well; these are three different types, so
    // the qualified name decides which one an entry means.
    ro2ded::DefineClasses<UIScrollViewMovement, UIScrollViewDragInertia, UIScrollViewBarVisibility,
                          UIScrollView::Notification, UICenterScrollViewOnChild,
                          UICenterScrollViewOnChild::OnCenterCallback, UICenterScrollViewOnClick>();
    ro2ded::DefineClasses<UIDragScrollView, UIDraggableCamera, UIDragCamera, UIDelayedShow>();
    // Some helper types are nested, like UIKeyNavigation::Restriction, and others stand alone,
    // like UIKeyBindingModifier. An entry has to follow the way the type is declared in its
    // header.
    ro2ded::DefineClasses<UIDragObject, UIInput, UIInput::OnValidate, UIInput::InputType, UIInput::Validation,
                          UIKeyNavigation, UIKeyNavigation::Restriction, UIButtonKeys, GrowableList<UIKeyNavigation*>,
                          UIKeyBinding, UIKeyBindingModifier, UIKeyBindingAction, GrowableList<UIKeyBinding*>,
                          UIPopupList, UIPopupList::SelectionCallback, PopupListRoutine, UISavedOption, UILocalize,
                          LanguageSelection>();
    // Two of these classes keep static pointers, UIDragAndDropRoot::root and
    // UIDragAndDropItem::draggedItems, which ForgetRuntimeState clears below.
    ro2ded::DefineClasses<UIDragAndDropContainer, UIDragAndDropRoot, UIDragAndDropItem, UIDragAndDropCallbackItem,
                          UIDragAndDropCallbackItem::StartCallback, UIDragAndDropCallbackItem::MoveCallback,
                          UIDragAndDropCallbackItem::ReleaseCallback>();
    // TweenVolume is not in this batch; it comes further down with the classes that play
    // animations and tweens.
    ro2ded::DefineClasses<UITweener, UITweenerMethod, UITweenerStyle, UITweenerDirection, TweenAlpha, TweenColor,
                          TweenFill, TweenFieldOfView, TweenOrthographicSize, TweenHeight, TweenWidth, TweenPosition,
                          TweenRotation, TweenScale, TweenTransform>();
    ro2ded::DefineClasses<UIButtonColor, UIButtonColorState, UIButton, UIButtonScale, UIButtonActivate, UIButtonMessage,
                          UIButtonMessageSendOn, UIButtonOffset, UIButtonRotation>();
    // SpringPanel and SpringPosition each have their own OnFinished type. SpringPosition was
    // listed earlier with the panels, so only its callback appears here.
    ro2ded::DefineClasses<SpringPanel, SpringPanel::OnFinished, SpringPosition::OnFinished, UIToggle,
                          UIToggle::Validate, UIToggledComponents, UIToggledObjects, GrowableList<UIToggle*>,
                          UIAnchorSide, UIPlaySound, UIPlaySoundTrigger, UIEventTrigger, UIForwardEvents>();
    ro2ded::DefineClasses<TweenVolume, UIPlayTrigger, UIPlayDirection, UIEnableCondition, UIDisableCondition,
                          UIActiveAnimation, UIPlayAnimation, UIPlayTween>();
    // RepositionCallback occurs three times because UIGrid, UITable and UIPageGrid each declare
    // their own. A further layout class with such a callback would need a fourth entry.
    ro2ded::DefineClasses<UIGrid, UIGrid::RepositionCallback, UITable, UITableDirection, UITableSorting,
                          UITable::RepositionCallback, UIPageGrid, UIPageGrid::RepositionCallback, UIPageIndicator,
                          UIStretch, UIStretchStyle>();
    ro2ded::DefineClasses<UIWrapContent, UIWrapContent::ItemInitializer, UIRecyclingWrapContent,
                          UIRecyclingWrapContent::ItemBindCallback, UIRecycleGrid, UIRecycleGrid::FillItemCallback,
                          UIPagedScrollGrid, UIPagedScrollGrid::PageChangedCallback>();
    // The two list classes stand beside their callbacks and the ListItemRecord type. UIVirtualList
    // alone brings six nested types, so a callback added to that class means another entry here.
    ro2ded::DefineClasses<UIRefillingList, UIRefillingList::ItemProvider, UIRefillingList::ItemRelease,
                          UIRefillingList::Notification, UIRefillingList::ScrolledAwayCallback, ListItemRecord,
                          UIVirtualList, UIVirtualList::CreateItemCallback, UIVirtualList::BindItemCallback,
                          UIVirtualList::ReleaseRecordCallback, UIVirtualList::ItemTypeCallback,
                          UIVirtualList::Notification, UIVirtualList::DoneCallback>();
    // Paragraph and FadeEntry are nested types that are also the elements of pointer lists. Each
    // therefore appears twice, once as itself and once inside GrowableList.
    ro2ded::DefineClasses<WidgetPlacement, UIViewportCamera, UITextList, UITextListStyle, UITextList::Paragraph,
                          GrowableList<UITextList::Paragraph*>, UITooltip, UITypewriterEffect,
                          UITypewriterEffect::FadeEntry, GrowableList<UITypewriterEffect::FadeEntry*>, UIColourField>();
}

// Has the signature the registration object expects; the argument is not used.
void RegisterToolkitClasses(void*)
{
    // Only the address of DefineToolkitClasses is passed, so nothing is defined by this line
    // itself. The assembly name is the constant that UITools::DefineClass gives its record, and
    // the two must stay the same for the class to be found under this assembly.
    ro2ded::RegisterAssembly(uitoolkit::kAssembly, &DefineToolkitClasses);
}

// Static members live as long as the process, not as long as the runtime, so whatever is left here
// would still be seen by a runtime started later. A new static that holds a managed reference
// needs a line here or in its class's own function. The argument is unused, and the header
// declares the function so that other code can call it directly.
void ForgetRuntimeState(void*)
{
    Localization::ResetStatics();
    // A free function cannot reach private members, so statics hidden in a class have to be
    // cleared by a member function like this one. Public ones can be assigned directly, as below.
    UITools::ForgetStatics();
    // Only the pointer is dropped. What it points to is neither emptied nor destroyed, because
    // that would mean working on objects of a runtime that is going away. Code that reads the
    // pointer afterwards has to cope with null until it is filled again.
    UIRoot::allRoots = nullptr;
    UIPanel::ForgetStatics();
    UIDrawCall::ForgetStatics();
    UIAnchoredRect::sides = nullptr;
    UICamera::ForgetStatics();
    UIScrollView::activeViews = nullptr;
    // A plain number rather than a reference, but a value changed during one run would otherwise
    // carry over to the next. It has to match the static's initial value: if that default changes,
    // change 10 here too.
    UIScrollView::wheelMultiplier = 10.0f;
    UIDragAndDropRoot::root = nullptr;
    UIDragAndDropItem::draggedItems = nullptr;
    UIProgressBar::current = nullptr;
    UITweener::current = nullptr;
    UIButton::dispatching = nullptr;
    SpringPanel::activeNotifier = nullptr;
    // UIToggle has two statics to clear, the list and the current toggle. Dropping just one would
    // leave the other pointing at an object of the ended runtime.
    UIToggle::list = nullptr;
    UIToggle::current = nullptr;
    UIInput::ForgetStatics();
    UIKeyNavigation::ForgetStatics();
    UIKeyBinding::ForgetStatics();
    UIPopupList::ForgetStatics();
    LanguageSelection::ForgetStatics();
    UIEventTrigger::current = nullptr;
    // This is SpringPosition's own pointer. SpringPanel and UITypewriterEffect have members of the
    // same name, and each is cleared through its own class.
    SpringPosition::activeNotifier = nullptr;
    UIActiveAnimation::ForgetStatics();
    UIPlayAnimation::current = nullptr;
    UIPlayTween::current = nullptr;
    // The field buffer is static and so outlives every single reader; it would stay referenced
    // after the last one is gone.
    ByteLineReader::csvFields = nullptr;
    UIText::ResetStatics();
    UITextList::ForgetStatics();
    UITooltip::instance = nullptr;
    UITypewriterEffect::activeNotifier = nullptr;
    UIColourField::ForgetStatics();
    UILabel::ForgetStatics();
    // The direct assignments above do not read one another, so their order is free. Before moving
    // one of the calls, look at what its function touches.
    UIGrid::ForgetStatics();
}

// Runtime shut-down lets go of the dictionaries, the chosen language, the
// sound state, the caches, the roots and the reader's buffer without running
// managed code, so that a runtime started afterwards begins without them.
const InitCleanupRegistration kRegistration(&RegisterToolkitClasses, &ForgetRuntimeState, 0);
} // namespace uitoolkit_assembly
