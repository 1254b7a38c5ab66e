// The JSON form of skeleton files: setup sections, attachments, linked
// meshes, every timeline kind, and the errors of damaged documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/SkeletalAnimation/AnimationMixTable.h"
#include "plugins/SkeletalAnimation/SkeletonAnimationState.h"
#include "plugins/SkeletalAnimation/SkeletonJsonReader.h"
#include "plugins/SkeletalAnimation/tests/SkeletonDataDescription.h"
#include "plugins/SkeletalAnimation/tests/SkeletonFileFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptProperties.h"

namespace skeleton_json_reader_tests
{
using namespace skeletal_test_support;

// Builds a fresh reader and attachment loader for each call, so no reader state passes from one
// document to the next. The scale has to be set before the read, as it is applied while the values
// are read. Managed exceptions are not caught here but reach the caller, which the error tests
// depend on. sourceName is left unset; the test that needs it builds its own reader.
SkeletonData* ReadJson(const std::string& text, float scale = 1.0f)
{
    auto* reader = Keep(ro2ded::New<SkeletonJsonReader>(Keep(ro2ded::New<PlainAttachmentLoader>())));
    reader->scale = scale;
    return Keep(reader->ReadSkeletonData(S(text.c_str())));
}

// Copies a managed array into a vector so that EXPECT_EQ can compare and print it whole. A null
// array also gives an empty vector, so a test that must tell null from empty has to look at the
// pointer itself.
std::vector<float> Floats(System::ArrayOf<float>* array)
{
    return array == nullptr ? std::vector<float>{}
                            : std::vector<float>(array->Data(), array->Data() + array->get_Length());
}

// Finds the nth timeline of kind T, counting from 0 in the clip's own list order, or nullptr when
// there are too few.
template <typename T> T* TimelineOf(SkeletonClip* clip, int32_t nth = 0)
{
    for (int32_t i = 0; i < clip->timelines->Count; ++i)
    {
        // The && chain lowers nth only on a match: with nth 1 the first match sees 1 and lowers it
        // to 0, and the second match sees 0 and is returned.
        if (auto* timeline = ro2ded::As<T>(clip->timelines->Items->Data()[i]); timeline != nullptr && nth-- == 0)
            return timeline;
    }
    return nullptr;
}

TEST(SkeletonJsonReader, ReadsEverySetupSection)
{
    // A scale of 2 separates the values that are lengths from those that are not; with a scale of
    // 1 a missing or needless multiplication would go unnoticed.
    SkeletonData* data = ReadJson(kFullSkeletonJson, 2.0f);
    EXPECT_EQ("h1", ro2ded::ToUtf8(data->headerTag));
    EXPECT_EQ(240.0f, data->height);
    EXPECT_EQ("./img/", ro2ded::ToUtf8(data->auxText));

    ASSERT_EQ(4, data->bones->Count);
    BoneData* hip = data->FindBone(S("hip"));
    EXPECT_EQ(data->FindBone(S("root")), hip->parent);
    // Lengths scale, angles and scale factors do not.
    EXPECT_EQ(6.0f, hip->x);
    // A length of 20 at scale 2 stands for 10 in the file, while the rotation and scale factors
    // below are compared unscaled.
    EXPECT_EQ(20.0f, hip->length);
    EXPECT_EQ(90.0f, hip->rotation);
    EXPECT_EQ(2.0f, hip->scaleX);
    EXPECT_EQ(1.0f, hip->scaleY);
    EXPECT_EQ(BoneTransformMode::NoParentScale, hip->transformMode);
    EXPECT_EQ(BoneTransformMode::TranslationOnly, data->FindBone(S("arm"))->transformMode);
    EXPECT_EQ(BoneTransformMode::InheritAll, data->FindBone(S("root"))->transformMode);

    SlotData* body = data->FindSlot(S("body"));
    // Colour channels are bytes divided by 255, so 128 gives about 0.502 and not 0.5.
    // EXPECT_FLOAT_EQ allows for the rounding of that division.
    EXPECT_FLOAT_EQ(128.0f / 255.0f, body->g);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, body->a);
    EXPECT_EQ(SlotBlendMode::Additive, data->FindSlot(S("arm"))->blendMode);

    IkConstraintData* ik = data->FindIkConstraint(S("reach"));
    EXPECT_EQ(2, ik->bones->Count);
    EXPECT_EQ(-1, ik->bendSign);
    EXPECT_EQ(0.5f, ik->weight);
    TransformConstraintData* follow = data->FindTransformConstraint(S("follow"));
    EXPECT_EQ(8.0f, follow->offsetX);
    EXPECT_EQ(0.0f, follow->offsetScaleX);
    EXPECT_EQ(0.25f, follow->translateWeight);
    EXPECT_EQ(1.0f, follow->shearWeight);
    PathConstraintData* ride = data->FindPathConstraint(S("ride"));
    EXPECT_EQ(PathPositionMode::Absolute, ride->positionMode);
    EXPECT_EQ(PathSpacingMode::Proportional, ride->spacingMode);
    EXPECT_EQ(PathRotateMode::AimAndStretch, ride->rotateMode);
    EXPECT_EQ(10.0f, ride->position);
    EXPECT_EQ(0.5f, ride->spacing);
    EXPECT_EQ(1.0f, ride->translateWeight);

