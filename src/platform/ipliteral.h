// ipliteral.h: whether a text is an IP address written out, for addresses a peer hands us to send
// to.
#pragma once

#include <string_view>

// An IPv4 address in dotted decimal or an IPv6 address in its text form (no zone, no brackets, no
// name to look up) of one host: the unspecified address, multicast and the IPv4 broadcast are not.
bool IsHostAddressLiteral(std::string_view text);
