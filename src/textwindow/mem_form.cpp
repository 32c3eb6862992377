// SPDX-License-Identifier: GPL-3.0-or-later
#include "textwindow/mem_form.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

#include "content/program_texts.h"
#include "content/user_settings.h"
#include "shell/controls.h"
#include "shell/qt_text.h"
#include "signal/morse.h"
#include "signal/morse_state.h"
#include "content/content_folder.h"
#include "content/key_maps.h"
#include "training/run_controller.h"
#include "training/sound_ranges.h"
#include "training/trainer_state.h"

namespace zorv {
namespace {

void SetColors(QWidget *w, const QColor &background, const QColor &text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// A caption from the language file, or the built-in one when the file left it empty.
QString TextOr(const Text &text, const char *builtIn) {
    return text.empty() ? QString(builtIn) : ToQString(text);
}

} // namespace

TMemForm::TMemForm(TextWindowHost &main)
    : QDialog(main.HostWidget(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      main_(main), run_(main.Run()), state_(main.State()) {
    setObjectName("MemForm");
    setWindowTitle("Text");
    setFixedSize(362, 444);
    setModal(true);
    BuildForm();
    SetUpAccess();
    ApplyLanguage();
    run_.SetTextView(this);
    FormCreate();
}

TMemForm::~TMemForm() {
    run_.SetTextView(nullptr);
}

bool TMemForm::Sending() const {
    return run_.TextSending();
}

void TMemForm::BuildForm() {
    GebText = new QPlainTextEdit(this);
    GebText->setObjectName("GebText");
    GebText->setGeometry(8, 8, 346, 178);
    GebText->setReadOnly(true);
    GebText->setTextInteractionFlags(Qt::NoTextInteraction);
    GebText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    GebText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    SetColors(GebText, Qt::yellow, Qt::black);
    {
        // The highlight stays visible while the buttons have the focus.
        QPalette p = GebText->palette();
        for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
            p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
        GebText->setPalette(p);
    }

    GebEdit = new QLineEdit(this);
    GebEdit->setObjectName("GebEdit");
    GebEdit->setGeometry(8, 194, 346, 28);
    GebEdit->setReadOnly(true);
    GebEdit->setFocusPolicy(Qt::NoFocus);

    // The copy, under the groups and as wide, in the same font: five typed groups make a line as
    // they do above.
    CopyLb = new QLabel("Your copy:", this);
    CopyLb->setObjectName("CopyLb");
    CopyLb->setGeometry(8, 228, 120, 18);

    HideBox = new QCheckBox("Hide the groups until Check", this);
    HideBox->setObjectName("HideBox");
    HideBox->setGeometry(124, 226, 230, 22);
    connect(HideBox, &QCheckBox::clicked, this, [this] { HideBoxClick(); });

    CopyEdit = new QPlainTextEdit(this);
    CopyEdit->setObjectName("CopyEdit");
    CopyEdit->setGeometry(8, 248, 346, 84);
    CopyEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    CopyEdit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    CopyEdit->setTabChangesFocus(true); // Tab leaves the box, as in every other control
    CopyEdit->installEventFilter(this);
    CopyLb->setBuddy(CopyEdit);

    CheckBtn = new QPushButton("Check", this);
    CheckBtn->setObjectName("CheckBtn");
    CheckBtn->setGeometry(8, 340, 84, 26);
    CheckBtn->setAutoDefault(false);
    connect(CheckBtn, &QPushButton::clicked, this, [this] { CheckBtnClick(); });

    CheckLb = new QLabel(this);
    CheckLb->setObjectName("CheckLb");
    CheckLb->setGeometry(100, 336, 254, 36);
    CheckLb->setWordWrap(true);

    MemPlayBtn = new QToolButton(this);
    MemPlayBtn->setObjectName("MemPlayBtn");
    MemPlayBtn->setText("Geben");
    MemPlayBtn->setGeometry(8, 378, 84, 26);
    connect(MemPlayBtn, &QToolButton::clicked, this, [this] { MemPlayBtnClick(); });

    MemPausBtn = new QToolButton(this);
    MemPausBtn->setObjectName("MemPausBtn");
    MemPausBtn->setText("Pause");
    MemPausBtn->setCheckable(true);
    MemPausBtn->setGeometry(100, 378, 84, 26);
    connect(MemPausBtn, &QToolButton::clicked, this, [this] { MemPausBtnClick(); });

    MemClBtn = new QPushButton("Close", this);
    MemClBtn->setObjectName("MemClBtn");
    MemClBtn->setGeometry(8, 410, 176, 26);
    MemClBtn->setAutoDefault(false);
    connect(MemClBtn, &QPushButton::clicked, this, [this] { MemClBtnClick(); });

    Label1 = new QLabel("Speed", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(198, 380, 72, 20);
    Label1->setAlignment(Qt::AlignCenter);

    SPLabel = new QLabel("30", this);
    SPLabel->setObjectName("SPLabel");
    SPLabel->setGeometry(206, 404, 40, 28);
    SPLabel->setAlignment(Qt::AlignCenter);
    SetColors(SPLabel, Qt::blue, Qt::white);

    SPSpeed = new TUpDown(this);
    SPSpeed->setObjectName("SPSpeed");
    SPSpeed->setGeometry(248, 404, 17, 28);
    connect(SPSpeed, &TUpDown::DownClick, this, [this] { SPSpeedDownClick(SPSpeed); });
    connect(SPSpeed, &TUpDown::UpClick, this, [this] { SPSpeedUpClick(SPSpeed); });

    Label3 = new QLabel(" Real ", this);
    Label3->setObjectName("Label3");
    Label3->setGeometry(278, 380, 72, 20);
    Label3->setAlignment(Qt::AlignCenter);

    RSpeedLb = new QLabel("30", this);
    RSpeedLb->setObjectName("RSpeedLb");
    RSpeedLb->setGeometry(290, 404, 48, 28);
    RSpeedLb->setAlignment(Qt::AlignCenter);
    SetColors(RSpeedLb, QColor(128, 0, 0), Qt::white);
}

QString TMemForm::IdleCaption() const {
    return TextOr(state_.TextFormTexts[2], "Geben");
}
QString TMemForm::SendingCaption() const {
    return TextOr(state_.TextFormTexts[3], "Stop");
}

void TMemForm::ApplyLanguage() {
    const auto &t = state_.TextFormTexts;
    MemClBtn->setText(TextOr(t[1], "Close"));
    MemPlayBtn->setText(sending_ ? SendingCaption() : IdleCaption());
    MemPausBtn->setText(TextOr(t[4], "Pause"));
    Label1->setText(TextOr(t[5], "Speed"));
    Label3->setText(" " + QString::fromStdString(Say(ProgramText::Real)) + " ");
    // The copy check's captions are the record's texts of the course's language.
    recordTexts_ = ReadRecordTexts(main_.Content(), state_.Saved[SavedKeyboard]);
    CopyLb->setText(ToQString(recordTexts_[RecordText::CopyLabel]));
    CheckBtn->setText(ToQString(recordTexts_[RecordText::CheckButton]));
    HideBox->setText(ToQString(recordTexts_[RecordText::HideGroups]));
    ShowGroups();
    ShowCopyCheck();
    ApplyAccessTexts();
}

void TMemForm::changeEvent(QEvent *event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}

// The window keeps a speed of its own, which the run controller keys its sending at; creating it
// makes the program's first sound elements.
void TMemForm::FormCreate() {
    textSpeed_ = Engine().Speed;
    TMorse::MakeElements();
    SPSpeedDownClick(nullptr);
}

void TMemForm::SPSpeedDownClick(QObject *sender) {
    if (sender)
        textSpeed_ = SpeedRange.Down(textSpeed_);
    run_.SetTextSpeed(textSpeed_);
    SPLabel->setText(QString::number(textSpeed_));
}

void TMemForm::SPSpeedUpClick(QObject *sender) {
    if (sender)
        textSpeed_ = SpeedRange.Up(textSpeed_);
    SPSpeedDownClick(nullptr);
}

void TMemForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // the window came back from the task bar: nothing to rebuild
    if (QScreen *s = screen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), s->availableGeometry()));
    FormActivate();
}

void TMemForm::FormActivate() {
    // 1. The window never sends slower than the run it shows.
    mainSpeed_ = Engine().Speed;
    if (Engine().Speed > textSpeed_)
        textSpeed_ = Engine().Speed;
    // 2.
    SPSpeedDownClick(nullptr);
    // 3. Fixed pitch, so the groups stand in columns.
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(12);
    GebText->setFont(font);
    GebEdit->setFont(font);
    CopyEdit->setFont(font);
    // The learner's choice as kept, before the run's text comes: a learner who copies never
    // sees the groups before the check.
    HideBox->setChecked(ReadUserSettings(PreferencesFile()).Flag(HideGroupsSetting, false));
    notKept_.clear();
    // 4. The text of the run, idle.
    run_.TextWindowOpened();
}

void TMemForm::MemPlayBtnClick() { run_.MemPlayBtnClick(); }
void TMemForm::MemPausBtnClick() { run_.MemPausBtnClick(); }

// The view of the run controller's sending.

// The window opens only after a group run: every text is a new run's, and the copy and the check
// of the run before go.
void TMemForm::ShowText(const Text &text) {
    shownText_ = text;
    ClearCopyCheck();
    ShowGroups();
    QTextCursor c(GebText->document());
    c.setPosition(std::min(1, GebText->document()->characterCount() - 1));
    GebText->setTextCursor(c);
}

void TMemForm::ShowRealSpeed(int speed) { RSpeedLb->setText(QString::number(speed)); }

void TMemForm::ShowSending(bool sending) {
    sending_ = sending;
    MemPlayBtn->setText(sending ? SendingCaption() : IdleCaption());
}

void TMemForm::ShowPause(bool enabled, bool down) {
    MemPausBtn->setEnabled(enabled);
    MemPausBtn->setChecked(down);
}

void TMemForm::SelectGroup(std::size_t offset) {
    QTextCursor c(GebText->document());
    const int length = static_cast<int>(GebText->document()->characterCount()) - 1;
    const int from = std::min(static_cast<int>(offset), length);
    c.setPosition(from);
    c.setPosition(std::min(from + static_cast<int>(TextGroupSize), length), QTextCursor::KeepAnchor);
    GebText->setTextCursor(c);
}

void TMemForm::ClearSelections() {
    QTextCursor c(GebText->document());
    c.setPosition(0);
    GebText->setTextCursor(c);
    GebEdit->deselect();
}

void TMemForm::ShowLine(const Text &line) {
    line_ = line;
    Text shown = line;
    if (GroupsHidden())
        for (char32_t &c : shown)
            if (CopyFold(c))
                c = HiddenChar;
    GebEdit->setText(ToQString(shown));
}

void TMemForm::ShowTooSlow(bool tooSlow) { SetColors(SPLabel, tooSlow ? Qt::red : Qt::blue, Qt::white); }

void TMemForm::MemClBtnClick() {
    close();
}

// Whatever closes the window (the button, the close box, Escape): sending stops after the character
// at the device. The main window's speed was never touched.
void TMemForm::FormClose() {
    if (mainSpeed_ == 0)
        return; // never shown
    run_.TextWindowClosing();
}

void TMemForm::done(int result) {
    FormClose();
    QDialog::done(result);
}

} // namespace zorv