    ASSERT_EQ(2, data->skins->Count);
    // The default skin is the very object that stands in the skin list under the name "default",
    // not a second copy.
    EXPECT_EQ(data->FindSkin(S("default")), data->defaultSkin);
    Skin* skin = data->defaultSkin;
    auto* region = ro2ded::As<RegionAttachment>(skin->GetAttachment(0, S("body")));
    ASSERT_NE(nullptr, region);
    EXPECT_EQ(80.0f, region->width);
    EXPECT_EQ(2.0f, region->x);
    EXPECT_EQ("body", ro2ded::ToUtf8(region->path));
    auto* box = ro2ded::As<BoundingBoxAttachment>(skin->GetAttachment(0, S("box")));
    // Null bones mark an attachment without weights; its vertices are then plain x, y pairs, here
    // two points.
    EXPECT_EQ(nullptr, box->bones);
    EXPECT_EQ((std::vector<float>{0, 0, 20, 20}), Floats(box->vertices));
    auto* weighted = ro2ded::As<MeshAttachment>(skin->GetAttachment(0, S("weighted")));
    ASSERT_NE(nullptr, weighted->bones);
    // The bones array holds, for each vertex, a bone count followed by that many bone indices. One
    // vertex with one bone and one with two take (1 + 1) + (1 + 2) = 5 entries.
    EXPECT_EQ(5, weighted->bones->get_Length());
    // Each bone influence is a triple of x, y and weight. Positions are scaled and weights are
    // not: the first vertex has one influence of weight 1, the second has two of 0.5 each.
    EXPECT_EQ((std::vector<float>{4, 6, 1, 8, 10, 0.5f, 12, 14, 0.5f}), Floats(weighted->vertices));
    // Counts floats, not vertices: two vertices with x and y make 4, however many bones move them.
    EXPECT_EQ(4, weighted->worldVerticesLength);
    auto* quad = ro2ded::As<MeshAttachment>(skin->GetAttachment(0, S("quad")));
    // The hull is stored as a number of floats, twice the file's count of hull vertices, so 8
    // stands for 4 vertices.
    EXPECT_EQ(8, quad->hullLength);
    EXPECT_EQ(4, quad->edges->get_Length());
    EXPECT_EQ(20.0f, quad->width);
    auto* rail = ro2ded::As<PathAttachment>(skin->GetAttachment(2, S("rail")));
    EXPECT_TRUE(rail->closed);
    EXPECT_TRUE(rail->constantSpeed);
    // Path lengths are distances and take the scale too, so 14 here is 7 in the file.
    EXPECT_EQ((std::vector<float>{14}), Floats(rail->lengths));

    // The linked mesh takes its parent's geometry; the alt skin's region is
    // found under its path but keeps its entry name.
    Skin* alt = data->FindSkin(S("alt"));
    auto* link = ro2ded::As<MeshAttachment>(alt->GetAttachment(0, S("link")));
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(quad, link->parentMesh);
    // Compares pointers: the linked mesh shares the parent's vertex array and owns no copy, so a
    // write through one mesh would show in the other.
    EXPECT_EQ(quad->vertices, link->vertices);
    EXPECT_FALSE(link->inheritDeform);
    EXPECT_EQ("other", ro2ded::ToUtf8(ro2ded::As<RegionAttachment>(alt->GetAttachment(1, S("plain")))->path));

    ASSERT_EQ(2, data->events->Count);
    EXPECT_EQ(3, data->FindEvent(S("step"))->intValue);
    EXPECT_EQ("", ro2ded::ToUtf8(data->FindEvent(S("quiet"))->stringValue));
    // An event without text holds an empty string object; the text comparison alone would not show
    // clearly that the pointer is not null.
    EXPECT_NE(nullptr, data->FindEvent(S("quiet"))->stringValue);
}

