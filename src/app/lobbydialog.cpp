// lobbydialog.cpp: the online lobby's window: the server, the players, their games, the chat.
#include "app/lobbydialog.h"

#include "app/commandline.h"
#include "net/lobby.h"
#include "platform/cp1251.h"
#include "screens/game.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

// Often enough that a chat line shows as it comes.
constexpr int PollMs = 200;

// Qt looks translations up by this context together with the source text, so a change here would
// part the dialog from its translations.
const char* const Context = "TLobbyDialog";

QString Text(const char* source) {
    return QCoreApplication::translate(Context, source);
}

// Game strings are in code page 1251, while fromStdString expects UTF-8; without the conversion
// Cyrillic text would come out garbled.
QString FromGame(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

// An empty result means there is nothing to report, and ShowStatus then adds no line. The switch
// has no default, so a compiler can warn when a new problem lacks its text.
QString ProblemText(TLobbyProblem problem) {
    switch (problem) {
    case TLobbyProblem::None:
        return {};
    case TLobbyProblem::Unreachable:
        return Text("The lobby server cannot be reached.");
    case TLobbyProblem::TlsRefused:
        return Text("The lobby server's certificate is not trusted (TLS refused).");
    case TLobbyProblem::SignInRefused:
        return Text("The lobby server refused the sign-in.");
    case TLobbyProblem::ConnectionLost:
        return Text("The connection to the lobby was lost.");
    case TLobbyProblem::NoNickname:
        return Text("No free name: the nickname, and it with 2 to 9 after it, are taken, or it is "
                    "no player name.");
    case TLobbyProblem::RoomRefused:
        return Text("The lobby room refused entry.");
    case TLobbyProblem::Kicked:
        return Text("A moderator sent you out of the lobby.");
    case TLobbyProblem::RoomClosed:
        return Text("The lobby room was closed.");
    case TLobbyProblem::NoAnswer:
        return Text("The host did not answer.");
    case TLobbyProblem::JoinRefused:
        return Text("The host refused the game.");
    case TLobbyProblem::NoSuchGame:
        return Text("That game is no longer open.");
    case TLobbyProblem::NoLink:
        return Text("The match's link could not begin on this machine.");
    }
    return {};
}

QString StateText(const TLobby& lobby) {
    switch (lobby.State()) {
    case TLobbyState::Off:
        return Text("Not signed in.");
    case TLobbyState::SigningIn:
        return Text("Signing in...");
    case TLobbyState::Joining:
        return Text("Entering the lobby...");
    case TLobbyState::InRoom:
        return Text("In the lobby as %1.").arg(FromGame(lobby.Nick()));
    case TLobbyState::Asking:
        return Text("Waiting for the host's answer...");
    }
    return {};
}

// A state other than Open or Full reads as running. The state is part of the text, so a game that
// fills up changes its row and ShowPlayers notices it.
QString GameText(const std::string& nick, const TGameAnnouncement& game) {
    const QString state = game.State == TGameState::Open   ? Text("open")
                          : game.State == TGameState::Full ? Text("full")
                                                           : Text("running");
    // One arg call with all three values fills the places in a single pass, so a '%2' inside a
    // nick stays as it is; chained calls would replace it.
    return QStringLiteral("%1 (%2, %3)")
        .arg(FromGame(nick), QString::fromStdString(game.GameVersion), state);
}

// Shows the lobby by polling: every PollMs the timer calls Refresh, which reads the game's lobby
// afresh and sets lists, chat, buttons and status from it. The button handlers pass requests to
// TGame and leave the outcome to be seen at a later refresh. The lobby pointer may be null and is
// fetched anew each time, never kept. There are two ways out: reject leaves the lobby, while
// Refresh calls accept once a match runs and so skips that clean-up.
class TLobbyDialog : public QDialog {
public:
    TLobbyDialog(QWidget& parent, TGame& game, TLobbyDialogStart start)
        : QDialog(&parent), Game(game), Keep(std::move(start.Keep)) {
        // The dialog is made with new and nobody keeps a pointer to it, so it must free itself
        // when closed.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(Text("Online"));
        auto* layout = new QVBoxLayout(this);
        // The four Make methods add to the layout in the order shown on screen. All of them, and
        // Status, must be done before SignInPressed and Refresh, which use the widgets through
        // pointers that are null until then.
        MakeSignIn(*layout, start);
        MakeLists(*layout);
        MakeChat(*layout);
        Status = new QLabel(this);
        Status->setObjectName("status");
        Status->setWordWrap(true);
        // Two lines are reserved from the start, so that a second one does not push the layout
        // about.
        Status->setMinimumHeight(2 * Status->fontMetrics().lineSpacing());
        layout->addWidget(Status);
        MakeButtons(*layout);
        connect(&Poll, &QTimer::timeout, this, [this] { Refresh(); });
        Poll.start(PollMs);
        if (start.SignIn) {
            SignInPressed();
        }
        Refresh();
    }

protected:
    // Closing the dialog leaves the lobby and takes back a game that waits there.
    void reject() override {
        // A match that began since the last poll is left alone, as is the lobby; closing the
        // window must not end it.
        if (!Game.MatchRunning()) {
            // Hosting is asked of the lobby, so this comes before CloseLobby.
            if (Game.Lobby() && Game.Lobby()->Hosting()) {
                Game.CancelNetwork();
            }
            Game.CloseLobby();
        }
        QDialog::reject();
    }

private:
    // Held by reference and used at every poll, so the game must outlive the dialog.
    TGame& Game;
    // Receives the server as typed and the nickname in code page 1251 at each sign-in with a
    // well-formed server; it may be empty.
    std::function<void(std::string, std::string)> Keep;
    QLineEdit* Server = nullptr;
    QLineEdit* Nickname = nullptr;
    QPushButton* SignIn = nullptr;
    QListWidget* Players = nullptr;
    QListWidget* Games = nullptr;
    QPushButton* Join = nullptr;
    QPushButton* Watch = nullptr;
    QPlainTextEdit* Chat = nullptr;
    QLineEdit* Line = nullptr;
    QPushButton* Host = nullptr;
    QLabel* Status = nullptr;
    // The text last put into Chat, compared by ShowChat to tell whether anything is new.
    QString ShownChat;
    QTimer Poll;

    void MakeSignIn(QVBoxLayout& layout, const TLobbyDialogStart& start) {
        auto* form = new QFormLayout;
        Server = new QLineEdit(QString::fromStdString(start.Server), this);
        Server->setObjectName("server");
        Server->setMaxLength(255);
        Server->setPlaceholderText(Text("lobby.example.org"));
        form->addRow(Text("Server:"), Server);
        auto* row = new QHBoxLayout;
        Nickname = new QLineEdit(QString::fromStdString(start.Nickname), this);
        Nickname->setObjectName("nickname");
        Nickname->setMaxLength(32);
        Nickname->setPlaceholderText(Text("your player name"));
        row->addWidget(Nickname);
        SignIn = new QPushButton(Text("Sign in"), this);
        SignIn->setObjectName("signin");
        connect(SignIn, &QPushButton::clicked, this, [this] { SignInPressed(); });
        row->addWidget(SignIn);
        form->addRow(Text("Nickname:"), row);
        layout.addLayout(form);
    }

    void MakeLists(QVBoxLayout& layout) {
        auto* row = new QHBoxLayout;
        auto* left = new QVBoxLayout;
        left->addWidget(new QLabel(Text("Players"), this));
        Players = new QListWidget(this);
        Players->setObjectName("players");
        left->addWidget(Players);
        auto* right = new QVBoxLayout;
        right->addWidget(new QLabel(Text("Games"), this));
        Games = new QListWidget(this);
        Games->setObjectName("games");
        right->addWidget(Games);
        auto* gameButtons = new QHBoxLayout;
        Join = new QPushButton(Text("Join"), this);
        Join->setObjectName("join");
        connect(Join, &QPushButton::clicked, this, [this] { JoinPressed(); });
        gameButtons->addWidget(Join);
        Watch = new QPushButton(Text("Watch"), this);
        Watch->setObjectName("watch");
        connect(Watch, &QPushButton::clicked, this, [this] { WatchPressed(); });
        gameButtons->addWidget(Watch);
        connect(Games, &QListWidget::itemSelectionChanged, this, [this] { Refresh(); });
        right->addLayout(gameButtons);
        row->addLayout(left);
        row->addLayout(right);
        layout.addLayout(row);
    }

    void MakeChat(QVBoxLayout& layout) {
        Chat = new QPlainTextEdit(this);
        Chat->setObjectName("chat");
        Chat->setReadOnly(true);
        Chat->setMinimumSize(420, 140);
        layout.addWidget(Chat);
        Line = new QLineEdit(this);
        Line->setObjectName("line");
        Line->setMaxLength(static_cast<int>(LobbyPayload::MaxChatLine));
        Line->setPlaceholderText(Text("Type a line and press Enter"));
        connect(Line, &QLineEdit::returnPressed, this, [this] { SayPressed(); });
        layout.addWidget(Line);
    }

    void MakeButtons(QVBoxLayout& layout) {
        auto* buttons = new QDialogButtonBox(this);
        Host = buttons->addButton(Text("Host"), QDialogButtonBox::ActionRole);
        Host->setObjectName("host");
        buttons->addButton(Text("Close"), QDialogButtonBox::RejectRole)->setObjectName("close");
        // A game hosted from here takes the default match port; the dialog offers no other.
        connect(Host, &QPushButton::clicked, this, [this] { Game.HostOnline(DefaultMatchPort); });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout.addWidget(buttons);
    }

    void SignInPressed() {
        // The parser's own message quotes the --lobby option, which means nothing to someone
        // typing into a dialog, so it is not shown.
        std::string error;
        const std::string typed = Server->text().trimmed().toStdString();
        const std::optional<TNetArgument> server = LobbyServerArgument(typed, error);
        if (!server) {
            Status->setText(Text("Type the server as SERVER or SERVER:PORT."));
            return;
        }
        const std::string nickname = Utf8ToCp1251(Nickname->text().trimmed().toStdString());
        if (Keep) {
            // Kept before the lobby is opened, so the entries are remembered even if the server
            // then turns out to be unreachable.
            Keep(typed, nickname);
        }
        Game.OpenLobby(server->Host, server->Port, nickname);
        Refresh();
    }

    void JoinPressed() {
        if (const QListWidgetItem* item = Games->currentItem()) {
            Game.JoinOnline(item->data(Qt::UserRole).toString().toStdString());
        }
    }

    void WatchPressed() {
        if (const QListWidgetItem* item = Games->currentItem()) {
            Game.WatchOnline(item->data(Qt::UserRole).toString().toStdString());
        }
    }

    // The announced state of the chosen game, if one is chosen.
    std::optional<TGameState> ChosenState() const {
        const QListWidgetItem* chosen = Games->currentItem();
        if (chosen == nullptr) {
            return std::nullopt;
        }
        // ShowPlayers stores the state as an int under this role; both places must use the same
        // one.
        return static_cast<TGameState>(chosen->data(Qt::UserRole + 1).toInt());
    }

    void SayPressed() {
        // Without a lobby the typed line stays in the field instead of being lost.
        if (TLobby* lobby = Game.Lobby()) {
            lobby->Say(Utf8ToCp1251(Line->text().toStdString()));
            Line->clear();
        }
    }

    void Refresh() {
        if (Game.MatchRunning()) {
            // accept rather than reject: the match has started, and reject is the way that closes
            // the lobby.
            accept();
            return;
        }
        const TLobby* lobby = Game.Lobby();
        const bool inRoom = lobby && lobby->State() == TLobbyState::InRoom;
        ShowPlayers(lobby);
        ShowChat(lobby);
        // Server and nickname can be edited only while signed out; from the start of a sign-in
        // they stay locked until the state is Off again.
        SignIn->setEnabled(!lobby || lobby->State() == TLobbyState::Off);
        Server->setEnabled(SignIn->isEnabled());
        Nickname->setEnabled(SignIn->isEnabled());
        // inRoom already implies a lobby, so the pointer is not followed when null. Someone who
        // hosts or whose network is busy cannot enter a second game.
        const bool free = inRoom && !lobby->Hosting() && !Game.NetworkBusy();
        // With no game chosen ChosenState is empty and equals neither state, so both buttons go
        // grey. A full game can be neither joined nor watched.
        Join->setEnabled(free && ChosenState() == TGameState::Open);
        Watch->setEnabled(free && ChosenState() == TGameState::Running);
        Host->setEnabled(inRoom && !lobby->Hosting() && !Game.NetworkBusy());
        // Chat stays open while a host's answer is awaited, when the state is Asking and no longer
        // InRoom.
        Line->setEnabled(inRoom || (lobby && lobby->State() == TLobbyState::Asking));
        ShowStatus(lobby);
    }

    // Rebuilt only when changed, so a chosen game stays chosen.
    void ShowPlayers(const TLobby* lobby) {
        // games and gameData grow together, so one index serves both. Without a lobby all three
        // stay empty, which clears whatever the widgets still show.
        QStringList players;
        QStringList games;
        QList<std::pair<QString, int>> gameData;
        if (lobby) {
            for (const auto& [nick, player] : lobby->Players()) {
                players << FromGame(nick);
                // The player's own game is left out, so nobody is offered a match against
                // themselves.
                if (player.Game && nick != lobby->Nick()) {
                    games << GameText(nick, *player.Game);
                    gameData << std::pair{QString::fromStdString(nick),
                                          static_cast<int>(player.Game->State)};
                }
            }
        }
        if (Items(*Players) != players) {
            Players->clear();
            Players->addItems(players);
        }
        if (Items(*Games) != games) {
            const QString chosen = Games->currentItem() ? Games->currentItem()->text() : QString();
            Games->clear();
            for (qsizetype i = 0; i < games.size(); ++i) {
                auto* item = new QListWidgetItem(games[i], Games);
                item->setData(Qt::UserRole, gameData[i].first);
                item->setData(Qt::UserRole + 1, gameData[i].second);
                if (games[i] == chosen) {
                    Games->setCurrentItem(item);
                }
            }
        }
    }

    // The widget itself is the record of what was last shown, so no second copy of the rows has to
    // be kept in step.
    static QStringList Items(const QListWidget& list) {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i) {
            texts << list.item(i)->text();
        }
        return texts;
    }

    // Plain text only: whatever a line holds is shown as its characters, never as markup.
    void ShowChat(const TLobby* lobby) {
        QString text;
        if (lobby) {
            for (const TLobbyLine& line : lobby->Chat()) {
                text += FromGame(line.Nick) + QStringLiteral(": ") + FromGame(line.Text) + '\n';
            }
        }
        // The text is put together at every poll but set only when it differs; setting it each
        // time would throw a reader who has scrolled back to the end five times a second.
        if (text != ShownChat) {
            ShownChat = text;
            Chat->setPlainText(text);
            Chat->verticalScrollBar()->setValue(Chat->verticalScrollBar()->maximum());
        }
    }

    // Gathers up to four lines: the state, the problem if any, the note on a hosted game and the
    // network's own status.
    void ShowStatus(const TLobby* lobby) {
        QStringList lines;
        if (lobby) {
            lines << StateText(*lobby);
            if (const QString problem = ProblemText(lobby->Problem()); !problem.isEmpty()) {
                lines << problem;
            }
            if (lobby->Hosting()) {
                lines << Text("Your game is announced.");
            }
        }
        // Asked outside the lobby test, as the network can have something to report without a
        // lobby.
        if (const std::string net = Game.NetworkStatus(); !net.empty()) {
            lines << FromGame(net);
        }
        Status->setText(lines.join('\n'));
    }
};

} // namespace

// open returns at once and the dialog lives on in the event loop, blocking input to its parent
// window. start is copied, so the caller's need not last.
void OpenLobbyDialog(QWidget& parent, TGame& game, const TLobbyDialogStart& start) {
    (new TLobbyDialog(parent, game, start))->open();
}
