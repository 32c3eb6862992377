// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/sending_window.h"

#include <QComboBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "content/program_texts.h"
#include "content/user_settings.h"
#include "sending/fist_chart.h"
#include "sending/sending_exercise_panel.h"
#include "shell/accessible.h"
#include "shell/announcer.h"
#include "shell/qt_text.h"
#include "training/band_settings.h"
#include "training/clock.h"
#include "training/phase_timer.h"

namespace zorv {
namespace {

using P = ProgramText;

// Runs the dialog in which a learner keys by hand and sees, hears and has measured what was sent.
// Pad events and port edges meet in Keyed, which feeds the session; Show then drains the session
// into the side tone, the text view and sent_, and EndSending turns sent_ into an entry for the
// exercise panel and keep_. Three timers drive it: one for what the session has due, one that
// polls the port, and one that ends a sending after a pause. Show must run before EndSending, or
// the last decoded text is missing from the entry. Choices go to the settings file as they are
// made.
inline constexpr const char *ModeSetting = "sending-keyer";
inline constexpr const char *KeysSetting = "sending-keys";
inline constexpr const char *SpeedSetting = "sending-wpm";
inline constexpr const char *PortSetting = "sending-port";
inline constexpr const char *DotKeySetting = "sending-key-dot";
inline constexpr const char *DashKeySetting = "sending-key-dash";
inline constexpr const char *StraightKeySetting = "sending-key-straight";
// The serial lines are read this often; a MIDI port's messages keep their own times.
inline constexpr int32_t PortPollMs = 2;

QString Caption(ProgramText key) { return QString::fromStdString(Say(key)); }

// The keying area: every key and button pressed here is a paddle (or the straight key), Tab still
// leaves it and Escape still closes the window.
class KeyingPad final : public QWidget {
  public:
    KeyingPad(SendingWindow &window, QWidget *parent) : QWidget(parent), window_(window) {
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(320, 70);
        // Key compression would let Qt merge typed events into one, while the keyer needs the
        // press and the release of a key with their own times.
        setAttribute(Qt::WA_KeyCompression, false);
    }
    void SetCaption(const QString &caption) {
        caption_ = caption;
        update();
    }

  protected:
    bool event(QEvent *e) override {
        // While the window asks for a key, every key comes here: Tab too, and a chord that would be
        // a shortcut, each to be refused with a message rather than acted on.
        if (window_.AskingForKeys() && e->type() == QEvent::ShortcutOverride) {
            // An accepted override makes Qt deliver the same press as an ordinary KeyPress instead
            // of running the shortcut.
            e->accept();
            return true;
        }
        // Calls the handler directly, because QWidget::event would take Tab and Shift+Tab for
        // moving the focus before the handler saw them.
        if (window_.AskingForKeys() && e->type() == QEvent::KeyPress) {
            keyPressEvent(static_cast<QKeyEvent *>(e));
            return true;
        }
        return QWidget::event(e);
    }
    void keyPressEvent(QKeyEvent *e) override { Key(e, true); }
    void keyReleaseEvent(QKeyEvent *e) override { Key(e, false); }
    void mousePressEvent(QMouseEvent *e) override { Button(e, true); }
    void mouseReleaseEvent(QMouseEvent *e) override { Button(e, false); }
    // The release of a key still held would go to the widget that now has the focus, so whatever
    // is down is let go here.
    void focusOutEvent(QFocusEvent *e) override {
        window_.PadReleased();
        QWidget::focusOutEvent(e);
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), window_.Session().KeyDown() ? palette().highlight() : palette().base());
        p.setPen(window_.Session().KeyDown() ? palette().color(QPalette::HighlightedText)
                                             : palette().color(QPalette::Text));
        p.drawText(rect().adjusted(6, 4, -6, -4), Qt::AlignCenter | Qt::TextWordWrap, caption_);
        if (hasFocus()) {
            p.setPen(QPen(palette().color(QPalette::Highlight), 2));
            p.drawRect(rect().adjusted(1, 1, -1, -1));
        }
    }

  private:
    // The key-setting dialogue gets the event first; what it does not take is looked up as a
    // paddle of the current preset.
    void Key(QKeyEvent *e, bool down) {
        if (window_.KeyOffered(*e)) {
            e->accept();
            return;
        }
        const auto paddle = PaddleOfKey(window_.Preset(), e->key(), e->nativeScanCode(), window_.OwnKeys(),
                                        window_.Session().Mode() == KeyerMode::Straight);
        if (!paddle) {
            QWidget::keyPressEvent(e); // Escape and the dialog's own keys go on
            return;
        }
        // Repeats are accepted as well, though they key nothing, so they do not travel on to the
        // dialog.
        e->accept();
        if (!e->isAutoRepeat()) // a key held down repeats its press: one press is all it is
            window_.PadInput(*paddle, down, e->timestamp());
    }
    void Button(QMouseEvent *e, bool down) {
        if (const auto paddle = PaddleOfButton(e->button())) {
            e->accept();
            window_.PadInput(*paddle, down, e->timestamp());
        }
    }
    SendingWindow &window_;
    QString caption_;
};

} // namespace

