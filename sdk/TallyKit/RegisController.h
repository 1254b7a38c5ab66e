#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ios/UIAlertController.h"
#include "platform/ios/UIButton.h"
#include "platform/ios/UILabel.h"
#include "platform/ios/UITextField.h"
#include "platform/ios/UIViewController.h"

// The base package's login screen: a title, a field for the user name and a
// login button. A valid name (1 to 9 characters) becomes the user id of a
// self-served account in the user record; then the screen dismisses itself
// and tells its owner.
class RegisController : public UIViewController
{
public:
    // confirmed runs once a valid name was stored and the screen dismissed.
    explicit RegisController(std::function<void()> confirmed = nullptr);
    ~RegisController() override;

    static constexpr size_t kMaxNameLength = 9;
    static constexpr const char* kUserIdPrefix = "selfServer";
    // The Info.plist settings of the test account (builds with the test
    // account only).
    static constexpr const char* kTestLoginNameKey = "TallyKitTestLoginName";
    static constexpr const char* kTestAccountNameKey = "TallyKitTestAccountName";
    static constexpr const char* kLoginTokenKey = "TallyKitLoginToken";
    static constexpr const char* kTestChannelId = "400";
    // Whether this build carries the test account and the fixed token.
    static bool hasTestAccount();

    // The login button's action.
    void login();
    // A touch on the background ends editing (the keyboard closes).
    void touchesBegan();
    void retu();
    // Nothing of the screen is dropped: the platform controller's own.
    void didReceiveMemoryWarning() override { UIViewController::didReceiveMemoryWarning(); }

    UILabel* titleLabel() const { return m_Title.get(); }
    UITextField* loginText() const { return m_LoginText.get(); }
    UIButton* loginButton() const { return m_Button.get(); }
    // The alert on show, or null.
    UIAlertController* alert() const;

protected:
    void viewDidLoad() override;

private:
    void ShowAlert(const std::string& message);

    std::unique_ptr<UILabel> m_Title;
    std::unique_ptr<UITextField> m_LoginText;
    std::unique_ptr<UIButton> m_Button;
    std::unique_ptr<UIAlertController> m_Alert;
    std::function<void()> m_Confirmed;
};
