// SPDX-License-Identifier: GPL-3.0-or-later
// The text window's copy check: the learner types what they copied into CopyEdit, "Check" aligns it
// with the groups shown (AlignCopy, so one character missed or added costs one mark and shifts
// nothing), marks each sent character copied wrong or missed in GebText, shows the share copied
// right and hands the check to the listener for the record. With "Hide the groups until Check" on
// (the learner's choice, kept per user), the groups stay dots until the copy is checked.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include "content/access_texts.h"
#include "content/code_page.h"
#include "content/user_settings.h"
#include "shell/announcer.h"
#include "shell/qt_text.h"
#include "textwindow/mem_form.h"
#include "training/accessible_names.h"
#include "content/key_maps.h"
#include "training/trainer_state.h"

namespace zorv {

void TMemForm::OnCopyChecked(std::function<void(const CopyCheckEntry &)> listener) {
    copyChecked_ = std::move(listener);
}

void TMemForm::CheckBtnClick() {
    const Text copy = CopyEdit->toPlainText().toStdU32String();
    checked_ = AlignCopy(shownText_, copy);
    ShowGroups(); // the groups come out of hiding with their marks
    ShowCopyCheck();
    // Said while the focus stays in the copy: the share right, then each mark with its place.
    CheckSaid->Say(ToQString(Joined(CheckResult(), GroupsDescription())));
    if (copyChecked_)
        copyChecked_(CopyCheckFor(*checked_, copy, 0, RecordNowMs()));
}

void TMemForm::ClearCopyCheck() {
    CopyEdit->clear();
    checked_.reset();
    ShowCopyCheck();
}

bool TMemForm::GroupsHidden() const {
    return HideBox->isChecked() && !checked_;
}

// The choice is the learner's for every course and every run: kept at once, beside the records.
void TMemForm::HideBoxClick() {
    UserSettings settings = ReadUserSettings(PreferencesFile());
    settings.SetFlag(HideGroupsSetting, HideBox->isChecked());
    const std::string error = WriteUserSettings(PreferencesFile(), settings);
    notKept_.clear();
    if (!error.empty())
        notKept_ = FillNumbered(recordTexts_[RecordText::ChoiceNotKept], {Utf8Decode(error)});
    ShowGroups();
    ShowCopyCheck();
}

std::filesystem::path TMemForm::PreferencesFile() const {
    return main_.SettingsFolder() / UserSettingsFileName;
}

// The groups as the box shows them: while hidden every character is a dot in its place, so the
// groups' number and the highlight of the one being sent still show, but not what was sent.
void TMemForm::ShowGroups() {
    Text shown = shownText_;
    const bool hidden = GroupsHidden();
    if (hidden)
        for (char32_t &c : shown)
            if (CopyFold(c))
                c = HiddenChar;
    QTextCursor keep = GebText->textCursor();
    const int anchor = keep.anchor(), position = keep.position();
    GebText->setPlainText(ToQString(shown));
    QTextCursor c(GebText->document());
    const int end = GebText->document()->characterCount() - 1;
    c.setPosition(std::min(anchor, end));
    c.setPosition(std::min(position, end), QTextCursor::KeepAnchor);
    GebText->setTextCursor(c);
    GebText->setToolTip(hidden ? ToQString(recordTexts_[RecordText::GroupsHidden]) : QString());
    ShowLine(line_);
}

// The marks and the result line of the last check, or none.
void TMemForm::ShowCopyCheck() {
    QList<QTextEdit::ExtraSelection> marks;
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
            }
            at += width;
        }
    }
    GebText->setExtraSelections(marks);
    // The marks do not reach a screen reader as colours: the text's description names each with
    // its place; hidden groups say that they are.
    GebText->setAccessibleDescription(ToQString(GroupsDescription()));
    Text result = checked_ ? CopyResultText(recordTexts_, *checked_) : Text{};
    if (!notKept_.empty()) {
        if (!result.empty())
            result.push_back(U'\n');
        result.append(notKept_);
    }
    CheckLb->setText(ToQString(result));
}

Text TMemForm::GroupsDescription() const {
    if (GroupsHidden())
        return recordTexts_[RecordText::GroupsHidden];
    if (!checked_)
        return {};
    Text list;
    for (const Text &mark : CopyMarkTexts(recordTexts_, *checked_)) {
        if (!list.empty())
            list.append(U"; ");
        list.append(mark);
    }
    return list.empty() ? Text{} : Fill(state_.Access[AccessKey::MarkedChars], list);
}

Text TMemForm::CheckResult() const {
    return checked_ ? CopyResultText(recordTexts_, *checked_) : Text{};
}

std::vector<Text> TMemForm::CheckMarks() const {
    return checked_ ? CopyMarkTexts(recordTexts_, *checked_) : std::vector<Text>{};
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
