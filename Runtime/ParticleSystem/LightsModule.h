#pragma once

#include <algorithm>
#include <vector>

#include "Runtime/Lighting/Light.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleModulePropertyBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/XorshiftRandom.h"

class ParticleSystem;
struct ParticleBuffer;
struct ParticleSystemSettings;
struct ParticleSystemState;
struct ParticleSystemModules;
struct LightCullCameraInputs;
struct CameraLightRecord;

// Per-particle random streams of the light factors.
constexpr UInt32 kParticleStreamLightRange = 0xAAA0982Au;
constexpr UInt32 kParticleStreamLightIntensity = 0x5B5B290Au;

// One particle's light: a counted copy of the template's light data placed
// at the particle. The render code may hold it while a frame that uses it is
// in flight; the module refills only nodes nobody else holds.
class ParticleLightNode : public SharedLightData
{
public:
    explicit ParticleLightNode(const SharedLightData& source) : SharedLightData(source), link(this)
    {
        m_Label = kMemParticles;
    }

    ListNode<ParticleLightNode> link;
};

// Lights that follow a share of the particles.
class LightsModule : public ParticleSystemModule
{
public:
    LightsModule();
    ~LightsModule() override;
    LightsModule(const LightsModule&) = delete;
    LightsModule& operator=(const LightsModule&) = delete;

    static const char* GetTypeString() { return "LightsModule"; }

    // Every setting but the light; the template is dropped and the live
    // lights go back to the pool.
    void Reset();
    void CheckConsistency()
    {
        // NaN passes the clamps below.
        ratio = particle_stored_values::NotNaN(ratio, 0.0f, "LightsModule.ratio");
        particle_stored_values::NotNaNConstants(rangeCurve, 1.0f, "LightsModule.rangeCurve");
        particle_stored_values::NotNaNConstants(intensityCurve, 1.0f, "LightsModule.intensityCurve");
        ratio = std::clamp(ratio, 0.0f, 1.0f);
        for (MinMaxCurve* c : {&rangeCurve, &intensityCurve})
        {
            c->SetScalar(std::max(c->GetScalar(), 0.0f));
            c->UpdatePolynomialCache();
        }
        maxLights = std::max(maxLights, SInt32(0));
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(ratio, "ratio");
        transfer.Transfer(light, "light");
        transfer.Transfer(randomDistribution, "randomDistribution");
        transfer.Transfer(color, "color");
        transfer.Transfer(range, "range");
        // The four flags end on a 4-byte boundary; the stored form has no
        // alignment step here.
        transfer.Transfer(intensity, "intensity");
        transfer.Transfer(rangeCurve, "rangeCurve");
        transfer.Transfer(intensityCurve, "intensityCurve");
        transfer.Transfer(maxLights, "maxLights");
    }

    // The selection generator from the system's seed, the accumulator 0.
    void ResetSeed(const ParticleSystemSettings& settings);
    // Sets or clears the light bit of every particle from firstNew to the
    // end; newCount of them are new (the rest pad a group of four).
    void SelectNewParticles(ParticleBuffer& particles, size_t firstNew, size_t newCount);
    // Before an update: the template's data from the light reference; a new
    // template sends every live light to the pool.
    void PrepareForUpdate();
    // After a step: one live light per particle with its bit set.
    void UpdateLightNodes(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                          const ParticleBuffer& particles, const ParticleSystem& system);
    // The live lights back to the pool.
    void ReleaseActiveNodes();
    // Drops the template and every node (a node the render code still holds
    // lives until it lets go).
    void DestroyNodes();
    // Appends to extra, for the camera, the live lights of lightType that it
    // sees, at most maxLights of them, each record holding a count on its
    // node; answers how many were added.
    int AddVisibleLights(const LightCullCameraInputs& camera, int lightType, std::vector<CameraLightRecord>& extra);

    size_t GetActiveNodeCount() const;
    // The live lights in list order (tests, the render loop's callback).
    template <class F> void ForEachActiveNode(F&& f) const
    {
        for (const ListNode<ParticleLightNode>* n = activeNodes.next; n != &activeNodes; n = n->next)
            f(*n->owner);
    }

    float ratio = 0.0f;
    PPtr<Light> light;
    bool randomDistribution = true, color = true, range = true, intensity = true;
    MinMaxCurve rangeCurve, intensityCurve;
    SInt32 maxLights = 20;

private:
    void MoveActiveToSpare();
    void DropTemplate();

    XorshiftRandom random;
    float ratioAccumulator = 0.0f;
    ListNode<ParticleLightNode> activeNodes;
    ListNode<ParticleLightNode> spareNodes;
    SharedLightData* templateData = nullptr;
    InstanceID templateInstanceId = 0;
};

// What animation clips drive of the module: the switch, the ratio and
// distribution, the three particle-driven switches and the two curve scalars.
class LightsModulePropertyBindings : public ParticleModulePropertyBindings<LightsModule>
{
public:
    LightsModulePropertyBindings();
};

// The render loop's light-culling callback: the live lights of every listed
// particle system with the lights module on whose renderer the camera sees.
int AddParticleSystemLights(const LightCullCameraInputs& camera, int lightType, std::vector<CameraLightRecord>& extra);
