#pragma once

struct GraphicsCaps;
namespace mtl
{
class Device;
}

// Fills the capability record for a Metal device (before the device object
// is made). Asks the device for feature sets 1, 4 and 7 and sample counts,
// the shell for the system version.
void InitMetalCaps(GraphicsCaps& caps, const mtl::Device& device);
