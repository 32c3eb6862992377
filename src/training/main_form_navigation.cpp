// Course navigation: the lesson and exercise spin buttons, "Weiter", the character-set and mode
// radio buttons, the group count, the answer buttons of the current exercise and the mode icons.
// The lesson shape comes from the course cutter; these handlers keep the position, the limits and
// the controls in step with it.
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "shell/controls.h"
#include "shell/mbutton.h"
#include "shell/message_box.h"
#include "shell/pictures.h"
#include "training/course.h"
#include "training/main_form.h"

namespace zorv {
namespace {

QString ToQString(const Text &text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

// The lesson limits as the last successful build left them.
CourseShape ShapeOf(const TrainerState &s) {
    CourseShape shape;
    shape.LastLetterLesson = s.LastLetterLesson;
    shape.LastDigitLesson = s.LastDigitLesson;
    shape.LastLesson = s.LastLesson;
    return shape;
}

bool IsFirstOfKind(const TrainerState &s, int lessonNo) {
    return IsFirstLessonOfKind(ShapeOf(s), lessonNo);
}

// A checked radio button of a group cannot be unchecked by itself in the toolkit; the program
// sometimes leaves a group with none checked, so the exclusivity is lifted for that one step.
void Uncheck(QRadioButton *button) {
    if (!button->isChecked())
        return;
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

// The font of the on-screen keyboard, enlarged by `morePoints` points. A font given in pixels
// is converted at 96 pixels per inch, whole points as the form designer counts them.
QFont EnlargedFont(QFont font, int morePoints) {
    int points = font.pointSize();
    if (points <= 0)
        points = static_cast<int>(std::lround(font.pixelSize() * 72.0 / 96.0));
    font.setPointSize(points + morePoints);
    return font;
}

// The font colour of a character button ("lime" marks a character for "x 2" and "Only").
void SetButtonFontColor(TMButton *button, const QColor &color) { button->SetFontColor(color); }

} // namespace

void TAForm::ConnectNavigation() {
    connect(LektAD, &TUpDown::DownClick, this, [this] { LektADDownClick(LektAD); });
    connect(LektAD, &TUpDown::UpClick, this, [this] { LektADUpClick(LektAD); });
    connect(UebAD, &TUpDown::DownClick, this, [this] { UebADDownClick(UebAD); });
    connect(UebAD, &TUpDown::UpClick, this, [this] { UebADUpClick(UebAD); });
    connect(GroupAD, &TUpDown::DownClick, this, [this] { GroupADDownClick(GroupAD); });
    connect(GroupAD, &TUpDown::UpClick, this, [this] { GroupADUpClick(GroupAD); });
    connect(WeiterBtn, &QPushButton::clicked, this, [this] { WeiterBtnClick(WeiterBtn); });

    // A radio button runs its handler when it becomes checked, by the user or by the program, and
    // only then: checking the checked one, or unchecking, runs nothing. "x 2" and "Only" have none.
    auto onChecked = [this](QRadioButton *button, void (TAForm::*handler)()) {
        connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                (this->*handler)();
        });
    };
    onChecked(BRB, &TAForm::BRBClick);
    onChecked(ZiffRB, &TAForm::ZiffRBClick);
    onChecked(ZeichRB, &TAForm::ZeichRBClick);
    onChecked(AllRB, &TAForm::AllRBClick);
    onChecked(NormalRB, &TAForm::NormalRBClick);

