/*
 * Checks a web page overlay that sits directly in the key window with a close button below it.
 * Loading a page puts both views into the window and shows the status bar; a failed load swaps in
 * an HTML error page; the button removes the views, hides the status bar and sets the player
 * running again. The fixture supplies what the controller works with: an object world, registered
 * build settings and a visible key window. Page loads are finished or failed by hand, so no
 * network is involved.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/AppController/WebViewController.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIWindow.h"
#include "tests/support/ObjectWorld.h"

namespace web_view_controller_tests
{
class WebViewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        m_Settings = CreateObject<BuildSettings>();
        SetManagerPtrInContext(kBuildSettings, m_Settings);
        // The overlay goes into the key window, so the fixture's own window has to be key before a
        // test calls load().
        m_Window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The close test pauses the player, and the player state outlives the fixture, so it is
        // put back here.
        SetPlayerStateValue(kPlayerRunning);
        // The manager table lets go of the settings before they are deleted, so it never holds a
        // dangling pointer. The object world they were created in stops last.
        SetManagerPtrInContext(kBuildSettings, nullptr);
        Object::Delete(m_Settings);
        StopObjectWorld();
    }

    // True just for a direct child of the window; a view nested deeper would not count.
    bool InWindow(const UIView& view) const { return view.superview() == &m_Window; }

    UIWindow m_Window{CGRect{{0, 0}, {640, 1136}}};
    BuildSettings* m_Settings = nullptr;
};

TEST_F(WebViewControllerTest, APageFillsTheTopWithTheCloseButtonRightBelow)
{
    WebViewController controller;
    // Building the controller shows nothing yet; it is load() that adds the two views.
    EXPECT_FALSE(InWindow(controller.webView()));
    // Hidden on purpose beforehand, so the later check proves that load() brings the status bar
    // back.
    UIApplication::sharedApplication().setStatusBarHidden(true);
    controller.load("https://example.invalid/page");
    EXPECT_TRUE(InWindow(controller.webView()));
    EXPECT_TRUE(InWindow(controller.closeButton()));
    EXPECT_FALSE(UIApplication::sharedApplication().isStatusBarHidden());
    EXPECT_EQ("https://example.invalid/page", controller.webView().loadedURL());
    EXPECT_TRUE(controller.webView().scalesPageToFit());
    EXPECT_EQ("Close", controller.closeButton().title());

    const CGRect page = controller.webView().frame();
    const CGRect button = controller.closeButton().frame();
    // The page starts at 16 and is 432 high, so it ends at 448, which is where the button begins.
    // With its 32 the button reaches down to 480.
    EXPECT_EQ((std::vector<double>{0, 16, 320, 432}),
              (std::vector<double>{page.origin.x, page.origin.y, page.size.width, page.size.height}));
    EXPECT_EQ(page.origin.y + page.size.height, button.origin.y);
    EXPECT_EQ((std::vector<double>{0, 448, 320, 32}),
              (std::vector<double>{button.origin.x, button.origin.y, button.size.width, button.size.height}));
    // A page that loads stays as it is.
    controller.webView().finishLoad();
    EXPECT_EQ("https://example.invalid/page", controller.webView().loadedURL());
}

TEST_F(WebViewControllerTest, AFailedLoadShowsTheErrorPageAndCloseResumesTheEngine)
{
    WebViewController controller;
    controller.load("https://example.invalid/missing");
    // Plays the platform's part and reports a failure with this text, which has to turn up inside
    // the error page while the overlay stays open.
    controller.webView().failLoad("The host could not be found.");
    EXPECT_EQ("<html><center><font size=+5 color='red'>An error occurred:<br>The host could not be found."
              "</font></center></html>",
              controller.webView().loadedHTML());
    EXPECT_TRUE(controller.webView().baseURL().empty());
    EXPECT_TRUE(InWindow(controller.webView()));

    // Paused first, so that the running state after the tap can come only from the close button.
    SetPlayerStateValue(kPlayerPaused);
    controller.closeButton().tap();
    EXPECT_FALSE(InWindow(controller.webView()));
    EXPECT_FALSE(InWindow(controller.closeButton()));
    EXPECT_TRUE(UIApplication::sharedApplication().isStatusBarHidden());
    EXPECT_EQ(kPlayerRunning, GetPlayerState());

    // A closed overlay shows again.
    controller.load("https://example.invalid/again");
    // Closing takes the views out of the window without using the controller up: the next load()
    // adds them again.
    EXPECT_TRUE(InWindow(controller.webView()));
}

// An error description is text on the page, never markup.
TEST_F(WebViewControllerTest, TheErrorDescriptionIsEscapedIntoTheErrorPage)
{
    // ErrorPage is static, so the escaping is tested without a load. The first row also guards
    // against escaping twice: an ampersand replaced after the angle brackets would turn "&lt;"
    // into "&amp;lt;".
    const struct
    {
        const char* description;
        const char* shown;
    } cases[] = {
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"a & b", "a &amp; b"},
        {"it's \"here\"", "it&#39;s &quot;here&quot;"},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string("<html><center><font size=+5 color='red'>An error occurred:<br>") + c.shown +
                      "</font></center></html>",
                  WebViewController::ErrorPage(c.description))
            << c.description;
}
} // namespace web_view_controller_tests
