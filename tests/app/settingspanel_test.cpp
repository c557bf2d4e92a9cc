// settingspanel_test.cpp: the panel's controls in both languages and at every scale: typing and
// pasting a name, the check boxes, the volume sliders and the game's switches, the three buttons,
// and a settings file that cannot be read.
#include "app/settingspanel.h"

#include "platform/switches.h"
#include "platform/translation.h"
#include "tests/support/tempfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// Kept to the end of the process: Qt's own statics still need it while they are torn down.
QApplication& Application() {
    // QApplication keeps a reference to argc and the argv pointer for as long as it lives, so all
    // three are static rather than locals of the first call.
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object in a process, so one that already exists is reused. The
    // static runs this choice on the first call only.
    static QApplication* application =
        QCoreApplication::instance() != nullptr
            ? qobject_cast<QApplication*>(QCoreApplication::instance())
            : new QApplication(argc, argv);
    return *application;
}

// Holds a bare form, a settings path and the switches. A test calls Open before anything else,
// since Settings is empty until then, and afterwards works the panel through its real controls,
// found by object name.
class Panel : public testing::Test {
protected:
    void SetUp() override {
        // Qt ends the process if a widget is built before the application exists, so this comes
        // ahead of the form.
        Application();
        Form = std::make_unique<QWidget>();
        Path = (Dir / "cfg.txt").string();
    }
    void TearDown() override {
        // The panel was built on a reference to the form, so it goes first.
        Settings.reset();
        Form.reset();
    }

    // An empty cfg writes no file at all, so the panel starts with none. Other text is written in
    // binary, to keep its line ends and Cyrillic bytes exact, and the temporary stream closes at
    // the end of its statement, before LoadSettings reads.
    void Open(const std::string& cfg) {
        if (!cfg.empty()) {
            std::ofstream(Path, std::ios::binary) << cfg;
        }
        Form->resize(684, 320);
        Settings = std::make_unique<TSettingsPanel>(*Form, Path);
        Settings->LoadSettings();
        // From here on the switches already hold what the file said: with show_aim=0 and
        // music_volume=30 a test reads ShowAim false and MusicVolume 30 before touching a control.
        Settings->AttachSwitches(Switches);
        Settings->StartGame = [this] { ++Started; };
    }

    template <class TControl> TControl& Control(const char* name) {
        // findChild searches the whole tree, so controls inside the group boxes are found as well
        // as the form's own. A name whose control is of another type than TControl gives nullptr.
        auto* control = Form->findChild<TControl*>(name);
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }
    QLineEdit& NameEdit() { return *Control<QComboBox>("cb_name").lineEdit(); }
    QString NameText() { return Control<QComboBox>("cb_name").currentText(); }
    bool SaveEnabled() { return Control<QPushButton>("BSAVE").isEnabled(); }

    // Sends one key press per character, with the text but key code 0, so the field has only the
    // text to go by. sendEvent returns after delivery, so the result can be checked at once
    // without an event loop.
    void Type(const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&NameEdit(), &press);
        }
    }
    void Backspace() {
        // Backspace has a key code and also carries the control character as its text, so a filter
        // that looks only at the text must not swallow it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, "\b");
        QCoreApplication::sendEvent(&NameEdit(), &press);
    }
    // Gives the bytes exactly as they are on disk, and an empty string if there is no file.
    std::string File() const {
        std::ifstream file(Path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    TTempFolder Temp;
    // Members are initialised in the order they are declared, so Dir has to stay below Temp.
    const fs::path Dir{Temp.Path()};
    std::string Path;
    std::unique_ptr<QWidget> Form;
    TSwitches Switches;
    // Declared after Form and Switches so that it is destroyed before both.
    std::unique_ptr<TSettingsPanel> Settings;
    int Started = 0;
};

// The width a check box leaves for its caption beside the tick, a button inside its frame; a
// group box has its whole width for its title, a label all of it.
int CaptionRoom(const QWidget& control) {
    const auto* button = qobject_cast<const QAbstractButton*>(&control);
    if (button == nullptr) {
        return control.contentsRect().width();
    }
    // The style works the contents rectangle out from this option, not from the widget alone, so
    // the option needs the button's own rectangle, state and font, which initFrom copies, as well
    // as its text.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool check = qobject_cast<const QCheckBox*>(button) != nullptr;
    return button->style()
        ->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents,
                         &option, button)
        .width();
}

QString Caption(const QWidget& control) {
    // Qt has no common accessor for captions: a group box has a title, a label and a button each a
    // text. Callers pass only these three kinds; for another widget the last cast would give
    // nullptr.
    if (const auto* group = qobject_cast<const QGroupBox*>(&control)) {
        return group->title();
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return label->text();
    }
    return qobject_cast<const QAbstractButton*>(&control)->text();
}

