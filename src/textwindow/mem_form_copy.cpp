// SPDX-License-Identifier: GPL-3.0-or-later
// The text window's copy check: the learner types what they copied into CopyEdit, "Check" aligns it
// with the groups shown (AlignCopy, so one character missed or added costs one mark and shifts
// nothing), marks each sent character copied wrong or missed in GebText, shows the share copied
// right and hands the check to the listener for the record.
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <cmath>

#include "content/access_texts.h"
#include "shell/qt_text.h"
#include "textwindow/mem_form.h"
#include "training/accessible_names.h"
#include "content/key_maps.h"
#include "training/trainer_state.h"

namespace zorv {
namespace {

// The pattern with %1, %2 and %3 replaced.
Text Filled(const Text &pattern, const Text &first, const Text &second, const Text &third) {
    Text out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == U'%' && i + 1 < pattern.size() && pattern[i + 1] >= U'1' &&
            pattern[i + 1] <= U'3') {
            out += pattern[i + 1] == U'1' ? first : pattern[i + 1] == U'2' ? second : third;
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

// Whole per cent, rounded down: a copy with one mistake in two hundred is 99 % right, not 100.
int WholePercent(double percent) {
    return static_cast<int>(std::floor(percent + 1e-9));
}

} // namespace

void TMemForm::OnCopyChecked(std::function<void(const CopyCheckEntry &)> listener) {
    copyChecked_ = std::move(listener);
}

void TMemForm::CheckBtnClick() {
    const Text copy = CopyEdit->toPlainText().toStdU32String();
    checked_ = AlignCopy(shownText_, copy);
    ShowCopyCheck();
    if (copyChecked_)
        copyChecked_(CopyCheckFor(*checked_, copy, 0, RecordNowMs()));
}

void TMemForm::ClearCopyCheck() {
    CopyEdit->clear();
    checked_.reset();
    ShowCopyCheck();
}

// The marks and the result line of the last check, or none.
void TMemForm::ShowCopyCheck() {
    QList<QTextEdit::ExtraSelection> marks;
    Text marked;
    if (checked_) {
        // The alignment has one mark per character of the text that is not a blank, in text order.
        // Extra selections lie under the selection that shows the group being sent, so both show.
        QTextCharFormat mistake;
        mistake.setBackground(Qt::red);
        mistake.setForeground(Qt::white);
        const std::vector<CopyMark> &sentMarks = checked_->SentMarks;
        std::size_t k = 0;
        int at = 0; // position in the document, in UTF-16 units
        for (char32_t c : shownText_) {
            const int width = c > 0xFFFF ? 2 : 1;
            if (CopyFold(c) && k < sentMarks.size() && sentMarks[k++] != CopyMark::Right) {
                QTextEdit::ExtraSelection mark;
                mark.cursor = QTextCursor(GebText->document());
                mark.cursor.setPosition(at);
                mark.cursor.setPosition(at + width, QTextCursor::KeepAnchor);
                mark.format = mistake;
                marks.push_back(mark);
                marked += marked.empty() ? Text(1, c) : Text(U" ") + c;
            }
            at += width;
        }
    }
    GebText->setExtraSelections(marks);
    // The marks do not reach a screen reader as colours: the text's description names them.
    GebText->setAccessibleDescription(
        marked.empty() ? QString() : ToQString(Fill(state_.Access[AccessKey::MarkedChars], marked)));
    if (!checked_) {
        CheckLb->clear();
        return;
    }
    const RecordTexts &t = recordTexts_;
    CheckLb->setText(
        ToQString(Fill(t[RecordText::CopyPercent], Number(WholePercent(checked_->PercentRight)))) + "\n" +
        ToQString(Filled(t[RecordText::CopyCounts], Number(checked_->Wrong), Number(checked_->Missing),
                         Number(checked_->Extra))));
}

// The copy box types the course's characters whatever the system's layout, as the answers do: a
// key the system gives as a character of another alphabet gives the course's character of that
// key. Keys with Ctrl or Alt, blanks and line ends are the box's own.
bool TMemForm::TypeCourseCharacter(const QKeyEvent &key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QList<uint> typed = key.text().toUcs4();
    if (typed.size() != 1 || typed.first() <= U' ')
        return false;
    const char32_t course = main_.ResolveTypedKey(key).character;
    if (course == 0 || course == typed.first())
        return false;
    CopyEdit->insertPlainText(ToQString(Text(1, course)));
    return true;
}

bool TMemForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == CopyEdit && event->type() == QEvent::KeyPress &&
        TypeCourseCharacter(*static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace zorv
