// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's form: every control with its form name, caption and place.
#include <QActionGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "content/keyboards.h"
#include "shell/controls.h"
#include "shell/qt_text.h"
#include "mainwindow/form_building.h"
#include "mainwindow/main_form.h"

namespace zorv {

void TAForm::BuildCourseControls() {
    // Character sets, in the left column above the sound pages.
    navigation_.BuildCharSets(BdPanel);

    // Lesson, exercise and group count, the mode buttons, the counter and the mnemonic switch.
    QWidget *client = centralWidget();
    InfPanel = Make<TPanel>(client, "InfPanel", {128, 184, 360, 62});
    navigation_.BuildPosition(InfPanel);
    modes_.Build(InfPanel, [this](SendMode mode) { run_->SetMode(mode); });
    ZPanel = Make<TPanel>(InfPanel, "ZPanel", {248, 6, 44, 26});
    ZPanel->SetColor(Qt::black);
    ZPanel->SetFontColor(Qt::white);
    ZPanel->setFont(PixelFont("Times New Roman", 16, true));
    ZPanel->hide();
    MerkCheckBox = Make<QCheckBox>(InfPanel, "MerkCheckBox", {248, 38, 108, 20}, "Merkwörter");

    // The on-screen keyboard, and the answer page that covers it in exercises 1 and 2.
    QFont keyFont = PixelFont("Times New Roman", 23, true);
    KeyPanel = Make<TPanel>(client, "KeyPanel", {128, 8, 486, 172});
    KeyPanel->setFont(keyFont);
    KeyPanel->SetFontColor(Qt::red);
    Label4 = CentredLabel(KeyPanel, "Label4", {8, 6, 470, 24}, "Die neuen Morsezeichen");
    Label4->setFont(PixelFont("Times New Roman", 16, true));
    Label4->setStyleSheet("color: black");
    TimePanel = Make<TPanel>(KeyPanel, "TimePanel", {193, 56, 100, 70});
    TimePanel->SetColor(QColor(0, 0, 128));
    TimePanel->SetFontColor(Qt::red);
    TimePanel->setFont(PixelFont("Times New Roman", 48, true));
    // The answer given, struck out beside the character corrected.
    AnsweredPanel = Make<TPanel>(KeyPanel, "AnsweredPanel", {297, 70, 60, 42});
    AnsweredPanel->SetColor(QColor(0, 0, 128));
    AnsweredPanel->SetFontColor(QColor(192, 192, 192));
    QFont answeredFont = PixelFont("Times New Roman", 28, true);
    answeredFont.setStrikeOut(true);
    AnsweredPanel->setFont(answeredFont);
    AnsweredPanel->hide();
    TimePanel->hide();

    // The answer page lies inside the key panel, so a sound that disables the panel keeps both
    // button sets from being clicked; it keeps the window's own font and colours.
    R1Panel = Make<TPanel>(KeyPanel, "R1Panel", {0, 0, 486, 172});
    QPalette page = client->palette();
    page.setColor(QPalette::WindowText, page.color(QPalette::WindowText)); // not the keys' red
    R1Panel->setPalette(page);
    R1Panel->setFont(client->font());
    Label1 = CentredLabel(R1Panel, "Label1", {8, 4, 470, 22}, "Die neuen Morsezeichen");
    Label1->setFont(PixelFont("Times New Roman", 16, true));
    MerkWLabel = CentredLabel(R1Panel, "MerkWLabel", {8, 28, 470, 58}, "");
    MerkWLabel->setWordWrap(true);
    MerkWLabel->setFont(PixelFont("Times New Roman", 16, true));

    // Mode icons: what the user does in the current activity.
    navigation_.BuildModeIcons(client, content_);
}

void TAForm::BuildBottomStrip(QWidget *client) {
    TimeCB = Make<QCheckBox>(client, "TimeCB", {160, 254, 57, 17}, "Timer");
    TimeCB->setChecked(true);
    ActWinBox = Make<TCheckBox>(client, "ActWinBox", {160, 272, 57, 17}, "Active");
    ActWinBox->setFont(PixelFont("Times New Roman", 13, true));
    ActWinBox->setToolTip("Звук только при активном окне");
    connect(ActWinBox, &TCheckBox::MouseUp, this, &TAForm::ActWinBoxMouseUp);

    QFont buttonFont = PixelFont("Times New Roman", 14, true);
    StartBtn = Make<QPushButton>(client, "StartBtn", {226, 255, 80, 32}, "Start");
    WeiterBtn = Make<QPushButton>(client, "WeiterBtn", {312, 255, 80, 32}, "Weiter");
    RepBtn = Make<QPushButton>(client, "RepBtn", {398, 255, 80, 32}, "Repeat");
    for (QPushButton *b : {StartBtn, WeiterBtn, RepBtn})
        b->setFont(buttonFont);
    WeiterBtn->setEnabled(false);
    RepBtn->hide();

    TimeLabel = Make<QLabel>(client, "TimeLabel", {530, 262, 60, 17}, "00:00");
    TimeLabel->hide();

    sound_.BuildShapePictures(client);
}

void TAForm::BuildForm() {
    auto *client = new QWidget(this);
    client->setObjectName("Client");
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);
    setFont(PixelFont("Times New Roman", 11));
    menus_.Build(menuBar(), ToQString(courseTexts_.MenuItem), // the course's, at start-up
                 {[this] { MCourseClick(); }, [this] { MStatsClick(); }, [this] { MBandClick(); }, [this] { MExitClick(); },
                  [this] { Contence1Click(); }, [this] { abClick(); }, [this](QAction *item) { EnglishClick(item); },
                  [this] { MExportRecordClick(); }, [this] { MImportRecordClick(); }, [this] { MSendingClick(); },
                  [this] { MPracticeClick(); }, [this] { MExportAudioClick(); }});

    BdPanel = Make<TPanel>(client, "BdPanel", {2, 8, 121, 281});
    sound_.BuildPages(BdPanel);
    TestBtn = Make<QPushButton>(BdPanel, "TestBtn", {32, 256, 57, 17}, "Test");
    BuildCourseControls();
    BuildBottomStrip(client);
    // The word at the end of a drill, under the form's client area so none of it moves.
    DrillEndLb = new QLabel(this);
    DrillEndLb->setObjectName("DrillEndLb");
    DrillEndLb->setWordWrap(true);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(DrillEndLb, 1);
    R1Panel->raise();
    ConnectRunControls();
    buttons_.SetPanels(KeyPanel, R1Panel, MerkWLabel);
}

} // namespace zorv