// The panel's language for one test; English, the source, comes back after it.
class TLanguage {
public:
    // The language outlives the object that selects it, so an instance must be made before the
    // panel whose captions it is to change. Folder is ready here although it is declared last,
    // because members are initialised before the constructor's body.
    explicit TLanguage(const std::string& locale) { SelectLanguage(Folder, locale); }
    ~TLanguage() { SelectLanguage(Folder, "en_US"); }
    // A copy would switch back to English at its own end, in the middle of the test.
    TLanguage(const TLanguage&) = delete;
    TLanguage& operator=(const TLanguage&) = delete;

private:
    const std::string Folder = std::string(PELLMORE_GAME_DIR) + "/translations/";
};

} // namespace

TEST_F(Panel, ControlsSitWhereTheFormExpectsThemWithTheirCaptionsInEitherLanguageAndScale) {
    struct TCase {
        const char* Name;
        // In pixels at scale 1, measured from the control's parent: the form, or the group box for
        // controls such as CB_midi_use.
        QRect Place;
        QString Russian;
        QString English;
    };
    const TCase cases[] = {
        {"cb_aim", {232, 17, 185, 17}, "Показывать прицел", "Show aim"},
        {"lname", {233, 41, 63, 13}, "Имя игрока:", "Player name:"},
        {"CB_midi_use", {8, 56, 121, 17}, "Включить музыку", "Play music"},
        {"cb_sound", {8, 24, 97, 17}, "Включить звук", "Play sound effects"},
        {"cb_info", {232, 240, 185, 17}, "Показывать отладочную фигню", "Show debug counters"},
        {"BOK", {225, 265, 75, 25}, "OK", "OK"},
        {"BNO", {305, 265, 75, 25}, "Отмена", "Cancel"},
        {"BSAVE", {385, 265, 75, 25}, "Сохранить", "Save"},
        {"gb_midi", {225, 97, 233, 81}, " Драйвер MIDI ", " MIDI device "},
        {"gb_sound", {224, 184, 233, 49}, " Опции звука ", " Sound "},
    };
    // At scale 1 in a window, and scaled on a full screen with the frame centred.
    const TView views[] = {{1, {0, 0}}, {2, {276, 220}}, {3, {0, 0}}};
    for (const bool russian : {true, false}) {
        TLanguage language(russian ? "ru_RU" : "en_US");
        for (const TView& view : views) {
            // Each round puts a new panel on the same form. The lookups go by name, so controls of
            // the panel before it must no longer be there.
            Open("");
            Settings->ShowAt(view);
            const QString at = QString("%1 at scale %2").arg(russian ? "ru" : "en").arg(view.Scale);
            for (const TCase& c : cases) {
                auto& control = Control<QWidget>(c.Name);
                // Only the form's own children move with the frame's origin; those in a group box
                // move with the box. At scale 2 with origin (276, 220), cb_aim goes from (232, 17)
                // to (740, 254), while CB_midi_use goes from (8, 56) to (16, 112) inside its box.
                const bool inGroup = control.parentWidget() != Form.get();
                const QPoint place =
                    c.Place.topLeft() * view.Scale + (inGroup ? QPoint() : view.Origin);
                EXPECT_EQ(control.pos(), place) << c.Name << " " << at.toStdString();
                EXPECT_EQ(control.height(), c.Place.height() * view.Scale) << c.Name;
                // A box may grow to the right where its caption would be cut.
                EXPECT_GE(control.width(), c.Place.width() * view.Scale) << c.Name;
                const QString caption = russian ? c.Russian : c.English;
                EXPECT_EQ(Caption(control), caption) << c.Name;
                // Measured in the control's own font, which grows with the scale, so a caption
                // that fits at scale 1 is checked afresh at 2 and 3.
                EXPECT_GE(CaptionRoom(control), control.fontMetrics().horizontalAdvance(caption))
                    << c.Name << " cuts its caption, " << at.toStdString();
            }
            EXPECT_EQ(
                Control<QComboBox>("cb_name").geometry(),
                QRect(QPoint(241, 65) * view.Scale + view.Origin, QSize(200, 21) * view.Scale));
            EXPECT_EQ(Control<QComboBox>("CB_midi").geometry(),
                      QRect(QPoint(8, 24) * view.Scale, QSize(217, 21) * view.Scale));
            EXPECT_EQ(Form->font().pixelSize(), 11 * view.Scale);
            // Each volume beside its sound switch, clear of the switch's caption.
            for (auto [name, box, y, tip] :
                 {std::tuple{"tb_music", "CB_midi_use", 56,
                             russian ? "Громкость музыки" : "Music volume"},
                  std::tuple{"tb_sound", "cb_sound", 24,
                             russian ? "Громкость эффектов" : "Effects volume"}}) {
                auto& slider = Control<QSlider>(name);
                EXPECT_EQ(slider.geometry(),
                          QRect(QPoint(132, y) * view.Scale, QSize(93, 17) * view.Scale))
                    << name;
                // QRect::right() is the last column, x + width - 1. At scale 1 a box starting at 8
                // may therefore be at most 125 wide beside a slider at 132.
                EXPECT_LE(Control<QCheckBox>(box).geometry().right(), slider.x()) << name;
                EXPECT_EQ(slider.toolTip(), QString(tip)) << name;
            }
        }
    }
    EXPECT_FALSE(Control<QComboBox>("CB_midi").isEditable());
    // The form is never shown in this test, so isVisible would be false for any control;
    // isVisibleTo tells whether the label would appear with the form.
    EXPECT_FALSE(Control<QLabel>("lcfg").isVisibleTo(Form.get()));
}

