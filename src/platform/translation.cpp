// translation.cpp: one Qt translator for the whole program, chosen by the locale.
#include "platform/translation.h"

#include "platform/cp1251.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

// Kept for the rest of the process: Qt holds on to an installed translator.
std::unique_ptr<QTranslator>& Installed() {
    static auto* translator = new std::unique_ptr<QTranslator>;
    return *translator;
}

// The place markers left, filled by the numbers in their order.
std::string Filled(QString text, std::initializer_list<std::int64_t> numbers) {
    for (std::int64_t number : numbers) {
        text = text.arg(static_cast<qlonglong>(number));
    }
    return Utf8ToCp1251(text.toStdString());
}

} // namespace

bool SelectLanguage(const std::string& folder, const std::string& localeName) {
    std::unique_ptr<QTranslator>& installed = Installed();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QLocale locale =
        localeName.empty() ? QLocale::system() : QLocale(QString::fromStdString(localeName));
    // The player's languages in their order of preference: the first that the game speaks wins,
    // and English, the source, speaks without a file.
    for (const QString& name : locale.uiLanguages()) {
        const QLocale language(name);
        if (language.language() == QLocale::English || language.language() == QLocale::C) {
            return false;
        }
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(language, "pellmore", "_", QString::fromStdString(folder)) &&
            QCoreApplication::installTranslator(translator.get())) {
            installed = std::move(translator);
            return true;
        }
    }
    return false;
}

std::string Translate(const char* context, const char* source) {
    return Utf8ToCp1251(QCoreApplication::translate(context, source).toStdString());
}

std::string Translate(const char* context, const char* source,
                      std::initializer_list<std::int64_t> numbers) {
    return Filled(QCoreApplication::translate(context, source), numbers);
}

std::string Translate(const char* context, const char* source, const std::string& name,
                      std::optional<std::int64_t> number) {
    const QString text = QCoreApplication::translate(context, source);
    const QString filled = QString::fromStdString(Cp1251ToUtf8(name));
    return Utf8ToCp1251(
        (number ? text.arg(filled, QString::number(*number)) : text.arg(filled)).toStdString());
}
