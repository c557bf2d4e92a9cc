// namedialog.cpp: the second player's name, under the rules of a profile name.
#include "app/namedialog.h"

#include "app/settings.h"
#include "platform/cp1251.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Shows a small dialog for one name and hands the result to a callback in Windows-1251. The
// validator turns away bad characters as they are typed, the textChanged handler turns "OK" off
// while the field is empty, and the accepted signal delivers the text. The dialog deletes itself
// once closed.
QString Text(const char* source) {
    return QCoreApplication::translate("TNameDialog", source);
}

// Refuses a change that brings in a character the profile names do not take.
class TNameValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override {
        const std::string typed = Utf8ToCp1251(input.toStdString());
        if (FilterTypedName(typed) != typed) {
            // Invalid makes the line edit drop the change, so the text before it stays.
            return Invalid;
        }
        // Empty is Intermediate, not Invalid, or the player could not clear "Player 2" to type
        // another name.
        return typed.empty() ? Intermediate : Acceptable;
    }
};

} // namespace

void AskSecondName(QWidget& parent, std::function<void(std::string)> answer) {
    auto* dialog = new QDialog(&parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(Text("Two players"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(Text("The second player, on the right:"), dialog));
    auto* name = new QLineEdit(Text("Player 2"), dialog);
    name->setObjectName("second_name");
    name->setMaxLength(static_cast<int>(MaxNameLength));
    name->setValidator(new TNameValidator(name));
    name->selectAll();
    layout->addWidget(name);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(Text("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(Text("Cancel"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(name, &QLineEdit::textChanged, dialog,
                     [name, ok] { ok->setEnabled(name->hasAcceptableInput()); });
    // The handler owns answer because AskSecondName has returned by then. Deletion on close waits
    // for the event loop, so name can still be read here.
    QObject::connect(dialog, &QDialog::accepted, dialog, [name, answer = std::move(answer)] {
        answer(Utf8ToCp1251(name->text().toStdString()));
    });
    dialog->open();
}
