// netdialog.cpp: host or join a network match, and follow how it goes until the match starts.
#include "app/netdialog.h"

#include "platform/cp1251.h"
#include "screens/game.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

// Often enough that "connected" shows before the first banner is gone.
constexpr int StatusPollMs = 100;

// Starts hosting, joining or watching through TGame and shows how that goes. The dialog keeps no
// network state of its own: the buttons only call the game, and a timer reads the game's state
// back into the label and controls. It ends through accept when a match runs or the lobby takes
// over, and through reject, which cancels, when the player gives up.
QString Text(const char* source) {
    return QCoreApplication::translate("TNetDialog", source);
}

class TNetDialog : public QDialog {
public:
    // The order matters: a start.Begin action reads the address and port fields, and ShowStatus
    // uses the three buttons, so all of them must exist first.
    TNetDialog(QWidget& parent, TGame& game, const TNetDialogStart& start)
        : QDialog(&parent), Game(game) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(Text("Network game"));
        auto* form = new QFormLayout(this);
        Address = new QLineEdit(QString::fromStdString(start.Address), this);
        Address->setObjectName("address");
        Address->setMaxLength(255);
        form->addRow(Text("Address (to join or watch):"), Address);
        Port = new QSpinBox(this);
        Port->setObjectName("port");
        // Set before the value, as a spin box starts with 0 to 99 and would cut a port such as
        // 5000 to 99. A start.Port of 0 becomes 1.
        Port->setRange(1, 65535);
        Port->setValue(start.Port);
        form->addRow(Text("Port:"), Port);
        Status = new QLabel(this);
        Status->setObjectName("status");
        Status->setWordWrap(true);
        Status->setMinimumWidth(320);
        // Room for two lines, so a longer status (the strays counted) is never cut.
        Status->setMinimumHeight(2 * Status->fontMetrics().lineSpacing());
        form->addRow(Status);
        MakeButtons(*form, start.Online);
        connect(&Poll, &QTimer::timeout, this, [this] { ShowStatus(); });
        Poll.start(StatusPollMs);
        if (start.Begin == TNetAction::Host) {
            HostPressed();
        } else if (start.Begin == TNetAction::Join) {
            JoinPressed();
        } else if (start.Begin == TNetAction::Watch) {
            WatchPressed();
        }
        // Shows the state at once instead of after the first 100 ms.
        ShowStatus();
    }

protected:
    // Closing the dialog while it waits or connects takes back what it began.
    void reject() override {
        // A match may have started since the last poll; leaving then must not cancel it. Escape
        // and the window's close button come through here too.
        if (!Game.MatchRunning()) {
            Game.CancelNetwork();
        }
        QDialog::reject();
    }

private:
    TGame& Game;
    QLineEdit* Address = nullptr;
    QSpinBox* Port = nullptr;
    QLabel* Status = nullptr;
    QPushButton* Host = nullptr;
    QPushButton* Join = nullptr;
    QPushButton* Watch = nullptr;
    QTimer Poll;

    void MakeButtons(QFormLayout& form, const std::function<void()>& online) {
        auto* buttons = new QDialogButtonBox(this);
        // The click handler keeps its own copy of online, since the start it came from, a local in
        // OpenNetwork, is gone by the time of a click.
        if (online) {
            QPushButton* button = buttons->addButton(Text("Online"), QDialogButtonBox::ActionRole);
            button->setObjectName("online");
            // The lobby's dialog takes over: this one goes, taking back nothing it began.
            connect(button, &QPushButton::clicked, this, [this, online] {
                online();
                accept();
            });
        }
        // ActionRole buttons do not close the dialog, so it stays open to follow the attempt.
        Host = buttons->addButton(Text("Host"), QDialogButtonBox::ActionRole);
        Host->setObjectName("host");
        Join = buttons->addButton(Text("Join"), QDialogButtonBox::ActionRole);
        Join->setObjectName("join");
        Watch = buttons->addButton(Text("Watch"), QDialogButtonBox::ActionRole);
        Watch->setObjectName("watch");
        buttons->addButton(Text("Cancel"), QDialogButtonBox::RejectRole)->setObjectName("cancel");
        connect(Host, &QPushButton::clicked, this, [this] { HostPressed(); });
        connect(Join, &QPushButton::clicked, this, [this] { JoinPressed(); });
        connect(Watch, &QPushButton::clicked, this, [this] { WatchPressed(); });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        form.addRow(buttons);
    }

    // The spin box's range of 1 to 65535 makes the cast lossless.
    void HostPressed() { Game.HostMatch(static_cast<std::uint16_t>(Port->value())); }

    // Spaces around a pasted address are dropped. The outcome is not reported here; ShowStatus
    // picks it up.
    void JoinPressed() {
        Game.JoinMatch(Address->text().trimmed().toStdString(),
                       static_cast<std::uint16_t>(Port->value()));
    }

    void WatchPressed() {
        Game.WatchMatch(Address->text().trimmed().toStdString(),
                        static_cast<std::uint16_t>(Port->value()));
    }

    // Closes by accept, which skips the cancelling in reject, once the match runs.
    void ShowStatus() {
        if (Game.MatchRunning()) {
            accept();
            return;
        }
        // While busy, a second attempt cannot begin and the fields keep what the current one used.
        // When the game is no longer busy they open again for another try.
        const bool busy = Game.NetworkBusy();
        Host->setEnabled(!busy);
        Join->setEnabled(!busy);
        Watch->setEnabled(!busy);
        Address->setEnabled(!busy);
        Port->setEnabled(!busy);
        Status->setText(QString::fromStdString(Cp1251ToUtf8(Game.NetworkStatus())));
    }
};

} // namespace

// Parent owns the dialog, which also deletes itself on closing, so no pointer is kept.
void OpenNetDialog(QWidget& parent, TGame& game, const TNetDialogStart& start) {
    (new TNetDialog(parent, game, start))->open();
}
