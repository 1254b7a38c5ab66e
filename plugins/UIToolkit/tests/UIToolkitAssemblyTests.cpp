// The toolkit's assembly: the members its class records offer scripts, the
// class set-up behind the key table, and runtime shut-down, which leaves a
// runtime started afterwards none of the earlier run's state.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "managed/engine/PlayerPrefs.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Enum.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/ByteLineReader.h"
#include "plugins/UIToolkit/Localization.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIGrid.h"
#include "plugins/UIToolkit/UIInput.h"
#include "plugins/UIToolkit/UIKeyNavigation.h"
#include "plugins/UIToolkit/UIPageGrid.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UITable.h"
#include "plugins/UIToolkit/UITextList.h"
#include "plugins/UIToolkit/UIToolkitAssembly.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UITooltip.h"
#include "plugins/UIToolkit/UIWrapContent.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"

namespace ui_toolkit_assembly_tests
{
using namespace uitoolkit_test_support;

// Checks what the toolkit's class records offer by name, that UITools sets itself up on first use,
// and that the shut-down call puts static state back to its start values. Bytes copies a C string
// into a managed byte array, the form in which a Localization loader returns its table. The last
// test depends on its order: it fills statics across several classes, shuts down, checks them, and
// only then uses the classes again as a second run would. The fixture makes the same shut-down
// call after each test, so statics set by one do not reach the next.
System::ArrayOf<uint8_t>* Bytes(const char* text)
{
    // The terminating zero is not counted, so the array holds the text alone: "ab" would give two
    // bytes.
    const int32_t length = static_cast<int32_t>(strlen(text));
    System::ArrayOf<uint8_t>* bytes = System::ArrayOf<uint8_t>::New(length);
    memcpy(bytes->Data(), text, length);
    return bytes;
}

class UIToolkitAssemblyTest : public ToolkitWorldTest
{
protected:
    void TearDown() override
    {
        // Comes before the base tear-down, so the statics are dropped while the test's world is
        // still up.
        uitoolkit_assembly::ForgetRuntimeState(nullptr);
        ToolkitWorldTest::TearDown();
    }
};

TEST_F(UIToolkitAssemblyTest, StepsOnlyTheClassCallsAndTheObsoleteTestAreNotOfferedToScripts)
{
    RuntimeClass* tools = ro2ded::ClassOf<UITools>();
    // The lookup goes by name through the class record, so a C++ method that is not registered
    // there gives null.
    for (const char* hidden : {"IsEnabledAndActive", "ActivateTree", "DeactivateObject", "CreatePanelsBelow"})
        EXPECT_EQ(ro2ded::GetClassMethod(tools, hidden), nullptr) << hidden;
    for (const char* offered : {"GetActive", "SetActive", "SetSelfActive", "SetChildrenActive", "GetTopmostObject"})
        EXPECT_NE(ro2ded::GetClassMethod(tools, offered), nullptr) << offered;
}

TEST_F(UIToolkitAssemblyTest, TheLayoutCallbackTypesGoByTheirManagedNames)
{
    // Three layout classes have a nested type of this same name, so each lookup goes through its
    // owner and must give the very record of that owner's C++ type.
    EXPECT_EQ(ro2ded::GetNestedClass(ro2ded::ClassOf<UIGrid>(), "RepositionCallback"),
              ro2ded::ClassOf<UIGrid::RepositionCallback>());
    EXPECT_EQ(ro2ded::GetNestedClass(ro2ded::ClassOf<UIPageGrid>(), "RepositionCallback"),
              ro2ded::ClassOf<UIPageGrid::RepositionCallback>());
    EXPECT_EQ(ro2ded::GetNestedClass(ro2ded::ClassOf<UITable>(), "RepositionCallback"),
              ro2ded::ClassOf<UITable::RepositionCallback>());
    EXPECT_EQ(ro2ded::GetNestedClass(ro2ded::ClassOf<UIWrapContent>(), "ItemInitializer"),
              ro2ded::ClassOf<UIWrapContent::ItemInitializer>());
    // The callback fields are typed by those nested classes.
    EXPECT_EQ(ro2ded::ClassOf<UITable::RepositionCallback>(),
              ro2ded::FindField(ro2ded::ClassOf<UITable>(), "onReposition")->type());
    EXPECT_EQ(ro2ded::ClassOf<UIWrapContent::ItemInitializer>(),
              ro2ded::FindField(ro2ded::ClassOf<UIWrapContent>(), "onInitializeItem")->type());
}

TEST_F(UIToolkitAssemblyTest, TheInputAndNavigationSettingsHaveTheirManagedEnumerations)
{
    struct Case
    {
        RuntimeClass* owner;
        const char* type;
        const char* value;
        int32_t number;
    } cases[] = {
        {ro2ded::ClassOf<UIInput>(), "InputType", "Password", 2},
        {ro2ded::ClassOf<UIInput>(), "Validation", "Filename", 6},
        {ro2ded::ClassOf<UIInput>(), "Validation", "Username", 4},
        {ro2ded::ClassOf<UIKeyNavigation>(), "Restriction", "ExplicitOnly", 3},
    };
    for (const Case& c : cases)
    {
        RuntimeClass* e = ro2ded::GetNestedClass(c.owner, c.type);
        // Stops the test on a missing type, as the parse below needs its type object.
        ASSERT_NE(e, nullptr) << c.type;
        // Parsing goes through the enumeration's registered names, so each case ties a name to its
        // number: "Filename" of UIInput's Validation must come out as 6.
        System::Object* parsed = System::Enum::Parse(System::Type::GetTypeObject(e), System::String::New(c.value));
        EXPECT_EQ(c.number, static_cast<int32_t>(System::Enum::GetValue(parsed))) << c.type << "." << c.value;
    }
}

TEST_F(UIToolkitAssemblyTest, ReadingOrReplacingTheKeyTableRunsTheClassSetUpFirst)
{
    // Puts the class back to its state before set-up, so the getter below has to run the set-up
    // itself.
    UITools::ForgetStatics();
    System::ArrayOf<int32_t>* table = UITools::GetKeyTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->get_Length(), 145);

