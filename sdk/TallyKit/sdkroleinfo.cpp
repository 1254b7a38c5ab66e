/*
 * Creates the shared role record on first use.
 */
#include "sdk/TallyKit/sdkroleinfo.h"

sdkroleinfo& sdkroleinfo::defaultInstance()
{
    static sdkroleinfo shared;
    return shared;
}
