// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menus (main_menus.h).
#include "mainwindow/main_menus.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "content/keyboards.h"
#include "content/program_texts.h"
#include "shell/qt_text.h"

namespace zorv {

// Fills the window's menu bar with four menus and passes clicks on to functions the window
// supplies, so the items carry no behaviour of their own. Build has to run before the retitling
// methods, which use the pointers it sets without a null test. The captions it gives are start-up
// ones; the two Apply methods overwrite most of them later and leave shortcuts, object names and
// connections as they were. The menus own their actions, and the members only point at them.
void MainMenus::Build(QMenuBar *bar, const QString &courseItem, Handlers handlers) {
    MMenu = bar->addMenu("Menu");
    MMenu->setObjectName("MMenu");
    MCourse = MMenu->addAction(courseItem);
    MCourse->setObjectName("MCourse");
    // The item is its own connection context, so the connection ends with it. The handler is
    // copied in, which lets the Handlers argument go when Build returns.
    QObject::connect(MCourse, &QAction::triggered, MCourse, handlers.course);
    MStats = MMenu->addAction("Statistics"); // the record's texts name it
    MStats->setObjectName("MStats");
    MStats->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_S));
    QObject::connect(MStats, &QAction::triggered, MStats, handlers.stats);
    MExportRecord = MMenu->addAction("Export record…");
    MExportRecord->setObjectName("MExportRecord");
    MExportRecord->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_E));
    QObject::connect(MExportRecord, &QAction::triggered, MExportRecord, handlers.exportRecord);
    MImportRecord = MMenu->addAction("Import record…");
    MImportRecord->setObjectName("MImportRecord");
    MImportRecord->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_I));
    QObject::connect(MImportRecord, &QAction::triggered, MImportRecord, handlers.importRecord);
    // Beside the other choices that are the learner's rather than the course's; no answer is typed
    // with Ctrl.
    MBand = MMenu->addAction(QString::fromStdString(Say(ProgramText::BandItem)));
    MBand->setObjectName("MBand");
    MBand->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_B));
    QObject::connect(MBand, &QAction::triggered, MBand, handlers.band);
    MSending = MMenu->addAction(QString::fromStdString(Say(ProgramText::SendingItem)));
    MSending->setObjectName("MSending");
    MSending->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_K));
    QObject::connect(MSending, &QAction::triggered, MSending, handlers.sending);
    MPractice = MMenu->addAction(QString::fromStdString(Say(ProgramText::PracticeItem)));
    MPractice->setObjectName("MPractice");
    MPractice->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_P));
    QObject::connect(MPractice, &QAction::triggered, MPractice, handlers.practice);
    MExportAudio = MMenu->addAction(QString::fromStdString(Say(ProgramText::ExportItem)));
    MExportAudio->setObjectName("MExportAudio");
    // Shift keeps this apart from the record export's Ctrl+E; if two items shared a shortcut, Qt
    // would treat it as ambiguous and trigger neither.
    MExportAudio->setShortcut(QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_E));
    QObject::connect(MExportAudio, &QAction::triggered, MExportAudio, handlers.exportAudio);
    MMenu->addSeparator();
    MExit = MMenu->addAction("Exit");
    MExit->setObjectName("MExit");
    QObject::connect(MExit, &QAction::triggered, MExit, handlers.exit);

    Keyboard1 = bar->addMenu("Знаки");
    Keyboard1->setObjectName("Keyboard1");
    // Nothing in this class enables the menu again.
    Keyboard1->setEnabled(false);
    KeyboardGroup = new QActionGroup(Keyboard1);
    KeyboardGroup->setExclusive(true);
    // Slot n - 1 holds the address of the member for keyboard n, the numbering KeyboardItem also
    // uses, so the two must change together. Table numbers have to stay within 1..4 to fit the
    // array.
    QAction **items[] = {&English, &German, &Russish, &Turkish};
    for (const KeyboardInfo &k : KeyboardTable) {
        // A row's position in the table sets its place in the menu, its number sets the member:
        // number 3 reaches items[2], so Russish and item both point at the new action.
        QAction *item = *items[k.number - 1] = Keyboard1->addAction(k.caption);
        item->setObjectName(k.menuItem);
        item->setCheckable(true);
        // The tag travels with the action, so the handler can read it back from the item it
        // receives.
        item->setData(k.tag);
        KeyboardGroup->addAction(item);
        // A hidden row still gets its action and its place in the group, so its member is set and
        // code can check it.
        item->setVisible(!k.hiddenInMenu);
    }
    English->setChecked(true);
    // One connection on the group serves every keyboard item and passes the chosen one. The signal
    // follows a user's choice, not setChecked, so the default above calls no handler.
    QObject::connect(KeyboardGroup, &QActionGroup::triggered, KeyboardGroup, handlers.keyboard);

    Meth = bar->addMenu("Methode");
    Meth->setObjectName("Meth");
    // A menu's entry in the bar is its menuAction, so that is what has to be hidden.
    Meth->menuAction()->setVisible(false);
    auto *methods = new QActionGroup(Meth);
    Dashdot = Meth->addAction("Dashdot");
    Dashdot->setObjectName("Dashdot");
    SAlik = Meth->addAction("Merkwörter");
    SAlik->setObjectName("SAlik");
    for (QAction *a : {Dashdot, SAlik}) {
        a->setCheckable(true);
        methods->addAction(a);
    }
    // A new action group is exclusive, so checking this item keeps Dashdot unchecked.
    SAlik->setChecked(true);

    Hilfe1 = bar->addMenu("?");
    Hilfe1->setObjectName("Hilfe1");
    Contence1 = Hilfe1->addAction("Help");
    Contence1->setObjectName("Contence1");
    Hilfe1->addSeparator();
    ab = Hilfe1->addAction("About");
    ab->setObjectName("ab");
    QObject::connect(Contence1, &QAction::triggered, Contence1, handlers.help);
    QObject::connect(ab, &QAction::triggered, ab, handlers.about);
}

