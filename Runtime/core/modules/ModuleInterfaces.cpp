/*
 * Holds one global slot per engine service and hands it out through a getter and setter pair, so
 * callers reach a module through its interface without linking to its classes. A module stores its
 * object with the setter; callers then fetch the pointer and test it for null before each use. The
 * slots are independent of one another, and none of them owns what it points to.
 */
#include "Runtime/core/modules/ModuleInterfaces.h"

// Plain pointers, null at program start; written on the main thread during
// start-up and shutdown only, read from any thread in between.
namespace
{
// These null initialisers are constants, so they take effect before any static constructor runs; a
// module registered from such a constructor is not overwritten later.
IAnimation* gAnimation = nullptr;
IAnimationStateNetworkProvider* gAnimationStateNetworkProvider = nullptr;
IAudio* gAudio = nullptr;
ICloth* gCloth = nullptr;
IEnlighten* gEnlighten = nullptr;
IOcclusion* gOcclusion = nullptr;
IExternalCulling* gExternalCulling = nullptr;
IIMGUI* gIMGUI = nullptr;
IParticleSystem* gParticleSystem = nullptr;
IPhysics* gPhysics = nullptr;
IPhysics2D* gPhysics2D = nullptr;
IRaycast* gRaycast = nullptr;
ITerrainManager* gTerrainManager = nullptr;
TextRendering::ITextRendering* gTextRendering = nullptr;
IVehicles* gVehicles = nullptr;
IVRModule* gVRModule = nullptr;
} // namespace

IAnimation* GetAnimationModule()
{
    return gAnimation;
}

void SetAnimationModule(IAnimation* module)
{
    // Replaces the earlier pointer without deleting it, so the installer must keep the object
    // alive until the slot is cleared or replaced.
    gAnimation = module;
}

IAnimationStateNetworkProvider* GetAnimationStateNetworkProvider()
{
    return gAnimationStateNetworkProvider;
}

void SetAnimationStateNetworkProvider(IAnimationStateNetworkProvider* module)
{
    gAnimationStateNetworkProvider = module;
}

IAudio* GetAudioModule()
{
    return gAudio;
}

void SetAudioModule(IAudio* module)
{
    gAudio = module;
}

ICloth* GetClothModule()
{
    return gCloth;
}

void SetClothModule(ICloth* module)
{
    gCloth = module;
}

IEnlighten* GetEnlightenModule()
{
    return gEnlighten;
}

void SetEnlightenModule(IEnlighten* module)
{
    gEnlighten = module;
}

IIMGUI* GetIMGUIModule()
{
    return gIMGUI;
}

void SetIMGUIModule(IIMGUI* module)
{
    gIMGUI = module;
}

IParticleSystem* GetParticleSystemModule()
{
    return gParticleSystem;
}

void SetParticleSystemModule(IParticleSystem* module)
{
    gParticleSystem = module;
}

IPhysics* GetPhysicsModule()
{
    // An empty slot yields plain null, not a substitute object: the do-nothing defaults in
    // IPhysics run only on an installed instance.
    return gPhysics;
}

void SetPhysicsModule(IPhysics* module)
{
    gPhysics = module;
}

IPhysics2D* GetPhysics2DModule()
{
    return gPhysics2D;
}

void SetPhysics2DModule(IPhysics2D* module)
{
    gPhysics2D = module;
}

IRaycast* GetPhysicsRaycast()
{
    return gRaycast;
}

// Separate from the IPhysics slot: setting or clearing one leaves the other as it was, so callers
// test each on its own.
void SetPhysicsRaycast(IRaycast* module)
{
    gRaycast = module;
}

ITerrainManager* GetTerrainManager()
{
    return gTerrainManager;
}

void SetTerrainManager(ITerrainManager* module)
{
    gTerrainManager = module;
}

TextRendering::ITextRendering* GetTextRenderingModule()
{
    return gTextRendering;
}

void SetTextRenderingModule(TextRendering::ITextRendering* module)
{
    gTextRendering = module;
}

IVehicles* GetVehiclesModule()
{
    return gVehicles;
}

void SetVehiclesModule(IVehicles* module)
{
    gVehicles = module;
}

IVRModule* GetVRModule()
{
    return gVRModule;
}

// IVRModule's destructor is protected, so the object cannot be deleted through this pointer; its
// registrant has to destroy it.
void SetVRModule(IVRModule* module)
{
    gVRModule = module;
}

IOcclusion* GetOcclusionModule()
{
    return gOcclusion;
}

void SetOcclusionModule(IOcclusion* module)
{
    gOcclusion = module;
}

IExternalCulling* GetExternalCullingModule()
{
    return gExternalCulling;
}

// Passing null empties the slot, and the next GetExternalCullingModule call answers null.
void SetExternalCullingModule(IExternalCulling* module)
{
    gExternalCulling = module;
}
