#pragma once

// The tests' game server: the same code as the game server tool
// (tools/GameServer), which it links through the test-support library.
#include "tools/GameServer/peer/GamePeer.h"
