// translation.h: the player's language for the texts drawn by Qt: the settings panel, its boxes,
// the menu buttons and the window caption. English is the source; other languages come from the
// compiled translations in AppDir + "translations/".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

// Installs the translation for the first of the locale's languages that has one; an empty locale
// name means the player's, as the environment gives it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
// A language without a translation, English among them, leaves the source texts. Replaces the
// language installed before; returns false when none was found. Needs the Qt application.
bool SelectLanguage(const std::string& folder, const std::string& localeName = "");
// The text in the selected language, for the game's own Windows-1251 strings; source is English
// in UTF-8. Without a translation the source comes back.
std::string Translate(const char* context, const char* source);
// The same with its place markers %1, %2, ... filled in by the numbers in their order, so that a
// translation may move them.
std::string Translate(const char* context, const char* source,
                      std::initializer_list<std::int64_t> numbers);
// The same with a Windows-1251 name for %1 and a number for %2, filled in one pass, so that a name
// that holds a place marker itself stays as typed.
std::string Translate(const char* context, const char* source, const std::string& name,
                      std::optional<std::int64_t> number = std::nullopt);