TEST(SkeletonJsonReader, ReadsEveryTimelineKind)
{
    // Read at the default scale of 1, so the frame values below are the unscaled ones.
    SkeletonData* data = ReadJson(kFullSkeletonJson);
    SkeletonClip* walk = data->FindAnimation(S("walk"));
    ASSERT_NE(nullptr, walk);
    EXPECT_EQ(3.0f, walk->duration);
    EXPECT_EQ(0.0f, data->FindAnimation(S("idle"))->duration);

    auto* color = TimelineOf<ColorTimeline>(walk);
    EXPECT_EQ(CurveTimeline::kStepped, color->GetCurveType(0));
    auto* attachments = TimelineOf<AttachmentTimeline>(walk);
    // A null name is a valid key: at that time the slot shows no attachment.
    EXPECT_EQ(nullptr, attachments->attachmentNames->Data()[1]);
    auto* rotate = TimelineOf<RotateTimeline>(walk);
    EXPECT_EQ(CurveTimeline::kBezier, rotate->GetCurveType(0));
    EXPECT_EQ(1, rotate->boneIndex);
    // A scale frame without values scales to 0; translate takes 0 for a
    // missing axis.
    auto* translate = TimelineOf<TranslateTimeline>(walk);
    // Frames lie flat in one array as time, x, y. These six numbers are two keys: at time 0 with x
    // 1 and y 0, and at time 1 with x 0 and y 2.
    EXPECT_EQ((std::vector<float>{0, 1, 0, 1, 0, 2}), Floats(translate->frames));
    auto* scale = TimelineOf<ScaleTimeline>(walk);
    EXPECT_EQ((std::vector<float>{0, 0, 0}), Floats(scale->frames));
    // One key of three floats: time 0, weight 0.25 and bend sign 1, which differ from the weight
    // 0.5 and sign -1 of the constraint's setup.
    EXPECT_EQ((std::vector<float>{0, 0.25f, 1}), Floats(TimelineOf<IkConstraintTimeline>(walk)->frames));
    EXPECT_EQ(2, Floats(TimelineOf<PathConstraintPositionTimeline>(walk)->frames).size());
    // The unknown path timeline is ignored: position, spacing, mix only.
    EXPECT_NE(nullptr, TimelineOf<PathConstraintSpacingTimeline>(walk));
    EXPECT_NE(nullptr, TimelineOf<PathConstraintMixTimeline>(walk));

    auto* deform = TimelineOf<DeformTimeline>(walk);
    auto* quad = ro2ded::As<MeshAttachment>(data->defaultSkin->GetAttachment(0, S("quad")));
    // For a mesh without weights, a deform key that gives no vertices refers to the setup array
    // itself. Code that writes into a frame's vertices would therefore change the mesh.
    EXPECT_EQ(quad->vertices, deform->frameVertices->Data()[0]);
    EXPECT_EQ((std::vector<float>{0, 0, 11, 1, 10, 10, 0, 10}), Floats(deform->frameVertices->Data()[1]));

    auto* drawOrder = TimelineOf<DrawOrderTimeline>(walk);
    auto* order = drawOrder->drawOrders->Data()[0];
    // The array is indexed by drawing place and holds slot indices: slot 2 is drawn first, then
    // slots 0 and 1.
    EXPECT_EQ((std::vector<int32_t>{2, 0, 1}), std::vector<int32_t>(order->Data(), order->Data() + 3));
    EXPECT_EQ(3, drawOrder->drawOrders->Data()[1]->get_Length());

    auto* events = TimelineOf<EventTimeline>(walk);
    SkeletonEvent* step = events->events->Data()[0];
    EXPECT_EQ(2.5f, step->time);
    EXPECT_EQ(1.5f, step->floatValue);
    EXPECT_EQ("left", ro2ded::ToUtf8(step->stringValue));
    EXPECT_EQ(7, events->events->Data()[1]->intValue);
}