SendingWindow::SendingWindow(Clock &clock, const AlphabetTables &tables, const AccessibleTexts &access,
                             std::filesystem::path settingsFolder, QWidget *parent)
    : QDialog(parent), clock_(clock), access_(access), settingsFolder_(std::move(settingsFolder)),
      session_(tables, KeyerMode::IambicB, 20), timer_(std::make_unique<PhaseTimer>(clock)),
      portTimer_(std::make_unique<PhaseTimer>(clock)), endTimer_(std::make_unique<PhaseTimer>(clock)) {
    setObjectName("SendingForm");
    setWindowTitle(Caption(P::SendingTitle));
    setAccessibleName(ToQString(access_[AccessKey::SendingWindow]));
    setModal(false);

    // The learner's choices, each one left at its default when it is not one the program knows.
    const UserSettings settings = ReadUserSettings(settingsFolder_ / UserSettingsFileName);
    // A name missing from the file gives an empty text, which the parsers below treat like an
    // unknown value, so both cases end at the default.
    const auto value = [&](const char *name) {
        const auto it = settings.Values.find(name);
        return it == settings.Values.end() ? std::string() : it->second;
    };
    const KeyerMode mode = ModeOfName(value(ModeSetting)).value_or(KeyerMode::IambicB);
    own_ = {LearnerKeyOfText(value(DotKeySetting)), LearnerKeyOfText(value(DashKeySetting)),
            LearnerKeyOfText(value(StraightKeySetting))};
    // The paddles count as a pair. With a dot key stored but no dash key, both are cleared, and
    // unless a straight key is set the Own preset falls back to Brackets below.
    if (!own_.Paddles())
        own_.dot = own_.dash = {};
    preset_ = PresetOfName(value(KeysSetting)).value_or(SendingKeyPreset::Brackets);
    if (preset_ == SendingKeyPreset::Own && !own_.Paddles() && own_.straight.scanCode == 0)
        preset_ = SendingKeyPreset::Brackets;
    int wpm = 20;
    // Digits alone and at most three of them, so stoi cannot throw; a number outside the keyer's
    // range then goes back to 20.
    if (const std::string w = value(SpeedSetting); !w.empty() && w.size() <= 3 &&
                                                   w.find_first_not_of("0123456789") == std::string::npos)
        wpm = std::stoi(w);
    if (wpm < KeyerMinWpm || wpm > KeyerMaxWpm)
        wpm = 20;
    // The session was built in the initializer list, before the settings were read, so the stored
    // mode and speed are applied now.
    session_.SetMode(mode, 0);
    session_.SetSpeed(wpm);

    SendingModeCB = new QComboBox(this);
    SendingModeCB->setObjectName("SendingModeCB");
    // The items must stand in the order of KeyerMode's values: the mode is cast to an index below,
    // and ModeChosen casts the index back.
    for (ProgramText t : {P::SendingStraight, P::SendingIambicA, P::SendingIambicB, P::SendingUltimatic})
        SendingModeCB->addItem(Caption(t));
    SendingModeCB->setCurrentIndex(static_cast<int>(mode));
    SendingModeCB->setAccessibleName(ToQString(access_[AccessKey::SendingMode]));

    SendingKeysCB = new QComboBox(this);
    SendingKeysCB->setObjectName("SendingKeysCB");
    // Here too the position matters: KeysChosen reads 0 as Brackets, 1 as Ctrls and 2 as Own, and
    // ListOwnKeys selects by casting the preset.
    SendingKeysCB->addItem(Caption(P::SendingBrackets));
    SendingKeysCB->addItem(Caption(P::SendingCtrl));
    ListOwnKeys();
    SendingKeysCB->setAccessibleName(ToQString(access_[AccessKey::SendingKeys]));
    SendingSetKeysBtn = new QPushButton(Caption(P::SendingSetKeys), this);
    SendingSetKeysBtn->setObjectName("SendingSetKeysBtn");
    // In a QDialog, Enter clicks an auto-default button. With this off, an Enter that the pad
    // passes on does not start setting keys in the middle of a sending.
    SendingSetKeysBtn->setAutoDefault(false);
    SendingSetKeysBtn->setAccessibleName(ToQString(access_[AccessKey::SendingSetKeys]));

    SendingSpeedSE = new QSpinBox(this);
    SendingSpeedSE->setObjectName("SendingSpeedSE");
    SendingSpeedSE->setRange(static_cast<int>(KeyerMinWpm), static_cast<int>(KeyerMaxWpm));
    SendingSpeedSE->setValue(wpm);
    AccessibleFacts speedFacts;
    // A function rather than a fixed text, so the name carries the speed at the moment it is asked
    // for.
    speedFacts.name = [this] {
        return ToQString(Fill(access_[AccessKey::SendingSpeed], Utf8Decode(std::to_string(SendingSpeedSE->value()))));
    };
    speedFacts.value = [this] { return static_cast<double>(SendingSpeedSE->value()); };
    SetAccessibleFacts(SendingSpeedSE, std::move(speedFacts));

    SendingPortCB = new QComboBox(this);
    SendingPortCB->setObjectName("SendingPortCB");
    // "No port" takes index 0, so ports_[i] is item i + 1; PortChosen subtracts the one again.
    SendingPortCB->addItem(Caption(P::SendingPortNone));
    std::string portsUnavailable;
    // ports_ and the items match by position, so the list must not be reordered or refilled
    // without rebuilding the box.
    ports_ = AvailablePorts(portsUnavailable);
    for (const PortChoice &port : ports_)
        SendingPortCB->addItem(QString::fromStdString(
            Say(port.kind == PortChoice::Serial ? P::SendingSerialItem : P::SendingMidiItem, {port.name})));
    SendingPortCB->setAccessibleName(ToQString(access_[AccessKey::SendingPortName]));

    auto *pad = new KeyingPad(*this, this);
    SendingPad = pad;
    SendingPad->setObjectName("SendingPad");
    pad->SetCaption(Caption(P::SendingPad));
    SendingPad->setAccessibleName(ToQString(access_[AccessKey::SendingPad]));
    SendingPad->setAccessibleDescription(Caption(P::SendingPad));

    SendingText = new QPlainTextEdit(this);
    SendingText->setObjectName("SendingText");
    SendingText->setReadOnly(true);
    SendingText->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    SendingText->setAccessibleName(ToQString(access_[AccessKey::SendingText]));
    SendingText->setMinimumHeight(60);

    SendingChart = new FistChart(this);
    SendingChart->setObjectName("SendingChart");
    SendingChart->setAccessibleName(ToQString(access_[AccessKey::SendingChart]));

    SendingFistLb = new QLabel(this);
    SendingFistLb->setObjectName("SendingFistLb");
    SendingFistLb->setWordWrap(true);
    SendingFistLb->setAccessibleName(ToQString(access_[AccessKey::SendingFistText]));
    // A label takes no focus by default; with Tab focus the figures can be reached and read from
    // the keyboard.
    SendingFistLb->setFocusPolicy(Qt::TabFocus);

    SendingStatusLb = new QLabel(this);
    SendingStatusLb->setObjectName("SendingStatusLb");
    SendingStatusLb->setWordWrap(true);
    // Without the port devices the window still keys from the keyboard and the mouse; the learner
    // who looks for a port reads why there is none.
    SendingStatusLb->setText(QString::fromStdString(portsUnavailable));

    SendingNewBtn = new QPushButton(Caption(P::SendingNew), this);
    SendingNewBtn->setObjectName("SendingNewBtn");
    SendingNewBtn->setAutoDefault(false);
    SendingCloseBtn = new QPushButton(Caption(P::SendingClose), this);
    SendingCloseBtn->setObjectName("SendingCloseBtn");
    SendingCloseBtn->setAutoDefault(false);
    announcer_ = new Announcer(this);

    auto *choices = new QFormLayout;
    auto *modeLabel = new QLabel(Caption(P::SendingMode), this);
    modeLabel->setBuddy(SendingModeCB);
    auto *keysLabel = new QLabel(Caption(P::SendingKeys), this);
    keysLabel->setBuddy(SendingKeysCB);
    auto *speedLabel = new QLabel(Caption(P::SendingSpeed), this);
    speedLabel->setBuddy(SendingSpeedSE);
    choices->addRow(modeLabel, SendingModeCB);
    auto *keysRow = new QHBoxLayout;
    keysRow->addWidget(SendingKeysCB, 1);
    keysRow->addWidget(SendingSetKeysBtn);
    choices->addRow(keysLabel, keysRow);
    choices->addRow(speedLabel, SendingSpeedSE);
    auto *portLabel = new QLabel(Caption(P::SendingPort), this);
    portLabel->setBuddy(SendingPortCB);
    choices->addRow(portLabel, SendingPortCB);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SendingNewBtn);
    buttons->addWidget(SendingCloseBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(SendingPad, 2);
    layout->addWidget(new QLabel(Caption(P::SendingDecoded), this));
    layout->addWidget(SendingText, 2);
    layout->addWidget(new QLabel(Caption(P::SendingFist), this));
    layout->addWidget(SendingChart, 1);
    layout->addWidget(SendingFistLb);
    layout->addWidget(SendingStatusLb);
    layout->addLayout(buttons);
    setTabOrder(SendingModeCB, SendingKeysCB);
    setTabOrder(SendingKeysCB, SendingSetKeysBtn);
    setTabOrder(SendingSetKeysBtn, SendingSpeedSE);
    setTabOrder(SendingSpeedSE, SendingPortCB);
    setTabOrder(SendingPortCB, SendingPad);
    setTabOrder(SendingPad, SendingText);
    setTabOrder(SendingText, SendingChart);
    setTabOrder(SendingChart, SendingFistLb);
    setTabOrder(SendingFistLb, SendingNewBtn);
    setTabOrder(SendingNewBtn, SendingCloseBtn);
    // Tall enough that a result of a few lines on the status line takes room from the keying area,
    // the text and the chart, and the window keeps its size.
    resize(560, 640);

    // Connected after the starting values are in place; otherwise setting the spin box would run
    // SpeedChosen and write the settings file while the window is being built.
    connect(SendingModeCB, &QComboBox::activated, this, &SendingWindow::ModeChosen);
    connect(SendingKeysCB, &QComboBox::activated, this, &SendingWindow::KeysChosen);
    connect(SendingSetKeysBtn, &QPushButton::clicked, this, &SendingWindow::SetKeysClicked);
    connect(SendingSpeedSE, &QSpinBox::valueChanged, this, &SendingWindow::SpeedChosen);
    connect(SendingNewBtn, &QPushButton::clicked, this, &SendingWindow::NewSending);
    connect(SendingPortCB, &QComboBox::activated, this, &SendingWindow::PortChosen);
    connect(SendingCloseBtn, &QPushButton::clicked, this, &QDialog::close);
    // A first value only: ArmTick sets the interval anew whenever it turns the timer on.
    timer_->SetInterval(static_cast<int32_t>(SendingSession::DecoderTickMs));
    timer_->SetOnTimer([this] { Tick(); });
    portTimer_->SetInterval(PortPollMs);
    portTimer_->SetOnTimer([this] { PollPort(); });
    endTimer_->SetInterval(SendingEndPauseMs);
    endTimer_->SetOnTimer([this] {
        // Switched off first, so the pause runs out once; it is started again below just when the
        // key is still down.
        endTimer_->SetEnabled(false);
        // Brings the session up to date, so that text due by now reaches sent_ through Show before
        // EndSending reads it.
        session_.RunTo(Now());
        Show();
        if (session_.KeyDown()) // held down: the pause starts when it goes up
            endTimer_->SetEnabled(true);
        else
            EndSending();
    });
    // The port the learner used last, when it is there again.
    for (std::size_t i = 0; i < ports_.size(); ++i)
        if (!value(PortSetting).empty() && ports_[i].name == value(PortSetting)) {
            // Setting the index from code does not emit activated, so PortChosen is called by
            // hand. The window is not visible yet, so UsePort leaves the polling off until
            // showEvent.
            SendingPortCB->setCurrentIndex(static_cast<int>(i + 1));
            PortChosen(static_cast<int>(i + 1));
        }
    SendingPad->setFocus();
    Show();
}

