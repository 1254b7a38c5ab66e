/*
 * Ties the utility classes to the runtime's start-up and shut-down. Two static registration
 * objects carry the callbacks: the one of order -1 hands the debug overlay's functions to the
 * toolkit host, and the one of order 0 registers the class list for Assembly-CSharp.dll and
 * installs the message box for dialogs. Much of this passes function pointers on to be called
 * later, so the order of the callbacks matters more than the order of the functions here. On
 * shut-down, the static state that points into the ended runtime is dropped.
 */
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/Utilities/AmrCodec.h"
#include "game/Utilities/AndroidRequestStub.h"
#include "game/Utilities/AnimatorOverrideClipLength.h"
#include "game/Utilities/BindingTestFixture.h"
#include "game/Utilities/CallbackTypes.h"
#include "game/Utilities/CenteringWrapList.h"
#include "game/Utilities/ColourPalette.h"
#include "game/Utilities/CornerRoundingModifier.h"
#include "game/Utilities/Crc32Tool.h"
#include "game/Utilities/DebugDraw.h"
#include "game/Utilities/DelayedCallback.h"
#include "game/Utilities/DownloadLinks.h"
#include "game/Utilities/DownloadManager.h"
#include "game/Utilities/DownloadRequest.h"
#include "game/Utilities/DragItems.h"
#include "game/Utilities/EffectParameterAttribute.h"
#include "game/Utilities/ExclusionScrollView.h"
#include "game/Utilities/FailureLockout.h"
#include "game/Utilities/FloatingText.h"
#include "game/Utilities/FormUploader.h"
#include "game/Utilities/ForwardSpeedSetter.h"
#include "game/Utilities/FpsOverlay.h"
#include "game/Utilities/FrameUpdateDispatcher.h"
#include "game/Utilities/FullScreenMoviePlayer.h"
#include "game/Utilities/GameCenterOnClick.h"
#include "game/Utilities/GameDragScrollView.h"
#include "game/Utilities/GameObjectUtil.h"
#include "game/Utilities/GameScrollView.h"
#include "game/Utilities/GameTextUtil.h"
#include "game/Utilities/ImageEffectSupport.h"
#include "game/Utilities/KeyDrivenComponents.h"
#include "game/Utilities/LabelSpacingAdjuster.h"
#include "game/Utilities/LabelSpriteBinder.h"
#include "game/Utilities/LayoutComponents.h"
#include "game/Utilities/MaterialAnimators.h"
#include "game/Utilities/Md5Util.h"
#include "game/Utilities/MemberLink.h"
#include "game/Utilities/MessageBox.h"
#include "game/Utilities/NoticeStack.h"
#include "game/Utilities/NumberRoller.h"
#include "game/Utilities/PagedScrollView.h"
#include "game/Utilities/PathLine.h"
#include "game/Utilities/PlatformRequestBridge.h"
#include "game/Utilities/PointerScripts.h"
#include "game/Utilities/ProcessNames.h"
#include "game/Utilities/PutPolicy.h"
#include "game/Utilities/QrTools.h"
#include "game/Utilities/QueueNode.h"
#include "game/Utilities/RecyclingListView.h"
#include "game/Utilities/RendererBlinker.h"
#include "game/Utilities/SceneObjectHelpers.h"
#include "game/Utilities/SceneObjectRecord.h"
#include "game/Utilities/ScriptGlue.h"
#include "game/Utilities/ShaderReplacement.h"
#include "game/Utilities/SmallComponents.h"
#include "game/Utilities/SmallRecords.h"
#include "game/Utilities/SwipeGesture.h"
#include "game/Utilities/TemporaryTexturePool.h"
#include "game/Utilities/TextureUtils.h"
#include "game/Utilities/ThreadTask.h"
#include "game/Utilities/TrafficStats.h"
#include "game/Utilities/UICarouselView.h"
#include "game/Utilities/UIDebugOverlay.h"
#include "game/Utilities/UIFollowTarget.h"
#include "game/Utilities/UIMeshLabel.h"
#include "game/Utilities/UISnapScroller.h"
#include "game/Utilities/UISpriteEmitter.h"
#include "game/Utilities/UISpriteParticle.h"
#include "game/Utilities/UnicodeEscapeDecoder.h"
#include "game/Utilities/UploadSigner.h"
#include "game/Utilities/VectorUtil.h"
#include "game/Utilities/VirtualJoystick.h"
#include "game/Utilities/VisibilityQuadTree.h"
#include "game/Utilities/VoiceClipTools.h"
#include "game/Utilities/VoiceFileTask.h"
#include "game/Utilities/VoiceSendTask.h"
#include "game/Utilities/VoiceUploader.h"
#include "game/Utilities/WavData.h"
#include "game/Utilities/WavEncoder.h"
#include "game/Utilities/WebCamUtil.h"
#include "game/Utilities/WebTextRequester.h"
#include "game/Utilities/WidgetFitComponents.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIToolkitHost.h"

