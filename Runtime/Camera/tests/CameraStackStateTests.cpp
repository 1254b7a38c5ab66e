/*
 * Checks where a CameraStackState sends the drawing of a camera stack and how it borrows and
 * returns the render textures for that. The tests mostly fill a CameraStack by hand, call
 * BeginStack with it and then read the target kind and the textures behind it. Where a size must
 * come from a camera, the camera and the state are first made current in the CameraManager. The
 * taken and free counts of the shared RenderBufferManager serve as the proof that whatever was
 * borrowed went back to the pool.
 */
#include "Runtime/Camera/tests/CameraTestSupport.h"

// The stacks in this test hold no cameras, so the target kind has to follow from the key and the
// three flags alone, and BeginStack has to cope with an empty camera list.
TEST_F(CameraTest, TargetKindsFromFlagsAndTarget)
{
    struct Case
    {
        const char* what;
        bool withTexture;
        // This and the sample count below are read for rows with a texture; the screen rows carry
        // 0 and 1 as fillers.
        int colorFormat;
        int antiAliasing;
        bool hdr, deferred, needsIntermediate;
        int expected;
    };
    // A texture is drawn into directly when it can hold what the stack produces. HDR goes straight
    // into formats 2 and 9 but needs an intermediate for format 0; deferred goes straight into a
    // texture of one sample but not into one of four. On the screen, HDR, deferred or image
    // effects each suffice to force an intermediate.
    const Case cases[] = {
        {"forward to the screen", false, 0, 1, false, false, false, kStackTargetBackBuffer},
        {"HDR to the screen", false, 0, 1, true, false, false, kStackTargetIntermediate},
        {"image effects", false, 0, 1, false, false, true, kStackTargetIntermediate},
        {"deferred to the screen", false, 0, 1, false, true, false, kStackTargetIntermediate},
        {"HDR into a float texture", true, 2, 1, true, false, false, kStackTargetTexture},
        {"HDR into the default HDR format", true, 9, 1, true, false, false, kStackTargetTexture},
        {"HDR into an 8-bit texture", true, 0, 1, true, false, false, kStackTargetIntermediate},
        {"deferred into a multisampled texture", true, 0, 4, false, true, false, kStackTargetIntermediate},
        {"deferred into a plain texture", true, 0, 1, false, true, false, kStackTargetTexture},
    };
    for (const Case& c : cases)
    {
        // The stack and the state are new for each row, so no row can pass on a target that an
        // earlier one set up.
        CameraStack stack;
        stack.key.viewport = Rectf(0, 0, 1, 1);
        stack.key.targetTexture = c.withTexture ? MakeTexture(16, 16, c.colorFormat, c.antiAliasing) : nullptr;
        stack.hdr = c.hdr;
        stack.deferred = c.deferred;
        stack.needsIntermediate = c.needsIntermediate;
        CameraStackState state;
        state.BeginStack(stack, true);
        EXPECT_EQ(c.expected, state.GetTargetKind()) << c.what;
    }
}

