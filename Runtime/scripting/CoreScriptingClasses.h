/*
 * Declares one flat record of managed class and method handles, together with the table format
 * that says how to fill it. The builder clears the record, walks the table, looks up each name and
 * writes the result at the entry's byte offset, so struct and table must change together.
 * GetCoreScriptingClasses builds the record on first use and afterwards returns the same block. A
 * rebuild refills that block in place, while cleanup frees it, so a reference must not be kept
 * past cleanup, and handles copied out earlier do not follow a rebuild.
 */
#pragma once

#include <cstddef>

#include "Runtime/scripting/ScriptingTypes.h"

// The engine assembly's classes and methods that the engine calls, looked up
// once in "DazazEngine.dll" (161 entries, in table order). Entries may be
// null: required ones log an error when missing, optional ones stay null
// silently; users check before use.
struct CoreScriptingClasses
{
    // This type and the next differ in name only by the leading underscore. They are separate
    // entries, so one may be null while the other is set.
    ScriptingClassPtr _androidJNIHelper = nullptr;        // DazazEngine._AndroidJNIHelper
    ScriptingClassPtr androidJNIHelper = nullptr;         // DazazEngine.AndroidJNIHelper
    // The required mark affects reporting, not control flow: the builder stores whatever the
    // lookup returns and goes on to the next entry.
    ScriptingClassPtr animationCurve = nullptr;           // DazazEngine.AnimationCurve (required)
    // Method fields carry no initializer. The builder still starts them cleared, because it
    // creates the record with CoreScriptingClasses(), which zeroes the members before their own
    // initialization. A plain local declaration would not give that guarantee.
    ScriptingMethodPtr application_CallLogCallback;       // DazazEngine.Application::CallLogCallback (required)
    ScriptingMethodPtr application_CallLowMemory;         // DazazEngine.Application::CallLowMemory (required)
    ScriptingClassPtr assemblyIsEditorAssembly = nullptr; // DazazEngine.AssemblyIsEditorAssembly (required)
    ScriptingClassPtr assetBundleCreateRequest = nullptr; // DazazEngine.AssetBundleCreateRequest (required)
    ScriptingClassPtr assetBundleRequest = nullptr;       // DazazEngine.AssetBundleRequest (required)
    ScriptingClassPtr asyncOperation = nullptr;           // DazazEngine.AsyncOperation (required)
    ScriptingClassPtr atomicSafetyHandle = nullptr;       // DazazEngine.AtomicSafetyHandle
    // Only methods of this type are kept, with no field for the class. That works because a method
    // entry carries its own class name and does not rely on a class entry filled earlier.
    ScriptingMethodPtr
        attributeHelperEngine_CheckIsEditorScript; // DazazEngine.AttributeHelperEngine::CheckIsEditorScript (required)
    ScriptingMethodPtr
        attributeHelperEngine_GetDefaultExecutionOrderFor; // DazazEngine.AttributeHelperEngine::GetDefaultExecutionOrderFor
                                                           // (required)
    ScriptingMethodPtr
        attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion; // DazazEngine.AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion
                                                                         // (required)
    ScriptingMethodPtr
        attributeHelperEngine_GetRequiredComponents; // DazazEngine.AttributeHelperEngine::GetRequiredComponents
                                                     // (required)
    ScriptingClassPtr behaviour = nullptr;           // DazazEngine.Behaviour
    // Types without the required mark stay null quietly when absent, so code that compares a class
    // against such a field must first rule out null.
    ScriptingClassPtr bitStream = nullptr;           // DazazEngine.BitStream
    ScriptingClassPtr boneWeight = nullptr;          // DazazEngine.BoneWeight
    ScriptingClassPtr bounds = nullptr;              // DazazEngine.Bounds
    ScriptingClassPtr cacheIndex = nullptr;          // DazazEngine.CacheIndex
    ScriptingClassPtr camera = nullptr;              // DazazEngine.Camera
    // The class entry for Camera is optional, but these three callbacks are required. A missing
    // callback is therefore reported even though a missing class entry alone would not be.
    ScriptingMethodPtr camera_FireOnPostRender;      // DazazEngine.Camera::FireOnPostRender (required)
    ScriptingMethodPtr camera_FireOnPreCull;         // DazazEngine.Camera::FireOnPreCull (required)
    ScriptingMethodPtr camera_FireOnPreRender;       // DazazEngine.Camera::FireOnPreRender (required)
    // The place in the list follows the full managed name, not the field name:
    // Collections.Allocator stands between Camera and Color, although the field is called
    // allocator.
    ScriptingClassPtr allocator = nullptr;           // DazazEngine.Collections.Allocator
    // Unlike allocator above, the attribute types of this namespace listed here are all required.
    ScriptingClassPtr deallocateOnJobCompletionAttribute =
        nullptr; // DazazEngine.Collections.DeallocateOnJobCompletionAttribute (required)
    ScriptingClassPtr nativeContainerAttribute = nullptr; // DazazEngine.Collections.NativeContainerAttribute (required)
    ScriptingClassPtr nativeContainerSupportsAtomicWriteAttribute =
        nullptr; // DazazEngine.Collections.NativeContainerSupportsAtomicWriteAttribute (required)
    ScriptingClassPtr nativeContainerSupportsMinMaxWriteRestrictionAttribute =
        nullptr; // DazazEngine.Collections.NativeContainerSupportsMinMaxWriteRestrictionAttribute (required)
    ScriptingClassPtr readOnlyAttribute = nullptr;     // DazazEngine.Collections.ReadOnlyAttribute (required)
    ScriptingClassPtr readWriteAttribute = nullptr;    // DazazEngine.Collections.ReadWriteAttribute (required)
    ScriptingClassPtr writeOnlyAttribute = nullptr;    // DazazEngine.Collections.WriteOnlyAttribute (required)
    // Neighbours can differ in kind: the two color types are optional, while component,
    // contextMenu and coroutine after them are required.
    ScriptingClassPtr color = nullptr;                 // DazazEngine.Color
    ScriptingClassPtr color32 = nullptr;               // DazazEngine.Color32
    ScriptingClassPtr component = nullptr;             // DazazEngine.Component (required)
    ScriptingClassPtr contextMenu = nullptr;           // DazazEngine.ContextMenu (required)
    ScriptingClassPtr coroutine = nullptr;             // DazazEngine.Coroutine (required)
    // A lone method handle. The lookup names CullingGroup itself, so no class field has to exist
    // for it.
    ScriptingMethodPtr cullingGroup_SendEvents;        // DazazEngine.CullingGroup::SendEvents (required)
    ScriptingClassPtr defaultExecutionOrder = nullptr; // DazazEngine.DefaultExecutionOrder
    ScriptingClassPtr diagnosticSwitch = nullptr;      // DazazEngine.DiagnosticSwitch
    // An optional method of an optional class. When it is missing nothing is logged, so the null
    // check before the call is the only sign of its absence.
    ScriptingMethodPtr
        diagnosticSwitch_AppendDiagnosticSwitchToList; // DazazEngine.DiagnosticSwitch::AppendDiagnosticSwitchToList
    ScriptingClassPtr display = nullptr;               // DazazEngine.Display
    // Both Display methods are required although the class entry is optional, the same split as
    // for Camera.
    ScriptingMethodPtr display_FireDisplaysUpdated;    // DazazEngine.Display::FireDisplaysUpdated (required)
    ScriptingMethodPtr display_RecreateDisplayList;    // DazazEngine.Display::RecreateDisplayList (required)
    // Optional, and without a class field to test in its place, so callers have to check this
    // handle itself.
    ScriptingMethodPtr enumInfo_CreateEnumInfoFromNativeEnum; // DazazEngine.EnumInfo::CreateEnumInfoFromNativeEnum
    ScriptingClassPtr dazazEventBase = nullptr;               // DazazEngine.Events.DazazEventBase
    // In this namespace only playable and scriptPlayable are required. A set playable therefore
    // says nothing about whether the graph, handle and output types were found.
    ScriptingClassPtr playable = nullptr;                     // DazazEngine.Experimental.Director.Playable (required)
    ScriptingClassPtr playableGraph = nullptr;                // DazazEngine.Experimental.Director.PlayableGraph
    ScriptingClassPtr playableHandle = nullptr;               // DazazEngine.Experimental.Director.PlayableHandle
    ScriptingClassPtr playableOutput = nullptr;               // DazazEngine.Experimental.Director.PlayableOutput
    ScriptingClassPtr scriptPlayable = nullptr;       // DazazEngine.Experimental.Director.ScriptPlayable (required)
    ScriptingClassPtr scriptPlayableOutput = nullptr; // DazazEngine.Experimental.Director.ScriptPlayableOutput
    ScriptingClassPtr cullingParameters = nullptr;    // DazazEngine.Experimental.Rendering.CullingParameters
    ScriptingClassPtr cullResults = nullptr;          // DazazEngine.Experimental.Rendering.CullResults
    ScriptingClassPtr drawShadowsSettings = nullptr;  // DazazEngine.Experimental.Rendering.DrawShadowsSettings
    // The first underscore separates class from method, and later ones belong to the managed name.
    // Here the method looked up is DoRenderLoop_Internal on RenderPipelineManager.
    ScriptingMethodPtr
        renderPipelineManager_DoRenderLoop_Internal; // DazazEngine.Experimental.Rendering.RenderPipelineManager::DoRenderLoop_Internal
                                                     // (required)
    ScriptingMethodPtr
        renderPipelineManager_CleanupRenderPipeline; // DazazEngine.Experimental.Rendering.RenderPipelineManager::CleanupRenderPipeline
                                                     // (required)
    ScriptingClassPtr shadowSplitData = nullptr;            // DazazEngine.Experimental.Rendering.ShadowSplitData
    ScriptingClassPtr visibleLight = nullptr;               // DazazEngine.Experimental.Rendering.VisibleLight
    ScriptingClassPtr visibleReflectionProbe = nullptr;     // DazazEngine.Experimental.Rendering.VisibleReflectionProbe
    // The backtick and 1 are how .NET metadata names a generic type with one type parameter. A C++
    // identifier cannot hold a backtick, so the field uses an underscore; here the underscore does
    // not introduce a method name.
    ScriptingClassPtr exposedReference_1 = nullptr;         // DazazEngine.ExposedReference`1
    ScriptingClassPtr gradient = nullptr;                   // DazazEngine.Gradient (required)
    ScriptingClassPtr gradientAlphaKey = nullptr;           // DazazEngine.GradientAlphaKey
    ScriptingClassPtr gradientColorKey = nullptr;           // DazazEngine.GradientColorKey
    ScriptingClassPtr helpURLAttribute = nullptr;           // DazazEngine.HelpURLAttribute
    ScriptingClassPtr hideInInspector = nullptr;            // DazazEngine.HideInInspector
    ScriptingClassPtr hostData = nullptr;                   // DazazEngine.HostData
    ScriptingClassPtr imageEffectOpaque = nullptr;          // DazazEngine.ImageEffectOpaque
    ScriptingClassPtr imageEffectTransformsToLDR = nullptr; // DazazEngine.ImageEffectTransformsToLDR
    // The two notification types are required and the request type between them is optional, so
    // only the former are reported when the engine assembly lacks them.
    ScriptingClassPtr localNotification = nullptr;          // DazazEngine.iOS.LocalNotification (required)
    ScriptingClassPtr onDemandResourcesRequest = nullptr;   // DazazEngine.iOS.OnDemandResourcesRequest
    ScriptingClassPtr remoteNotification = nullptr;         // DazazEngine.iOS.RemoteNotification (required)
    // The type is required but its two methods below are optional. Finding the class does not
    // prove that the method handles are set, so each one needs its own check before use.
    ScriptingClassPtr iSerializationCallbackReceiver = nullptr; // DazazEngine.ISerializationCallbackReceiver (required)
    ScriptingMethodPtr
        iSerializationCallbackReceiver_OnAfterDeserialize; // DazazEngine.ISerializationCallbackReceiver::OnAfterDeserialize
    ScriptingMethodPtr
        iSerializationCallbackReceiver_OnBeforeSerialize; // DazazEngine.ISerializationCallbackReceiver::OnBeforeSerialize
    // Required, unlike the plain data types after it up to matrix4x4.
    ScriptingClassPtr keyframe = nullptr;                 // DazazEngine.Keyframe (required)
    ScriptingClassPtr layerMask = nullptr;                // DazazEngine.LayerMask
    ScriptingClassPtr lightmapData = nullptr;             // DazazEngine.LightmapData
    ScriptingClassPtr lod = nullptr;                      // DazazEngine.LOD
    ScriptingClassPtr matrix4x4 = nullptr;                // DazazEngine.Matrix4x4
    ScriptingClassPtr monoBehaviour = nullptr;            // DazazEngine.MonoBehaviour (required)
    // The namespace and the class end in the same word: the last part is the class
    // PlayerConnection, and everything before it is the namespace. The table keeps the two in
    // separate strings, so the split has to be made there.
    ScriptingMethodPtr
        playerConnection_ConnectedCallbackInternal; // DazazEngine.Networking.PlayerConnection.PlayerConnection::ConnectedCallbackInternal
                                                    // (required)
    ScriptingMethodPtr
        playerConnection_DisconnectedCallback; // DazazEngine.Networking.PlayerConnection.PlayerConnection::DisconnectedCallback
                                               // (required)
    ScriptingMethodPtr
        playerConnection_MessageCallbackInternal; // DazazEngine.Networking.PlayerConnection.PlayerConnection::MessageCallbackInternal
                                                  // (required)
    ScriptingClassPtr networkMessageInfo = nullptr;            // DazazEngine.NetworkMessageInfo
    ScriptingClassPtr networkPlayer = nullptr;                 // DazazEngine.NetworkPlayer
    ScriptingClassPtr networkViewID = nullptr;                 // DazazEngine.NetworkViewID
    // This is the managed type whose image CommonScriptingClasses keeps as engineImage.
    ScriptingClassPtr object = nullptr;                        // DazazEngine.Object (required)
    ScriptingClassPtr plane = nullptr;                         // DazazEngine.Plane
    // Required, while the types around it from plane to rectOffset are optional.
    ScriptingClassPtr preferBinarySerialization = nullptr;     // DazazEngine.PreferBinarySerialization (required)
    ScriptingClassPtr proceduralPropertyDescription = nullptr; // DazazEngine.ProceduralPropertyDescription
    ScriptingClassPtr customSampler = nullptr;                 // DazazEngine.Profiling.CustomSampler
    ScriptingClassPtr recorder = nullptr;                      // DazazEngine.Profiling.Recorder
    ScriptingClassPtr sampler = nullptr;                       // DazazEngine.Profiling.Sampler
    ScriptingClassPtr propertyName = nullptr;                  // DazazEngine.PropertyName
    ScriptingClassPtr quaternion = nullptr;                    // DazazEngine.Quaternion
    ScriptingClassPtr rect = nullptr;                          // DazazEngine.Rect
    ScriptingClassPtr rectOffset = nullptr;                    // DazazEngine.RectOffset
    // Only the method is kept. It is required, so its absence is logged even though RectTransform
    // has no class field here.
    ScriptingMethodPtr
        rectTransform_SendReapplyDrivenProperties;  // DazazEngine.RectTransform::SendReapplyDrivenProperties (required)
    ScriptingClassPtr commandBuffer = nullptr;      // DazazEngine.Rendering.CommandBuffer
    ScriptingClassPtr graphicsDeviceType = nullptr; // DazazEngine.Rendering.GraphicsDeviceType
    ScriptingClassPtr reflectionProbeBlendInfo = nullptr; // DazazEngine.Rendering.ReflectionProbeBlendInfo
    ScriptingClassPtr sphericalHarmonicsL2 = nullptr;     // DazazEngine.Rendering.SphericalHarmonicsL2
    ScriptingClassPtr renderTexture = nullptr;            // DazazEngine.RenderTexture
    ScriptingClassPtr resolution = nullptr;               // DazazEngine.Resolution
    ScriptingClassPtr resourceRequest = nullptr;          // DazazEngine.ResourceRequest (required)
    ScriptingClassPtr rpc = nullptr;                      // DazazEngine.RPC
    // The class and its three notification methods are four separate required entries, each with a
    // lookup of its own.
    ScriptingClassPtr sceneManager = nullptr;             // DazazEngine.SceneManagement.SceneManager (required)
    // The method is called Internal_ActiveSceneChanged, so the text after the first underscore
    // must be taken whole when matching this field to the managed side.
    ScriptingMethodPtr
        sceneManager_Internal_ActiveSceneChanged; // DazazEngine.SceneManagement.SceneManager::Internal_ActiveSceneChanged
                                                  // (required)
    ScriptingMethodPtr
        sceneManager_Internal_SceneLoaded; // DazazEngine.SceneManagement.SceneManager::Internal_SceneLoaded (required)
    ScriptingMethodPtr
        sceneManager_Internal_SceneUnloaded;      // DazazEngine.SceneManagement.SceneManager::Internal_SceneUnloaded
                                                  // (required)
    ScriptingClassPtr scriptableObject = nullptr; // DazazEngine.ScriptableObject (required)
    ScriptingMethodPtr sendMouseEvents_DoSendMouseEvents; // DazazEngine.SendMouseEvents::DoSendMouseEvents (required)
    ScriptingMethodPtr sendMouseEvents_SetMouseMoved;     // DazazEngine.SendMouseEvents::SetMouseMoved (required)
    // This attribute and the two serialization types after it are all required, so a missing one
    // shows up in the log when the cache is built.
    ScriptingClassPtr formerlySerializedAsAttribute =
        nullptr;                                // DazazEngine.Serialization.FormerlySerializedAsAttribute (required)
    ScriptingClassPtr serializeField = nullptr; // DazazEngine.SerializeField (required)
    ScriptingClassPtr serializePrivateVariables = nullptr; // DazazEngine.SerializePrivateVariables (required)
    ScriptingClassPtr setupCoroutine = nullptr;            // DazazEngine.SetupCoroutine (required)
    // Renaming either method on the managed side leaves its handle null with an error logged at
    // build time. The C++ side still compiles, since the link between them is only a string.
    ScriptingMethodPtr setupCoroutine_InvokeMember;        // DazazEngine.SetupCoroutine::InvokeMember (required)
    ScriptingMethodPtr setupCoroutine_InvokeMoveNext;      // DazazEngine.SetupCoroutine::InvokeMoveNext (required)
    // The class and all of its method entries below are required and resolved one by one. One
    // renamed method leaves just its own handle null, so a valid class handle does not vouch for
    // the rest.
    ScriptingClassPtr gameCenterPlatform =
        nullptr; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform (required)
    ScriptingMethodPtr
        gameCenterPlatform_AchievementCallbackWrapper; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::AchievementCallbackWrapper
                                                       // (required)
    ScriptingMethodPtr
        gameCenterPlatform_AuthenticateCallbackWrapper; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::AuthenticateCallbackWrapper
                                                        // (required)
    ScriptingMethodPtr
        gameCenterPlatform_ClearAchievementDescriptions; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::ClearAchievementDescriptions
                                                         // (required)
    ScriptingMethodPtr
        gameCenterPlatform_ClearFriends; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::ClearFriends
                                         // (required)
    ScriptingMethodPtr
        gameCenterPlatform_ClearUsers; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::ClearUsers
                                       // (required)
    ScriptingMethodPtr
        gameCenterPlatform_LeaderboardCallbackWrapper; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::LeaderboardCallbackWrapper
                                                       // (required)
    ScriptingMethodPtr
        gameCenterPlatform_PopulateLocalUser; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::PopulateLocalUser
                                              // (required)
    ScriptingMethodPtr
        gameCenterPlatform_ProgressCallbackWrapper; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::ProgressCallbackWrapper
                                                    // (required)
    ScriptingMethodPtr
        gameCenterPlatform_SafeSetUserImage; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::SafeSetUserImage
                                             // (required)
    ScriptingMethodPtr
        gameCenterPlatform_ScoreCallbackWrapper; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::ScoreCallbackWrapper
                                                 // (required)
    ScriptingMethodPtr
        gameCenterPlatform_ScoreLoaderCallbackWrapper; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::ScoreLoaderCallbackWrapper
                                                       // (required)
    ScriptingMethodPtr
        gameCenterPlatform_SetAchievementDescription; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::SetAchievementDescription
                                                      // (required)
    ScriptingMethodPtr
        gameCenterPlatform_SetAchievementDescriptionImage; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::SetAchievementDescriptionImage
                                                           // (required)
    ScriptingMethodPtr
        gameCenterPlatform_SetFriendImage; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::SetFriendImage
                                           // (required)
    ScriptingMethodPtr
        gameCenterPlatform_SetFriends; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::SetFriends
                                       // (required)
    ScriptingMethodPtr
        gameCenterPlatform_SetUser; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::SetUser (required)
    ScriptingMethodPtr
        gameCenterPlatform_SetUserImage; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::SetUserImage
                                         // (required)
    ScriptingMethodPtr
        gameCenterPlatform_TriggerAchievementDescriptionCallback; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::TriggerAchievementDescriptionCallback
                                                                  // (required)
    ScriptingMethodPtr
        gameCenterPlatform_TriggerFriendsCallbackWrapper; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::TriggerFriendsCallbackWrapper
                                                          // (required)
    ScriptingMethodPtr
        gameCenterPlatform_TriggerResetAchievementCallback; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::TriggerResetAchievementCallback
                                                            // (required)
    ScriptingMethodPtr
        gameCenterPlatform_TriggerUsersCallbackWrapper; // DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::TriggerUsersCallbackWrapper
                                                        // (required)
    ScriptingClassPtr gcAchievementData =
        nullptr; // DazazEngine.SocialPlatforms.GameCenter.GcAchievementData (required)
    // The four data types of this group are required, like the platform methods above. Code that
    // reads or fills their managed instances depends on layouts that are not described by these
    // handles.
    ScriptingClassPtr gcAchievementDescriptionData =
        nullptr; // DazazEngine.SocialPlatforms.GameCenter.GcAchievementDescriptionData (required)
    ScriptingClassPtr gcScoreData = nullptr; // DazazEngine.SocialPlatforms.GameCenter.GcScoreData (required)
    ScriptingClassPtr gcUserProfileData =
        nullptr; // DazazEngine.SocialPlatforms.GameCenter.GcUserProfileData (required)
    // The stack trace helpers are kept as methods only. All four are required, and each can still
    // be null after the build, so the code using them has to cope without them.
    ScriptingMethodPtr
        stackTraceUtility_ExtractStackTrace; // DazazEngine.StackTraceUtility::ExtractStackTrace (required)
    ScriptingMethodPtr
        stackTraceUtility_PostprocessStacktrace; // DazazEngine.StackTraceUtility::PostprocessStacktrace (required)
    ScriptingMethodPtr
        stackTraceUtility_ExtractStringFromExceptionInternal; // DazazEngine.StackTraceUtility::ExtractStringFromExceptionInternal
                                                              // (required)
    ScriptingMethodPtr stackTraceUtility_SetProjectFolder; // DazazEngine.StackTraceUtility::SetProjectFolder (required)
    ScriptingClassPtr texture = nullptr;                   // DazazEngine.Texture
    ScriptingClassPtr trackedReference = nullptr;          // DazazEngine.TrackedReference
    ScriptingMethodPtr
        unhandledExceptionHandler_RegisterUECatcher; // DazazEngine.UnhandledExceptionHandler::RegisterUECatcher
                                                     // (required)
    ScriptingClassPtr dazazException = nullptr;      // DazazEngine.DazazException (required)
    // The vector types are optional, like color, quaternion and matrix4x4 above, so a failed
    // lookup leaves no message.
    ScriptingClassPtr vector2 = nullptr;             // DazazEngine.Vector2
    ScriptingClassPtr vector3 = nullptr;             // DazazEngine.Vector3
    ScriptingClassPtr vector4 = nullptr;             // DazazEngine.Vector4
    // The three wait types are required, whereas yieldInstruction at the end of the list is
    // optional and needs its own null check.
    ScriptingClassPtr waitForEndOfFrame = nullptr;   // DazazEngine.WaitForEndOfFrame (required)
    ScriptingClassPtr waitForFixedUpdate = nullptr;  // DazazEngine.WaitForFixedUpdate (required)
    ScriptingClassPtr waitForSeconds = nullptr;      // DazazEngine.WaitForSeconds (required)
    ScriptingClassPtr www = nullptr;                 // DazazEngine.WWW
    // A field added, removed or moved shifts the offsets of those after it. Table offsets must be
    // derived from this struct, and code that includes this header must be rebuilt with it.
    ScriptingClassPtr yieldInstruction = nullptr;    // DazazEngine.YieldInstruction
};

