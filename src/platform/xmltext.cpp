// xmltext.cpp: Qt's strict UTF-8 decoder finds the bytes that are not UTF-8 (overlong forms,
// surrogates and cut sequences among them) and marks each with a NUL, which goes with the other
// control characters. A sequence cut short by the end of the text stays in the decoder, unsaid.
#include "platform/xmltext.h"

#include <QString>
#include <QStringDecoder>

namespace {

bool XmlCarries(QChar c) {
    const char16_t code = c.unicode();
    return code >= 0x20 ? code != 0xFFFE && code != 0xFFFF
                        : code == u'\t' || code == u'\n' || code == u'\r';
}

} // namespace

std::string XmlText(std::string_view text) {
    // A byte order mark is a character like any other here, not a header to drop.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInvalidToNull |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString decoded =
        decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    decoded.removeIf([](QChar c) { return !XmlCarries(c); });
    return decoded.toStdString();
}
