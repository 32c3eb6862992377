// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/char_buttons.h"

#include <QLabel>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "content/courses.h"
#include "content/mnemonic_words.h"
#include "shell/controls.h"
#include "shell/mbutton.h"
#include "shell/pictures.h"
#include "shell/qt_text.h"

namespace zorv {
namespace {

// The font of the on-screen keyboard, enlarged by `morePoints` points. A font given in pixels
// is converted at 96 pixels per inch, whole points as the form designer counts them.
QFont EnlargedFont(QFont font, int morePoints) {
    int points = font.pointSize();
    // Qt gives -1 as the point size of a font set in pixels. A 16-pixel font counts as 12 points,
    // so 20 more make 32.
    if (points <= 0)
        points = static_cast<int>(std::lround(font.pixelSize() * 72.0 / 96.0));
    font.setPointSize(points + morePoints);
    return font;
}

void SetFontPointSize(QWidget *w, int points) {
    QFont f = w->font();
    f.setPointSize(points);
    w->setFont(f);
}

} // namespace

// Slot 0 of answers_ stays unused, so that a button's index is its answer number. The buttons stay
// hidden and disabled until BuildAnswerButtons() gives them characters.
void CharButtons::CreateAnswerButtons(int count, const std::function<void(TMButton *)> &click) {
    for (int i = 1; i <= count && i < static_cast<int>(answers_.size()); ++i) {
        auto *b = new TMButton(answerPage_);
        b->setObjectName(QString("AnswerButton%1").arg(i));
        // Places the buttons 75 pixels apart with the second near the middle: on a page 400 wide
        // they start at 95, 170 and 245. BuildAnswerButtons() later centres them for the real
        // count but keeps this top, so the label above must already have its place and height.
        int left = static_cast<int>(answerPage_->width() / 2.0 - 35 + (i - 2) * 70 + (i - 1) * 5);
        int top = merkWLabel_->y() + merkWLabel_->height() + 10;
        b->setGeometry(left, top, 70, 65);
        b->setText(QString::number(i));
        SetFontPointSize(b, 32);
        b->SetGroupIndex(77);
        b->SetAllowAllUp(true);
        b->setEnabled(false);
        b->hide();
        b->SetOnClick(click); // outside a run it plays
        answers_[i] = b;
    }
}

// Makes all the keys once, hidden and without a character; LayOutKeys() places and shows them,
// AssignKeys() says what they stand for, and ShowLessonKeys() enables them.
void CharButtons::CreateKeyButtons(const std::function<void(TMButton *)> &click) {
    for (int i = 0; i < KeyButtonCount; ++i) {
        auto *b = new TMButton(keyPanel_);
        b->setObjectName(QString("KeyButton%1").arg(i + 1));
        b->resize(30, 30);
        b->setFont(keyPanel_->font());
        b->setPalette(keyPanel_->palette());
        b->SetFontColor(Qt::red);
        b->SetAllowAllUp(true);
        b->setEnabled(false);
        b->hide();
        b->SetOnClick(click);
        keys_[i] = b;
    }
    answerPage_->raise(); // the answer page covers the keys in exercises 1 and 2
}

// Needs the keys from CreateKeyButtons(), since the size of the first one and the width of its
// parent set the layout.
void CharButtons::LayOutKeys() {
    KeyLayout layout =
        zorv::LayOutKeys(course_.KeyRows, course_.KeyRowsLeft, keys_[0]->width(), keys_[0]->height(),
                         keys_[0]->parentWidget()->width());
    for (int i = 0; i < KeyButtonCount; ++i) {
        TMButton *b = keys_[i];
        const KeyPlacement &k = layout.keys[i];
        // Hidden first, so a key that the new course does not place disappears instead of staying
        // where the last course had it.
        b->hide();
        if (!k.visible)
            continue;
        b->setText(ToQString(k.caption));
        b->move(k.x, k.y);
        // Starts from the panel's font each time, so a size set for an earlier layout does not
        // linger when this one gives none.
        QFont f = keyPanel_->font();
        if (k.fontSize > 0)
            f.setPointSize(k.fontSize);
        b->setFont(f);
        b->SetGlyph(k.picture.empty() ? QPixmap() : LoadContentPicture(content_, k.picture));
        b->show();
    }
}

// Entry i belongs to the same button as placement i in LayOutKeys(), so both must follow one
// numbering of the keys.
void CharButtons::AssignKeys(const std::array<KeyAssignment, KeyButtonCount> &keys) {
    for (int i = 0; i < KeyButtonCount; ++i) {
        keys_[i]->Tag = keys[i].Tag;
        keys_[i]->Char = keys[i].Char;
        keys_[i]->Code = keys[i].Code;
    }
}

// Finds the button by its address. Answers count from their index and keys from index plus one, so
// both numbers are 1-based and fit ShowKeyHeld(). A button in neither array still yields its
// character and code; the pointer must not be null.
CharButton CharButtons::Of(const TMButton *button) const {
    CharButton b;
    for (std::size_t i = 1; i < answers_.size(); ++i)
        if (answers_[i] == button)
            b.AnswerNo = static_cast<int>(i);
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == button)
            b.KeyNo = static_cast<int>(i + 1);
    b.Char = button->Char;
    b.Code = button->Code;
    return b;
}

