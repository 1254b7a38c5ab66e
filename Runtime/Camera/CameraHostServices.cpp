/*
 * Holds the single table of host functions that camera code calls through, and reads the screen
 * size from it, using 0 for a dimension whose function is not set.
 */
#include "Runtime/Camera/CameraHostServices.h"

namespace camera_host_services
{
CameraHostServices gServices;
} // namespace camera_host_services

CameraHostServices& GetCameraHostServices()
{
    return camera_host_services::gServices;
}

void GetCameraScreenSize(int& width, int& height)
{
    const CameraHostServices& services = camera_host_services::gServices;
    width = services.screenWidth != nullptr ? services.screenWidth() : 0;
    height = services.screenHeight != nullptr ? services.screenHeight() : 0;
}
