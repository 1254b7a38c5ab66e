/*
 * Lays a web page and a close button over the key window and takes both away again when the button
 * is pressed. The two views are members: load puts them into the window and shows the status bar,
 * while action removes them, hides the bar and sets the engine running. The controller is also the
 * web view's delegate, which lets it replace a failed load with an error page.
 */
#include "Classes/AppController/WebViewController.h"

#include "Runtime/Player/PlayerApplicationEvents.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIWindow.h"

namespace
{
// The overlay's fixed frames, in points, whatever the screen: the button
// sits right below the page.
const CGRect kWebViewFrame = {{0, 16}, {320, 432}};
// 16 + 432 = 448, so the button starts at the page's bottom edge and ends at 480.
const CGRect kCloseButtonFrame = {{0, 448}, {320, 32}};

// Writing to a separate string keeps the ampersands of inserted entities from being escaped a
// second time.
std::string EscapeHTML(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}
} // namespace

WebViewController::WebViewController() : m_webView(kWebViewFrame), m_closeButton(kCloseButtonFrame)
{
    m_webView.setBackgroundColor(UIColor::whiteColor());
    m_webView.setScalesPageToFit(true);
    m_webView.setDelegate(this);
    m_closeButton.setTitle("Close");
    m_closeButton.setBackgroundColor(UIColor::clearColor());
    m_closeButton.setTouchUpInsideAction([this] { action(); });
}

WebViewController::~WebViewController()
{
    // The window was given plain pointers to these members, so they must leave it before they are
    // destroyed; the delegate goes first so that no load failure reaches a dying controller.
    m_webView.setDelegate(nullptr);
    m_webView.removeFromSuperview();
    m_closeButton.removeFromSuperview();
}

void WebViewController::load(const std::string& url)
{
    UIApplication& application = UIApplication::sharedApplication();
    // Without a key window nothing is laid over the screen, but the URL is still loaded.
    if (UIWindow* window = application.keyWindow())
    {
        window->addSubview(&m_webView);
        window->addSubview(&m_closeButton);
    }
    application.setStatusBarHidden(false);
    m_webView.loadRequest(url);
}

void WebViewController::action()
{
    m_webView.removeFromSuperview();
    m_closeButton.removeFromSuperview();
    UIApplication::sharedApplication().setStatusBarHidden(true);
    ChangePlayerPause(kPlayerRunning, true);
}

std::string WebViewController::ErrorPage(const std::string& localizedDescription)
{
    return "<html><center><font size=+5 color='red'>An error occurred:<br>" + EscapeHTML(localizedDescription) +
           "</font></center></html>";
}

void WebViewController::webViewDidFailLoadWithError(UIWebView& webView, const std::string& localizedDescription)
{
    webView.loadHTMLString(ErrorPage(localizedDescription), std::string());
}