// Scripts reach what a loaded file holds by its properties (their own and
// their parents'): each timeline kind, the events and their data, the
// skeleton made from it with its bones, slots and constraints, the setup
// data, skins and attachments, and a track playing one of its clips keep
// what they are given and answer the rest.
TEST(SkeletonJsonReader, WhatALoadedFileHoldsAnswersThroughItsScriptProperties)
{
    SkeletonData* data = ReadJson(kFullSkeletonJson);
    SkeletonClip* walk = data->FindAnimation(S("walk"));
    ASSERT_NE(nullptr, walk);
    // Gathers objects of many classes as plain System::Object pointers, so that one loop can check
    // them all. An object may be listed more than once without harm to the result, since the
    // totals are only compared with a lower bound.
    std::vector<System::Object*> objects;
    for (int32_t i = 0; i < walk->timelines->Count; ++i)
        objects.push_back(walk->timelines->Items->Data()[i]);
    auto* events = TimelineOf<EventTimeline>(walk);
    ASSERT_NE(nullptr, events);
    objects.push_back(events->events->Data()[0]);
    objects.push_back(events->events->Data()[0]->data);
    // Skeleton names the class here. Further down, this namespace declares a function of the same
    // name, which hides the class from unqualified use after that point, so this test has to stay
    // above it.
    auto* skeleton = Keep(ro2ded::New<Skeleton>(data));
    objects.push_back(skeleton);
    auto* state = Keep(ro2ded::New<SkeletonAnimationState>(Keep(ro2ded::New<AnimationMixTable>(data))));
    TrackEntry* track = state->SetAnimation(0, walk, true);
    ASSERT_NE(nullptr, track);
    objects.push_back(track);
    // And the setup and posed pieces: bones, slots, constraints, skins and
    // their attachments, the clips, the data and the mixing table.
    const auto addAll = [&objects](auto* list)
    {
        for (int32_t i = 0; list != nullptr && i < list->Count; ++i)
            objects.push_back(list->Items->Data()[i]);
    };
    addAll(skeleton->bones);
    addAll(skeleton->slots);
    addAll(skeleton->ikConstraints);
    addAll(skeleton->transformConstraints);
    addAll(skeleton->pathConstraints);
    addAll(data->bones);
    addAll(data->slots);
    addAll(data->skins);
    addAll(data->ikConstraints);
    addAll(data->transformConstraints);
    addAll(data->pathConstraints);
    addAll(data->animations);
    objects.push_back(data);
    objects.push_back(state);
    objects.push_back(state->data);
    // Each name is tried on each slot, as a skin finds attachments by slot and name together; a
    // null result only means that this slot has no such entry.
    for (const char* attachment : {"body", "quad", "rail"})
        for (int32_t slot = 0; slot < skeleton->slots->Count; ++slot)
            if (Attachment* found = data->defaultSkin->GetAttachment(slot, S(attachment)))
                objects.push_back(found);
    int roundTrips = 0, getters = 0;
    for (System::Object* object : objects)
    {
        const ScriptPropertyCheck check = CheckScriptProperties(object, {}, ro2ded::ClassOf<System::Object>());
        // The class name goes in front of each failure, because the loop mixes many classes and
        // the property text alone may not tell which one failed.
        for (const std::string& failure : check.failures)
            ADD_FAILURE() << ro2ded::GetObjectClass(object)->name << ": " << failure;
        roundTrips += check.roundTrips;
        getters += check.getters;
    }
    // Without these lower bounds the test would also pass if the check found no properties at all
    // and so had nothing to fail.
    EXPECT_GT(roundTrips, 20);
    EXPECT_GT(getters, 20);
}

// One small skeleton whose pieces each test replaces.
std::string Skeleton(const std::string& bones, const std::string& slots, const std::string& rest = "")
{
    // The rest is put directly behind the slots array, so a caller must begin it with its own
    // comma, as in ', "skins": {...}'. Left empty, it gives a document of bones and slots only.
    return "{\"bones\": [" + bones + "], \"slots\": [" + slots + "]" + rest + "}";
}
// The order matters: a parent has to stand before its children, and the weighted vertices in the
// tests use the positions as bone indices, with root at 0 and b at 1.
const std::string kBones = R"({"name": "root"}, {"name": "b", "parent": "root"})";
const std::string kSlots =
    R"({"name": "s0", "bone": "root"}, {"name": "s1", "bone": "b"}, {"name": "s2", "bone": "b"})";

