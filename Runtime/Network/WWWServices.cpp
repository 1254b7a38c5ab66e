#include "Runtime/Network/WWWServices.h"

namespace
{
WWWServices gServices = {};
}

void SetWWWServices(const WWWServices* services)
{
    gServices = services != nullptr ? *services : WWWServices{};
}

const WWWServices& GetWWWServices()
{
    return gServices;
}
