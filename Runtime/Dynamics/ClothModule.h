#pragma once

#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/core/modules/ICloth.h"

class Mutex;

// The process-wide cloth state behind ICloth: the kit scene of every cloth,
// stepped once per rendered frame on one job between the start hook (after
// the late update) and the finish hook (right before rendering).
constexpr int kClothStartHookSlot = PlayerLoopSlot::ClothUpdate;
constexpr int kClothFinishHookSlot = PlayerLoopSlot::ClothFinish;

// Null without a physics object.
physx::PxScene* GetOrCreateClothScene();
// Orders the release of kit cloths by their components against the release
// of the cloth scene.
Mutex& GetClothMutex();
// The next value in [0, 1) of the generator all cloths share (main thread).
float DrawClothRandom();
// The generator's state back to its seed (1, 0x6C078966, 0x714ACB3F, 0xDBFFE6DC).
void ResetClothRandom();
// The step length handed to the kit: the first frame's delta time, then
// 0.7 of each new one and 0.3 of the value before.
float GetClothSmoothedDeltaTime();

// The frame's three parts; the hooks run the first and the last.
void StartClothSimulation();
void RunClothSimulationJob(void* clothScene);
void FinishClothSimulation();
void ReleaseClothScene();

void ClothStartHook();
void ClothFinishHook();

// The module's lifecycle hooks (registered with the module callbacks).
void CreateClothModule();
void DestroyClothModule();
