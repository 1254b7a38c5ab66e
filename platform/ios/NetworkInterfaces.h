#pragma once

#include <string>
#include <vector>

namespace ios
{
// The hardware address of each network interface in the system's order, as
// plain upper-case hexadecimal text (empty for interfaces without one, such
// as loopback).
std::vector<std::string> InterfaceHardwareAddresses();
} // namespace ios
