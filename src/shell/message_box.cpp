#include "shell/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace zorv {
namespace {
MessageHook &Hook() {
    static MessageHook hook;
    return hook;
}
} // namespace

void ShowMessage(const QString &text, QWidget *parent) {
    if (Hook()) {
        Hook()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

void SetMessageHook(MessageHook hook) { Hook() = std::move(hook); }

} // namespace zorv
