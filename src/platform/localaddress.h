// localaddress.h: the address other machines reach this one at, as a host of a direct link tells
// it to its opponent.
#pragma once

#include <string>

// The first IPv4 address of a network interface that is up and not the loopback, as text; else
// 127.0.0.1, for the players of one machine.
std::string LocalAddress();
