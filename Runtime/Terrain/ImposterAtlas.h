#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Rectf.h"

class Camera;
class GameObject;
class RenderTexture;
class TreeDatabase;

// Images of a terrain's tree prototypes seen at the main camera's pitch and
// heading, one horizontal slice per prototype, for the distant billboards.
// Rendered again only when the camera turns; after 16 still frames once
// more into a mip-mapped texture.
class ImposterAtlas
{
public:
    static constexpr int kHeight = 256;
    static constexpr int kMaximumWidth = 2048;
    static constexpr int kStillFramesBeforeMipMaps = 16;
    static constexpr float kTurnThreshold = 0.0017453292f; // 0.1 degree in radians

    explicit ImposterAtlas(const TreeDatabase& database);
    ~ImposterAtlas();
    ImposterAtlas(const ImposterAtlas&) = delete;
    ImposterAtlas& operator=(const ImposterAtlas&) = delete;

    // True when the current texture changed.
    bool UpdateImposters(Camera& mainCamera);
    // The pitch blend before clamping; cosineTerm = 1 - cos(pitch), blend
    // at least 0.1.
    float GetPitchTerms(float& cosineTerm, float& pitchBlend) const;

    RenderTexture* GetTexture() const { return m_UsingB ? m_TextureB : m_TextureA; }
    const dynamic_array<Rectf>& GetSlices() const { return m_Slices; }
    // The hidden camera; null once something else destroyed it (a scene
    // unload or the engine's shut-down destroys root game objects itself).
    Camera* GetCamera() const;
    // Renderings made so far.
    int GetRenderCount() const { return m_RenderCount; }

    // The width for the prototypes' billboard aspects and their slices.
    static int ComputeLayout(const float* aspects, size_t count, dynamic_array<Rectf>* slices);

private:
    void SetTarget(bool useB);
    void Render(float pitch, float heading);
    void RenderPrototype(Camera& camera, const Rectf& slice, size_t prototype);

    const TreeDatabase& m_Database;
    dynamic_array<Rectf> m_Slices;
    GameObject* CameraObject() const;
    // Held by id: the objects may be destroyed before the atlas is.
    InstanceID m_CameraObjectID = kInstanceIDNone;
    InstanceID m_CameraID = kInstanceIDNone;
    RenderTexture* m_TextureA = nullptr;
    RenderTexture* m_TextureB = nullptr;
    float m_LastPitch;
    float m_LastHeading;
    bool m_UsingB = true;
    int m_StillFrames = 0;
    int m_Width = 0;
    int m_RenderCount = 0;
    Matrix4x4f m_ViewMatrix = Matrix4x4f::identity;
};
