// settingspanel.cpp: the settings panel's controls, their places and their handlers.
#include "app/settingspanel.h"

#include "audio/sound.h"
#include "platform/cp1251.h"
#include "platform/messagebox.h"
#include "platform/switches.h"
#include "profile/profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QValidator>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

QString ToQt(const std::string& text1251) {
    return QString::fromStdString(Cp1251ToUtf8(text1251));
}

std::string From(const QString& text) {
    return Utf8ToCp1251(text.toStdString());
}

// The face's size at scale 1, in pixels.
constexpr int FontPixels = 11;

} // namespace

// Lets only the characters of the name table into the name, whether typed, pasted or dropped.
// Qt validates every change of the text, so a name chosen from the list, or set by the panel from
// cfg.txt (after Allow), is recognised and left as it is.
class TNameFilter : public QValidator {
public:
    explicit TNameFilter(QComboBox& names)
        : QValidator(&names), Names(names), Before(names.lineEdit()->text()) {
        connect(names.lineEdit(), &QLineEdit::textChanged, this,
                [this](const QString& text) { Before = text; });
    }

    // The next change to text is no edit of the player's.
    void Allow(const QString& text) { Before = text; }

    State validate(QString& input, int& pos) const override {
        if (Names.findText(input, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) {
            return Acceptable;
        }
        qsizetype common = std::min(input.size(), Before.size());
        qsizetype head = 0;
        while (head < common && input[head] == Before[head]) {
            ++head;
        }
        qsizetype tail = 0;
        while (tail < common - head &&
               input[input.size() - 1 - tail] == Before[Before.size() - 1 - tail]) {
            ++tail;
        }
        QString inserted = input.mid(head, input.size() - head - tail);
        // Every accepted character is ASCII, where Unicode and Windows-1251 agree; any other
        // becomes a NUL, which the filter drops.
        std::string ascii;
        for (QChar c : inserted) {
            ascii += c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\0';
        }
        QString kept = QString::fromLatin1(FilterTypedName(ascii));
        if (kept.size() != inserted.size()) {
            input = input.left(head) + kept + input.right(tail);
            if (pos > head) {
                pos = static_cast<int>(std::max(head, pos - (inserted.size() - kept.size())));
            }
        }
        return Acceptable;
    }

private:
    const QComboBox& Names;
    QString Before;
};

TSettingsPanel::TSettingsPanel(QWidget& form, std::string cfgPath)
    : Form(form), State(std::move(cfgPath)) {
    // The controls were laid out for a small 8-point sans serif; a condensed face of about the
    // same height keeps the captions inside their controls.
    QFont font("DejaVu Sans Condensed");
    font.setPixelSize(FontPixels);
    Form.setFont(font);
    CreateControls();
    ConnectHandlers();
}

template <class TControl>
TControl* TSettingsPanel::Make(QWidget* parent, const char* name, int x, int y, int width,
                               int height) {
    auto* control = new TControl(parent);
    control->setObjectName(name);
    control->setGeometry(x, y, width, height);
    Places.emplace_back(control, control->geometry());
    return control;
}

TSettingsPanel::~TSettingsPanel() {
    // BOK is the context of every handler's connection: with it gone first, no signal of a
    // control being deleted reaches the panel.
    delete BOK;
    for (QWidget* control : std::vector<QWidget*>{cb_aim, lname, cb_name, gb_midi, BNO, BSAVE,
                                                  gb_sound, cb_info, lcfg}) {
        delete control;
    }
}

void TSettingsPanel::CreateControls() {
    // Created in the order the Tab key visits them. The aim switch and the volumes came after the
    // panel's first layout: the switch sits above it, each volume beside its sound switch.
    cb_aim = Make<QCheckBox>(&Form, "cb_aim", 232, 17, 185, 17);
    cb_aim->setText(tr("Show aim"));
    lname = Make<QLabel>(&Form, "lname", 233, 41, 63, 13);
    lname->setText(tr("Player name:"));
    cb_name = Make<QComboBox>(&Form, "cb_name", 241, 65, 200, 21);
    cb_name->setEditable(true);
    // Enter must not add the typed name to the list of stored players.
    cb_name->setInsertPolicy(QComboBox::NoInsert);
    cb_name->lineEdit()->setMaxLength(static_cast<int>(MaxNameLength));
    NameFilter = new TNameFilter(*cb_name);
    cb_name->setValidator(NameFilter);
    // The player meets the panel ready to type a name.
    cb_name->setFocus();
    gb_midi = Make<QGroupBox>(&Form, "gb_midi", 225, 97, 233, 81);
    gb_midi->setTitle(tr(" MIDI device "));
    CB_midi = Make<QComboBox>(gb_midi, "CB_midi", 8, 24, 217, 21);
    CB_midi_use = Make<QCheckBox>(gb_midi, "CB_midi_use", 8, 56, 121, 17);
    CB_midi_use->setText(tr("Play music"));
    tb_music = MakeVolume(gb_midi, "tb_music", 56, tr("Music volume"));
    gb_sound = Make<QGroupBox>(&Form, "gb_sound", 224, 184, 233, 49);
    gb_sound->setTitle(tr(" Sound "));
    cb_sound = Make<QCheckBox>(gb_sound, "cb_sound", 8, 24, 97, 17);
    cb_sound->setText(tr("Play sound effects"));
    tb_sound = MakeVolume(gb_sound, "tb_sound", 24, tr("Effects volume"));
    cb_info = Make<QCheckBox>(&Form, "cb_info", 232, 240, 185, 17);
    cb_info->setText(tr("Show debug counters"));
    BOK = Make<QPushButton>(&Form, "BOK", 225, 265, 75, 25);
    BOK->setText(tr("OK"));
    BNO = Make<QPushButton>(&Form, "BNO", 305, 265, 75, 25);
    BNO->setText(tr("Cancel"));
    BSAVE = Make<QPushButton>(&Form, "BSAVE", 385, 265, 75, 25);
    BSAVE->setText(tr("Save"));
    BSAVE->setEnabled(false);
    // Below the buttons, across the middle of the frame, where the panel leaves it empty.
    lcfg = Make<QLabel>(&Form, "lcfg", 142, 296, 400, 13);
    lcfg->setAlignment(Qt::AlignCenter);
    lcfg->hide();
    ShowAt(WindowView(1));
}

QSlider* TSettingsPanel::MakeVolume(QGroupBox* group, const char* name, int y,
                                    const QString& caption) {
    auto* volume = Make<QSlider>(group, name, 132, y, 93, 17);
    volume->setOrientation(Qt::Horizontal);
    volume->setRange(0, MaxVolume);
    volume->setPageStep(MaxVolume / 10);
    // Beside its sound switch it needs no caption of its own; the pointer and a screen reader get
    // one.
    volume->setToolTip(caption);
    volume->setAccessibleName(caption);
    return volume;
}

void TSettingsPanel::ShowAt(const TView& view) {
    QFont font = Form.font();
    font.setPixelSize(FontPixels * view.Scale);
    Form.setFont(font);
    for (auto [control, place] : Places) {
        QRect scaled(place.topLeft() * view.Scale, place.size() * view.Scale);
        control->setGeometry(control->parentWidget() == &Form ? scaled.translated(view.Origin)
                                                              : scaled);
    }
    // A caption may not fit its box with our face, at every scale and in every language; the
    // box grows to the right, where the panel is empty.
    for (QWidget* captioned :
         std::vector<QWidget*>{cb_aim, lname, CB_midi_use, cb_sound, cb_info}) {
        captioned->resize(std::max(captioned->width(), captioned->sizeHint().width()),
                          captioned->height());
    }
}

void TSettingsPanel::ConnectHandlers() {
    QObject::connect(cb_name, &QComboBox::editTextChanged, BOK, [this] { cb_nameChange(); });
    QObject::connect(CB_midi, &QComboBox::currentIndexChanged, BOK,
                     [this](int index) { CB_midiChange(index); });
    for (QCheckBox* box : {cb_aim, CB_midi_use, cb_sound, cb_info}) {
        QObject::connect(box, &QCheckBox::toggled, BOK, [this] { SwitchClick(); });
    }
    for (QSlider* volume : {tb_music, tb_sound}) {
        QObject::connect(volume, &QSlider::valueChanged, BOK, [this] { VolumeChange(); });
    }
    QObject::connect(BOK, &QPushButton::clicked, BOK, [this] { BOKClick(); });
    QObject::connect(BNO, &QPushButton::clicked, BOK, [this] { BNOClick(); });
    QObject::connect(BSAVE, &QPushButton::clicked, BOK, [this] { BSAVEClick(); });
}

void TSettingsPanel::LoadSettings() {
    std::vector<std::string> names;
    TPlayerProf::ListNames(names);
    QSignalBlocker quiet(cb_name);
    cb_name->clear();
    for (const std::string& name : names) {
        cb_name->addItem(ToQt(name));
    }
    State.LoadSettings();
    ShowState();
    if (State.Locked()) {
        lcfg->setText(tr("Settings cannot be saved: %1 cannot be read")
                          .arg(QString::fromStdString(
                              std::filesystem::path(State.Path()).filename().string())));
        lcfg->show();
    }
    // As in any name field met on entry, typing replaces the name shown.
    cb_name->lineEdit()->selectAll();
}

void TSettingsPanel::AttachSwitches(TSwitches& switches) {
    Switches = &switches;
    ShareSwitches();
}

void TSettingsPanel::AttachSound(TSoundManager& sound) {
    Sound = &sound;
    QSignalBlocker quiet(CB_midi);
    CB_midi->clear();
    for (const std::string& device : sound.MidiDevices()) {
        CB_midi->addItem(ToQt(device));
    }
    CB_midi->setCurrentIndex(CB_midi->count() > 0 ? 0 : -1);
    ShareSwitches();
}

void TSettingsPanel::Hide() {
    for (QWidget* control : std::vector<QWidget*>{cb_aim, lname, cb_name, gb_midi, BOK, BNO, BSAVE,
                                                  gb_sound, cb_info, lcfg}) {
        control->hide();
    }
}

// The controls show the state; the handlers below change the state and show it again.
void TSettingsPanel::ShowState() {
    const TSettings& values = State.Values();
    QString name = ToQt(values.Name);
    if (cb_name->currentText() != name) {
        QSignalBlocker quiet(cb_name);
        NameFilter->Allow(name);
        cb_name->setEditText(name);
    }
    for (auto [box, checked] :
         {std::pair{CB_midi_use, values.UseMusic}, std::pair{cb_sound, values.UseSound},
          std::pair{cb_info, values.ShowDebug}, std::pair{cb_aim, values.ShowAim}}) {
        QSignalBlocker quiet(box);
        box->setChecked(checked);
    }
    for (auto [slider, volume] :
         {std::pair{tb_music, values.MusicVolume}, std::pair{tb_sound, values.EffectsVolume}}) {
        QSignalBlocker quiet(slider);
        slider->setValue(volume);
    }
    BSAVE->setEnabled(State.SaveEnabled());
}

void TSettingsPanel::cb_nameChange() {
    State.NameChanged(From(cb_name->currentText()));
    BSAVE->setEnabled(State.SaveEnabled());
}

void TSettingsPanel::SwitchClick() {
    State.MusicClicked(CB_midi_use->isChecked());
    State.SoundClicked(cb_sound->isChecked());
    State.DebugClicked(cb_info->isChecked());
    State.AimClicked(cb_aim->isChecked());
    BSAVE->setEnabled(State.SaveEnabled());
    ShareSwitches();
}

void TSettingsPanel::VolumeChange() {
    State.MusicVolumeChanged(tb_music->value());
    State.EffectsVolumeChanged(tb_sound->value());
    BSAVE->setEnabled(State.SaveEnabled());
    ShareSwitches();
}

void TSettingsPanel::ShareSwitches() {
    if (Switches == nullptr) {
        return;
    }
    const TSettings& values = State.Values();
    Switches->UseMusic = values.UseMusic;
    Switches->UseSound = values.UseSound;
    Switches->ShowDebug = values.ShowDebug;
    Switches->ShowAim = values.ShowAim;
    Switches->MusicVolume = values.MusicVolume;
    Switches->EffectsVolume = values.EffectsVolume;
    Switches->RejoinWait = values.RejoinWait;
    Switches->Watchers = values.Watchers;
    Switches->LobbyCa = values.LobbyCa;
    Switches->StunHost = values.StunHost;
    Switches->StunPort = values.StunPort;
    if (Sound != nullptr) {
        Sound->ApplyMusicVolume();
    }
}

// The device list cannot be edited by hand, so a change is always the choice of a listed device.
void TSettingsPanel::CB_midiChange(int index) {
    if (Sound == nullptr) {
        return;
    }
    Sound->CloseMidiDevice();
    Sound->SelectMidiDevice(index);
    Sound->OpenMidiDevice();
}

void TSettingsPanel::SaveSettings() {
    bool saved = State.SaveSettings();
    ShowState();
    // The game is still playable without its settings file; the player is told and goes on.
    // Locked settings were announced in the panel once already.
    if (!saved && !State.Locked()) {
        ShowErrorBox(tr("Error").toStdString(), tr("Error saving settings to %1")
                                                    .arg(QString::fromStdString(State.Path()))
                                                    .toStdString());
    }
}

void TSettingsPanel::BOKClick() {
    SaveSettings();
    if (StartGame) {
        StartGame();
    }
}

void TSettingsPanel::BNOClick() {
    Form.close();
}

void TSettingsPanel::BSAVEClick() {
    SaveSettings();
}