TEST(SkeletonJsonReader, DeformAndDrawOrderFramesFollowTheirRules)
{
    // Mesh m has as many vertex numbers as uvs, four, and so is read as plain pairs. Mesh w has
    // ten numbers for the same four uvs and is read as weighted: count 1, bone 0, x 2, y 2, weight
    // 1, then count 1, bone 1, x 3, y 3, weight 1.
    const std::string skins =
        R"(, "skins": {"default": {"s0": {"m": {"type": "mesh", "uvs": [0, 0, 1, 1], "vertices": [0, 0, 10, 10],
            "triangles": [0, 1, 0]}, "w": {"type": "mesh", "uvs": [0, 0, 1, 1],
            "vertices": [1, 0, 2, 2, 1, 1, 1, 3, 3, 1], "triangles": [0, 1, 0]}}}})";
    SkeletonData* data =
        ReadJson(Skeleton(kBones, kSlots, skins + R"(, "animations": {"a": {"deform": {"default": {"s0": {
            "m": [{"time": 0, "offset": 2, "vertices": [1, 1]}, {"time": 1, "vertices": []}],
            "w": [{"time": 0}, {"time": 1, "offset": 1, "vertices": [5]}]}}}}})"));
    SkeletonClip* clip = data->FindAnimation(S("a"));
    auto* plain = TimelineOf<DeformTimeline>(clip, 0);
    // For a plain mesh a frame holds final positions: the setup 0, 0, 10, 10 plus the values 1, 1
    // from index 2 on gives 0, 0, 11, 11.
    EXPECT_EQ((std::vector<float>{0, 0, 11, 11}), Floats(plain->frameVertices->Data()[0]));
    // An empty value list is a copy of the setup vertices, not the array.
    EXPECT_EQ((std::vector<float>{0, 0, 10, 10}), Floats(plain->frameVertices->Data()[1]));
    EXPECT_NE(plain->attachment->vertices, plain->frameVertices->Data()[1]);
    auto* weighted = TimelineOf<DeformTimeline>(clip, 1);
    // For a weighted mesh a frame holds differences and not positions, so a key without vertices
    // is all zeros. Its length is two floats for each influence, 2 * 2 = 4, since weights are not
    // deformed.
    EXPECT_EQ((std::vector<float>{0, 0, 0, 0}), Floats(weighted->frameVertices->Data()[0]));
    // The offset counts floats, so offset 1 places the 5 on the y of the first influence.
    EXPECT_EQ((std::vector<float>{0, 5, 0, 0}), Floats(weighted->frameVertices->Data()[1]));

    struct OrderCase
    {
        // Null leaves the "offsets" key out of the frame, which is a different case from an empty
        // list.
        const char* offsets;
        std::vector<int32_t> order;
    };
    // An offset moves a slot from its setup place, and unlisted slots fill the free places in
    // their old order. In the third case s0 goes to 0 + 1 = 1, s1 to 1 - 1 = 0, and s2 takes the
    // remaining place 2, giving {1, 0, 2}. An empty list moves nothing but still yields a full
    // array.
    for (const OrderCase& c :
         std::initializer_list<OrderCase>{{R"([{"slot": "s2", "offset": -2}])", {2, 0, 1}},
                                          {R"([{"slot": "s0", "offset": 2}])", {1, 2, 0}},
                                          {R"([{"slot": "s0", "offset": 1}, {"slot": "s1", "offset": -1}])", {1, 0, 2}},
                                          {R"([])", {0, 1, 2}},
                                          {nullptr, {}}})
    {
        const std::string frame = c.offsets == nullptr ? std::string("{\"time\": 0}")
                                                       : std::string("{\"time\": 0, \"offsets\": ") + c.offsets + "}";
        SkeletonData* ordered =
            ReadJson(Skeleton(kBones, kSlots, R"(, "animations": {"a": {"drawOrder": [)" + frame + "]}}"));
        auto* timeline = TimelineOf<DrawOrderTimeline>(ordered->FindAnimation(S("a")));
        auto* order = timeline->drawOrders->Data()[0];
        if (c.offsets == nullptr)
        {
            // Without offsets the frame returns to the setup order.
            EXPECT_EQ(nullptr, order);
            // The comparison below reads through order, which is null in this case, and prints
            // offsets, which is null as well.
            continue;
        }
        EXPECT_EQ(c.order, std::vector<int32_t>(order->Data(), order->Data() + 3)) << c.offsets;
    }
}

struct BadSkeleton
{
    std::string text;
    const char* exceptionClass;
    // Left empty where only the exception class is checked, as for errors whose text is not fixed
    // here.
    std::string message;
};

