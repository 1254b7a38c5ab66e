/*
 * Registers the engine's managed classes with the scripting runtime as one assembly. At start-up
 * only a function pointer is handed over, under the assembly's name; DefineEngineAssembly does the
 * real work when the runtime asks for that assembly. It first registers two releases of static
 * state, then defines the classes list by list. ForgetEngineRuntimeState is the cleanup half,
 * which empties static pointers so that a restarted runtime does not meet objects of the previous
 * one. A new managed class needs both an include and an entry in one of the lists.
 */
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/AnimationRecords.h"
#include "managed/engine/BitStream.h"
#include "managed/engine/NetworkView.h"

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/AnimationEvent.h"
#include "managed/engine/Animator.h"
#include "managed/engine/AnimatorOverrideController.h"
#include "managed/engine/AnimatorUtility.h"
#include "managed/engine/Application.h"
#include "managed/engine/AssetBundle.h"
#include "managed/engine/AsyncOperation.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioFilters.h"
#include "managed/engine/AudioListener.h"
#include "managed/engine/AudioMixerGroup.h"
#include "managed/engine/AudioSettings.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/AvatarBuilder.h"
#include "managed/engine/AvatarMask.h"
#include "managed/engine/BillboardAsset.h"
#include "managed/engine/BoneWeight.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/Caching.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/ClockUtility.h"
#include "managed/engine/Color.h"
#include "managed/engine/Component.h"
#include "managed/engine/ComputeBuffer.h"
#include "managed/engine/CrashReport.h"
#include "managed/engine/Cubemap.h"
#include "managed/engine/CullingGroup.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Display.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/EngineExceptions.h"
#include "managed/engine/EngineSupport.h"
#include "managed/engine/Event.h"
#include "managed/engine/Events/GenericEvents.h"
#include "managed/engine/Flare.h"
#include "managed/engine/Font.h"
#include "managed/engine/GL.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUIGridSizer.h"
#include "managed/engine/GUILayout.h"
#include "managed/engine/GUILayoutEntry.h"
#include "managed/engine/GUILayoutGroup.h"
#include "managed/engine/GUILayoutOption.h"
#include "managed/engine/GUILayoutScopes.h"
#include "managed/engine/GUILayoutUtility.h"
#include "managed/engine/GUIRatioSizer.h"
#include "managed/engine/GUIScope.h"
#include "managed/engine/GUIScrollGroup.h"
#include "managed/engine/GUISlider.h"
#include "managed/engine/GUIStateObjectCache.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/GUIWordWrapSizer.h"
#include "managed/engine/GameCenterPlatform.h"
#include "managed/engine/GeometryUtility.h"
#include "managed/engine/Gradient.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/GuiScrollRecord.h"
#include "managed/engine/Gyroscope.h"
#include "managed/engine/HumanPoseHandler.h"
#include "managed/engine/HumanTrait.h"
#include "managed/engine/Input.h"
#include "managed/engine/JsonUtility.h"
#include "managed/engine/LODGroup.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/LensFlare.h"
#include "managed/engine/Light.h"
#include "managed/engine/LightProbeGroup.h"
#include "managed/engine/LightProbeProxyVolume.h"
#include "managed/engine/LightProbes.h"
#include "managed/engine/LightmapSettings.h"
#include "managed/engine/LineRenderer.h"
#include "managed/engine/LocalNotification.h"
#include "managed/engine/Material.h"
#include "managed/engine/MaterialPropertyBlock.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Microphone.h"
#include "managed/engine/Object.h"
#include "managed/engine/OcclusionComponents.h"
#include "managed/engine/ParticleEmitter.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/ParticleSystemRenderer.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/PlayableHandle.h"
#include "managed/engine/PlayerConnection.h"
#include "managed/engine/PlayerPrefs.h"
#include "managed/engine/ProceduralMaterial.h"
#include "managed/engine/Projector.h"
#include "managed/engine/PropertyName.h"
#include "managed/engine/QualitySettings.h"
#include "managed/engine/Random.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/ReflectionProbe.h"
#include "managed/engine/RemoteSettings.h"
#include "managed/engine/RenderPipelineManager.h"
#include "managed/engine/RenderSettings.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/RenderingTypes.h"
#include "managed/engine/Resources.h"
#include "managed/engine/RuntimeAnimatorController.h"
#include "managed/engine/SceneManager.h"
#include "managed/engine/Screen.h"
#include "managed/engine/SendMouseEvents.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/Shader.h"
#include "managed/engine/SortingLayer.h"
#include "managed/engine/SparseTexture.h"
#include "managed/engine/Sprite.h"
#include "managed/engine/SpriteRenderer.h"
#include "managed/engine/StackTraceUtility.h"
#include "managed/engine/StateMachineBehaviour.h"
#include "managed/engine/StaticBatchCombiner.h"
#include "managed/engine/StaticBatchingHelper.h"
#include "managed/engine/SystemInfo.h"
#include "managed/engine/Terrain.h"
#include "managed/engine/TextAsset.h"
#include "managed/engine/TextEditor.h"
#include "managed/engine/TextGenerator.h"
#include "managed/engine/TextMesh.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Time.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "managed/engine/Transform.h"
#include "managed/engine/UIVertex.h"
#include "managed/engine/ValueTypes.h"
#include "managed/engine/WWW.h"
#include "managed/engine/WebCamTexture.h"
#include "managed/engine/WebForm.h"
#include "managed/engine/WebRequest.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace DazazEngine
{
// Being included does not define a class: a type missing from these lists still compiles, but this
// function will not define it. The grouping is loose, so search for a name before adding it;
// related types often stand in different lists.
void DefineEngineAssembly()
{
    // GUI and GUILayoutUtility supply their own release functions, handed over here as pointers
    // and not called. Their static state is dropped that way instead of in
    // ForgetEngineRuntimeState.
    AddScriptingStaticsRelease(&GUI::ReleaseStatics);
    AddScriptingStaticsRelease(&GUILayoutUtility::ReleaseStatics);
    // The generic event classes are defined by a function in the Events namespace, not by a list
    // here, so additions to them belong there.
    Events::DefineGenericEventClasses();
    // The core types. Names are looked up from inside DazazEngine, so a type in a nested namespace
    // needs only the inner part, as in SceneManagement::Scene. Random::State has an entry of its
    // own because the entry for Random names only the outer type. RaycastHit and RaycastHit2D
    // stand here, far from the Physics and Physics2D lists.
    ro2ded::DefineClasses<Object, TrackedReference, Component, Behaviour, MonoBehaviour, ScriptableObject, GameObject,
                          SceneManagement::Scene, Transform, Vector2, Vector3, Vector4, Quaternion, Matrix4x4, Ray,
                          Ray2D, Rect, IntRange, RaycastHit, RaycastHit2D, Hash128, Bounds, Color, Color32,
                          ColorUtility, Keyframe, AnimationCurve, MathfFloatLimits, Mathf, Time, Random,
                          Random::State>();
    // Attribute classes are spread out: besides this list, look in the next one, in the
    // serialization list, in the long mixed list that starts with GuiScrollRecord, and in the
    // Collections list.
    ro2ded::DefineClasses<DisallowMultipleInclusionAttribute, ComponentRequirementAttribute, EditorScriptAttribute,
                          DefaultExecutionOrder, ComponentMenuAttribute, ScriptFlagAttribute, AttributeHelperEngine>();
    // Mostly yield instructions and runtime support, with a few strays: FloatRangeAttribute is
    // apart from the other property attributes, and WebCamDevice is apart from WebCamTexture.
    ro2ded::DefineClasses<Motion, YieldInstruction, WaitForSeconds, WaitForEndOfFrame, WaitForFixedUpdate, Coroutine,
                          ScriptedYieldInstruction, WaitForRealtimeSeconds, WaitForCondition, WaitWhileCondition,
                          SetupCoroutine, UnhandledExceptionHandler, DazazEventQueueSystem, EngineRuntimeException,
                          ObjectStack, DelegateReflection, ReturnTypeRule, ReturnTypeRuleAttribute, FloatRangeAttribute,
                          WebCamDevice>();
    ro2ded::DefineClasses<NetworkPlayer, NetworkViewID, NetworkMessageInfo, BitStream, NetworkStateSynchronization,
                          NetworkView>();
    // LogType is an enum whose DefineClass is a free function, while Debug and its neighbours from
    // the same header have static members; DefineClasses accepts both forms, so enums and classes
    // can share a list.
    ro2ded::DefineClasses<LogType, LogHandlerInterface, DebugLogHandler, EngineLogger, Debug, ApplicationLogCallback,
                          ApplicationLowMemoryCallback, Application, Application::AdvertisingIdentifierCallback,
                          StackTraceUtility>();
    // The key and mode types of Gradient are listed beside it; each is a managed type of its own
    // and needs its own entry.
    ro2ded::DefineClasses<SerializeField, SerializePrivateVariables, ISerializationCallbackReceiver, GradientColorKey,
                          GradientAlphaKey, GradientMode, Gradient, RectOffset>();
    // Loading and its request types, together with the basic textures. SceneManager is here
    // although Scene is in the first list, and the cube, array, 3D, sparse and webcam textures
    // follow further down.
    ro2ded::DefineClasses<AsyncOperation, ResourceRequest, Resources, SceneManagement::SceneManager, TextAsset,
                          AssetBundleCreateRequest, AssetBundleRequest, AssetBundle, AssetBundleManifest, JsonUtility,
                          RemoteSettingsUpdatedHandler, RemoteSettings, WWW, Texture, Texture2D, RenderTexture,
                          LayerMask, SortingLayer>();
    // PlayerConnection is both a namespace and a class within it, which is why the last entry
    // repeats the name.
    ro2ded::DefineClasses<
        Networking::PlayerConnection::PlayerMessageArgs, Networking::PlayerConnection::PlayerIdEvent,
        Networking::PlayerConnection::PlayerMessageEvent, Networking::PlayerConnection::MessageSubscription,
        Networking::PlayerConnection::PlayerConnectionEvents, Networking::PlayerConnection::PlayerConnection>();
    // WebRequestUtils lives in DazazEngineInternal, not in Networking like the web request classes
    // beside it.
    ro2ded::DefineClasses<Caching, UrlTranscoder, WebForm, Networking::DownloadHandler,
                          Networking::DownloadHandlerBuffer, Networking::UploadHandler, Networking::DazazWebRequest,
                          Networking::DazazWebRequest::DazazWebRequestMethod, DazazEngineInternal::WebRequestUtils>();
    // The two callback types are nested in AudioClip and are listed separately, as Display's
    // handler is further down. A nested type's own DefineClass names its outer class.
    ro2ded::DefineClasses<AudioClip, AudioClip::PCMReaderCallback, AudioClip::PCMSetPositionCallback, Microphone>();
    // AudioSource is not among these; it is defined with Light and ParticleSystem.
    ro2ded::DefineClasses<AudioConfiguration, AudioSettings, AudioSettings::AudioSettingsChangeHandler, AudioListener,
                          Audio::AudioMixerGroup, AudioChorusFilter, AudioDistortionFilter, AudioEchoFilter,
                          AudioHighPassFilter, AudioLowPassFilter, AudioReverbFilter, AudioReverbZone>();
    // Only the clip side of animation; Animation, AnimationState and Animator come later, and
    // AnimatorOverrideController is in the last list.
    ro2ded::DefineClasses<AnimationClip, AnimationEvent, RuntimeAnimatorController, ClockUtility, CrashReport>();
    // Continues the textures begun in the list with Resources.
    ro2ded::DefineClasses<CubemapFace, Cubemap, CubemapArray, Texture2DArray, Texture3D, SparseTexture,
                          WebCamTexture>();
    ro2ded::DefineClasses<Sprite, Sprites::DataUtility>();
    // Input types, plus TransformEnumerator, which is listed here although Transform itself is in
    // the first list.
    ro2ded::DefineClasses<TransformEnumerator, Touch, AccelerationEvent, LocationInfo, LocationService, Compass, Input,
                          Gyroscope>();
    ro2ded::DefineClasses<Camera, Camera::StereoscopicEye, Camera::MonoOrStereoscopicEye, CameraRenderCallback,
                          GUIElement, GUITexture, GUIText, GUILayer, SendMouseEvents, HitInfo>();
    // Display.cpp supplies three of these definitions: RenderBuffer, Display and its handler. The
    // handler's definition refers to Display as its outer class.
    ro2ded::DefineClasses<ScreenOrientation, CursorLockMode, ScreenResolution, Screen, Cursor, RenderBuffer,
                          RenderBufferHelper, Display, Display::DisplaysUpdatedHandler, BoneWeight, BoundingSphere>();
    ro2ded::DefineClasses<Shader, Material, MaterialPropertyBlock, ComputeBuffer, ComputeShader,
                          Rendering::CommandBuffer, Rendering::SphericalHarmonicsL2,
                          Rendering::ReflectionProbeBlendInfo>();
    ro2ded::DefineClasses<ProceduralPropertyDescription, ProceduralMaterial, ProceduralTexture>();
    ro2ded::DefineClasses<PlayerPrefsStoreException, PlayerPrefs, SystemInfo, Handheld, iOS::Device,
                          TouchScreenKeyboard_InternalConstructorHelperArguments, TouchScreenKeyboard>();
    // No preprocessor condition surrounds the iOS types here, nor iOS::Device in the previous
    // list, so their headers have to compile on whatever platform this is built for.
    ro2ded::DefineClasses<iOS::CalendarUnit, iOS::CalendarIdentifier, iOS::LocalNotification,
                          iOS::RemoteNotification>();
    // Like the generic events, the social classes are defined by a function of their own instead
    // of a list.
    SocialPlatforms::DefineSocialClasses();
    // A mixed list: a few components and records first, then script attributes. TreePrototype is
    // here, while TreeInstance is with the terrain classes.
    ro2ded::DefineClasses<GuiScrollRecord, OcclusionArea, OcclusionPortal, ParticleAnimator, TreePrototype, UIVertex,
                          PropertyAttribute, IntPropertyAttribute, StringAttribute, StringFlagAttribute,
                          OptionalStringFlagAttribute, OptionalStringAttribute, PlainAttribute, SecondPlainAttribute,
                          HeadingAttribute, SpacingAttribute, ContextMenu, HoverTextAttribute, HelpURLAttribute,
                          HideInInspector, DocsExclusionAttribute, ImageEffectOpaque, ImageEffectTransformsToLDR, RPC,
                          ParameterDefaultAttribute, Serialization::FormerlySerializedAsAttribute>();
    // Fully spelled from Collections on, as no using directive shortens the names.
    ro2ded::DefineClasses<
        AssemblyIsEditorAssembly, PreferBinarySerialization, Collections::DeallocateOnJobCompletionAttribute,
        Collections::NativeContainerAttribute, Collections::NativeContainerSupportsAtomicWriteAttribute,
        Collections::NativeContainerSupportsMinMaxWriteRestrictionAttribute, Collections::ReadOnlyAttribute,
        Collections::ReadWriteAttribute, Collections::WriteOnlyAttribute>();
    // Font also has a static textureRebuilt pointer, which ForgetEngineRuntimeState empties.
    ro2ded::DefineClasses<FontStyle, CharacterInfo, Font, Font::FontRebuildCallback, Font::TextureRebuiltHandler>();
    ro2ded::DefineClasses<RectTransform, RectTransform::DrivenPropertiesHandler, DrivenRectTracker,
                          RectTransformUtility>();
    ro2ded::DefineClasses<TextAnchor, TextAlignment, UICharInfo, UILineInfo, TextGenerationSettings, TextGenerator,
                          TextMesh>();
    ro2ded::DefineClasses<Canvas, Canvas::CanvasRenderHook, ICanvasRaycastFilter, CanvasGroup, CanvasRenderer>();
    // The mesh data types. MeshFilter and MeshRenderer are with the renderers, and MeshCollider is
    // in the long 2D physics list.
    ro2ded::DefineClasses<Mesh, Mesh::InternalShaderChannel, Mesh::InternalVertexChannelType, MeshTopology,
                          CombineInstance>();
    ro2ded::DefineClasses<Projector, Flare, LensFlare, LightProbeGroup, LightProbeProxyVolume>();
    // RenderPipelineManager keeps the current pipeline and its asset in statics, both emptied in
    // ForgetEngineRuntimeState.
    ro2ded::DefineClasses<Experimental::Rendering::IRenderPipeline, Experimental::Rendering::IRenderPipelineAsset,
                          Experimental::Rendering::RenderPipelineManager>();
    ro2ded::DefineClasses<ReflectionProbe>();
    ro2ded::DefineClasses<PlayMode, QueueMode, AnimationBlendMode, AnimationCullingType>();
    ro2ded::DefineClasses<AnimationState, Animation, Animation::Enumerator, AnimatorStateInfo, AnimatorTransitionInfo,
                          AnimatorClipInfo, Animator>();
    // Director sits two namespaces deep, under Experimental, so each entry carries both names.
    ro2ded::DefineClasses<
        Experimental::Director::PlayableHandle, Experimental::Director::PlayableGraph,
        Experimental::Director::FrameData, Experimental::Director::Playable, Experimental::Director::AnimationPlayable,
        Experimental::Director::AnimationClipPlayable, Experimental::Director::AnimationMixerPlayable,
        Experimental::Director::AnimationLayerMixerPlayable, Experimental::Director::AnimationOffsetPlayable,
        Experimental::Director::AnimatorControllerPlayable, Experimental::Director::ScriptPlayable>();
    // Rendering::LightShadowResolution is a different type from the ShadowResolution in the
    // quality list; the two are easy to mix up.
    ro2ded::DefineClasses<LightType, LightShadows, LightRenderMode, Rendering::LightShadowResolution>();
    ro2ded::DefineClasses<LightProbes, LightmapsMode, LightmapData, LightmapSettings>();
    // ParticleSystem's nested types are split: Particle, EmitParams and Burst are here, while
    // MinMaxCurve and MinMaxGradient are in the next list.
    ro2ded::DefineClasses<AudioSource, Light, ParticleSystem, ParticleSystem::Particle, ParticleSystem::EmitParams,
                          ParticleSystem::Burst, ParticleSystemIterator, ParticleSystemStopBehavior,
                          ParticleCollisionEvent, ParticleSystemExtensionsImpl, ParticleEmitter>();
    ro2ded::DefineClasses<ParticleSystemSimulationSpace, ParticleSystemScalingMode, ParticleSystem::MinMaxCurve,
                          ParticleSystem::MinMaxGradient, PARTICLE_SYSTEM_MODULE_TYPES>();
    ro2ded::DefineClasses<TreeInstance, TerrainData, Terrain, WindZoneMode, WindZone>();
    ro2ded::DefineClasses<Plane, GeometryUtility>();
    ro2ded::DefineClasses<CullingGroup, CullingStateEvent, CullingQueryOptions, CullingStateChangedHandler>();
    // The renderers for particles, lines, trails, sprites and billboards are in the lists that
    // follow, and CanvasRenderer is further up with Canvas.
    ro2ded::DefineClasses<Renderer, RendererExtensions, MeshFilter, MeshRenderer, SkinQuality, SkinnedMeshRenderer,
                          Skybox, LOD, LODGroup>();
    ro2ded::DefineClasses<ParticleSystemRenderer, ParticleSystemRenderMode, ParticleSystemSortMode,
                          ParticleSystemRenderSpace, ParticleSystemVertexStream>();
    ro2ded::DefineClasses<LineTextureMode, LineAlignment, LineRenderer, TrailRenderer>();
    ro2ded::DefineClasses<SpriteDrawMode, SpriteTileMode, SpriteRenderer>();
    ro2ded::DefineClasses<BillboardAsset, BillboardRenderer>();
    // MeshInstance and SubMeshInstance are nested types, so they have entries of their own beside
    // their outer class.
    ro2ded::DefineClasses<MeshSubsetCombineUtility, MeshSubsetCombineUtility::MeshInstance,
                          MeshSubsetCombineUtility::SubMeshInstance, StaticBatchingHelper, StaticBatchCombiner,
                          StaticBatchSorter, StaticBatching>();
    // GUI is one of the two classes whose static release is registered at the top of this
    // function.
    ro2ded::DefineClasses<GUISettings, GUISkin, GUISkin::SkinChangedDelegate, GUISkin::StyleEnumerator,
                          ExitGUIException, GUIUtility, GUIClip, GUI, GUI::WindowFunction, SliderState,
                          GUITargetAttribute>();
    // Event is a class here; the similarly named Events is the namespace whose generic classes
    // were defined at the start.
    ro2ded::DefineClasses<EventType, EventModifiers, KeyCode, Event, GUIStyleState, GUIStyle>();
    // GUILayoutUtility is the other class with a static release registered at the top.
    ro2ded::DefineClasses<GUIContent, GUIStateObjectCache, GUILayoutOption, GUILayoutOptionType, GUILayout,
                          GUILayoutUtility, LayoutCache, GUILayoutEntry, GUILayoutGroup, GUIScrollGroup, GUIAspectSizer,
                          GUIGridSizer, ScaleMode>();
    ro2ded::DefineClasses<GUILayoutWindowFunction, GUIScope, GUIScrollViewScope, GUIGroupScope, GUIClipScope,
                          GUILayoutHorizontalScope, GUILayoutVerticalScope, GUILayoutAreaScope,
                          GUILayoutScrollViewScope>();
    ro2ded::DefineClasses<TextEditor, TextDragSnapping, TextEditOperation>();
    ro2ded::DefineClasses<QualitySettings, ShadowQuality, ShadowProjection, ShadowResolution, AnisotropicFiltering,
                          BlendWeights, ColorSpace>();
    ro2ded::DefineClasses<FogMode, Rendering::AmbientMode, Rendering::DefaultReflectionMode, RenderSettings,
                          DynamicGI>();
    // Physics without the 2D suffix, but not the whole of it: Joint, MeshCollider,
    // CharacterController, ConfigurableJoint and WheelCollider are in the long 2D list below, and
    // the remaining joints come after that.
    ro2ded::DefineClasses<QueryTriggerInteraction, ForceMode, RigidbodyConstraints, CollisionDetectionMode,
                          RigidbodyInterpolation, PhysicMaterial, Rigidbody, ConstantForce, Collider, BoxCollider,
                          SphereCollider, CapsuleCollider, ContactPoint, Collision, Collision::ContactEnumerator,
                          ControllerColliderHit, Physics>();
    ro2ded::DefineClasses<ContactPoint2D, Collision2D, ContactFilter2D, ColliderDistance2D, Physics2D>();
    ro2ded::DefineClasses<Rendering::ShadowCastingMode, Rendering::RenderBufferLoadAction,
                          Rendering::RenderBufferStoreAction, Rendering::GraphicsTier, Internal_DrawMeshMatrixArguments,
                          Internal_DrawTextureArguments, RenderTargetSetup, Graphics, GL, Gizmos>();
    // The two types nested in CompositeCollider2D come before their outer class, whereas elsewhere
    // in these lists the outer class comes first. A nested entry is thus not tied to a place after
    // its outer class.
    ro2ded::DefineClasses<
        CapsuleDirection2D, RigidbodyType2D, ForceMode2D, RigidbodyConstraints2D, RigidbodyInterpolation2D,
        RigidbodySleepMode2D, CollisionDetectionMode2D, Collider2D, Rigidbody2D, BoxCollider2D, Joint, JointMotor2D,
        JointAngleLimits2D, Joint2D, AnchoredJoint2D, HingeJoint2D, PhysicsMaterial2D, PhysicsUpdateBehaviour2D,
        ConstantForce2D, Effector2D, AreaEffector2D, BuoyancyEffector2D, PointEffector2D, PlatformEffector2D,
        SurfaceEffector2D, MeshCollider, CapsuleCollider2D, EdgeCollider2D, CircleCollider2D,
        CompositeCollider2D::GeometryType, CompositeCollider2D::GenerationType, CompositeCollider2D, PolygonCollider2D,
        DistanceJoint2D, FrictionJoint2D, RelativeJoint2D, CharacterController, ConfigurableJoint, WheelCollider>();
    ro2ded::DefineClasses<WheelFrictionCurve, WheelHit, ClothSkinningCoefficient, ClothSphereColliderPair, Cloth>();
    // The 2D joints that the list above leaves out.
    ro2ded::DefineClasses<JointTranslationLimits2D, JointSuspension2D, SliderJoint2D, SpringJoint2D, TargetJoint2D,
                          FixedJoint2D, WheelJoint2D>();
    // Joint itself and ConfigurableJoint were defined with the 2D types above; these are the
    // settings types and the other joints without the 2D suffix.
    ro2ded::DefineClasses<ConfigurableJointMotion, RotationDriveMode, JointProjectionMode, JointMotor, JointLimits,
                          JointSpring, SoftJointLimit, SoftJointLimitSpring, JointDrive, FixedJoint, HingeJoint,
                          SpringJoint, CharacterJoint>();
    // The two exceptions at the end are apart from EngineRuntimeException, which is in the list
    // with the yield instructions.
    ro2ded::DefineClasses<PropertyName, PropertyNameUtils, MatchTargetWeightMask, SkeletonBone, HumanBoneLimit,
                          HumanBone, HumanDescription, HumanPose, Avatar, HumanPoseHandler,
                          SharedBetweenAnimatorsAttribute, StateMachineBehaviour, InvalidEngineObjectException,
                          InvalidEngineReferenceException>();
    ro2ded::DefineClasses<AnimatorOverrideController, AvatarMaskBodyPart, AvatarMask, AvatarBuilder, HumanTrait,
                          AnimatorUtility>();
}

// Handlers of static events belong to the runtime that added them: a
// restarted runtime adds its own again.
void ForgetEngineRuntimeState(void*)
{
    // Without this, the static would go on pointing at a handler of the runtime that has ended,
    // and the next rebuild could call into it. The assignment only drops the pointer; nothing is
    // destroyed here.
    Font::textureRebuilt = nullptr;
    AudioSettings::OnAudioConfigurationChanged = nullptr;
    // The asset and the pipeline are emptied together, so that a new runtime does not find one of
    // them still set without the other. As above, the pipeline is let go here without being told
    // to shut down.
    Experimental::Rendering::RenderPipelineManager::s_CurrentPipelineAsset = nullptr;
    Experimental::Rendering::RenderPipelineManager::s_CurrentPipeline = nullptr;
}

namespace EngineAssemblyDetail
{
// Has the signature that the init and cleanup registry takes, with an argument it does not use.
// The registration below pairs it with ForgetEngineRuntimeState, so what one sets up for a runtime
// and what the other drops afterwards stay together.
void RegisterEngineAssembly(void*)
{
    // Passes the address of DefineEngineAssembly without calling it. No class is defined at this
    // point, so this step does not need a running script runtime. The name must be the same
    // kEngineAssembly that the class definitions give, as Display's does, since the assembly is
    // opened by that name.
    ro2ded::RegisterAssembly(kEngineAssembly, &DefineEngineAssembly);
}

// The scripting manager opens the assembly by name once the runtime runs.
const InitCleanupRegistration kRegistration(&RegisterEngineAssembly, &ForgetEngineRuntimeState, 0);
} // namespace EngineAssemblyDetail
} // namespace DazazEngine