SendingWindow::~SendingWindow() {
    // Hidden while its parts still live: hiding lets the keys go and moves the focus out of the pad.
    hide();
    // Set after hide(), because hideEvent relies on PadReleased, which returns at once when this
    // is true.
    gone_ = true;
}

double SendingWindow::Now() const { return static_cast<double>(clock_.GetTickCount()); }

// The event's own stamp is mapped onto the program's clock, so the keyer works with the time of
// the event and not with the time it was handled. Show then drains what the input produced, and
// ArmTick asks the session what is due next.
void SendingWindow::PadInput(KeyInput input, bool down, uint64_t stamp) {
    if (gone_)
        return;
    Keyed(input, down, stamps_.TickOf(stamp, clock_.GetTickCount()));
    Show();
    ArmTick();
}

// The common entry for the pad and the port, with ms on the scale of clock_. It neither refreshes
// the window nor arms the session's tick, since a poll may bring several edges: the caller does
// both afterwards.
void SendingWindow::Keyed(KeyInput input, bool down, double ms) {
    if (exercises_ && !exercises_->TakesKeys())
        return; // the exercise plays what to send: the answer comes after it
    if (exercises_ && down)
        exercises_->KeyDown();
    // A press alone opens the next sending; the release of a key held across the end does not. The
    // restart comes before session_.Input, so this press is the first of the new sending and not
    // lost with the old one.
    if (down && ended_) {
        // The sending before was kept: this key starts the next one on a line of its own.
        ended_ = false;
        session_.Restart();
        if (!SendingText->toPlainText().isEmpty())
            SendingText->appendPlainText(QString());
    }
    // The record wants calendar time, the event has a tick. With Now() at 5000 and the press at
    // 4980, 20 ms are taken off the current record time; the max keeps a stamp ahead of the clock
    // from giving a start in the future.
    if (down && !startMs_)
        startMs_ = RecordNowMs() - static_cast<int64_t>(std::llround(std::max(0.0, Now() - ms)));
    session_.Input(input, down, ms);
    // Enabled on releases too, since the pause that ends a sending is counted from the latest
    // input, whichever way it went.
    endTimer_->SetEnabled(true);
}

