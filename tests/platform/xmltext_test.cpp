// xmltext_test.cpp: what reaches the lobby's XML stream keeps every character XML 1.0 carries and
// loses the rest.
#include "platform/xmltext.h"

#include <gtest/gtest.h>

#include <string>

TEST(XmlText, KeepsWhatXmlCarriesAndDropsTheRest) {
    struct TCase {
        // Printed when a row fails, so it has to tell the rows apart.
        const char* Name;
        std::string Given;
        std::string Sent;
    };
    // In the rows that lose bytes inside the text, letters stand on both sides, so they also show
    // where reading resumes. In the sequence cut short inside, z is no continuation byte: it ends
    // the sequence and has to survive, giving "az". The NUL row passes its length, 7, because a
    // string built from the bare literal would end at the NUL and hold just "a".
    const TCase cases[] = {
        {"plain text", "hello, room", "hello, room"},
        {"markup characters, which gloox escapes", "<b>&'\"", "<b>&'\""},
        {"tab, line feed, carriage return", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"NUL and other C0 controls", std::string("a\0b\x01\x1f\x08z", 7), "abz"},
        {"DEL and C1 controls, which XML 1.0 allows", "a\x7f\xc2\x80z", "a\x7f\xc2\x80z"},
        {"Cyrillic, and a character beyond the BMP", "Танк \xf0\x9f\x92\xa3",
         "Танк \xf0\x9f\x92\xa3"},
        {"a byte order mark at the start stays", "\xef\xbb\xbfhi", "\xef\xbb\xbfhi"},
        {"U+FFFE and U+FFFF", "a\xef\xbf\xbe\xef\xbf\xbfz", "az"},
        {"U+FFFD and U+10FFFF stay", "\xef\xbf\xbd\xf4\x8f\xbf\xbf",
         "\xef\xbf\xbd\xf4\x8f\xbf\xbf"},
        {"a Windows-1251 byte", "a\xe0z", "az"},
        {"a lone continuation byte", "a\x80z", "az"},
        {"an overlong slash", "a\xc0\xafz", "az"},
        {"an encoded surrogate", "a\xed\xa0\x80z", "az"},
        {"beyond U+10FFFF", "a\xf4\x90\x80\x80z", "az"},
        {"a sequence cut short inside", "a\xe2\x82z", "az"},
        {"a sequence cut short at the end", "ab\xe2\x82", "ab"},
        {"nothing", "", ""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(XmlText(c.Given), c.Sent) << c.Name;
    }
}
