/*
 * Ties render plug-in delegates to the application's lifecycle notifications and to the main
 * display surface. Registration turns the handlers that are set into notification observers, and
 * the listener keeps their tokens until its destructor removes them. Since mainDisplayInited is
 * what registers a delegate, a lifecycle handler has to be set before that call to be observed.
 * The array delegate fills its own handlers with lambdas that forward to its list, so callers
 * treat it like a single delegate. One delegate is held for the whole process by shared pointer.
 */
#include "Classes/AppController/RenderPluginDelegate.h"

namespace
{
std::shared_ptr<RenderPluginDelegate>& InstalledDelegate()
{
    static std::shared_ptr<RenderPluginDelegate> delegate;
    return delegate;
}

// Calls the handler every delegate of the list has, in list order; a copy of
// the list is walked, so a delegate changing it affects the next fan-out only.
template <class Member, class... Args>
void FanOut(const std::vector<std::shared_ptr<RenderPluginDelegate>>& delegates, Member member, Args&&... args)
{
    // The copy also shares ownership, so a delegate that a handler takes off the list stays alive
    // until the loop ends.
    const std::vector<std::shared_ptr<RenderPluginDelegate>> list = delegates;
    // The arguments go to each handler as lvalues, not forwarded: a moved-from value would reach
    // the second delegate.
    for (const std::shared_ptr<RenderPluginDelegate>& delegate : list)
        if (delegate != nullptr && (*delegate.*member))
            (*delegate.*member)(args...);
}
} // namespace

// The tokens are left out on purpose: with copied ones, the copy's destructor would end the
// original's observations.
LifeCycleListener::LifeCycleListener(const LifeCycleListener& other)
    : didFinishLaunching(other.didFinishLaunching), didBecomeActive(other.didBecomeActive),
      willResignActive(other.willResignActive), didEnterBackground(other.didEnterBackground),
      willEnterForeground(other.willEnterForeground), willTerminate(other.willTerminate)
{
}

LifeCycleListener::~LifeCycleListener()
{
    // The observers hold a plain reference to this listener, so none may outlast it.
    for (UInt64 token : m_ObserverTokens)
        NSNotificationCenter::defaultCenter().removeObserver(token);
}

int RegisterLifeCycleListener(LifeCycleListener& listener)
{
    const struct
    {
        LifeCycleListener::Handler LifeCycleListener::*handler;
        const char* notification;
    } rows[] = {
        {&LifeCycleListener::didFinishLaunching, "UIApplicationDidFinishLaunchingNotification"},
        {&LifeCycleListener::didBecomeActive, "UIApplicationDidBecomeActiveNotification"},
        {&LifeCycleListener::willResignActive, "UIApplicationWillResignActiveNotification"},
        {&LifeCycleListener::didEnterBackground, "UIApplicationDidEnterBackgroundNotification"},
        {&LifeCycleListener::willEnterForeground, "UIApplicationWillEnterForegroundNotification"},
        {&LifeCycleListener::willTerminate, "UIApplicationWillTerminateNotification"},
    };
    int observed = 0;
    for (const auto& row : rows)
        if (listener.*row.handler)
        {
            // Captured by value, because the table and its rows are gone by the time a
            // notification arrives.
            LifeCycleListener::Handler LifeCycleListener::*handler = row.handler;
            listener.m_ObserverTokens.push_back(
                NSNotificationCenter::defaultCenter().addObserver(row.notification, nullptr,
                                                                  [&listener, handler](const NSNotification& n)
                                                                  {
                                                                      // Read anew at each notification: a handler replaced
                                                                      // after registration takes effect, and one cleared
                                                                      // since is skipped.
                                                                      if (listener.*handler)
                                                                          (listener.*handler)(n);
                                                                  }));
            ++observed;
        }
    return observed;
}

void RenderPluginDelegate::mainDisplayInited(DazazDisplaySurfaceBase* surface)
{
    mainDisplaySurface = surface;
    RegisterLifeCycleListener(*this);
}

// The lambdas read delegateArray when called, so delegates added later are reached too.
// didFinishLaunching stays empty, hence registering an otherwise unchanged array observes five
// notifications, not six.
RenderPluginArrayDelegate::RenderPluginArrayDelegate()
{
    // Every delegate gets the same params pointer, so later ones see the changes of earlier ones.
    onBeforeMainDisplaySurfaceRecreate = [this](RenderingSurfaceParams* params)
    { FanOut(delegateArray, &RenderPluginDelegate::onBeforeMainDisplaySurfaceRecreate, params); };
    onAfterMainDisplaySurfaceRecreate = [this]
    { FanOut(delegateArray, &RenderPluginDelegate::onAfterMainDisplaySurfaceRecreate); };
    onFrameResolved = [this] { FanOut(delegateArray, &RenderPluginDelegate::onFrameResolved); };
    didBecomeActive = [this](const NSNotification& n)
    { FanOut(delegateArray, &LifeCycleListener::didBecomeActive, n); };
    willResignActive = [this](const NSNotification& n)
    { FanOut(delegateArray, &LifeCycleListener::willResignActive, n); };
    didEnterBackground = [this](const NSNotification& n)
    { FanOut(delegateArray, &LifeCycleListener::didEnterBackground, n); };
    willEnterForeground = [this](const NSNotification& n)
    { FanOut(delegateArray, &LifeCycleListener::willEnterForeground, n); };
    willTerminate = [this](const NSNotification& n) { FanOut(delegateArray, &LifeCycleListener::willTerminate, n); };
}

void RenderPluginArrayDelegate::mainDisplayInited(DazazDisplaySurfaceBase* surface)
{
    RenderPluginDelegate::mainDisplayInited(surface);
    for (const std::shared_ptr<RenderPluginDelegate>& delegate : std::vector(delegateArray))
        if (delegate != nullptr)
            delegate->mainDisplayInited(surface);
}

// The pointer is borrowed: it can dangle once another delegate is installed.
RenderPluginDelegate* GetRenderPluginDelegate()
{
    return InstalledDelegate().get();
}

void SetRenderPluginDelegate(std::shared_ptr<RenderPluginDelegate> delegate)
{
    InstalledDelegate() = std::move(delegate);
}