TEST_F(Panel, AFileThatCannotBeReadIsNamedOnceAndNeverWritten) {
    // Too large to be settings: read no more than the rest of the unreadable files.
    const std::string huge = "[default]\nname=Ivan\n" + std::string(1 << 20, ';');
    // The text begins with a valid name, so finding Player in the field below proves that nothing
    // was taken from the file.
    Open(huge);
    Form->show();
    EXPECT_TRUE(Control<QLabel>("lcfg").isVisible());
    EXPECT_EQ(Control<QLabel>("lcfg").text(), "Settings cannot be saved: cfg.txt cannot be read");
    EXPECT_EQ(NameText(), "Player");
    // An edit normally enables Save; here it must not, as there is no file the panel may write.
    Type("x");
    EXPECT_FALSE(SaveEnabled());
    // No error box: the panel has said it.
    Control<QPushButton>("BOK").click();
    EXPECT_EQ(Started, 1);
    EXPECT_EQ(File(), huge);
}

TEST_F(Panel, TypingDropsBlanksAndCyrillicAndBackspaceStillDeletes) {
    // A name that is present but empty leaves the field empty, so the typed text stands alone.
    Open("[default]\nname=\n");
    Type("Ivan Petrov");
    EXPECT_EQ(NameText(), "IvanPetrov");
    // Only the 2 gets through: both Cyrillic letters, the underscore and the hash sign are
    // dropped.
    Type("Жё_#2");
    EXPECT_EQ(NameText(), "IvanPetrov2");
    Backspace();
    EXPECT_EQ(NameText(), "IvanPetrov");
    // Ten letters are left and the cursor stands after the last, so filtering has not moved it.
    EXPECT_EQ(NameEdit().cursorPosition(), 10);
}

TEST_F(Panel, PastedTextIsFilteredButTheNameFromTheFileIsNot) {
    // The file's bytes are Windows-1251: C8 E2 E0 ED is the four-letter Cyrillic name checked
    // next. It keeps its letters and its blank, both of which typing would drop.
    Open("[default]\nname=\xC8\xE2\xE0\xED Ivanov\n");
    EXPECT_EQ(NameText(), "Иван Ivanov");
    NameEdit().setCursorPosition(4);
    // Blank, tab, Cyrillic letter and line end are dropped, leaving the four characters -abc. The
    // cursor goes from 4 to 8, and the unfiltered text around it is untouched.
    NameEdit().insert("-a b\tcЖ\n");
    EXPECT_EQ(NameText(), "Иван-abc Ivanov");
    EXPECT_EQ(NameEdit().cursorPosition(), 8);

    NameEdit().end(false);
    QGuiApplication::clipboard()->setText(" Jr. 2");
    NameEdit().paste();
    EXPECT_EQ(NameText(), "Иван-abc IvanovJr.2");

    auto& names = Control<QComboBox>("cb_name");
    names.addItem("петр ivanov");
    // A name picked from the list is taken whole, like the one from the file.
    names.setCurrentIndex(0);
    EXPECT_EQ(NameText(), "петр ivanov");
    // PlayerName gives the name back in the file's encoding, not in UTF-8.
    EXPECT_EQ(Settings->PlayerName(), "\xEF\xE5\xF2\xF0 ivanov");
}

