#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Classes/AppController/DisplaySurfaceGLES.h"
#include "platform/ios/NSNotificationCenter.h"

// A native plug-in following the application's lifecycle: each handler it
// sets is registered for its notification; unset ones are not. Main thread.
struct LifeCycleListener
{
    typedef std::function<void(const NSNotification&)> Handler;
    Handler didFinishLaunching;
    Handler didBecomeActive;
    Handler willResignActive;
    Handler didEnterBackground;
    Handler willEnterForeground;
    Handler willTerminate;

    LifeCycleListener() = default;
    // A copy has the handlers but observes nothing until registered itself.
    LifeCycleListener(const LifeCycleListener& other);
    // Assigning would have to drop or share the observations: not offered.
    LifeCycleListener& operator=(const LifeCycleListener& other) = delete;
    // A listener that goes stops observing: a plug-in may drop its delegate
    // while the application still posts its lifecycle.
    virtual ~LifeCycleListener();

private:
    friend int RegisterLifeCycleListener(LifeCycleListener& listener);
    std::vector<UInt64> m_ObserverTokens;
};

// Observes, from any sender, the notification of every handler the listener
// has, for as long as the listener lives (there is no unregister). Answers
// how many notifications were observed.
int RegisterLifeCycleListener(LifeCycleListener& listener);

// The application controller's render delegate: learns the main display
// surface once graphics are up, may change the parameters of every rebuild
// of that surface, and hears of every resolved frame. Each handler is
// optional.
class RenderPluginDelegate : public LifeCycleListener
{
public:
    // Stores the surface and registers the delegate as a lifecycle listener.
    virtual void mainDisplayInited(DazazDisplaySurfaceBase* surface);
    std::function<void(RenderingSurfaceParams* params)> onBeforeMainDisplaySurfaceRecreate;
    std::function<void()> onAfterMainDisplaySurfaceRecreate;
    std::function<void()> onFrameResolved;

    DazazDisplaySurfaceBase* mainDisplaySurface = nullptr;
};

// Fans every call out to its delegates in order, skipping those that have
// no handler for it; launch is not passed on.
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    RenderPluginArrayDelegate();
    void mainDisplayInited(DazazDisplaySurfaceBase* surface) override;

    std::vector<std::shared_ptr<RenderPluginDelegate>> delegateArray;
};

// The render delegate the application controller calls (null: none).
RenderPluginDelegate* GetRenderPluginDelegate();
void SetRenderPluginDelegate(std::shared_ptr<RenderPluginDelegate> delegate);
