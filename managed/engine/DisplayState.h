#pragma once

// The rendering resolution that scripts last asked of the display, kept for
// the shell (which has no second display to forward it to).
struct DisplayRenderingRequest
{
    int width = 0;
    int height = 0;
    int count = 0;
};
DisplayRenderingRequest& GetDisplayRenderingRequest();
