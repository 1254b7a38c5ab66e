#include "sdk/TallyKit/RegisController.h"

#include "platform/ios/NSLog.h"
#include "platform/ios/UIColor.h"
#include "platform/ios/UIScreen.h"
#include "sdk/TallyKit/sdkInitConfigure.h"
#include "sdk/TallyKit/sdkuserinfo.h"

namespace regis_controller
{
// Characters, not bytes: a UTF-8 text counts its code points.
size_t CharacterCount(const std::string& text)
{
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

#if DAZAZ_SDK_TEST_ACCOUNT
std::string Setting(const char* key, const char* builtIn)
{
    return sdkInitConfigure::infoValue(key).value_or(builtIn);
}
#endif
} // namespace regis_controller

RegisController::RegisController(std::function<void()> confirmed) : m_Confirmed(std::move(confirmed)) {}

RegisController::~RegisController()
{
    if (m_Alert != nullptr)
        m_Alert->dismissViewController();
    dismissViewController();
}

bool RegisController::hasTestAccount()
{
#if DAZAZ_SDK_TEST_ACCOUNT
    return true;
#else
    return false;
#endif
}

void RegisController::viewDidLoad()
{
    const CGRect screen = UIScreen::mainScreen().bounds();
    const double w = screen.size.width;
    const double h = screen.size.height;
    UIView* root = view();
    m_Title.reset(new UILabel(CGRectMake(w / 4, h / 5, w / 2, h / 10)));
    m_Title->setFontSize(23);
    m_Title->setText("母包sdk登录");
    m_Title->setTextAlignment(NSTextAlignmentCenter);
    m_LoginText.reset(new UITextField(CGRectMake(w / 4, 2 * h / 5, m_Title->frame().size.width, h / 10)));
    m_LoginText->setBorderStyle(UITextBorderStyleRoundedRect);
    m_LoginText->setPlaceholder("请输入用户名");
    m_LoginText->setTextAlignment(NSTextAlignmentCenter);
    m_Button.reset(new UIButton(CGRectMake(3 * w / 8, 3 * h / 5, m_Title->frame().size.width / 2, h / 10)));
    m_Button->setBackgroundColor(UIColor::greenColor());
    m_Button->setTitle("登录");
    m_Button->setTouchUpInsideAction([this] { login(); });
    root->addSubview(m_Title.get());
    root->addSubview(m_LoginText.get());
    root->addSubview(m_Button.get());
}

UIAlertController* RegisController::alert() const
{
    return m_Alert != nullptr && m_Alert->presentingViewController() != nullptr ? m_Alert.get() : nullptr;
}

void RegisController::ShowAlert(const std::string& message)
{
    if (m_Alert != nullptr)
        m_Alert->dismissViewController();
    m_Alert.reset(new UIAlertController("温馨提示", message));
    m_Alert->addAction(UIAlertAction{"好的", UIAlertActionStyleDefault, nullptr});
    presentViewController(m_Alert.get());
}

void RegisController::login()
{
    view();
    const std::string text = m_LoginText->text();
    if (text.empty())
    {
        ShowAlert("请输入用户名");
        return;
    }
    if (regis_controller::CharacterCount(text) > kMaxNameLength)
    {
        ShowAlert("长度不得大于9");
        return;
    }
    // The name becomes the user id: the log says only that one came.
    NSLog("RegisController: a user name was entered");
    sdkuserinfo& user = sdkuserinfo::defaultInstance();
#if DAZAZ_SDK_TEST_ACCOUNT
    if (text == regis_controller::Setting(kTestLoginNameKey, "testmode"))
    {
        m_LoginText->setText(regis_controller::Setting(kTestAccountNameKey, "tester"));
        user.setSdkChannelId(std::string(kTestChannelId));
    }
    user.setSdkToken(regis_controller::Setting(kLoginTokenKey, "selfServer201908001"));
#endif
    const std::string userId = kUserIdPrefix + m_LoginText->text();
    user.setSdkChannelUID(userId);
    user.setSdkUserNick(userId);
    dismissViewController();
    if (m_Confirmed)
    {
        // The owner may release this screen from its callback.
        std::function<void()> confirmed = m_Confirmed;
        confirmed();
    }
}

void RegisController::touchesBegan()
{
    view()->endEditing();
}

void RegisController::retu()
{
    dismissViewController();
}
