// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace zorv {
namespace {
MessageHook &Hook() {
    static MessageHook hook;
    return hook;
}
bool toStandardError = false;
} // namespace

void ShowMessage(const QString &text, QWidget *parent) {
    if (toStandardError) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
    if (Hook()) {
        Hook()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

void SetMessagesToStandardError(bool on) { toStandardError = on; }

void SetMessageHook(MessageHook hook) { Hook() = std::move(hook); }

} // namespace zorv