namespace game_utilities
{
// The list of classes that this unit contributes to the assembly. Types nested in another class,
// such as callbacks, stand ahead of the class that owns them, and a new nested type should keep to
// that order.
void DefineGameUtilityClasses()
{
    ro2ded::DefineClasses<Md5Util, AndroidRequestStub, NativeCallbackAttribute, WavEncoder, WavData>();
    ro2ded::DefineClasses<AmrCodec, UrlSafeBase64, UploadConfig, UploadSigner, PutPolicy, DownloadLinks>();
    ro2ded::DefineClasses<HttpResult, UploadResult, PutExtra, UploadForm, MultipartRequest, UploadCompletedHandler,
                          FormUploader, StreamUtil, HttpClientRequest, HttpClientBase, UploadTokenAuthorizer>();
    ro2ded::DefineClasses<VoiceUploadCallback, VoiceUploader, VoiceUploadJob, UploadSelfTest, WebCamUtil>();
    ro2ded::DefineClasses<VoiceClipTools, VoiceErrorCallback, VoiceDoneCallback, VoiceClipCallback, VoiceClipRead,
                          VoiceFileTask, VoiceDownloadRoutine>();
    ro2ded::DefineClasses<VoiceMessageInfo, VoiceUploadResult, VoiceRecognizedCallback, VoiceUploadedCallback,
                          VoiceSendTask>();
    ro2ded::DefineClasses<ImageEffectSupport, TemporaryTexturePool, EffectParameterAttribute>();
    ro2ded::DefineClasses<FailureLockout, DelayedCallback, DelayedCallbackWait>();
    // GameObjectUtil adds only a name here, marked abstract and sealed. Its functions are
    // templates for C++ callers and have no entries in the class record.
    ro2ded::DefineClasses<VectorUtil, Crc32Tool, FrameUpdateListener, FrameUpdateNode, FrameUpdateDispatcher,
                          SceneObjectHelpers, GameObjectUtil, ColourPalette, LabelSpriteBinder, FullScreenMoviePlayer,
                          ForwardSpeedTarget, ForwardSpeedSetter, FullScreenMovieRoutine>();
    ro2ded::DefineClasses<QueueNode, StableQueueNode, UiListItem, LabelledTriple, PairFormatter>();
    ro2ded::DefineClasses<ScriptMessageHandler, ScriptMessageReceiver, TweenRestarter>();
    ro2ded::DefineClasses<MemberAccessor, MemberLink, ShaderReplacement>();
    // The notification comes before GameScrollView, which its own record names as the enclosing
    // class. GameDragScrollView follows them both, since its record has fields that point to
    // GameScrollView.
    ro2ded::DefineClasses<GameScrollView::Notification, GameScrollView, CenteringWrapList::ItemInit,
                          CenteringWrapList::ObjectCallback, CenteringWrapList, GameDragScrollView, GameCenterOnClick,
                          UISnapScroller>();
    ro2ded::DefineClasses<ListDataSource, RecyclingListView, FloatingTextEntry, FloatingText, NoticeItem, NoticeStack,
                          LabelSpacingAdjuster, UISpriteParticle, UISpriteEmitter, UIFollowTarget>();
    // ThreadTaskRunner keeps a static instance, which ForgetRuntimeState resets. A class added to
    // these lists that keeps runtime objects in statics needs the same treatment there.
    ro2ded::DefineClasses<TextureUtils, ThreadTaskWork, ThreadTaskCallback, ThreadTask, ThreadTaskRunner>();
    ro2ded::DefineClasses<SwipeDirection, SwipeGesture::SwipeCallback, SwipeGesture, ProcessNames, ForwardScroller,
                          ForwardProjectile, DriveWheel, KeyboardDriveController, KeyLauncher>();
    ro2ded::DefineClasses<UICarouselView::FrontChangedCallback, UICarouselView::FrontSettledCallback, UICarouselView,
                          UICarouselCenterOnClick>();
    // UIMeshLabel also holds static state, dropped through its ForgetStatics at shut-down.
    ro2ded::DefineClasses<UIMeshLabel::MaterialEntry, UIMeshLabel>();
    ro2ded::DefineClasses<SpriteSheetAnimator, ConstantRotator, MaterialScroller, MaterialFader, TextureScroller,
                          ColorPair>();
    ro2ded::DefineClasses<AutoDestroy, PersistAcrossScenes, ScrollRelay, PathLine, PathLineRefresher, Blinker,
                          BlinkRoutine, EffectReplayer::FinishedCallback, EffectReplayer, BehaviourGroupToggle,
                          DelayedAction, ContentEnvelope, CameraFacer, TextOf, IntArrayBody, ConstantSet,
                          ObjectHolder>();
    ro2ded::DefineClasses<RequestResult, RequestResultCallback, PlatformRequestBridge, DownloadRequest>();
    ro2ded::DefineClasses<DownloadCompleteCallback, DownloadProgressCallback, DownloadErrorCallback,
                          UploadSuccessCallback, DownloadManager, DownloadRoutine, UploadRoutine>();
    // Defining UIDebugOverlay here does not connect it to the toolkit. InstallToolkitDebugOverlay
    // and ConnectToolkitEvents do that by separate hooks.
    ro2ded::DefineClasses<FpsOverlay, FpsOverlayHold, UIDebugOverlay, TrafficEntry, TrafficContext, TrafficStats>();
    ro2ded::DefineClasses<FloatRange, RandomPitch, RandomRotation, GizmoShapes, DebugDraw>();
    // GameTextUtil's record offers FormatByteCount and AssetPathFromName. FindAssetPath has no
    // entry, as it works with C++ strings and reference results, so only C++ code can call it.
    ro2ded::DefineClasses<IQuadTreeItem, QuadTreeNode, ViewRange, VisibilityTracker, VisibilityQuadTree,
                          QuadTreeGeometry, DebugBoxDrawer, LightmapRecord, SceneObjectRecord, SceneObjectList,
                          GameTextUtil>();
    ro2ded::DefineClasses<RendererBlinker, BlinkSequenceIterator, QualityOverride>();
    // MessageBox is the class that RegisterGameUtilityClasses also installs for the dialogs of the
    // loader and the start-up.
    ro2ded::DefineClasses<WidgetAlphaSetter, WidgetColorSetter, WidgetSizeSetter, ScreenFitWidget, ScreenFitHeight,
                          ScreenFitWidth, ScreenFitOffset, ExclusionScrollView, MessageBox, TwoCharLabelSpacer>();
    ro2ded::DefineClasses<QrDecodeResult, QrTools, AnimatorOverrideClipLength>();
    ro2ded::DefineClasses<BindingTestChanged, BindingTestNotice, BindingTestItem, BindingTestFixture>();
    ro2ded::DefineClasses<UnicodeEscapeDecoder, WebTextCallback, ServiceReply, WebTextRoutine, WebTextRequester>();
    ro2ded::DefineClasses<ProgressRecord, PathObjectCallback, ProgressCallback, PageChangedCallback>();
    ro2ded::DefineClasses<TangentKind, CornerRoundingModifier>();
    ro2ded::DefineClasses<PointerFlag, Pickable, MouseLook, PointerFollow, PickCursor, GroundSnap>();
    ro2ded::DefineClasses<DropTargetItem::DropCallback, DropTargetItem::DragBeganCallback, DropTargetItem,
                          FadingDragItem, PagedScrollView>();
    ro2ded::DefineClasses<NumberRollerStyle, NumberRoller, ChildLayout, ToggleSwitch::ChangedCallback, ToggleSwitch,
                          Rotator>();
    ro2ded::DefineClasses<VirtualJoystick::Callback, VirtualJoystick::ForwardCallback, VirtualJoystick>();
}

// Start-up callback of kRegistration. The unnamed pointer parameter is there to fit the callback
// signature and is not used.
void RegisterGameUtilityClasses(void*)
{
    // Passes the address of the list function and does not call it here, so the registry decides
    // when the classes are defined.
    ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameUtilityClasses);
    // The loader's and the start-up's dialogs open in the UI's message box.
    MessageBox::InstallAsDialogSeam();
}