    // A replacement made before anything else used the class survives it.
    UITools::ForgetStatics();
    System::ArrayOf<int32_t>* own = System::ArrayOf<int32_t>::New(1);
    // The setter must run the set-up before it stores the array; otherwise the set-up that follows
    // would put the default table over it.
    UITools::SetKeyTable(own);
    UITools::EnsureInitialized();
    EXPECT_EQ(UITools::GetKeyTable(), own);
    // Shows that the set-up really ran, and was not skipped because a key table was already there.
    EXPECT_NE(UITools::viewPoints, nullptr);
}

TEST_F(UIToolkitAssemblyTest, ShutDownForgetsTheRunsStateWithoutManagedCalls)
{
    bool registered = false;
    const InitCleanupRegistry& registry = GetInitCleanupRegistry();
    // Looks for the shut-down function among the registered clean-ups; without an entry, the
    // direct call further down would say nothing about a real shut-down.
    for (int i = 0; i < registry.GetCount(); ++i)
        registered |= registry.GetEntry(i).cleanup == &uitoolkit_assembly::ForgetRuntimeState;
    EXPECT_TRUE(registered);

    int loads = 0;
    int changes = 0;
    Localization::ResetStatics();
    // This callback and the next hold references to locals of the test, so they must be out of the
    // statics before it returns; the shut-down call removes both.
    Localization::loader = Localization::LoaderCallback::FromLambda(
        [&loads](System::String*) -> System::ArrayOf<uint8_t>*
        {
            ++loads;
            return Bytes("title,English,French\nHello,Hello,Bonjour\n");
        });
    Localization::onChanged = Localization::ChangedCallback::FromLambda([&changes] { ++changes; });
    Localization::SetLanguage(Text("French"));
    // The first row names the languages, so French selects the third column of the "Hello" row.
    ASSERT_EQ(ro2ded::ToUtf8(Localization::Get(Text("Hello"))), "Bonjour");
    // The first table has no "Bye" row. The table of the second run has one, which shows there
    // whether this override is gone.
    Localization::SetOverride(Text("Bye"), Text("Salut"));
    // The set-up runs first, so the values assigned next lie over a class that is already set up.
    UITools::EnsureInitialized();
    // From here to the tooltip, each value set differs from the one expected after the shut-down,
    // so a field left alone fails its check.
    UITools::volumeLoaded = true;
    UITools::volume = 0.25f;
    UITools::uiSoundsEnabled = false;
    UITools::lastSoundTime = 7.0f;
    UITools::lastClip = ro2ded::New<DazazEngine::Object>();
    UITools::cachedListener = ro2ded::New<DazazEngine::Behaviour>();
    UITools::colorSpace = 1;
    UITools::SetKeyTable(System::ArrayOf<int32_t>::New(1));
    UIRoot::allRoots = ro2ded::New<System::Collections::Generic::List<UIRoot*>>();
    ByteLineReader::csvFields = ro2ded::New<GrowableList<System::String*>>();
    UICamera::SetControlScheme(1);
    UITextList::history =
        ro2ded::New<System::Collections::Generic::Dictionary<System::String*, UITextList::ParagraphList*>>();
    UITooltip::instance = ro2ded::New<UITooltip>();
    // Taken after the language and override calls, so a difference later can come only from the
    // shut-down.
    const int changesBefore = changes;

    uitoolkit_assembly::ForgetRuntimeState(nullptr);
    // An unchanged count means the shut-down dropped the callback without calling it.
    EXPECT_EQ(changes, changesBefore);
    EXPECT_EQ(Localization::loader, nullptr);
    EXPECT_EQ(Localization::onChanged, nullptr);
    EXPECT_FALSE(Localization::loaded);
    EXPECT_EQ(Localization::languages, nullptr);
    EXPECT_EQ(Localization::table, nullptr);
    EXPECT_EQ(Localization::singleTable, nullptr);
    EXPECT_EQ(Localization::overrides, nullptr);
    EXPECT_EQ(Localization::currentLanguage, nullptr);
    // Not each start value is zero: this index and the colour space return to -1, the volume to 1
    // and the sounds to enabled, so plain zeroing would not do.
    EXPECT_EQ(Localization::languageIndex, -1);
    EXPECT_TRUE(UITools::uiSoundsEnabled);
    EXPECT_FALSE(UITools::volumeLoaded);
    EXPECT_EQ(UITools::volume, 1.0f);
    EXPECT_EQ(UITools::lastSoundTime, 0.0f);
    EXPECT_EQ(UITools::lastClip, nullptr);
    EXPECT_EQ(UITools::cachedListener, nullptr);
    EXPECT_EQ(UITools::typeNameCache, nullptr);
    EXPECT_EQ(UITools::viewPoints, nullptr);
    EXPECT_EQ(UITools::keyTable, nullptr);
    EXPECT_EQ(UITools::drawnWidgets, nullptr);
    EXPECT_EQ(UITools::colorSpace, -1);
    EXPECT_EQ(UIRoot::allRoots, nullptr);
    EXPECT_EQ(ByteLineReader::csvFields, nullptr);
    EXPECT_EQ(UICamera::GetControlScheme(), 0);
    EXPECT_EQ(UITextList::history, nullptr);
    EXPECT_EQ(UITooltip::instance, nullptr);

    // The next use sets the class up again and builds fresh tables: the
    // earlier run's override is gone, the stored language stays.
    EXPECT_EQ(UITools::GetKeyTable()->get_Length(), 145);
    // The cache was null after the shut-down, so it was the key table's getter just above that ran
    // the set-up.
    EXPECT_NE(UITools::typeNameCache, nullptr);
    Localization::loader = Localization::LoaderCallback::FromLambda(
        [](System::String*) -> System::ArrayOf<uint8_t>*
        { return Bytes("title,English,French\nHello,Hello,Bonjour\nBye,Bye,Au revoir\n"); });
    // No language is chosen in this second run: French comes from the stored preference, and "Au
    // revoir" instead of "Salut" shows that the override is gone.
    EXPECT_EQ(ro2ded::ToUtf8(Localization::Get(Text("Bye"))), "Au revoir");
    // The second loader does not count, so one load means that the first run read its table once
    // and its loader was not called again.
    EXPECT_EQ(loads, 1);
    Localization::ResetStatics();
    // The preference outlives a reset of the statics; left in place, it would make a later test
    // start in French.
    DazazEngine::PlayerPrefs::DeleteKey(Text(uitoolkit::kLanguageKey));
}
} // namespace ui_toolkit_assembly_tests
