/*
 * Keeps one process-wide list of attached controllers with a flag for the framework's presence;
 * Attach sets the flag and Reset clears both.
 */
#include "platform/ios/GCController.h"

#include <algorithm>

namespace
{
struct ControllerList
{
    bool available = false;
    std::vector<std::shared_ptr<GCController>> controllers;
};

ControllerList& List()
{
    // Never deleted, so the list outlives static destruction at exit.
    static ControllerList* list = new ControllerList();
    return *list;
}
} // namespace

bool GCController::IsFrameworkAvailable()
{
    return List().available;
}

const std::vector<std::shared_ptr<GCController>>& GCController::controllers()
{
    return List().controllers;
}

void GCController::Attach(std::shared_ptr<GCController> controller)
{
    ControllerList& list = List();
    // Set before the null test: attaching null gives a framework without controllers.
    list.available = true;
    if (controller)
        list.controllers.push_back(std::move(controller));
}

void GCController::Reset()
{
    List().available = false;
    List().controllers.clear();
}
