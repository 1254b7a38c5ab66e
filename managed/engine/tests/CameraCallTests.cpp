// The managed camera's own defaults, over natives the test stands in for.

#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Cubemap.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"

namespace camera_call_tests
{
std::vector<int32_t> gMasks;
// One function can stand in for both natives because the target arrives as a plain Object, whether
// it is a cubemap or a render texture. Only the mask is kept.
bool RecordCubemapMask(DazazEngine::Camera*, DazazEngine::Object*, int32_t mask)
{
    gMasks.push_back(mask);
    return true;
}

TEST_F(EngineWorldTest, RenderToCubemapWithoutAMaskRendersAllSixFaces)
{
    // Registered before the calls first resolve: this executable links no
    // engine camera.
    const ScriptingInternalCall entries[] = {
        {"DazazEngine.Camera::Internal_RenderToCubemapTexture", &RecordCubemapMask},
        {"DazazEngine.Camera::Internal_RenderToCubemapRT", &RecordCubemapMask},
    };
    for (const ScriptingInternalCall& entry : entries)
        RegisterScriptingInternalCallWithSignature(entry.name, entry.function, entry.signature);
    auto* camera = ro2ded::New<DazazEngine::Camera>();
    gMasks.clear();
    // The cast picks the overload, since a bare nullptr would fit the cubemap and the render
    // texture forms equally well.
    EXPECT_TRUE(camera->CameraRenderToCubemap(static_cast<DazazEngine::Cubemap*>(nullptr)));
    EXPECT_TRUE(camera->CameraRenderToCubemap(static_cast<DazazEngine::Cubemap*>(nullptr), 5));
    EXPECT_TRUE(camera->CameraRenderToCubemap(static_cast<DazazEngine::RenderTexture*>(nullptr)));
    // 63 is binary 111111, one bit for each of the six faces. The explicit 5, binary 101, has to
    // arrive unchanged between the two defaulted calls.
    EXPECT_EQ((std::vector<int32_t>{63, 5, 63}), gMasks);
}
} // namespace camera_call_tests