// Pairs each damaged document with the class and message of the exception that leaves the reader.
// For attachments and animations that is the outer, wrapping exception, so these cases do not tell
// the inner causes apart.
TEST(SkeletonJsonReader, DamagedDocumentsFailWithClearErrors)
{
    // Leaves the "animations" object open, so each case using it supplies the clip and one more
    // closing brace.
    const std::string anim = R"(, "animations": {"a": )";
    const std::string wrap = "Error reading animation: a";
    // Some causes are easy to miss. A parent listed after its child is not found, as bones are
    // resolved in file order. Triangle index 1 is out of range for a mesh with one vertex. A curve
    // on the only key has no next key to lead to. Moving s2 by 1 would put it at place 3 of 0 to
    // 2. The last case fails although both offsets are 0, because s2 is listed before s1: entries
    // must follow slot order.
    for (
        const BadSkeleton& bad : std::initializer_list<BadSkeleton>{
            {"[1, 2]", "System.Exception", "Invalid skeleton file: the root is not an object."},
            {"{\"bones\": ", "System.Exception", "Invalid skeleton file: the root is not an object."},
            {"7", "System.Exception", "Invalid skeleton file: the root is not an object."},
            {Skeleton(R"({"name": "b", "parent": "root"}, {"name": "root"})", ""), "System.Exception",
             "Parent bone not found: root"},
            {Skeleton(kBones, R"({"name": "s", "bone": "nope"})"), "System.Exception", "Slot bone not found: nope"},
            {Skeleton(kBones, R"({"name": "s", "bone": "b", "color": "ff00ff0"})"), "System.ArgumentException",
             "Color hexadecimal length must be 8, received: ff00ff0"},
            {Skeleton(kBones, R"({"name": "s", "bone": "b", "color": "ff00ff00f"})"), "System.ArgumentException",
             "Color hexadecimal length must be 8, received: ff00ff00f"},
            {Skeleton(kBones, R"({"name": "s", "bone": "b", "color": "ff00ff0g"})"), "System.FormatException", ""},
            {Skeleton(kBones, R"({"name": "s", "bone": "b", "blend": "Additive"})"), "System.ArgumentException",
             "No such mode: Additive"},
            {Skeleton(R"({"name": "root", "transform": "sideways"})", ""), "System.ArgumentException",
             "No such mode: sideways"},
            {Skeleton(R"({"name": "root", "x": "3"})", ""), "System.InvalidCastException", ""},
            {Skeleton(R"({"x": 3})", ""), "System.Collections.Generic.KeyNotFoundException", ""},
            {Skeleton(kBones, kSlots, R"(, "ik": [{"name": "k", "bones": ["b"], "target": "zz"}])"), "System.Exception",
             "Target bone not found: zz"},
            {Skeleton(kBones, kSlots, R"(, "path": [{"name": "p", "bones": ["b"], "target": "root"}])"),
             "System.Exception", "Path target slot not found: root"},
            {Skeleton(kBones, kSlots, R"(, "skins": {"default": {"ghost": {"a": {}}}})"), "System.Exception",
             "Slot or skin not found: ghost"},
            {Skeleton(kBones, kSlots, R"(, "skins": {"default": {"s0": {"a": {"type": "mesh", "parent": "x"}}}})"),
             "System.Exception", "Parent mesh not found: x"},
            {Skeleton(kBones, kSlots,
                      R"(, "skins": {"default": {"s0": {"m": {"type": "mesh", "uvs": [0, 0], "vertices": [1, 2],)"
                      R"( "triangles": [0, 0, 1]}}}})"),
             "System.Exception", "Error reading attachment: m, skin: default"},
            {Skeleton(kBones, kSlots, anim + R"({"slots": {"ghost": {"color": []}}}})"), "System.Exception", wrap},
            {Skeleton(kBones, kSlots, anim + R"({"ik": {"ghost": [{"time": 0}]}}})"), "System.Exception", wrap},
            {Skeleton(kBones, kSlots,
                      anim + R"({"bones": {"b": {"rotate": [{"time": 0, "angle": 1, "curve": "stepped"}]}}}})"),
             "System.Exception", wrap},
            {Skeleton(kBones, kSlots, anim + R"({"bones": {"b": {"wobble": [{"time": 0}]}}}})"), "System.Exception",
             wrap},
            {Skeleton(kBones, kSlots,
                      anim + R"({"drawOrder": [{"time": 0, "offsets": [{"slot": "s2", "offset": 1}]}]}})"),
             "System.Exception", wrap},
            {Skeleton(
                 kBones, kSlots,
                 anim +
                     R"({"drawOrder": [{"time": 0, "offsets": [{"slot": "s2", "offset": 0}, {"slot": "s1", "offset": 0}]}]}})"),
             "System.Exception", wrap}})
    {
        ManagedRaise raised = ManagedRaiseOf([&] { ReadJson(bad.text); });
        EXPECT_EQ(bad.exceptionClass, raised.className) << bad.text;
        if (!bad.message.empty())
        {
            EXPECT_EQ(bad.message, raised.message) << bad.text;
        }
    }
}

TEST(SkeletonJsonReader, HugeVertexAndHullCountsWrapInsteadOfOverflowing)
{
    // Both counts fit an int32_t as written and leave its range only when doubled into a number of
    // floats. The read must still succeed.
    SkeletonData* data = ReadJson(Skeleton(kBones, kSlots, R"(, "skins": {"default": {"s0": {
        "box": {"type": "boundingbox", "vertexCount": 2000000000, "vertices": []},
        "m": {"type": "mesh", "uvs": [0, 0], "vertices": [1, 2], "triangles": [], "hull": 1500000000}}}})"));
    Skin* skin = data->skins->Items->Data()[0];
    auto* box = ro2ded::As<BoundingBoxAttachment>(skin->GetAttachment(0, S("box")));
    ASSERT_NE(nullptr, box);
    // 2000000000 * 2 = 4000000000, which wraps to 4000000000 - 4294967296 = -294967296.
    EXPECT_EQ(static_cast<int32_t>(4000000000u), box->worldVerticesLength);
    auto* mesh = ro2ded::As<MeshAttachment>(skin->GetAttachment(0, S("m")));
    ASSERT_NE(nullptr, mesh);
    // The hull count is doubled in the same way: 3000000000 wraps to -1294967296.
    EXPECT_EQ(static_cast<int32_t>(3000000000u), mesh->hullLength);
}

TEST(SkeletonJsonReader, OutOfRangeWeightedVertexNumbersFail)
{
    // One vertex with five numbers is read as weighted: bone count, bone index, x, y, weight. The
    // first two cases put the huge number in the bone count, the third in the bone index. 1e20 is
    // far beyond int32_t, and a plain C++ cast of such a float has no defined result.
    for (const char* vertices : {"[1e20, 0, 0, 0, 1]", "[-1e20, 0, 0, 0, 1]", "[1, 1e20, 0, 0, 1]"})
    {
        const std::string text = Skeleton(kBones, kSlots,
                                          std::string(R"(, "skins": {"default": {"s0": {"box": {"type": "boundingbox",
            "vertexCount": 1, "vertices": )") +
                                              vertices + "}}}}");
        EXPECT_EQ("System.Exception", ManagedRaiseOf([&] { ReadJson(text); }).className) << vertices;
    }
}

