#pragma once

#include <gtest/gtest.h>

#include "Runtime/Terrain/TerrainData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"

// The object world with the engine classes, and a fresh TerrainData.
class TerrainDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        data = CreateObject<TerrainData>();
    }
    void TearDown() override
    {
        Object::Delete(data);
        StopObjectWorld();
    }
    Heightmap& Map() { return data->GetHeightmap(); }

    TerrainData* data = nullptr;
};
