/*
 * Checks that sorting layer handles and lookups answer from the tag manager found in the manager
 * table. The fixture loads three layers into a tag manager of its own and puts it in that table;
 * the static lookups then find it without being handed it. Taking it out of the table again is
 * enough to show what is answered without one.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/SortingLayer.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/StoredSortingLayers.h"

namespace sorting_layer_tests
{
using DazazEngine::SortingLayer;

// A missing string becomes visible text, so a null name fails a comparison instead of being
// dereferenced.
std::string Text(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("(null)");
}

// A project whose tag manager holds the sorting layers Back (id 7), Default
// (id 0) and Front (id 9), in that order.
class SortingLayerTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        m_Tags = CreateObject<TagManager>();
        // The manager is reset and loaded before it is published in the table, so lookups meet
        // only a filled one.
        m_Tags->Reset();
        Load({{"Back", 7}, {"Default", 0}, {"Front", 9}});
        SetManagerPtrInContext(kTagManager, m_Tags);
    }
    void TearDown() override
    {
        // The table entry goes first, so it never points at a deleted object.
        SetManagerPtrInContext(kTagManager, nullptr);
        Object::Delete(m_Tags);
        EngineWorldTest::TearDown();
    }

    void Load(const std::vector<std::pair<std::string, UInt32>>& sortingLayers)
    {
        stored_sorting_layers::Load(*m_Tags, sortingLayers);
    }

    // Created in SetUp and deleted in TearDown; the table only borrows it.
    TagManager* m_Tags = nullptr;
};

TEST_F(SortingLayerTest, LayersComeInProjectOrderWithTheirIdsNamesAndValues)
{
    System::ArrayOf<SortingLayer>* layers = SortingLayer::SortingLayerLayers();
    ASSERT_EQ(3, layers->get_Length());
    struct Expected
    {
        const char* name;
        int32_t id;
        int32_t value;
    };
    // A value is the layer's place relative to Default, not its id: Default is at index 1, so Back
    // gets 0 - 1 = -1 and Front gets 2 - 1 = 1.
    const Expected expected[] = {{"Back", 7, -1}, {"Default", 0, 0}, {"Front", 9, 1}};
    for (int32_t i = 0; i < 3; ++i)
    {
        const SortingLayer& layer = layers->At(i);
        const Expected& e = expected[i];
        EXPECT_EQ(e.id, layer.SortingLayerId()) << e.name;
        EXPECT_EQ(e.id, SortingLayer::NameToID(System::String::New(e.name))) << e.name;
        EXPECT_EQ(e.name, Text(layer.SortingLayerName()));
        EXPECT_EQ(e.value, layer.SortingLayerValue()) << e.name;
        EXPECT_EQ(e.value, SortingLayer::GetLayerValueFromName(System::String::New(e.name))) << e.name;
        EXPECT_TRUE(SortingLayer::IsValid(e.id)) << e.name;
    }
}

TEST_F(SortingLayerTest, UnknownIdsAndNamesAreAnsweredByTheTagManager)
{
    EXPECT_EQ("<unknown layer>", Text(SortingLayer::IDToName(12345)));
    EXPECT_FALSE(SortingLayer::IsValid(12345));
    // Unknown layers answer 0, the same as Default, so only IsValid can tell the two apart.
    EXPECT_EQ(0, SortingLayer::GetLayerValueFromID(12345));
    EXPECT_EQ(0, SortingLayer::NameToID(System::String::New("Missing")));
    EXPECT_EQ(0, SortingLayer::NameToID(nullptr));
    EXPECT_EQ(0, SortingLayer::GetLayerValueFromName(System::String::New("Missing")));

    // A default handle is the default layer.
    const SortingLayer none{};
    EXPECT_EQ(0, none.SortingLayerId());
    EXPECT_EQ("Default", Text(none.SortingLayerName()));
    EXPECT_EQ(0, none.SortingLayerValue());

    // Before a tag manager exists only the default layer is known.
    SetManagerPtrInContext(kTagManager, nullptr);
    EXPECT_EQ("Default", Text(SortingLayer::IDToName(0)));
    EXPECT_EQ("<unknown layer>", Text(SortingLayer::IDToName(7)));
    // The fixture's manager still exists and still holds three layers, but the lookups go by the
    // table, so id 7 is now unknown.
    EXPECT_EQ(1, SortingLayer::SortingLayerLayers()->get_Length());
    EXPECT_TRUE(SortingLayer::IsValid(0));
    EXPECT_FALSE(SortingLayer::IsValid(7));
}

TEST_F(SortingLayerTest, SpacingAttributeHeights)
{
    // Without an argument the height is 8; a given height is kept as it is.
    EXPECT_EQ(8.0f, ro2ded::New<DazazEngine::SpacingAttribute>()->height);
    EXPECT_EQ(3.5f, ro2ded::New<DazazEngine::SpacingAttribute>(3.5f)->height);
}
} // namespace sorting_layer_tests