void SendingWindow::EndSending() {
    endTimer_->SetEnabled(false);
    // Also true for an empty text, so a sending with nothing decoded, or with spaces alone, makes
    // no entry and leaves ended_ as it was.
    if (std::all_of(sent_.begin(), sent_.end(), [](char32_t c) { return c == U' '; })) {
        sent_.clear();
        return;
    }
    // The figures come from the elements the session still holds, so they must be read before any
    // Restart. The session is not restarted here; that waits for the next press or for NewSending.
    const FistFigures fist = session_.Fist();
    std::u32string decoded = sent_;
    // Spaces at both ends go and those between words stay: " AB C " becomes "AB C".
    while (!decoded.empty() && decoded.back() == U' ')
        decoded.pop_back();
    while (!decoded.empty() && decoded.front() == U' ')
        decoded.erase(decoded.begin());
    SendingEntry entry{startMs_.value_or(RecordNowMs()), {}, decoded, fist.wpm,
                       fist.dot.measuredMs, fist.dash.measuredMs, fist.dashDotRatio, fist.elementGap.measuredMs,
                       fist.charGap.measuredMs, fist.wordGap.measuredMs, fist.timingErrorPercent};
    sent_.clear();
    startMs_.reset();
    // Set before the panel is called: should Judge ask for a restart or a finish, the sending
    // already counts as ended and is not ended a second time.
    ended_ = true;
    if (exercises_)
        exercises_->Judge(entry, fist);
    // Last, because the entry is moved away here and Judge above still needs it.
    if (keep_)
        keep_(std::move(entry));
}

