#pragma once

#include <string>

#include "platform/ios/UIColor.h"
#include "platform/ios/UIView.h"

class UIWebView;

// What a web view tells its delegate about a page load.
class UIWebViewDelegate
{
public:
    virtual void webViewDidStartLoad(UIWebView&) {}
    virtual void webViewDidFinishLoad(UIWebView&) {}
    virtual void webViewDidFailLoadWithError(UIWebView&, const std::string& localizedDescription) {}

protected:
    ~UIWebViewDelegate() = default;
};

// A headless web view: it shows nothing and fetches nothing, but records the
// URL or the HTML text it was asked to load. A test ends the load with
// finishLoad or failLoad.
class UIWebView : public UIView
{
public:
    explicit UIWebView(const CGRect& frame = CGRect()) : UIView(frame) {}

    void setDelegate(UIWebViewDelegate* delegate) { m_Delegate = delegate; }
    void setBackgroundColor(const UIColor& colour) { m_Background = colour; }
    bool scalesPageToFit() const { return m_ScalesPageToFit; }
    void setScalesPageToFit(bool scales) { m_ScalesPageToFit = scales; }

    void loadRequest(const std::string& url)
    {
        m_URL = url;
        m_HTML.clear();
        m_BaseURL.clear();
        if (m_Delegate != nullptr)
            m_Delegate->webViewDidStartLoad(*this);
    }
    void loadHTMLString(const std::string& html, const std::string& baseURL)
    {
        m_URL.clear();
        m_HTML = html;
        m_BaseURL = baseURL;
    }
    // The URL of the last request, or empty after an HTML load.
    const std::string& loadedURL() const { return m_URL; }
    const std::string& loadedHTML() const { return m_HTML; }
    const std::string& baseURL() const { return m_BaseURL; }

    // Test controls: the current load ends.
    void finishLoad()
    {
        if (m_Delegate != nullptr)
            m_Delegate->webViewDidFinishLoad(*this);
    }
    void failLoad(const std::string& localizedDescription)
    {
        if (m_Delegate != nullptr)
            m_Delegate->webViewDidFailLoadWithError(*this, localizedDescription);
    }

private:
    UIWebViewDelegate* m_Delegate = nullptr;
    UIColor m_Background;
    bool m_ScalesPageToFit = false;
    std::string m_URL;
    std::string m_HTML;
    std::string m_BaseURL;
};
