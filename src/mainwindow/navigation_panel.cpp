// SPDX-License-Identifier: GPL-3.0-or-later
// The course position as the main window shows it (navigation_panel.h).
#include "mainwindow/navigation_panel.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "shell/accessible.h"
#include "shell/controls.h"
#include "shell/mbutton.h"
#include "shell/pictures.h"
#include "mainwindow/main_form.h"

namespace zorv {

void NavigationPanel::Connect() {
    TAForm &w = form_;
    QObject::connect(w.LektAD, &TUpDown::DownClick, &w, [&w] { w.LektADDownClick(w.LektAD); });
    QObject::connect(w.LektAD, &TUpDown::UpClick, &w, [&w] { w.LektADUpClick(w.LektAD); });
    QObject::connect(w.UebAD, &TUpDown::DownClick, &w, [&w] { w.UebADDownClick(w.UebAD); });
    QObject::connect(w.UebAD, &TUpDown::UpClick, &w, [&w] { w.UebADUpClick(w.UebAD); });
    QObject::connect(w.GroupAD, &TUpDown::DownClick, &w, [&w] { w.GroupADDownClick(w.GroupAD); });
    QObject::connect(w.GroupAD, &TUpDown::UpClick, &w, [&w] { w.GroupADUpClick(w.GroupAD); });
    QObject::connect(w.WeiterBtn, &QPushButton::clicked, &w, [&w] { w.WeiterBtnClick(w.WeiterBtn); });

    // A radio button runs its handler when it becomes checked, by the user or by the program, and
    // only then: checking the checked one, or unchecking, runs nothing.
    auto onChecked = [&w](QRadioButton *button, auto handler) {
        QObject::connect(button, &QRadioButton::toggled, &w, [handler](bool checked) {
            if (checked)
                handler();
        });
    };
    onChecked(w.BRB, [this] { nav_.CharSetChecked(CharSet::Letters); });
    onChecked(w.ZiffRB, [this] { nav_.CharSetChecked(CharSet::Digits); });
    onChecked(w.ZeichRB, [this] { nav_.CharSetChecked(CharSet::Signs); });
    onChecked(w.AllRB, [this] { nav_.CharSetChecked(CharSet::All); });
    onChecked(w.NormalRB, [&w] { w.NormalRBClick(); });

    // The mode icons are content like every other picture; without them the panel stays plain.
    struct Icon {
        TImage *image;
        const char *file;
    };
    for (const Icon &icon : {Icon{w.HorIm, "HorIm.png"}, Icon{w.SprechIm, "SprechIm.png"},
                             Icon{w.MouseIm, "MouseIm.png"}, Icon{w.SchreibIm, "SchreibIm.png"}}) {
        if (QPixmap picture = LoadContentPicture(w.Content(), icon.file); !picture.isNull())
            icon.image->setPixmap(picture);
    }
}

// The spin controls' names carry their values: each new value is told to a screen reader, however
// it came (an arrow key, a shortcut, "Weiter", a new lesson).
void NavigationPanel::ShowLessonNo(int lessonNo) {
    form_.LektLabel->setText(QString::number(lessonNo));
    AccessibleNameChanged(form_.LektAD);
}

void NavigationPanel::ShowExerciseNo(int exerciseNo) {
    form_.UebLabel->setText(QString::number(exerciseNo));
    form_.R1Panel->setVisible(exerciseNo <= 2);
    AccessibleNameChanged(form_.UebAD);
}

void NavigationPanel::ShowGroupCount(int groupCount) {
    form_.GroupLabel->setText(groupCount == EndlessGroups ? QString("==") : QString::number(groupCount));
    AccessibleNameChanged(form_.GroupAD);
}

QRadioButton *NavigationPanel::CharSetButton(CharSet set) const {
    return set == CharSet::Letters ? form_.BRB
           : set == CharSet::Digits ? form_.ZiffRB
           : set == CharSet::Signs  ? form_.ZeichRB
                                    : form_.AllRB;
}

void NavigationPanel::ShowCharSet(CharSet set) { CharSetButton(set)->setChecked(true); }
void NavigationPanel::EnableCharSet(CharSet set) { CharSetButton(set)->setEnabled(true); }

void NavigationPanel::ShowLessonKeys() { form_.Buttons().ShowLessonKeys(); }
void NavigationPanel::BuildExercise() { form_.BuildExercise(); }

void NavigationPanel::Congratulate() {
    if (QDialog *gr = form_.GrForm())
        gr->exec();
}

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
    const int mode = activity == Activity::Exercise ? form_.State().ExerciseNo : 0;
    const Arrangement &a = arrangements[mode <= 1 ? std::max(mode, 0) : mode <= 3 ? 2 : 3];
    const int w = form_.HorIm->width();
    const int p = form_.IcoPanel->width() / 2;
    const int x[] = {p - w / 2 - w - 4, p - w / 2, p + w / 2 + 4};
    for (auto [icon, slot] : {std::pair{form_.HorIm, a.hor}, {form_.SprechIm, a.sprech}, {form_.MouseIm, a.mouse},
                              {form_.SchreibIm, a.schreib}}) {
        icon->setVisible(slot != Hidden);
        if (slot != Hidden)
            icon->move(x[slot], form_.HorIm->y());
    }
}

} // namespace zorv