// The panel reaches the window through these callbacks alone. They capture this, and the panel is
// made a child of the window.
void SendingWindow::UseExercises(SendingExerciseHost &host) {
    SendingExercisePanel::Window window;
    window.wpm = [this] { return session_.Speed(); };
    window.tell = [this](const QString &text) {
        SendingStatusLb->setText(text);
        announcer_->Say(text);
    };
    window.restart = [this] { NewSending(); };
    // Ends the sending at once instead of after the pause and tells whether anything was sent; a
    // sending that has already ended gives false.
    window.finish = [this] {
        if (ended_)
            return false;
        session_.Finish(Now());
        Show();
        // Worked out between Show, which adds the last characters to sent_, and EndSending, which
        // clears it.
        const bool any = !std::all_of(sent_.begin(), sent_.end(), [](char32_t c) { return c == U' '; });
        EndSending();
        return any;
    };
    // Read from the file at each call, so a value stored through keep a moment ago is seen.
    window.setting = [this](const char *name) {
        const UserSettings settings = ReadUserSettings(settingsFolder_ / UserSettingsFileName);
        const auto it = settings.Values.find(name);
        return it == settings.Values.end() ? std::string() : it->second;
    };
    window.keep = [this](const char *name, const std::string &value) { Save(name, value); };
    exercises_ = new SendingExercisePanel(host, clock_, std::move(window), this);
    // Index 1 is the place right below the choices. The cast holds because the constructor gave
    // the window a QVBoxLayout.
    static_cast<QBoxLayout *>(layout())->insertWidget(1, exercises_);
    exercises_->TabBetween(SendingPortCB, SendingPad);
}

// Used wherever a release could be missed: the pad loses the focus, the window is hidden, closed
// or no longer active, or a port is given up. Without it the key would stay down in the keyer.
void SendingWindow::PadReleased() {
    if (gone_)
        return;
    session_.AllUp(Now());
    Show();
    ArmTick();
}

void SendingWindow::Tick() {
    // Off until ArmTick finds something due; the test for a stopped learner below relies on the
    // timer being off when nothing is.
    timer_->SetEnabled(false);
    session_.RunTo(Now());
    Show();
    ArmTick();
    // The learner has stopped (nothing more is due): the fist is told, once for what was sent. An
    // answer to an exercise tells it with its results, when the sending ends.
    if (fistUntold_ && !timer_->Enabled() && !SendingFistLb->text().isEmpty()) {
        fistUntold_ = false;
        if (!exercises_ || !exercises_->Asking())
            announcer_->Say(SendingFistLb->text().replace('\n', ' '));
    }
}

void SendingWindow::ArmTick() {
    const double now = Now();
    const auto next = session_.NextTick(now);
    if (!next) {
        timer_->SetEnabled(false);
        return;
    }
    // With the next change at 107.3 and now at 100, the wait is 8 ms: rounding up keeps the tick
    // from coming before the change. A change already past gives 0, and a far one is waited for in
    // steps of at most a second.
    timer_->SetInterval(static_cast<int32_t>(std::clamp(std::ceil(*next - now), 0.0, 1000.0)));
    timer_->SetEnabled(true);
}

QString SendingWindow::Told() const { return announcer_->Said(); }

