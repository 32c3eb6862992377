// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's menus: "Menu" (the course dialog, statistics, the record's export and import, exit), the keyboard menu made
// from the keyboard table, the hidden method menu and the help menu. The menus are built and owned
// here; each item hands its click to the handler the window gives.
#include <array>
#include <functional>

#include "content/text.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QString;

namespace zorv {

class MainMenus {
  public:
    // What the items do, given by the window.
    struct Handlers {
        std::function<void()> course, stats, band, exit, help, about;
        std::function<void(QAction *)> keyboard; // a keyboard item chosen
        std::function<void()> exportRecord, importRecord;
        std::function<void()> sending;
        std::function<void()> practice;
        std::function<void()> exportAudio;
    };

    // The menus on `bar`; `courseItem` is the course item's caption at start-up.
    void Build(QMenuBar *bar, const QString &courseItem, Handlers handlers);
    // The keyboard menu's item of keyboard k (1..4); none for another number.
    QAction *KeyboardItem(int keyboardNo) const;
    // The captions of the course's language: the menus' titles and items from the language file's
    // menu texts, the statistics item from the record's title, the help item and the band conditions
    // item from the program's texts.
    void ApplyTexts(const std::array<Text, 8> &menuTexts, const Text &statsItem, const QString &helpItem);
    // The captions of the record's export and import items.
    void ApplyRecordItems(const Text &exportItem, const Text &importItem);

    // Menus and items, by form name.
    QMenu *MMenu = nullptr;     // the "Menu" menu (exit)
    QAction *MExit = nullptr;   // its "Exit" item
    QAction *MCourse = nullptr; // its item that opens the course dialog
    QAction *MStats = nullptr;  // its item that opens the statistics window (Ctrl+S)
    QAction *MExportRecord = nullptr; // its item "Export record…": the whole record into one file (Ctrl+E)
    QAction *MImportRecord = nullptr; // its item "Import record…": such a file merged into the record (Ctrl+I)
    QAction *MBand = nullptr;   // its item that opens the band conditions dialog (Ctrl+B)
    QAction *MSending = nullptr; // its item that opens the sending window (Ctrl+K)
    QAction *MPractice = nullptr; // its item that opens the practice window (Ctrl+P)
    QAction *MExportAudio = nullptr; // its item "Export as audio…": lessons as sound files (Ctrl+Shift+E)
    QMenu *Keyboard1 = nullptr; // the keyboard menu, offered once the whole course is done
    QAction *English = nullptr; // keyboard item: international (Latin alphabet)
    QAction *German = nullptr;  // keyboard item: German
    QAction *Russish = nullptr; // keyboard item: Russian, selected at every start
    QAction *Turkish = nullptr; // keyboard item: Turkish (hidden)
    QAction *SAlik = nullptr;   // the hidden method menu's radio item "Merkwörter" (read by nothing)
    QMenu *Hilfe1 = nullptr;    // the help menu
    QAction *Contence1 = nullptr; // its item that opens the help page
    QAction *ab = nullptr;        // its item that opens the about window

  private:
    QActionGroup *KeyboardGroup = nullptr; // the exclusive group of the four keyboard items
    QMenu *Meth = nullptr;                 // the hidden "Methode" menu
    QAction *Dashdot = nullptr;            // its radio item "Dashdot" (read by nothing)
};

} // namespace zorv