// How each entry is looked up.
struct CoreScriptingClassEntry
{
    // Selects both the lookup function and the type of the slot written. The builder's switch has
    // no default case, so a new kind would leave its slot cleared until a case is added there.
    enum Kind
    {
        // Goes through FindScriptingClass and stores a ScriptingClassPtr. Being the first value,
        // it is also the kind of a zero-filled entry.
        kOptionalClass,
        // Goes through RequireScriptingClass into the same type of slot, so an entry can switch
        // between optional and required without touching the struct.
        kRequiredClass,
        // Goes through RequireScriptingMethod and stores a ScriptingMethodPtr, so the offset must
        // point at a method field.
        kRequiredMethod,
        // Goes through FindScriptingMethod and writes the same type of slot as the required form.
        kOptionalMethod,
    };
    // Must agree with the type of the field at offset. The builder casts the slot according to
    // this value alone, and nothing checks the match.
    Kind kind;
    // The namespace without the class, for example DazazEngine.Collections for readOnlyAttribute.
    // The field's spelling avoids the C++ keyword.
    const char* namespaze;
    // The class name alone. Method entries need it as well, since they are looked up by namespace,
    // class and method together.
    const char* className;
    // Read only for the two method kinds. No parameter list goes with it, so an entry has no means
    // of choosing between overloads of one name.
    const char* methodName;
    // Bytes from the start of CoreScriptingClasses, added to the block's address to find the slot.
    // With 8-byte handles, offset 24 is the fourth field, application_CallLogCallback, which needs
    // a method kind.
    size_t offset;
};

// An enumerator gives a compile-time constant that can serve as an array bound in a header without
// defining a variable.
enum
{
    // Must match the number of table rows. With too few rows the rest would be zero-filled, and
    // each of those would act as an optional class at offset 0, overwriting _androidJNIHelper.
    // With too many rows the table would not compile.
    kCoreScriptingClassEntryCount = 161
};
// The explicit extern is needed because a const array at namespace scope is otherwise private to
// its source file. Stating the bound here lets the builder loop over the table with a range-based
// for without seeing its definition.
extern const CoreScriptingClassEntry kCoreScriptingClassEntries[kCoreScriptingClassEntryCount];

// The cache, built on the first call (and rebuilt by every scripting-manager
// awake through the scripting-cache builders).
const CoreScriptingClasses& GetCoreScriptingClasses();
// Enters the cache's builder among the scripting-cache builders (the
// scripting-manager awake does, so that it builds the cache).
void RegisterCoreScriptingClassesBuilder();