TEST_F(CameraTest, BackBufferStackHasNoImageEffectTexturesAndIntermediateStackEndsAtTheTarget)
{
    Camera* camera = MakeCamera("Main");
    CameraStack stack;
    // A stack names its cameras by instance ID and not by pointer.
    stack.cameras.push_back(camera->GetInstanceID());
    // A fresh camera covers the whole viewport and has no target texture, so the key made from it
    // leads to the back buffer.
    stack.key = CameraStackKey::FromCamera(*camera);
    CameraStackState state;
    state.BeginStack(stack, true);
    state.SetCurrentCamera(camera);
    EXPECT_EQ(kStackTargetBackBuffer, state.GetTargetKind());
    // The back buffer has no RenderTexture object. Null is therefore a regular answer here and
    // means the screen, not a failure.
    EXPECT_EQ(nullptr, state.GetCurrentTarget());
    EXPECT_EQ(nullptr, state.GetImageEffectTexture(true));
    EXPECT_EQ(nullptr, state.GetImageEffectTexture(false));

    // HDR: the stack draws into one intermediate of the camera's size; the
    // last camera's effects write the back buffer.
    stack.hdr = true;
    // The same state is about to begin a second, changed stack, so what the first BeginStack left
    // in it is cleared first.
    state.Reset();
    // The intermediate takes its size from the current camera, so the camera has to be current
    // before the texture is asked for. The width of 100 expected below is the fixture's screen
    // width.
    GetCameraManager()->SetCurrentCamera(camera, &state);
    state.BeginStack(stack, true);
    state.SetCurrentCamera(camera);
    ASSERT_EQ(kStackTargetIntermediate, state.GetTargetKind());
    RenderTexture* intermediate = state.GetCurrentTarget();
    ASSERT_NE(nullptr, intermediate);
    EXPECT_EQ(100, intermediate->GetWidth());
    // Asking again must answer the same texture. If a second one were taken from the pool, the two
    // answers would differ.
    EXPECT_EQ(intermediate, state.GetCurrentTarget());
    // With true the answer is the intermediate that the stack has drawn into; with false it is
    // null, which stands for the back buffer that receives the result.
    EXPECT_EQ(intermediate, state.GetImageEffectTexture(true));
    EXPECT_EQ(nullptr, state.GetImageEffectTexture(false));
    EXPECT_EQ(nullptr, state.GetFinalTarget());
    // The camera answers built-in types from the stack's slots; types beyond
    // the table name nothing.
    for (int type : {-1, int(kBuiltinRTTypeCount), int(kBuiltinRTTypeCount) + 1})
        EXPECT_EQ(nullptr, camera->GetBuiltinTexture(type)) << type;
    state.ReleaseTemporaries();
    EXPECT_FALSE(state.GetIntermediate().allocated);
    // The flag above shows that the state forgot its intermediate; this count shows that the
    // texture also went back to the pool instead of staying taken.
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
}

// A pair is allocated once and released once: a second allocation keeps the
// eyes it has, a release of an empty pair changes nothing; each says so.
TEST_F(CameraTest, StereoPairIsAllocatedAndReleasedOnce)
{
    RenderTextureDesc desc;
    desc.width = 32;
    desc.height = 16;
    // With vrUsage 1 the pair consists of two separate textures; the end of this test sets it to 0
    // and gets a single one.
    desc.vrUsage = 1;
    StereoRenderTexture pair;
    pair.Allocate(desc);
    ASSERT_TRUE(pair.allocated);
    RenderTexture* left = pair.Get(0);
    RenderTexture* right = pair.Get(1);
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, right);
    EXPECT_NE(left, right);
    {
        LogCapture log;
        // If this call replaced the textures, the first two would stay taken with nobody left to
        // release them. The unchanged pointers and the count of 2 below rule that out.
        pair.Allocate(desc);
        EXPECT_EQ(1, log.CountMessages("StereoRenderTexture already allocated.", kLogTypeError));
    }
    EXPECT_EQ(left, pair.Get(0));
    EXPECT_EQ(right, pair.Get(1));
    EXPECT_EQ(2u, GetRenderBufferManager().GetTakenCount());
    pair.Release();
    EXPECT_FALSE(pair.allocated);
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    LogCapture log;
    pair.Release();
    EXPECT_EQ(1, log.CountMessages("Can't release a temp StereoRenderTexture that is not allocated.", kLogTypeError));

    // One eye: every index answers the left eye.
    desc.vrUsage = 0;
    // The release left the pair empty, so it can be allocated again, this time from a different
    // description.
    pair.Allocate(desc);
    EXPECT_EQ(pair.Get(0), pair.Get(1));
    pair.Release();
}

