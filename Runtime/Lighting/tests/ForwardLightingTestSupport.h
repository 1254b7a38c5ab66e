/*
 * Builds lights and culling records for tests without a scene. MakeLight sets up a shared light
 * and keeps it for the fixture to release; AddRecord takes such a light, fills a record from it
 * with default camera inputs and appends that to the list, so the light has to be made first.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Lighting/ForwardLightAssignment.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/core/memory/MemorySystem.h"

// Light records made without a scene: each owns one count, released by the
// fixture.
class ForwardLightingTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The list is emptied before the lights are released, so no record in it outlives its
        // light.
        list.Clear();
        for (SharedLightData* light : lights)
            ThreadSharedObject::Release(light, light->m_Label);
    }

    SharedLightData* MakeLight(int type, const Vector3f& position, float range = 10.0f, float intensity = 1.0f)
    {
        SharedLightData* light = NewWithLabel<SharedLightData>(kMemRenderer, kMemRenderer);
        light->m_Type = type;
        light->m_Range = range;
        light->m_Intensity = intensity;
        light->m_LocalToWorld.SetTranslate(position);
        // The inverse of a pure translation is its negation: (1, 2, 3) gives (-1, -2, -3). A light
        // with rotation or scale would need a real inverse.
        light->m_WorldToLocal.SetTranslate(Vector3f(-position.x, -position.y, -position.z));
        light->Precalc();
        lights.push_back(light);
        return light;
    }

    // Appends a record of the light as culling would (visible, fade 1).
    CameraLightRecord& AddRecord(SharedLightData* light, int renderMode = 0)
    {
        light->m_RenderMode = renderMode;
        CameraLightRecord record;
        if (light->m_Type == kLightDirectional)
            FillDirectionalLightRecord(*light, record);
        else
        {
            // Column 3 holds the translation, so this is the position given to MakeLight.
            const Vector3f p(light->m_LocalToWorld.Get(0, 3), light->m_LocalToWorld.Get(1, 3),
                             light->m_LocalToWorld.Get(2, 3));
            const Rectf rects[2] = {Rectf(0, 0, 1, 1), Rectf()};
            LightCullParameters params;
            LightCullCameraInputs camera;
            FillLightCullParameters(camera, params);
            FillLocalLightRecord(params, camera, *light, Sphere(p, light->m_Range), rects, false, true, record, 1.0f);
        }
        return list.AddRetained(record);
    }

    std::vector<SharedLightData*> lights;
    CameraLightList list;
};