TEST_F(Panel, TheDebugSwitchAloneLeavesSaveAsItWas) {
    Open("[default]\nuse_music=0\nuse_sound=0\n");
    // Filling the controls from the file must not count as a change by the player.
    EXPECT_FALSE(SaveEnabled());
    Control<QCheckBox>("cb_info").click();
    EXPECT_FALSE(SaveEnabled());
    // The click reaches the game's switch at once, although Save stays disabled.
    EXPECT_FALSE(Switches.ShowDebug);
    Control<QCheckBox>("cb_sound").click();
    EXPECT_TRUE(SaveEnabled());
    EXPECT_TRUE(Switches.UseSound);
    EXPECT_FALSE(Switches.UseMusic);
    Control<QPushButton>("BSAVE").click();
    EXPECT_FALSE(SaveEnabled());
    // Keys the file already had keep their places, and missing ones are added after them. The
    // debug change is written too, though it could not enable Save by itself.
    EXPECT_EQ(File(), "[default]\nuse_music=0\nuse_sound=1\nname=Player\ndebug=0\nshow_aim=1\n"
                      "music_volume=100\neffects_volume=100\nzoom=auto\nfullscreen=0\n");
    Type("x");
    EXPECT_TRUE(SaveEnabled());
    EXPECT_EQ(Started, 0);
}

TEST_F(Panel, OkSavesAnEmptyNameAsPlayerThenStartsTheGame) {
    Open("[default]\nname=Ivan\n");
    NameEdit().clear();
    Control<QPushButton>("BOK").click();
    EXPECT_EQ(Started, 1);
    // The replacement shows in the field as well as in the file.
    EXPECT_EQ(NameText(), "Player");
    EXPECT_EQ(Settings->PlayerName(), "Player");
    EXPECT_EQ(File(), "[default]\nname=Player\nuse_music=1\nuse_sound=1\ndebug=1\nshow_aim=1\n"
                      "music_volume=100\neffects_volume=100\nzoom=auto\nfullscreen=0\n");
}

TEST_F(Panel, TheAimSwitchAndTheVolumesShowTheFileEnableSaveAndReachTheSwitches) {
    Open("[default]\nuse_music=0\nuse_sound=0\nshow_aim=0\nmusic_volume=30\n");
    EXPECT_FALSE(SaveEnabled());
    EXPECT_FALSE(Control<QCheckBox>("cb_aim").isChecked());
    EXPECT_EQ(Control<QSlider>("tb_music").value(), 30);
    // The file has no effects_volume, so the slider stands at the default of 100.
    EXPECT_EQ(Control<QSlider>("tb_sound").value(), 100);
    EXPECT_FALSE(Switches.ShowAim);
    EXPECT_EQ(Switches.MusicVolume, 30);
    EXPECT_EQ(Switches.EffectsVolume, 100);

    Control<QCheckBox>("cb_aim").click();
    EXPECT_TRUE(SaveEnabled());
    EXPECT_TRUE(Switches.ShowAim);
    // Saving disables the button again, so the next check shows that moving a slider is enough to
    // enable it.
    Control<QPushButton>("BSAVE").click();
    Control<QSlider>("tb_sound").setValue(55);
    EXPECT_TRUE(SaveEnabled());
    EXPECT_EQ(Switches.EffectsVolume, 55);
    // One page step is 10, which takes the music from 30 to 40.
    Control<QSlider>("tb_music").triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Switches.MusicVolume, 40);
    Control<QPushButton>("BSAVE").click();
    EXPECT_EQ(File(), "[default]\nuse_music=0\nuse_sound=0\nshow_aim=1\nmusic_volume=40\n"
                      "name=Player\ndebug=1\neffects_volume=55\nzoom=auto\nfullscreen=0\n");
}

TEST_F(Panel, CancelClosesTheFormAndLeavesTheFileAlone) {
    const std::string cfg = "[default]\nname=Ivan\nuse_music=0\n";
    Open(cfg);
    Form->show();
    // Leaves an unsaved change for Cancel to throw away.
    Type("abc");
    Control<QPushButton>("BNO").click();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(File(), cfg);
    EXPECT_EQ(Started, 0);
}

TEST_F(Panel, HiddenForGoodAfterTheGameStarts) {
    Open("");
    // Until the form is shown each control reports itself invisible, and the checks below would
    // pass without Hide doing anything.
    Form->show();
    Settings->Hide();
    for (const char* name : {"cb_aim", "lname", "cb_name", "gb_midi", "tb_music", "gb_sound",
                             "tb_sound", "cb_info", "BOK", "BNO", "BSAVE"}) {
        EXPECT_FALSE(Control<QWidget>(name).isVisible()) << name;
    }
}