TEST_F(CameraTest, BuiltinTemporariesAreMadeOnceRetriedAfterFailureAndReturnedAtTheEnd)
{
    Camera* camera = MakeCamera("Main");
    CameraStackState state;
    // Camera-sized requests need a current camera: without one it fails,
    // warns, and leaves the slot empty for the next request.
    {
        LogCapture log;
        // The width and height of -1 ask for the size of the current camera, and no camera has
        // been made current yet.
        EXPECT_EQ(nullptr, state.GetBuiltinTemporary(kBuiltinRTDepthNormals, -1, -1, 0, 0, 0, 1, 0, 1));
        // The text contains the number behind kBuiltinRTDepthNormals, so renumbering that enum
        // changes the expected message.
        EXPECT_EQ(1, log.CountMessages("Failed to create temporary builtin render texture (type 4 size -1x-1 color "
                                       "format 0 depth format 0)",
                                       kLogTypeWarning));
        EXPECT_EQ(nullptr, state.GetBuiltinSlot(kBuiltinRTDepthNormals));
    }
    // No stack has been begun on this state. Built-in temporaries need the current camera for
    // their size but no BeginStack.
    GetCameraManager()->SetCurrentCamera(camera, &state);
    RenderTexture* depthNormals = state.GetBuiltinTemporary(kBuiltinRTDepthNormals, -1, -1, 0, 0, 0, 1, 0, 1);
    ASSERT_NE(nullptr, depthNormals);
    EXPECT_EQ(100, depthNormals->GetWidth());
    // Depth and normals are data and not colours, so an sRGB conversion on reading would distort
    // them.
    EXPECT_FALSE(depthNormals->GetSRGB());
    // The slot is already filled, so the 8x8 asked for here is ignored: the first successful
    // request decides the size until the temporaries are released.
    EXPECT_EQ(depthNormals, state.GetBuiltinTemporary(kBuiltinRTDepthNormals, 8, 8, 0, 0, 0, 1, 0, 1));
    // This request gives its own size, so the camera's size plays no part. The 0x10 passed here
    // has to turn up in the creation flags of the texture.
    RenderTexture* motion = state.GetBuiltinTemporary(kBuiltinRTMotionVectors, 32, 16, 2, 13, 0x10, 0, 0, 1);
    ASSERT_NE(nullptr, motion);
    EXPECT_EQ(0x10u, motion->GetCreationFlags() & 0x10u);

    // Type 1 is the active render texture, looked up every time.
    RenderTexture::SetActive(motion, 0, -1, 0, 0);
    EXPECT_EQ(motion, state.GetBuiltinTemporary(kBuiltinRTCurrentActive, 1, 1, 0, 0, 0, 1, 0, 1));
    EXPECT_EQ(motion, state.GetBuiltinTemporary(kBuiltinRTCurrentActive, 1, 1, 0, 0, 0, 1, 0, 1));
    // The active texture belongs to someone else and must not be kept. In a slot of its own,
    // motion would be held twice and ReleaseTemporaries would meet it twice.
    EXPECT_EQ(nullptr, state.GetBuiltinSlot(kBuiltinRTCurrentActive));
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);

    // The two are the depth-normals and the motion vector textures. The failed request, the
    // repeated one and the lookups of the active texture took nothing.
    EXPECT_EQ(2u, GetRenderBufferManager().GetTakenCount());
    state.ReleaseTemporaries();
    for (int type = 0; type < kBuiltinRTTypeCount; ++type)
        EXPECT_EQ(nullptr, state.GetBuiltinSlot(type));
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    // Returned textures stay in the pool for reuse and are not destroyed, hence 2 free after 0
    // taken.
    EXPECT_EQ(2u, GetRenderBufferManager().GetFreeCount());
}