// Runtime shut-down: the task runner and the shared label materials belong to
// the runtime that made them.
void ForgetRuntimeState(void*)
{
    // Only the pointer is dropped, and nothing is destroyed here. If it stayed set, a runtime
    // started later in the same process would find a runner that belongs to the ended one.
    ThreadTaskRunner::instance = nullptr;
    UIMeshLabel::ForgetStatics();
}

// Being a namespace-scope object, it registers both callbacks during static initialisation, before
// main code asks for them. The first function runs at start-up and the second at shut-down. Order
// 0 puts it after kToolkitRegistration, which has -1.
const InitCleanupRegistration kRegistration(&RegisterGameUtilityClasses, &ForgetRuntimeState, 0);

// The debug overlay's event read-out shows the toolkit's event camera state,
// connected when the toolkit's classes are defined; the event camera switches
// the read-out.
void ConnectToolkitEvents()
{
    // A reference to the overlay's own event source, so the assignments below stay in effect after
    // this function returns. A copy would lose them.
    UIDebugOverlay::EventSource& source = UIDebugOverlay::Events();
    source.controlSchemeName = []() -> System::String*
    {
        // The position in the table is the scheme's number, so the order has to match the values
        // that GetControlScheme returns.
        static const char* const kNames[] = {"Mouse", "Touch", "Controller"};
        const int32_t scheme = UICamera::GetControlScheme();
        // The range test guards the table index: 1 gives "Touch", while -1 or 3 gives null instead
        // of reading outside the three names.
        return scheme >= 0 && scheme < 3 ? System::String::New(kNames[scheme]) : nullptr;
    };
    // This lambda and those after it capture nothing and ask UICamera at each call. The read-out
    // thus shows the state of that moment and not the state when the events were connected.
    source.hoveredObject = [] { return UICamera::hoverTarget; };
    source.selectedObject = [] { return UICamera::get_selectionTarget(); };
    source.controllerObject = [] { return UICamera::get_navigationTarget(); };
    source.countActiveInputs = [] { return UICamera::CountInputSources(); };
}

// Start-up callback of kToolkitRegistration. It fills the host's hooks with plain function
// addresses, which do not depend on a particular runtime, and so it has no shut-down counterpart.
void InstallToolkitDebugOverlay(void*)
{
    UIToolkitHost& host = UIToolkitHost::Get();
    // Gives the toolkit side a way to switch the event read-out on or off through the host.
    host.showDebugEvents = &UIDebugOverlay::set_ShowEvents;
    // Stored and not called: the event sources are to be connected only once the toolkit's classes
    // are defined, which is later than this callback.
    host.toolkitDefined = &ConnectToolkitEvents;
    host.hierarchyPath = &UIDebugOverlay::GetHierarchy;
}

// Before the assemblies register, so that no toolkit class runs without it.
const InitCleanupRegistration kToolkitRegistration(&InstallToolkitDebugOverlay, nullptr, -1);
} // namespace game_utilities