// The text colour itself is the record of a mark, so this green must stay equal to the one
// ShowMarked() sets.
bool CharButtons::IsMarked(const TMButton *button) {
    return button->palette().color(QPalette::Active, QPalette::ButtonText) == QColor(0, 255, 0);
}

// Gives the answer buttons the new characters of the lesson. Returns empty text, or the name of
// the picture that could not be loaded; in that case it stops there, and the buttons after that
// one are not set up.
std::string CharButtons::BuildAnswerButtons() {
    const TrainerState &s = course_;
    const int n = static_cast<int>(s.NewChars.size());
    const int w = answers_[1] ? answers_[1]->width() : 70;
    // Centres n buttons with gaps of 4 pixels: three of width 70 on a page 400 wide start at 91,
    // 165 and 239, which leaves 91 free on the right too.
    const int left = answerPage_->width() / 2 - n * w / 2 - (n - 1) * 4 / 2;
    // Mnemonics are used only while the current keyboard is the saved one.
    const bool useMnemonic = s.KeyboardNo == s.Saved[SavedKeyboard];
    const QFont font = EnlargedFont(keyPanel_->font(), 20);
    const QColor fontColor = keyPanel_->palette().color(QPalette::WindowText);

    for (int i = 1; i <= 5; ++i) {
        TMButton *b = answers_[static_cast<std::size_t>(i)];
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
        // Clears a picture left from an earlier lesson before this character's own is looked up.
        b->SetGlyph({});
        // The procedure signs show their pictures instead of "@" and "§".
        const char *pictureFile = ch == U"\u00A7" ? "sk2.bmp" : ch == U"@" ? "ka2.bmp" : nullptr;
        if (pictureFile) {
            // Read through the folder: its name may be no UTF-8.
            const QPixmap picture = LoadContentPicture(content_, pictureFile);
            if (picture.isNull())
                return pictureFile;
            b->SetGlyph(picture);
            b->setText({});
            // With the caption empty, this name is what ShowPresented() has to put in the label
            // for a sign shown as a picture.
            b->ShownName = ch == U"@" ? U"<ka>" : U"<sk>";
        }
        // A plain button outside any group: it never stays down.
        b->SetGroupIndex(0);
        b->SetAllowAllUp(true);
        b->SetDown(false);
        b->show();
        b->setEnabled(true);
        b->setFont(font);
        b->SetFontColor(fontColor);
        // Pos counts from 1, and the code and mnemonic tables are indexed by that same number,
        // with no shift. A character outside the alphabet gives 0 and gets an empty code and
        // mnemonic.
        const int p = Pos(ch[0], s.Alphabet);
        const bool known = p >= 1 && p <= static_cast<int>(AlphabetCapacity);
        b->Code = known ? Cut(s.MorseCodes[static_cast<std::size_t>(p)], CodeCapacity) : Text{};
        b->Mnemonic = known ? Cut(s.MnemonicWords[static_cast<std::size_t>(p)], MnemonicCapacity) : Text{};
    }
    return {};
}

void CharButtons::ShowLessonKeys() {
    // A key outside the course has no character.
    for (TMButton *key : keys_)
        if (key)
            key->setEnabled(!key->Char.empty() && course_.LessonChars.find(key->Char[0]) != Text::npos);
}

