// A script component loads the localization table from the application's
// resources and picks a language on its first frame; the choice is kept in
// the user defaults and chosen again after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/TextAsset.h"
#include "managed/engine/PlayerPrefs.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/NSSearchPaths.h"
#include "platform/ios/NSUserDefaults.h"
#include "plugins/UIToolkit/Localization.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/TempFolder.h"

namespace localization_end_to_end_tests
{
using namespace uitoolkit_test_support;

// Shows the greeting of the language it chooses.
struct LanguageChooser : DazazEngine::MonoBehaviour
{
    System::String* shown = nullptr;
    // The text is looked up after the switch, so the field holds the French cell. With nothing
    // stored, the first column would be current and the same lookup would give the English
    // "Hello".
    void Start()
    {
        Localization::SetLanguage(Text("French"));
        shown = Localization::Get(Text("Hello"));
    }
    static void DefineClass(ro2ded::ClassBuilder<LanguageChooser>& c)
    {
        c.Name("LocalizationEndToEnd.dll", "Game", "LanguageChooser")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("shown", &LanguageChooser::shown)
            .Method("Start", &LanguageChooser::Start);
    }
};

void DefineChooser()
{
    ro2ded::DefineClasses<LanguageChooser>();
}

class LocalizationEndToEndTest : public ToolkitWorldTest
{
protected:
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        // The definer must be registered before the assembly of that name is opened.
        ro2ded::RegisterAssembly("LocalizationEndToEnd.dll", &DefineChooser);
        ro2ded::OpenAssembly("LocalizationEndToEnd.dll");
        std::filesystem::create_directories(m_Folder.path() + "/bundle");
        NSBundle::setMainBundlePath(m_Folder.path() + "/bundle");
        m_Resources = CreateObject<ResourceManager>();
        // The resource manager and its table are in place before the statics are reset, so the
        // first lookup of the test finds them.
        SetManagerPtrInContext(kResourceManager, m_Resources);
        m_Table = CreateObject<TextAsset>();
        m_Table->SetName(uitoolkit::kLocalizationResource);
        m_Table->SetScriptText(core::string("title,English,French\nHello,Hello,Bonjour\n"));
        m_Resources->AddResource(core::string("localization"), PPtr<Object>(m_Table));
        Localization::ResetStatics();
    }
    void TearDown() override
    {
        // The manager pointer is cleared before the manager is deleted, so the context does not
        // keep a pointer to a deleted object.
        Localization::ResetStatics();
        SetManagerPtrInContext(kResourceManager, nullptr);
        ::Object::Delete(m_Resources);
        ::Object::Delete(m_Table);
        ToolkitWorldTest::TearDown();
    }

    // Constructed before SetUp and destroyed after TearDown, so the folder exists for as long as
    // the bundle path is used by a test.
    TempFolder m_Folder{"uitoolkit-localization"};
    ResourceManager* m_Resources = nullptr;
    TextAsset* m_Table = nullptr;
};

TEST_F(LocalizationEndToEndTest, TheChosenLanguageSurvivesARestart)
{
    LanguageChooser* chooser = Add<LanguageChooser>(MakeObject("chooser"));
    m_World.Frame();
    ASSERT_NE(chooser->shown, nullptr);
    EXPECT_EQ(ro2ded::ToUtf8(chooser->shown), "Bonjour");
    // The choice has to reach the file before the store is replaced below, since the fresh store
    // knows only what was saved.
    DazazEngine::PlayerPrefs::Save();

    // A new process: a fresh store over the same file and nothing loaded.
    NSUserDefaults::resetStandardUserDefaults();
    Localization::ResetStatics();
    // Nobody calls SetLanguage after the reset. "Bonjour" can therefore come only from the stored
    // choice; without it the first column, English, would give "Hello".
    EXPECT_EQ(ro2ded::ToUtf8(Localization::Get(Text("Hello"))), "Bonjour");
    EXPECT_EQ(ro2ded::ToUtf8(Localization::GetLanguage()), "French");
}
} // namespace localization_end_to_end_tests