// showEvent gives the tone its band conditions and opens it, so the device has to be set before
// the window is shown.
void SendingWindow::UseSideToneDevice(std::unique_ptr<AudioDevice> device) {
    tone_ = std::make_unique<SideTone>(std::move(device));
}

void SendingWindow::Show() {
    // Edges go to the tone with their own times, and RunTo then carries it to the present. This
    // stands before the early return below, because the tone and the pad's colour change long
    // before a character is decoded.
    for (const KeyEdge &e : session_.TakeKeyEdges())
        tone_->Key(e.down, e.ms);
    tone_->RunTo(Now());
    SendingPad->update();
    const std::u32string text = session_.TakeText();
    if (text.empty())
        return;
    // Kept apart from the text view, which also holds earlier sendings: EndSending needs the
    // current one alone.
    sent_ += text;
    // insertPlainText works at the cursor and replaces a selection, so the cursor goes to the end
    // first, wherever the learner has left it.
    SendingText->moveCursor(QTextCursor::End);
    SendingText->insertPlainText(ToQString(text));
    SendingText->ensureCursorVisible();
    const FistFigures fist = session_.Fist();
    SendingChart->Show(session_.Elements(), fist.unitMs);
    QStringList sentences;
    for (const std::string &s : FistSentences(fist))
        sentences << QString::fromStdString(s);
    SendingFistLb->setText(sentences.join('\n'));
    SendingChart->setAccessibleDescription(sentences.join(' '));
    // Each character as it is decoded, wherever the focus is: the learner hears what was sent.
    if (const QString said = ToQString(text).trimmed(); !said.isEmpty())
        announcer_->Say(said);
    // The figures are not spoken here, or they would follow each piece of text; Tick speaks them
    // once nothing more is due.
    fistUntold_ = true;
}

void SendingWindow::ModeChosen(int index) {
    // The clamp keeps the cast inside the four modes; an index of -1 gives 0.
    const auto mode = static_cast<KeyerMode>(std::clamp(index, 0, 3));
    session_.SetMode(mode, Now());
    Show();
    Save(ModeSetting, ModeName(mode));
    SendingPad->setFocus();
}

void SendingWindow::KeysChosen(int index) {
    // Before the preset changes: under the new one, the release of a key now held might belong to
    // no paddle and would not lift it.
    session_.AllUp(Now());
    preset_ = index == 2 ? SendingKeyPreset::Own : index == 1 ? SendingKeyPreset::Ctrls : SendingKeyPreset::Brackets;
    Save(KeysSetting, PresetName(preset_));
    SendingPad->setFocus();
}

// The presets, and the learner's keys once there are any, named as they were when set.
void SendingWindow::ListOwnKeys() {
    // Unset keys are skipped, so a learner with just a straight key sees one name and one with no
    // keys gets no third item.
    QStringList names;
    for (const LearnerKey *key : {&own_.dot, &own_.dash, &own_.straight})
        if (key->scanCode != 0)
            names << QString::fromStdString(key->name);
    while (SendingKeysCB->count() > 2)
        SendingKeysCB->removeItem(2);
    if (!names.isEmpty())
        SendingKeysCB->addItem(QString::fromStdString(Say(P::SendingOwnKeys, {names.join(", ").toStdString()})));
    // Reads preset_, so a caller that changes the preset has to do it before calling this.
    SendingKeysCB->setCurrentIndex(static_cast<int>(preset_));
}

void SendingWindow::Tell(const QString &text) {
    SendingStatusLb->setText(text);
    announcer_->Say(text);
}

void SendingWindow::SetKeysClicked() {
    session_.AllUp(Now());
    Show();
    const bool straight = session_.Mode() == KeyerMode::Straight;
    // This only opens the question; KeyOffered takes the answers, a dot and then a dash key, or a
    // single straight key. own_ stays as it is until the last answer is in.
    asked_ = straight ? KeyAsked::Straight : KeyAsked::Dot;
    Tell(Caption(straight ? P::SendingAskStraight : P::SendingAskDot));
    SendingPad->setFocus();
}

namespace {
// What a key is called for the learner: its name as the layout has it ("Z", "[", "Space").
std::string KeyName(const QKeyEvent &e) {
    // Three sources in turn: the layout's name for the key, then the text it typed, then its scan
    // code, as in "#52". A key code of 0 or Key_unknown has no layout name and goes straight to
    // the second.
    QString name = e.key() != 0 && e.key() != Qt::Key_unknown ? QKeySequence(e.key()).toString(QKeySequence::NativeText)
                                                               : QString();
    if (name.trimmed().isEmpty())
        name = e.text().trimmed();
    if (name.isEmpty())
        name = QString("#%1").arg(e.nativeScanCode());
    // The two Ctrl keys are told apart by side, as the keyboard has them.
    if (e.key() == Qt::Key_Control)
        name += e.nativeScanCode() == RightCtrlScanCode ? " R" : " L";
    return name.toStdString();
}
} // namespace

