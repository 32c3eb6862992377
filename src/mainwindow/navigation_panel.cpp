// SPDX-License-Identifier: GPL-3.0-or-later
// The course position as the main window shows it (navigation_panel.h).
#include "mainwindow/navigation_panel.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <algorithm>

#include "mainwindow/form_building.h"
#include "shell/accessible.h"
#include "shell/controls.h"
#include "shell/pictures.h"
#include "shell/qt_text.h"

namespace zorv {

void NavigationPanel::BuildCharSets(QWidget *column) {
    GroupBox1 = Make<QGroupBox>(column, "GroupBox1", {4, 2, 113, 112}, "Morsezeichen");
    BRB = Make<QRadioButton>(GroupBox1, "BRB", {8, 18, 100, 20}, "Buchstaben");
    ZiffRB = Make<QRadioButton>(GroupBox1, "ZiffRB", {8, 40, 100, 20}, "Ziffern");
    ZeichRB = Make<QRadioButton>(GroupBox1, "ZeichRB", {8, 62, 100, 20}, "Zeichen");
    AllRB = Make<QRadioButton>(GroupBox1, "AllRB", {8, 84, 100, 20}, "Alle");
    BRB->setChecked(true);
    for (QRadioButton *r : {ZiffRB, ZeichRB, AllRB})
        r->setEnabled(false);

    // A radio button runs its handler when it becomes checked, by the user or by the program, and
    // only then: checking the checked one, or unchecking, runs nothing.
    for (CharSet set : {CharSet::Letters, CharSet::Digits, CharSet::Signs, CharSet::All}) {
        QRadioButton *button = CharSetButton(set);
        QObject::connect(button, &QRadioButton::toggled, button, [this, set](bool checked) {
            if (checked)
                nav_.CharSetChecked(set);
        });
    }
}

void NavigationPanel::BuildPosition(QWidget *strip) {
    auto spinBlock = [strip](int x, const char *labelName, const char *caption, const char *valueName,
                             const char *spinName, QLabel *&label, QLabel *&value, TUpDown *&spin) {
        label = CentredLabel(strip, labelName, {x, 3, 58, 15}, caption);
        value = CentredLabel(strip, valueName, {x + 4, 21, 34, 30}, "1");
        value->setFont(PixelFont("Times New Roman", 20, true));
        value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        spin = Make<TUpDown>(strip, spinName, {x + 39, 21, 16, 30});
    };
    spinBlock(4, "Label15", "Lektion", "LektLabel", "LektAD", Label15, LektLabel, LektAD);
    spinBlock(62, "Label16", "Übung", "UebLabel", "UebAD", Label16, UebLabel, UebAD);
    spinBlock(120, "Label14", "Gruppen", "GroupLabel", "GroupAD", Label14, GroupLabel, GroupAD);
    GroupLabel->setText("10");

    // The arrows are the user's steps.
    QObject::connect(LektAD, &TUpDown::DownClick, LektAD, [this] { nav_.LektADDownClick(true); });
    QObject::connect(LektAD, &TUpDown::UpClick, LektAD, [this] { nav_.LektADUpClick(true); });
    QObject::connect(UebAD, &TUpDown::DownClick, UebAD, [this] { nav_.UebADDownClick(true); });
    QObject::connect(UebAD, &TUpDown::UpClick, UebAD, [this] { nav_.UebADUpClick(true); });
    QObject::connect(GroupAD, &TUpDown::DownClick, GroupAD, [this] { nav_.GroupADDownClick(true); });
    QObject::connect(GroupAD, &TUpDown::UpClick, GroupAD, [this] { nav_.GroupADUpClick(true); });
}

void NavigationPanel::BuildModeIcons(QWidget *client, const ContentFolder &content) {
    IcoPanel = Make<TPanel>(client, "IcoPanel", {492, 184, 122, 62});
    IcoPanel->SetColor(Qt::green);
    HorIm = Make<TImage>(IcoPanel, "HorIm", {4, 4, 35, 35});
    SprechIm = Make<TImage>(IcoPanel, "SprechIm", {43, 4, 35, 35});
    MouseIm = Make<TImage>(IcoPanel, "MouseIm", {82, 4, 35, 35});
    SchreibIm = Make<TImage>(IcoPanel, "SchreibIm", {82, 4, 35, 35});
    SchreibIm->hide();

    // The mode icons are content like every other picture; without them the panel stays plain.
    struct Icon {
        TImage *image;
        const char *file;
    };
    for (const Icon &icon : {Icon{HorIm, "HorIm.png"}, Icon{SprechIm, "SprechIm.png"}, Icon{MouseIm, "MouseIm.png"},
                             Icon{SchreibIm, "SchreibIm.png"}}) {
        if (QPixmap picture = LoadContentPicture(content, icon.file); !picture.isNull())
            icon.image->setPixmap(picture);
    }
}

void NavigationPanel::ApplyTexts(const std::array<Text, 6> &radioTexts, const std::array<Text, 5> &lessonTexts) {
    GroupBox1->setTitle(ToQString(radioTexts[1]));
    BRB->setText(ToQString(radioTexts[2]));
    ZiffRB->setText(ToQString(radioTexts[3]));
    ZeichRB->setText(ToQString(radioTexts[4]));
    AllRB->setText(ToQString(radioTexts[5]));
    Label14->setText(ToQString(lessonTexts[1]));
    Label15->setText(ToQString(lessonTexts[2]));
    Label16->setText(ToQString(lessonTexts[3]));
}

void NavigationPanel::ShowActivity(Activity activity) {
    GroupBox1->setEnabled(activity == Activity::Idle);
    IcoPanel->SetColor(activity == Activity::Exercise ? Qt::red : Qt::green);
    ArrangeModeIcons(activity);
}

// The spin controls' names carry their values: each new value is told to a screen reader, however
// it came (an arrow key, a shortcut, "Weiter", a new lesson).
void NavigationPanel::ShowLessonNo(int lessonNo) {
    LektLabel->setText(QString::number(lessonNo));
    AccessibleValueChanged(LektAD);
}

void NavigationPanel::ShowExerciseNo(int exerciseNo) {
    UebLabel->setText(QString::number(exerciseNo));
    window_.ShowAnswerPage(exerciseNo <= 2);
    AccessibleValueChanged(UebAD);
}

void NavigationPanel::ShowGroupCount(int groupCount) {
    GroupLabel->setText(groupCount == EndlessGroups ? QString("==") : QString::number(groupCount));
    AccessibleValueChanged(GroupAD);
}

QRadioButton *NavigationPanel::CharSetButton(CharSet set) const {
    return set == CharSet::Letters ? BRB
           : set == CharSet::Digits ? ZiffRB
           : set == CharSet::Signs  ? ZeichRB
                                    : AllRB;
}

void NavigationPanel::ShowCharSet(CharSet set) { CharSetButton(set)->setChecked(true); }
void NavigationPanel::EnableCharSet(CharSet set) { CharSetButton(set)->setEnabled(true); }

void NavigationPanel::ArrangeModeIcons(Activity activity) {
    // The mode is 0 when idle or in the Test loop, else the exercise. Each icon takes a slot on the
    // top line of the panel, or is hidden; the listen and say icons are never hidden.
    enum Slot { Left, Centre, Right, Hidden };
    struct Arrangement {
        Slot hor, sprech, mouse, schreib;
    };
    static constexpr Arrangement arrangements[] = {
        {Centre, Right, Left, Hidden}, // idle, Test: listen, then answer by mouse or by voice
        {Left, Right, Hidden, Hidden}, // presentation: listen and say the mnemonic
        {Left, Centre, Right, Hidden}, // drills: listen, say, click
        {Left, Centre, Hidden, Right}, // groups: listen, say, write down
    };
    const int mode = activity == Activity::Exercise ? state_.ExerciseNo : 0;
    const Arrangement &a = arrangements[mode <= 1 ? std::max(mode, 0) : mode <= 3 ? 2 : 3];
    const int w = HorIm->width();
    const int p = IcoPanel->width() / 2;
    const int x[] = {p - w / 2 - w - 4, p - w / 2, p + w / 2 + 4};
    for (auto [icon, slot] : {std::pair{HorIm, a.hor}, {SprechIm, a.sprech}, {MouseIm, a.mouse},
                              {SchreibIm, a.schreib}}) {
        icon->setVisible(slot != Hidden);
        if (slot != Hidden)
            icon->move(x[slot], HorIm->y());
    }
}

} // namespace zorv
