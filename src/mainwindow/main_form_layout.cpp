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

void TAForm::BuildMenus() {
    QMenuBar *bar = menuBar();
    MMenu = bar->addMenu("Menu");
    MMenu->setObjectName("MMenu");
    MCourse = MMenu->addAction(ToQString(courseTexts_.MenuItem)); // the course's, at start-up
    MCourse->setObjectName("MCourse");
    connect(MCourse, &QAction::triggered, this, &TAForm::MCourseClick);
    MStats = MMenu->addAction("Statistics"); // the record's texts name it
    MStats->setObjectName("MStats");
    MStats->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_S));
    connect(MStats, &QAction::triggered, this, &TAForm::MStatsClick);
    MMenu->addSeparator();
    MExit = MMenu->addAction("Exit");
    MExit->setObjectName("MExit");
    connect(MExit, &QAction::triggered, this, &TAForm::MExitClick);

    Keyboard1 = bar->addMenu("Знаки");
    Keyboard1->setObjectName("Keyboard1");
    Keyboard1->setEnabled(false);
    KeyboardGroup = new QActionGroup(this);
    KeyboardGroup->setExclusive(true);
    auto keyboardItem = [this](const char *name, const char *caption, int tag) {
        QAction *a = Keyboard1->addAction(caption);
        a->setObjectName(name);
        a->setCheckable(true);
        a->setData(tag);
        KeyboardGroup->addAction(a);
        return a;
    };
    QAction **items[] = {&English, &German, &Russish, &Turkish};
    for (const KeyboardInfo &k : KeyboardTable) {
        QAction *item = *items[k.number - 1] = keyboardItem(k.menuItem, k.caption, k.tag);
        item->setVisible(!k.hiddenInMenu);
    }
    English->setChecked(true);
    connect(KeyboardGroup, &QActionGroup::triggered, this, &TAForm::EnglishClick);

    Meth = bar->addMenu("Methode");
    Meth->setObjectName("Meth");
    Meth->menuAction()->setVisible(false);
    auto *methods = new QActionGroup(this);
    Dashdot = Meth->addAction("Dashdot");
    Dashdot->setObjectName("Dashdot");
    SAlik = Meth->addAction("Merkwörter");
    SAlik->setObjectName("SAlik");
    for (QAction *a : {Dashdot, SAlik}) {
        a->setCheckable(true);
        methods->addAction(a);
    }
    SAlik->setChecked(true);

    Hilfe1 = bar->addMenu("?");
    Hilfe1->setObjectName("Hilfe1");
    Contence1 = Hilfe1->addAction("Help");
    Contence1->setObjectName("Contence1");
    Hilfe1->addSeparator();
    ab = Hilfe1->addAction("About");
    ab->setObjectName("ab");
    connect(Contence1, &QAction::triggered, this, &TAForm::Contence1Click);
    connect(ab, &QAction::triggered, this, &TAForm::abClick);
}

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
    BuildMenus();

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
