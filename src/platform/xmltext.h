// xmltext.h: text made fit for an XML 1.0 stream, for what the game sends through the lobby.
#pragma once

#include <string>
#include <string_view>

// text without what XML 1.0 cannot carry: bytes that are not UTF-8, the control characters other
// than tab, line feed and carriage return, and U+FFFE and U+FFFF. The rest stays as it was.
std::string XmlText(std::string_view text);
