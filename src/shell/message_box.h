// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plain message boxes, the program's only way of reporting a failure. Tests install a hook that
// records the texts instead of opening a modal box.
#include <QString>
#include <functional>

class QWidget;

namespace zorv {

using MessageHook = std::function<void(const QString &)>;

// Shows `text` in a modal message box (or passes it to the installed hook).
void ShowMessage(const QString &text, QWidget *parent = nullptr);

// While the program ends on a termination signal no modal box may hold it up: messages then go to
// standard error.
void SetMessagesToStandardError(bool on);

// Installs a hook that receives every message instead of the box; an empty hook restores the box.
void SetMessageHook(MessageHook hook);

} // namespace zorv