// Negative attachment sizes and key times fail naming the object and the
// key; inside an attachment or an animation the wrapped error keeps that text
// as its cause.
TEST(SkeletonJsonReader, NegativeSizesAndKeyTimesFailNamingObjectAndKey)
{
    // Opens five levels down to the key list, so a case ends with one bracket and four braces: the
    // list, the bone, "bones", the clip and "animations".
    const std::string anim = R"(, "animations": {"a": {"bones": {"b": {"rotate": [)";
    struct Case
    {
        std::string text;
        std::string message; // of the innermost error
    };
    // The messages show the number as parsed and not as written: -1e30 in the file becomes -1e+30.
    // The first attachment has no type and is read as a region.
    const Case cases[] = {
        {Skeleton(kBones, kSlots, R"(, "skins": {"default": {"s0": {"r": {"width": -1e30}}}})"),
         R"(attachment "r": "width" is -1e+30, not a size (sizes are not negative))"},
        {Skeleton(kBones, kSlots,
                  R"(, "skins": {"default": {"s0": {"m": {"type": "mesh", "height": -2,)"
                  R"( "uvs": [], "vertices": [], "triangles": []}}}})"),
         R"(attachment "m": "height" is -2, not a size (sizes are not negative))"},
        {Skeleton(kBones, kSlots, anim + R"({"time": -1, "angle": 1}]}}}})"),
         R"(animation "a": "time" is -1, not a key time (key times are not negative))"},
    };
    for (const Case& c : cases)
    {
        // Catches the exception itself because the whole chain of causes is needed, not just the
        // outer class and message.
        try
        {
            ReadJson(c.text);
            // Does not end the test, so the remaining cases still run.
            ADD_FAILURE() << "no exception: " << c.text;
        }
        catch (const ro2ded::ManagedException& e)
        {
            System::Exception* innermost = e.GetException();
            // Follows the causes to the last one, so the check holds however many layers wrap the
            // error, including none.
            while (innermost->m_innerException != nullptr)
                innermost = innermost->m_innerException;
            EXPECT_EQ(c.message, ro2ded::ToUtf8(innermost->m_message)) << c.text;
        }
    }
}

// A number too large for a float reads as 0, as the parser gives it, and the
// file says so once, naming the first such number's key and line; a number
// too small for a float is 0 without a word.
TEST(SkeletonJsonReader, NumbersTooLargeForAFloatReadAsZeroWithOneWarning)
{
    const std::string anim = R"(, "animations": {"a": {"bones": {"b": {"rotate": [)";
    struct Case
    {
        std::string text;
        std::string warning; // empty: none
    };
    const Case cases[] = {
        {Skeleton(R"({"name": "root", "x": 1e-999}, {"name": "b", "parent": "root"})", kSlots), ""},
        {Skeleton(R"({"name": "root", "x": 1e308}, {"name": "b", "parent": "root"})", kSlots),
         R"(Skeleton file hero.json: "x" at line 1 is 1e308, which is no float; 0 is used)"},
        {Skeleton(kBones, kSlots, anim + "\n" + R"({"time": 1e999, "angle": 1}, {"time": 2, "angle": -1e40}]}}}})"),
         R"(Skeleton file hero.json: "time" at line 2 is 1e999, which is no float; 0 is used (as for 1 more )"
         "numbers of the file)"},
    };
    for (const Case& c : cases)
    {
        // ReadJson is not used here, because the warning quotes sourceName, which must be set
        // before the read.
        auto* reader = Keep(ro2ded::New<SkeletonJsonReader>(Keep(ro2ded::New<PlainAttachmentLoader>())));
        reader->sourceName = S("hero.json");
        // Lives for one case only, so the message count below is not mixed with warnings from
        // earlier cases.
        LogCapture log;
        SkeletonData* data = Keep(reader->ReadSkeletonData(S(c.text.c_str())));
        ASSERT_NE(nullptr, data) << c.text;
        EXPECT_EQ(0.0f, data->bones->Items->Data()[0]->x);
        if (c.warning.empty())
            EXPECT_TRUE(log.messages.empty()) << c.text;
        else
        {
            ASSERT_EQ(1u, log.messages.size()) << c.text;
            EXPECT_EQ(c.warning, log.messages[0].text);
            EXPECT_EQ(kLogTypeWarning, log.messages[0].type);
        }
    }
}

