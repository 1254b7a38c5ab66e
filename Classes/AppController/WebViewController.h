#pragma once

#include <string>

#include "platform/ios/UIButton.h"
#include "platform/ios/UIViewController.h"
#include "platform/ios/UIWebView.h"

// A web page laid over the key window with a "Close" button beneath it, for
// native plug-ins. Closing it removes both views and lets the engine run
// again; a closed controller can load again. Main thread.
class WebViewController : public UIViewController, private UIWebViewDelegate
{
public:
    WebViewController();
    ~WebViewController() override;

    // Shows the page and the button over the key window and loads the URL.
    void load(const std::string& url);
    // The close button's action.
    void action();

    UIWebView& webView() { return m_webView; }
    UIButton& closeButton() { return m_closeButton; }

    // The page shown in place of one that failed to load; the description
    // is escaped, so it shows as text whatever it holds.
    static std::string ErrorPage(const std::string& localizedDescription);

private:
    void webViewDidFailLoadWithError(UIWebView& webView, const std::string& localizedDescription) override;

    UIWebView m_webView;
    UIButton m_closeButton;
};
