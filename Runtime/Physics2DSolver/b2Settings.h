#pragma once

#include <stddef.h>

#include "Runtime/Physics2DSolver/b2Math.h"

// The solver's tunable numbers, one process-wide record. The engine's 2D
// physics settings overwrite all of it between steps; every use reads the
// field at that point so a new value counts from the next use.
struct b2SolverSettings
{
    float32 contactOffset = 0.01f;
    float32 velocityThreshold = 1.0f;
    float32 maxLinearCorrection = 0.2f;
    float32 maxAngularCorrection = 0.13962635f;
    float32 maxTranslation = 100.0f;
    float32 maxTranslationSquared = 10000.0f;
    float32 maxRotation = 157.07964f;
    float32 maxRotationSquared = 24674.012f;
    float32 baumgarte = 0.2f;
    float32 toiBaumgarte = 0.75f;
    float32 timeToSleep = 0.5f;
    float32 linearSleepTolerance = 0.01f;
    float32 angularSleepTolerance = 0.03490659f;
};

extern b2SolverSettings b2_solverSettings;

constexpr float32 b2_linearSlop = 0.005f;
constexpr float32 b2_polygonWeldDistanceSquared = 0.00000625f;
constexpr float32 b2_referenceFaceTolerance = 0.0005f;
constexpr float32 b2_angularSlop = 0.03490659f;
constexpr float32 b2_edgePolygonRelativeTolerance = 0.98f;
constexpr float32 b2_edgePolygonAbsoluteTolerance = 0.001f;
constexpr int32 b2_maxPolygonVertices = 8;
constexpr int32 b2_maxManifoldPoints = 2;
constexpr float32 b2_aabbExtension = 0.1f;
constexpr float32 b2_aabbMultiplier = 2.0f;
constexpr int32 b2_maxDistanceIterations = 20;
constexpr int32 b2_maxTOIIterations = 20;
constexpr int32 b2_maxTOIRootIterations = 50;
constexpr int32 b2_maxTOIPushBackIterations = 8;
constexpr float32 b2_blockSolverConditionLimit = 1000.0f;
constexpr float32 b2_positionSolverAcceptance = -3.0f * b2_linearSlop;
constexpr float32 b2_toiPositionSolverAcceptance = -1.5f * b2_linearSlop;

// All solver memory that is not inline: labelled "Physics2D", 16-byte aligned.
void* b2Alloc(int32 size);
void b2Free(void* mem);

// printf-style text on standard output, for the joints' dumps.
void b2Log(const char* format, ...);