// Before Build has run the result is null for 1..4 too.
QAction *MainMenus::KeyboardItem(int keyboardNo) const {
    switch (keyboardNo) {
    case 1:
        return English;
    case 2:
        return German;
    case 3:
        return Russish;
    case 4:
        return Turkish;
    default:
        return nullptr;
    }
}

// Reads entries 1, 2, 3, 6 and 7 of the eight. The course item is not retitled here.
void MainMenus::ApplyTexts(const std::array<Text, 8> &menuTexts, const Text &statsItem, const QString &helpItem) {
    MMenu->setTitle(ToQString(menuTexts[1]));
    MExit->setText(ToQString(menuTexts[2]));
    // The keyboard menu speaks the course's language too ("Tastatur" beside "Hilfe"); a file
    // without that text keeps the caption it has.
    if (!menuTexts[3].empty())
        Keyboard1->setTitle(ToQString(menuTexts[3]));
    Hilfe1->setTitle(ToQString(menuTexts[6]));
    ab->setText(ToQString(menuTexts[7]));
    MStats->setText(ToQString(statsItem));
    // Say is asked afresh for these four, because the text stored by Build does not follow a
    // change of language by itself.
    MBand->setText(QString::fromStdString(Say(ProgramText::BandItem)));
    MSending->setText(QString::fromStdString(Say(ProgramText::SendingItem)));
    MPractice->setText(QString::fromStdString(Say(ProgramText::PracticeItem)));
    MExportAudio->setText(QString::fromStdString(Say(ProgramText::ExportItem)));
    Contence1->setText(helpItem);
}

void MainMenus::ApplyRecordItems(const Text &exportItem, const Text &importItem) {
    MExportRecord->setText(ToQString(exportItem));
    MImportRecord->setText(ToQString(importItem));
}

} // namespace zorv