// Returns true when the event has been used up for setting keys, in which case the pad must not
// key with it.
bool SendingWindow::KeyOffered(const QKeyEvent &e) {
    if (asked_ == KeyAsked::None) {
        // The release of the key just set is the end of setting it, not a paddle let go.
        if (e.type() == QEvent::KeyRelease && releaseTaken_ != 0 && e.nativeScanCode() == releaseTaken_) {
            releaseTaken_ = 0;
            return true;
        }
        return false;
    }
    // Releases and repeats are swallowed without being an answer. Otherwise a dot key held a
    // little long would repeat itself into the question for the dash.
    if (e.type() != QEvent::KeyPress || e.isAutoRepeat())
        return true;
    // Handled before RefusedKey, which would turn Escape down as a window key and leave the
    // question open. The keys set earlier remain.
    if (e.key() == Qt::Key_Escape) {
        asked_ = KeyAsked::None;
        Tell(Caption(P::SendingKeysKept));
        return true;
    }
    const LearnerKey key{e.nativeScanCode(), KeyName(e)};
    switch (RefusedKey(e.key(), (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0, key.scanCode)) {
    case KeyRefusal::WindowKey: {
        std::string name = key.name;
        // Names the whole chord in the refusal, such as Ctrl+S, where the key's own name would be
        // just S.
        if (e.modifiers() & Qt::ControlModifier && e.key() != Qt::Key_Control)
            name = QKeySequence(e.keyCombination()).toString(QKeySequence::NativeText).toStdString();
        Tell(QString::fromStdString(Say(P::SendingKeyRefused, {name})));
        return true;
    }
    case KeyRefusal::NoPhysicalKey:
        Tell(Caption(P::SendingKeyNoPhysical));
        return true;
    case KeyRefusal::None:
        break;
    }
    // After the last answer asked_ is None, so this code is how the release that follows is known
    // and taken above. A release between two answers is swallowed while the question is still
    // open.
    releaseTaken_ = key.scanCode;
    switch (asked_) {
    case KeyAsked::Dot:
        askedDot_ = key;
        asked_ = KeyAsked::Dash;
        Tell(Caption(P::SendingAskDash));
        return true;
    case KeyAsked::Dash:
        // One physical key cannot be both paddles; the question for the dash stays open and
        // another key can be pressed.
        if (key.scanCode == askedDot_.scanCode) {
            Tell(QString::fromStdString(Say(P::SendingKeyTaken, {key.name})));
            return true;
        }
        // Both paddles change together, so an Escape after the dot key leaves the old pair whole.
        own_.dot = askedDot_;
        own_.dash = key;
        break;
    case KeyAsked::Straight:
        own_.straight = key;
        break;
    case KeyAsked::None:
        return false;
    }
    // Kept for the message at the end, since asked_ is cleared before the saving starts.
    const KeyAsked done = asked_;
    asked_ = KeyAsked::None;
    preset_ = SendingKeyPreset::Own;
    // A key that is not set is stored as an empty text, which reads back as none.
    Save(DotKeySetting, LearnerKeyText(own_.dot));
    Save(DashKeySetting, LearnerKeyText(own_.dash));
    Save(StraightKeySetting, LearnerKeyText(own_.straight));
    Save(KeysSetting, PresetName(preset_));
    ListOwnKeys();
    if (SendingStatusLb->text().isEmpty()) // else it says why the choice could not be kept
        Tell(QString::fromStdString(done == KeyAsked::Straight ? Say(P::SendingStraightSet, {own_.straight.name})
                                                               : Say(P::SendingKeysSet, {own_.dot.name, own_.dash.name})));
    return true;
}

void SendingWindow::SpeedChosen(int wpm) {
    session_.SetSpeed(wpm);
    AccessibleValueChanged(SendingSpeedSE);
    Save(SpeedSetting, std::to_string(wpm));
}

void SendingWindow::NewSending() {
    // What has been keyed so far is finished and kept before the screen is cleared. The order is
    // fixed: Finish releases the last text, Show moves it into sent_, EndSending makes the entry.
    if (!ended_) {
        session_.Finish(Now());
        Show();
        EndSending();
    }
    // EndSending sets this when it makes an entry. Left true, it would have the next press restart
    // the session again.
    ended_ = false;
    session_.Restart();
    SendingText->clear();
    SendingFistLb->clear();
    SendingChart->Show({}, 0);
    ArmTick();
    SendingPad->setFocus();
}

void SendingWindow::PortChosen(int index) {
    // The old port is closed before the new one is opened, so choosing the same device again does
    // not find it still held by this window.
    UsePort(nullptr);
    if (index <= 0 || static_cast<std::size_t>(index) > ports_.size()) {
        Save(PortSetting, "");
        return;
    }
    const PortChoice &choice = ports_[static_cast<std::size_t>(index - 1)];
    std::string error;
    std::unique_ptr<KeyPort> port = OpenPort(choice, error);
    if (!port) {
        // Unplugged or busy: said where the learner looks, and the keys of the window go on.
        SendingPortCB->setCurrentIndex(0);
        SendingStatusLb->setText(QString::fromStdString(error));
        announcer_->Say(SendingStatusLb->text());
        // The stored name is left alone, so the port is tried again the next time a window is
        // built and finds it listed.
        return;
    }
    UsePort(std::move(port));
    Save(PortSetting, choice.name);
}

void SendingWindow::UsePort(std::unique_ptr<KeyPort> port) {
    if (port_)
        PadReleased(); // what the old port held down goes up with it
    port_ = std::move(port);
    // The offset ties the clock of the old port to ours and says nothing about another port's
    // stamps.
    portOffset_.reset();
    // A hidden window does not poll; showEvent turns the timer on when there is a port.
    portTimer_->SetEnabled(port_ != nullptr && isVisible());
}

void SendingWindow::PollPort() {
    if (!port_)
        return;
    const PortPoll poll = port_->Poll();
    const double now = clock_.GetTickCount();
    std::optional<double> newest;
    for (const PortEdge &e : poll.edges)
        if (e.stampMs && (!newest || *e.stampMs > *newest))
            newest = e.stampMs;
    // The smallest lag seen is taken as the distance between the clocks, since a late poll can
    // only add to it. Stamp 1000 seen at 5003 gives 4003; stamp 1100 seen at 5120 has a lag of
    // 4020, so 4003 stays and the edge is placed at 5103. The newest stamp of a poll is used
    // because it has the least lag.
    if (newest) {
        // A lag far beyond any hold-up of the GUI thread means the clocks moved apart: start again.
        const double lag = now - *newest;
        if (!portOffset_ || lag < *portOffset_ || lag > *portOffset_ + EventTickMap::MaxHoldUpMs)
            portOffset_ = lag;
    }
    // An edge without a stamp gets the time of the poll. The edges are keyed before a failure is
    // looked at, so those that came with it still count.
    for (const PortEdge &e : poll.edges)
        Keyed(e.input, e.down, e.stampMs ? *e.stampMs + *portOffset_ : now);
    if (!poll.notice.empty())
        SendingStatusLb->setText(QString::fromStdString(poll.notice));
    // The port can send no more releases, so AllUp lifts what it held. Resetting the box from code
    // does not run PortChosen, and the stored port name survives.
    if (!poll.failure.empty()) {
        SendingStatusLb->setText(QString::fromStdString(poll.failure));
        announcer_->Say(SendingStatusLb->text());
        SendingPortCB->setCurrentIndex(0);
        port_.reset();
        portTimer_->SetEnabled(false);
        session_.AllUp(now);
    }
    // The polls come often enough to keep the keyer and the decoder going; the session's own tick is
    // armed only when something new came, or re-arming it at each poll would put it off for ever.
    session_.RunTo(now);
    Show();
    if (!poll.edges.empty() || !poll.failure.empty())
        ArmTick();
}

void SendingWindow::Save(const std::string &name, const std::string &value) {
    const std::filesystem::path file = settingsFolder_ / UserSettingsFileName;
    // The file is read again before each write, so settings stored by others since the window was
    // built are carried over and one value changes.
    UserSettings settings = ReadUserSettings(file);
    settings.Values[name] = value;
    const std::string error = WriteUserSettings(file, settings);
    // Success clears the status line, so a message meant to stay has to be set after the save.
    SendingStatusLb->setText(error.empty() ? QString() : QString::fromStdString(Say(P::FileError, {file.string(), error})));
}

void SendingWindow::closeEvent(QCloseEvent *event) {
    PadReleased();
    if (!ended_) {
        session_.Finish(Now());
        Show();
        // With nothing decoded EndSending returns without setting ended_, which is why it is set
        // below in any case.
        EndSending();
        ended_ = true; // the decoder has given all: the next key starts afresh
    }
    QDialog::closeEvent(event);
}

void SendingWindow::showEvent(QShowEvent *event) {
    // A port chosen while the window was hidden, as in the constructor, starts to be polled here.
    portTimer_->SetEnabled(port_ != nullptr);
    // The volume of the band conditions, as the learner left them in the band dialog.
    tone_->SetBandConditions(ReadBandConditions(ReadUserSettings(settingsFolder_ / UserSettingsFileName)));
    tone_->Open();
    QDialog::showEvent(event);
}

void SendingWindow::hideEvent(QHideEvent *event) {
    // Comes first because PadReleased may arm the session's tick through ArmTick, which is then
    // turned off with the other timer.
    PadReleased();
    asked_ = KeyAsked::None;
    timer_->SetEnabled(false);
    portTimer_->SetEnabled(false);
    QDialog::hideEvent(event);
}

void SendingWindow::changeEvent(QEvent *event) {
    // Once another window is active, the releases go there, even though the pad may remain this
    // window's focus widget.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        PadReleased();
    QDialog::changeEvent(event);
}

} // namespace zorv
