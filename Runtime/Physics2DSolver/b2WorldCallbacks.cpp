/*
 * Judges a pair from the two fixtures' filter data alone, so swapping them gives the same answer.
 */
#include "Runtime/Physics2DSolver/b2WorldCallbacks.h"

#include "Runtime/Physics2DSolver/b2Fixture.h"

bool b2ContactFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    const b2Filter& filterA = fixtureA->GetFilterData();
    const b2Filter& filterB = fixtureB->GetFilterData();
    if (filterA.groupIndex == filterB.groupIndex && filterA.groupIndex != 0)
        return filterA.groupIndex > 0;
    // Mask 0x2 against category 0x4 gives 0, which refuses the pair whatever the other mask says.
    return (filterA.maskBits & filterB.categoryBits) != 0 && (filterA.categoryBits & filterB.maskBits) != 0;
}