TEST_F(CameraTest, SingleCameraScopeRestoresTheManagersCameraAndState)
{
    Camera* outer = MakeCamera("Outer");
    Camera* single = MakeCamera("Single");
    // Without this the camera could draw straight to the back buffer, and the scope would have no
    // texture whose release could be checked.
    single->SetForceIntoRT(true);
    CameraStackState managerState;
    CameraManager& manager = *GetCameraManager();
    manager.SetCurrentCamera(outer, &managerState);
    {
        // The constructor puts the camera and the scope's own state in place of the manager's, and
        // the end of the block puts the former pair back.
        SingleCameraRenderScope scope(single);
        EXPECT_EQ(single, manager.GetCurrentCamera());
        EXPECT_EQ(&scope.GetState(), manager.GetCurrentStackState());
        EXPECT_EQ(kStackTargetIntermediate, scope.GetState().GetTargetKind());
        ASSERT_NE(nullptr, single->GetCurrentTargetTexture());
        EXPECT_EQ(1u, GetRenderBufferManager().GetTakenCount());
    }
    EXPECT_EQ(outer, manager.GetCurrentCamera());
    // Addresses are compared, so the manager must hold the very state it had before and not a
    // copy.
    EXPECT_EQ(&managerState, manager.GetCurrentStackState());
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
}

TEST_F(CameraTest, TargetKindsForExplicitBuffersAndStereoKeys)
{
    struct Case
    {
        const char* what;
        int explicitBuffers;
        bool stereo;
        Rectf viewport;
        bool firstStack, deferred, msaa;
        int expected;
    };
    const Rectf full(0, 0, 1, 1);
    // A stereo stack draws straight into the eye texture when it is the first stack, covers the
    // full viewport and is not deferred. The last three rows break one of these conditions at a
    // time and get the stereo intermediate; MSAA breaks none of them.
    const Case cases[] = {
        {"explicit colour buffers", 1, false, full, true, false, false, kStackTargetTexture},
        {"explicit colour buffers, deferred", 1, false, full, true, true, false, kStackTargetIntermediate},
        {"stereo, full first stack", 0, true, full, true, false, false, kStackTargetStereoEyeTexture},
        {"stereo, full first stack, MSAA", 0, true, full, true, false, true, kStackTargetStereoEyeTexture},
        {"stereo, later stack", 0, true, full, false, false, false, kStackTargetStereoIntermediate},
        {"stereo, part viewport", 0, true, Rectf(0, 0, 0.5f, 1), true, false, false, kStackTargetStereoIntermediate},
        {"stereo, deferred", 0, true, full, true, true, false, kStackTargetStereoIntermediate},
    };
    for (const Case& c : cases)
    {
        CameraStack stack;
        stack.key.viewport = c.viewport;
        stack.key.explicitColorBufferCount = c.explicitBuffers;
        stack.key.stereo = c.stereo;
        stack.deferred = c.deferred;
        stack.msaa = c.msaa;
        CameraStackState state;
        state.BeginStack(stack, c.firstStack);
        EXPECT_EQ(c.expected, state.GetTargetKind()) << c.what;
    }

    // The last camera is an eye camera only for exactly one eye.
    Camera* first = MakeCamera("First");
    Camera* last = MakeCamera("Last");
    CameraStack stack;
    stack.cameras.push_back(first->GetInstanceID());
    stack.cameras.push_back(last->GetInstanceID());
    // Here 0 is no eye, 1 the left, 2 the right and 3 both. For 3 both lookups below expect null,
    // since a camera for both eyes is not the camera of one.
    for (int eye : {0, 1, 2, 3})
    {
        last->SetStereoTargetEye(eye);
        CameraStackState state;
        state.BeginStack(stack, true);
        EXPECT_EQ(first, state.GetFirstCamera());
        EXPECT_EQ(last, state.GetLastCamera());
        EXPECT_EQ(eye == 1 ? last : nullptr, state.GetLeftEyeCamera()) << eye;
        EXPECT_EQ(eye == 2 ? last : nullptr, state.GetRightEyeCamera()) << eye;
    }
}
