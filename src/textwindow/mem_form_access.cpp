// SPDX-License-Identifier: GPL-3.0-or-later
// The text window without sight and without a mouse: what screen readers say for its controls in
// the course's language, the order of the Tab key and the shortcuts of its buttons.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "shell/accessible.h"
#include "shell/announcer.h"
#include "shell/controls.h"
#include "shell/key_text.h"
#include "shell/qt_text.h"
#include "textwindow/mem_form.h"
#include "textwindow/text_window_keys.h"
#include "training/accessible_names.h"
#include "training/run_controller.h"
#include "training/trainer_state.h"

namespace zorv {
namespace {

using K = AccessKey;

const auto Q = ToQString;

} // namespace

void TMemForm::SetUpAccess() {
    const AccessibleTexts &t = state_.Access;
    CheckSaid = new Announcer(this);
    CheckSaid->setObjectName("CheckSaid");
    AccessibleFacts speed;
    speed.role = QAccessible::SpinBox;
    speed.name = [this, &t] { return Q(Fill(t[K::TextSpeed], Number(textSpeed_))); };
    speed.description = [&t] { return Q(t[K::SpinDesc]); };
    speed.increase = [this] { SPSpeed->UpButton()->click(); };
    speed.decrease = [this] { SPSpeed->DownButton()->click(); };
    SetAccessibleFacts(SPSpeed, std::move(speed));
    for (auto [arrow, text] : {std::pair{SPSpeed->UpButton(), K::TextSpeedUp},
                               std::pair{SPSpeed->DownButton(), K::TextSpeedDown}}) {
        AccessibleFacts facts;
        facts.name = [&t, text] { return Q(t[text]); };
        facts.press = [arrow] { arrow->click(); };
        SetAccessibleFacts(arrow, std::move(facts));
    }
    AccessibleFacts real;
    // The real speed against the set one: the eye sees it by the colour, a screen reader hears both.
    real.name = [this, &t] {
        return Q(Fill(t[K::RealSpeed], Number(run_.State().RealSpeed)) + U", " +
                 Fill(t[K::SaidSetSpeed], Number(mainSpeed_)));
    };
    SetAccessibleFacts(RSpeedLb, std::move(real));

    // The text first, so a screen reader reads what was sent; then the choice to hide it, the copy
    // and its check, the buttons and the speed, as they stand from top to bottom.
    setTabOrder(GebText, HideBox);
    setTabOrder(HideBox, CopyEdit);
    setTabOrder(CopyEdit, CheckBtn);
    setTabOrder(CheckBtn, MemPlayBtn);
    setTabOrder(MemPlayBtn, MemPausBtn);
    setTabOrder(MemPausBtn, MemClBtn);
    setTabOrder(MemClBtn, SPSpeed);
    GebText->setFocus();

    struct Key {
        QKeySequence keys;
        QAbstractButton *button;
    };
    for (const Key &key : {Key{TextWindowKeysOf(K::SendDesc), MemPlayBtn},
                           Key{TextWindowKeysOf(K::PauseDesc), MemPausBtn}, Key{TextWindowKeysOf(K::CheckDesc), CheckBtn},
                           Key{TextWindowKeysOf(K::TextSpeedUp), SPSpeed->UpButton()},
                           Key{TextWindowKeysOf(K::TextSpeedDown), SPSpeed->DownButton()}}) {
        auto *action = new QAction(this);
        action->setShortcut(key.keys);
        QAbstractButton *button = key.button;
        connect(action, &QAction::triggered, this, [this, button] {
            if (button->isEnabled())
                button->click();
            AccessibleNameChanged(SPSpeed);
        });
        addAction(action);
    }
}

void TMemForm::ApplyAccessTexts() {
    const AccessibleTexts &t = state_.Access;
    setAccessibleName(Q(t[K::TextWindow]));
    GebText->setAccessibleName(Q(t[K::SentText]));
    GebEdit->setAccessibleName(Q(t[K::SentLine]));
    MemPlayBtn->setAccessibleDescription(WithKeyText(Q(t[K::SendDesc]), TextWindowKeysOf(K::SendDesc), t));
    MemPausBtn->setAccessibleDescription(WithKeyText(Q(t[K::PauseDesc]), TextWindowKeysOf(K::PauseDesc), t));
    CopyEdit->setAccessibleName(Q(t[K::CopyText]));
    CheckBtn->setAccessibleDescription(WithKeyText(Q(t[K::CheckDesc]), TextWindowKeysOf(K::CheckDesc), t));
    AccessibleNameChanged(SPSpeed);
}

} // namespace zorv
