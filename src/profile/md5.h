// md5.h: the MD5 digest (RFC 1321) of a string as 32 upper-case hexadecimal digits.
#pragma once

#include <string>
#include <string_view>

std::string MD5Hex(std::string_view text);