TEST(SkeletonJsonReader, WrappedErrorsKeepTheirCause)
{
    // The curve stands on the key at time 1, the last one; a curve describes the way to the next
    // key, so here it has nowhere to lead.
    const std::string text = Skeleton(kBones, kSlots, R"(, "animations": {"a": {"bones": {"b": {"rotate": [
        {"time": 0, "angle": 1}, {"time": 1, "angle": 2, "curve": [0, 0, 1, 1]}]}}}})");
    try
    {
        ReadJson(text);
        // Reached only when nothing was thrown. It is inside the try block, but gtest's FAIL
        // records the failure and returns, so the handler below does not see it.
        FAIL() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        System::Exception* inner = e.GetException()->m_innerException;
        ASSERT_NE(nullptr, inner);
        EXPECT_EQ("A curve on the last frame has no next frame: a", ro2ded::ToUtf8(inner->m_message));
    }
    // The colour is one digit long instead of eight. The outer message names both the attachment
    // and its skin, as the same attachment name may occur in several skins.
    const std::string attachment = Skeleton(kBones, kSlots, R"(, "skins": {"extra": {"s0": {"r": {"color": "1"}}}})");
    ManagedRaise raised = ManagedRaiseOf([&] { ReadJson(attachment); });
    EXPECT_EQ("Error reading attachment: r, skin: extra", raised.message);
}

TEST(SkeletonJsonReader, KindAndModeTextsIgnoreCaseAndDefaultsApply)
{
    // Three attachments lean on defaults: r has no fields at all, m has an older kind name in
    // lower case, and l is of a linked kind but names no parent. The second skin's name ends in a
    // space.
    SkeletonData* data = ReadJson(Skeleton(kBones, kSlots, R"(, "skins": {"main": {"s0": {
        "r": {}, "m": {"type": "weightedmesh", "uvs": [0, 0], "vertices": [1, 2], "triangles": []},
        "l": {"type": "LinkedMesh", "uvs": [0, 0], "vertices": [1, 2], "triangles": []}}},
        "default ": {}})"));
    // Skin names compare exactly.
    EXPECT_EQ(2, data->skins->Count);
    // "default " with its trailing space is an ordinary skin, so the document has two skins and no
    // default one.
    EXPECT_EQ(nullptr, data->defaultSkin);
    Skin* first = data->skins->Items->Data()[0];
    auto* region = ro2ded::As<RegionAttachment>(first->GetAttachment(0, S("r")));
    // A region without a width gets 32, while the mesh below gets 0, so the default depends on the
    // attachment kind.
    EXPECT_EQ(32.0f, region->width);
    EXPECT_NE(nullptr, ro2ded::As<MeshAttachment>(first->GetAttachment(0, S("m"))));
    auto* linkedType = ro2ded::As<MeshAttachment>(first->GetAttachment(0, S("l")));
    // Without a "parent" entry a linked mesh is read with its own uvs and vertices, and no parent
    // is looked up.
    EXPECT_EQ(nullptr, linkedType->parentMesh);
    EXPECT_EQ(0.0f, linkedType->width);
}
} // namespace skeleton_json_reader_tests

namespace skeleton_json_reader_tests
{
// Feeds the reader beginnings of the full document, from the empty text on in steps of three
// characters. Nothing is asserted about the result: a crash or an exception of another type is
// what fails the test.
TEST(SkeletonJsonReader, EveryTruncationEndsInAManagedErrorOrAValidRead)
{
    const std::string full = kFullSkeletonJson;
    for (size_t length = 0; length < full.size(); length += 3)
    {
        try
        {
            ReadJson(full.substr(0, length));
        }
        catch (const ro2ded::ManagedException&)
        {
        }
    }
}
} // namespace skeleton_json_reader_tests

namespace skeleton_json_reader_tests
{
// Overwrites a few characters of the valid document in each round, so most of the structure
// survives and the reader gets past the opening braces. As with the truncations, either data or a
// managed error will do.
TEST(SkeletonJsonReader, DamagedTextEndsInAManagedErrorOrData)
{
    const std::string full = kFullSkeletonJson;
    // JSON punctuation, digits and the letters of true, false and null, so that a change often
    // yields another plausible token instead of plain noise.
    const char alphabet[] = "{}[]:,\"-0123456789.enulltrufas \\";
    // The fixed seed makes each run produce the same 600 texts, so a failing round can be
    // repeated.
    uint32_t state = 777;
    auto next = [&]
    {
        // A linear congruential step that relies on unsigned arithmetic wrapping at 32 bits. The
        // lowest bits of such a generator repeat after short periods, so the shift drops eight of
        // them.
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    for (int round = 0; round < 600; ++round)
    {
        // Starts again from the undamaged text, so changes do not pile up over the rounds.
        std::string text = full;
        const int changes = 1 + static_cast<int>(next() % 3);
        // The - 1 keeps the alphabet's terminating zero out of the draw; in the text it would end
        // the C string that ReadJson passes on. Two changes may hit the same place or write the
        // character already there, so a round can have fewer real changes than drawn.
        for (int k = 0; k < changes; ++k)
            text[next() % text.size()] = alphabet[next() % (sizeof alphabet - 1)];
        try
        {
            ReadJson(text);
        }
        catch (const ro2ded::ManagedException&)
        {
        }
    }
}
} // namespace skeleton_json_reader_tests