// The presented button stays red and pressed while it sounds, as between the plays: the panel
// only lets the clicks through to nothing.
void CharButtons::Block(bool blocked) {
    // Qt withholds mouse events from the panel's children as well, while their enabled state, and
    // so their look, stays unchanged.
    keyPanel_->setAttribute(Qt::WA_TransparentForMouseEvents, blocked);
}

// Undoes the grouping that the Presentation page sets, so that no button stays down and each can
// be clicked by itself. The capacity bounds the index into answers_.
void CharButtons::FreeAnswerButtons() {
    const auto n = std::min<std::size_t>(course_.NewChars.size(), NewCharsCapacity);
    for (std::size_t i = 1; i <= n; ++i)
        if (TMButton *b = answers_[i]) {
            b->setEnabled(true);
            b->SetGroupIndex(0);
            b->SetAllowAllUp(true);
            b->SetDown(false);
        }
}

void CharButtons::NoKeys() {
    for (TMButton *key : keys_)
        if (key)
            key->setEnabled(false);
}

// Each page changes just what it needs and leaves the rest as the page before set it, so the order
// of pages matters. NoButtons turns off the whole key panel, and of these pages only FreePlay
// turns it on again.
void CharButtons::Show(ButtonPage page) {
    switch (page) {
    case ButtonPage::FreePlay:
        keyPanel_->setEnabled(true);
        answerPage_->setEnabled(true);
        ShowLessonKeys();
        FreeAnswerButtons();
        break;
    case ButtonPage::Presentation:
        // Only one is shown pressed, and the user cannot press another.
        for (std::size_t i = 1; i <= std::min<std::size_t>(course_.NewChars.size(), NewCharsCapacity); ++i)
            if (TMButton *b = answers_[i]) {
                b->SetGroupIndex(77);
                b->SetAllowAllUp(false);
            }
        answerPage_->show();
        answerPage_->raise();
        break;
    case ButtonPage::AnswerButtons:
        answerPage_->setEnabled(true);
        NoKeys();
        FreeAnswerButtons();
        break;
    case ButtonPage::Keys:
        answerPage_->hide();
        ShowLessonKeys();
        break;
    case ButtonPage::Correcting:
        // Exercise 2 turns off the answer page as a whole, which FreePlay and AnswerButtons turn
        // on again. Otherwise the keys are disabled one by one, and ShowLessonKeys() brings back
        // those of the lesson.
        if (course_.ExerciseNo == 2)
            answerPage_->setEnabled(false);
        else
            NoKeys();
        break;
    case ButtonPage::NoButtons:
        keyPanel_->setEnabled(false);
        NoKeys();
        break;
    }
}

// Enables and presses one answer button and disables the others. The label is built from the name,
// mnemonic and code that BuildAnswerButtons() stored, so that must run first. A number outside 1
// to n disables them all and leaves the label as it was.
void CharButtons::ShowPresented(int answerNo) {
    const auto n = std::min<std::size_t>(course_.NewChars.size(), NewCharsCapacity);
    for (std::size_t i = 1; i <= n; ++i) {
        TMButton *b = answers_[i];
        b->setEnabled(static_cast<int>(i) == answerNo);
        if (static_cast<int>(i) == answerNo) {
            b->SetDown(true);
            merkWLabel_->setText(ToQString(
                DisplayText(b->ShownName, b->Mnemonic, b->Code, CourseOf(course_.Saved[SavedKeyboard]).syllables)));
        }
    }
}

void CharButtons::ShowKeyHeld(int answerNo, int keyNo, bool held) {
    // An answer number in range wins over a key number; with neither in range nothing happens. Key
    // 1 is at index 0, while answer 1 is at index 1.
    TMButton *b = answerNo >= 1 && answerNo <= 5 ? answers_[static_cast<std::size_t>(answerNo)]
                  : keyNo >= 1 && keyNo <= static_cast<int>(keys_.size())
                      ? keys_[static_cast<std::size_t>(keyNo - 1)]
                      : nullptr;
    if (b)
        b->setDown(held);
}

void CharButtons::ShowMarked(char32_t c, bool marked) {
    // Colours every key that carries the character. A key without one has an empty Char and never
    // matches.
    for (TMButton *key : keys_)
        if (key && key->Char == Text(1, c))
            key->SetFontColor(marked ? QColor(0, 255, 0) : QColor(Qt::red));
}

void CharButtons::ShowMarksCleared() {
    for (TMButton *key : keys_)
        if (key)
            key->SetFontColor(Qt::red);
}

} // namespace zorv
