/*
 * Hands out one shared request record, created zeroed on first use.
 */
#include "managed/engine/DisplayState.h"

DisplayRenderingRequest& GetDisplayRenderingRequest()
{
    static DisplayRenderingRequest request;
    return request;
}