    // The mode icons are content like every other picture; without them the panel stays plain.
    struct Icon {
        TImage *image;
        const char *file;
    };
    for (const Icon &icon : {Icon{HorIm, "HorIm.png"}, Icon{SprechIm, "SprechIm.png"},
                             Icon{MouseIm, "MouseIm.png"}, Icon{SchreibIm, "SchreibIm.png"}}) {
        if (QPixmap picture = LoadContentPicture(Content(), icon.file); !picture.isNull())
            icon.image->setPixmap(picture);
    }
}

void TAForm::BuildLesson() {
    TrainerState &s = state_;
    if (!NormalRB->isChecked()) {
        NormalRBClick();
        NormalRB->setChecked(true);
    }
    s.BuildingLesson = true;

    // No "1" in the order: no alphabet yet. The old lesson stays, and so does BuildingLesson, so
    // the character-set buttons stay inert until a build succeeds.
    std::optional<CourseShape> shape = CutCourse(s.CharOrder);
    if (!shape)
        return;
    s.LastLetterLesson = shape->LastLetterLesson;
    s.LastDigitLesson = shape->LastDigitLesson;
    s.LastLesson = shape->LastLesson;

    // A lesson beyond the all-characters lesson (a damaged settings file, or a course shorter than
    // the one the progress was made in) is that lesson; the stored maximum is left alone, so the
    // progress of a longer course is not lost.
    if (s.LessonNo > s.LastLesson + 1 || s.LessonNo < 1) {
        s.LessonNo = static_cast<uint8_t>(s.LessonNo < 1 ? 1 : s.LastLesson + 1);
        if (s.LessonNo > s.LastLesson)
            s.ExerciseNo = 4;
        LektLabel->setText(QString::number(s.LessonNo));
    }
    // The last sign lesson has no groups. The first build at start-up comes here before the
    // lesson spin knew the course, so a stored exercise 4 of that lesson is caught here.
    if (s.LessonNo == s.LastLesson && s.ExerciseNo == 4)
        s.ExerciseNo = 3;

    LessonContent lesson = LessonCharsFor(s.CharOrder, *shape, s.LessonNo);
    s.LessonChars = lesson.LessonChars;
    s.NewChars = Cut(lesson.NewChars, NewCharsCapacity);
    // BuildingLesson is set, so these checks move nothing.
    switch (lesson.Kind) {
    case LessonKind::Digits:
        ZiffRB->setEnabled(true);
        ZiffRB->setChecked(true);
        break;
    case LessonKind::Signs:
        ZeichRB->setEnabled(true);
        ZeichRB->setChecked(true);
        break;
    case LessonKind::AllChars:
        AllRB->setChecked(true);
        break;
    case LessonKind::Letters:
    case LessonKind::LastSigns:
        break;
    }

    // Only the keys of the lesson can be played; a key outside the course has no character.
    for (TMButton *key : KeyButtons)
        if (key)
            key->setEnabled(!key->Char.empty() && s.LessonChars.find(key->Char[0]) != Text::npos);

    if (s.MaxLesson > 0 && s.MaxLesson > s.LastLesson)
        AllRB->setEnabled(true);
    s.BuildingLesson = false;
}

void TAForm::BuildExercise() {
    TrainerState &s = state_;
    if (!NormalRB->isChecked()) {
        NormalRBClick();
        NormalRB->setChecked(true);
    }

    const int n = static_cast<int>(s.NewChars.size());
    const int w = AnswerButtons[1] ? AnswerButtons[1]->width() : 70;
    const int left = R1Panel->width() / 2 - n * w / 2 - (n - 1) * 4 / 2;
    const bool useMnemonic = s.KeyboardNo == s.Saved[SavedKeyboard];
    const QFont font = EnlargedFont(KeyPanel->font(), 20);
    const QColor fontColor = KeyPanel->palette().color(QPalette::WindowText);

    for (int i = 1; i <= 5; ++i) {
        TMButton *b = AnswerButtons[i];
        if (!b)
            continue;
        if (i > n) {
            b->hide();
            b->setEnabled(false);
            continue;
        }
        const Text ch = s.NewChars.substr(static_cast<std::size_t>(i - 1), 1);
        b->move(left + (w + 4) * (i - 1), b->y());
        b->setText(ToQString(ch));
        b->ShownName = ch;
        b->UseMnemonic = useMnemonic;
        b->Char = ch;
        b->SetGlyph({});
        // The procedure signs show their pictures instead of "@" and "§".
        const char *pictureFile = ch == U"\u00A7" ? "sk2.bmp" : ch == U"@" ? "ka2.bmp" : nullptr;
        if (pictureFile) {
            const QPixmap picture = LoadContentPicture(Content(), pictureFile);
            if (picture.isNull()) {
                ShowMessage(QString("Cannot open file \"%1\".").arg(pictureFile), this);
                return;
            }
            b->SetGlyph(picture);
            b->setText({});
            b->ShownName = ch == U"@" ? U"<ka>" : U"<sk>";
        }
        // A plain button outside any group: it never stays down.
        b->SetGroupIndex(0);
        b->SetAllowAllUp(true);
        b->SetDown(false);
        b->show();
        b->setEnabled(true);
        b->setFont(font);
        SetButtonFontColor(b, fontColor);
        const int p = Pos(ch[0], s.Alphabet);
        const bool known = p >= 1 && p <= static_cast<int>(AlphabetCapacity);
        b->Code = known ? Cut(s.MorseCodes[p], CodeCapacity) : Text{};
        b->Mnemonic = known ? Cut(s.MnemonicWords[p], MnemonicCapacity) : Text{};
    }

    if (s.ExerciseNo >= 1 && s.ExerciseNo <= 4) {
        Label1->setText(ToQString(s.LabelTexts[s.ExerciseNo]));
        Label4->setText(ToQString(s.LabelTexts[s.ExerciseNo]));
    }
}

void TAForm::LektADDownClick(QObject *sender) {
    TrainerState &s = state_;
    if (sender && WeiterBtn->isEnabled())
        WeiterBtn->setEnabled(false);
    if (s.MaxLesson < s.LessonNo)
        s.MaxLesson = s.LessonNo;
    if (sender && s.LessonNo > 1)
        --s.LessonNo;
    if (s.LessonNo > s.LastLesson && s.LastLesson > 0) {
        s.ExerciseNo = 4;
        AllRB->setEnabled(true);
    }
    if (s.LessonNo == s.LastLesson && s.ExerciseNo == 4)
        s.ExerciseNo = 3;
    // Checking a set runs its handler, which may move the position and rebuild on its own.
    if (!AllRB->isChecked()) {
        if (s.LessonNo == s.LastDigitLesson)
            ZiffRB->setChecked(true);
        if (s.LessonNo == s.LastLetterLesson)
            BRB->setChecked(true);
        if (s.LessonNo == s.LastLesson)
            ZeichRB->setChecked(true);
    }
    LektLabel->setText(QString::number(s.LessonNo));
    BuildLesson();
    UebADDownClick(Internal);
}

void TAForm::LektADUpClick(QObject *sender) {
    TrainerState &s = state_;
    if (sender && s.LessonNo < s.MaxLesson) {
        ++s.LessonNo;
        if (s.LessonNo >= s.MaxLesson && s.ExerciseNo > s.MaxExercise) {
            s.LessonNo = s.MaxLesson;
            s.ExerciseNo = s.MaxExercise;
        }
    }
    if (s.LessonNo > s.LastLesson)
        s.ExerciseNo = 4;
    if (s.LessonNo > s.MaxLesson)
        s.LessonNo = s.MaxLesson;
    if (s.LessonNo >= s.MaxLesson && s.ExerciseNo > s.MaxExercise) {
        s.LessonNo = s.MaxLesson;
        s.ExerciseNo = s.MaxExercise;
    }
    if (s.LessonNo < s.MaxLesson || (s.LessonNo == s.MaxLesson && s.ExerciseNo < s.MaxExercise))
        WeiterBtn->setEnabled(false);
    LektLabel->setText(QString::number(s.LessonNo));
    LektADDownClick(Internal);
}

void TAForm::UebADDownClick(QObject *sender) {
    TrainerState &s = state_;
    if (sender && WeiterBtn->isEnabled())
        WeiterBtn->setEnabled(false);
    if (s.LessonNo == s.MaxLesson && s.ExerciseNo > s.MaxExercise)
        s.MaxExercise = s.ExerciseNo;
    if (sender && s.ExerciseNo > 1)
        --s.ExerciseNo;
    // The first lesson of each kind has no lesson drill: a step down skips it, a rebuild goes on
    // to the groups.
    if (s.ExerciseNo == 3 && IsFirstOfKind(s, s.LessonNo))
        s.ExerciseNo = sender ? 2 : 4;
    if (s.LessonNo > s.LastLesson && s.LastLesson > 0)
        s.ExerciseNo = 4;
    UebLabel->setText(QString::number(s.ExerciseNo));
    R1Panel->setVisible(s.ExerciseNo <= 2);
    if (s.ExerciseNo == 3) {
        if (s.LessonNo <= s.LastLetterLesson)
            BRB->setChecked(true);
        else if (s.LessonNo <= s.LastDigitLesson)
            ZiffRB->setChecked(true);
        else if (s.LessonNo <= s.LastLesson)
            ZeichRB->setChecked(true);
    }
    BuildExercise();
}

void TAForm::UebADUpClick(QObject *sender) {
    TrainerState &s = state_;
    if (sender && s.ExerciseNo < 4)
        ++s.ExerciseNo;
    if (s.LessonNo >= s.MaxLesson && s.ExerciseNo > s.MaxExercise) {
        s.LessonNo = s.MaxLesson;
        s.ExerciseNo = s.MaxExercise;
    }
    if (s.LessonNo == s.MaxLesson && s.ExerciseNo < s.MaxExercise)
        WeiterBtn->setEnabled(false);
    if (s.ExerciseNo == 3 && IsFirstOfKind(s, s.LessonNo))
        s.ExerciseNo = 4;
    if (s.LessonNo == s.LastLesson && s.ExerciseNo == 4)
        s.ExerciseNo = 3;
    UebLabel->setText(QString::number(s.ExerciseNo));
    R1Panel->setVisible(s.ExerciseNo <= 2);
    BuildExercise();
}

void TAForm::WeiterBtnClick(QObject *) {
    TrainerState &s = state_;
    Uncheck(OnlyRB);
    NormalRB->setChecked(true);

    if (s.ExerciseNo < 4) {
        ++s.ExerciseNo;
    } else {
        ++s.LessonNo;
        s.ExerciseNo = 1;
    }
    if (s.LessonNo == 1 && s.ExerciseNo == 3)
        s.ExerciseNo = 4;
    // The last sign lesson has no groups: its end is the end of the course.
    if (s.LessonNo == s.LastLesson && s.ExerciseNo == 4) {
        ++s.LessonNo;
        if (grForm_)
            grForm_->exec();
    }
    if (s.LessonNo > s.LastLesson + 1) {
        s.LessonNo = static_cast<uint8_t>(s.LastLesson + 1);
        s.ExerciseNo = 4;
    }
    if (s.LessonNo > s.MaxLesson) {
        s.MaxLesson = s.LessonNo;
        s.MaxExercise = s.ExerciseNo;
    }
    if (s.LessonNo == s.MaxLesson && s.ExerciseNo > s.MaxExercise)
        s.MaxExercise = s.ExerciseNo;

    switch (KindOfLesson(ShapeOf(s), s.LessonNo)) {
    case LessonKind::Letters:
        BRB->setChecked(true);
        break;
    case LessonKind::Digits:
        ZiffRB->setEnabled(true);
        ZiffRB->setChecked(true);
        break;
    case LessonKind::Signs:
    case LessonKind::LastSigns:
        ZeichRB->setEnabled(true);
        ZeichRB->setChecked(true);
        break;
    case LessonKind::AllChars:
        break;
    }

    WeiterBtn->setEnabled(false);
    LektADUpClick(Internal);
    EnableCharSets();
    if (s.LessonNo == s.MaxLesson && s.ExerciseNo == 4 && s.LessonNo < s.LastLesson)
        s.FirstPass = true;
}

void TAForm::EnableCharSets() {
    const TrainerState &s = state_;
    if (s.MaxLesson > s.LastLetterLesson)
        ZiffRB->setEnabled(true);
    if (s.MaxLesson > s.LastDigitLesson)
        ZeichRB->setEnabled(true);
    if (s.MaxLesson == s.LastLesson && s.MaxExercise == 4)
        AllRB->setEnabled(true);
}

void TAForm::BRBClick() {
    TrainerState &s = state_;
    if (s.BuildingLesson)
        return;
    if (s.LessonNo > s.LastLetterLesson) {
        s.LessonNo = static_cast<uint8_t>(s.LastLetterLesson);
        s.ExerciseNo = 4;
    }
    LektADDownClick(Internal);
}

void TAForm::ZiffRBClick() {
    TrainerState &s = state_;
    if (s.BuildingLesson)
        return;
    if (s.MaxLesson >= s.LastDigitLesson) {
        s.LessonNo = static_cast<uint8_t>(s.LastDigitLesson);
        s.ExerciseNo = 4;
    } else if (s.LastLetterLesson < s.MaxLesson && s.MaxLesson < s.LastDigitLesson) {
        s.LessonNo = s.MaxLesson;
        s.ExerciseNo = s.MaxExercise;
    }
    LektADDownClick(Internal);
}

void TAForm::ZeichRBClick() {
    TrainerState &s = state_;
    if (s.BuildingLesson)
        return;
    if (s.MaxLesson > s.LastLesson) {
        s.LessonNo = static_cast<uint8_t>(s.LastLesson);
        s.ExerciseNo = 3;
    } else if (s.LastDigitLesson < s.MaxLesson && s.MaxLesson <= s.LastLesson) {
        s.LessonNo = s.MaxLesson;
        s.ExerciseNo = s.MaxExercise;
    }
    LektADDownClick(Internal);
}

void TAForm::AllRBClick() {
    TrainerState &s = state_;
    if (s.BuildingLesson)
        return;
    s.LessonNo = s.MaxLesson;
    s.ExerciseNo = s.MaxExercise;
    LektADDownClick(Internal);
}

void TAForm::GroupADDownClick(QObject *sender) {
    TrainerState &s = state_;
    if (sender)
        s.GroupCount = std::max(s.GroupCount - 1, 5);
    GroupLabel->setText(QString::number(s.GroupCount));
}

void TAForm::GroupADUpClick(QObject *sender) {
    TrainerState &s = state_;
    if (sender)
        s.GroupCount = std::min(s.GroupCount + 1, 51);
    // 51 groups means endless.
    GroupLabel->setText(s.GroupCount == 51 ? QString("==") : QString::number(s.GroupCount));
}

void TAForm::NormalRBClick() {
    state_.MarkedChars.fill(false);
    for (TMButton *key : KeyButtons)
        if (key)
            SetButtonFontColor(key, Qt::red);
}

void TAForm::ArrangeModeIcons() {
    const TrainerState &s = state_;
    const int mode = s.Idle || s.TestRunning ? 0 : s.ExerciseNo;
    const int w = HorIm->width();
    const int y = HorIm->y();
    const int p = IcoPanel->width() / 2;
    const int centre = p - w / 2;
    const int leftSlot = centre - w - 4;
    const int rightSlot = p + w / 2 + 4;
    auto place = [y](TImage *icon, int x) { icon->move(x, y); };

    switch (mode) {
    case 0: // idle or Test: listen, then answer by mouse or by voice
        place(MouseIm, leftSlot);
        MouseIm->show();
        place(HorIm, centre);
        place(SprechIm, rightSlot);
        SchreibIm->hide();
        break;
    case 1: // presentation: listen and say the mnemonic
        place(HorIm, leftSlot);
        HorIm->show();
        place(SprechIm, rightSlot);
        SprechIm->show();
        MouseIm->hide();
        SchreibIm->hide();
        break;
    case 2:
    case 3: // drills: listen, say, click
        place(HorIm, leftSlot);
        place(SprechIm, centre);
        place(MouseIm, rightSlot);
        MouseIm->show();
        SchreibIm->hide();
        break;
    default: // groups: listen, say, write down
        place(HorIm, leftSlot);
        place(SprechIm, centre);
        place(SchreibIm, rightSlot);
        SchreibIm->show();
        MouseIm->hide();
        break;
    }
}

} // namespace zorv
