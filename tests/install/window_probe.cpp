// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into an installed zorv-mtr with LD_PRELOAD by the install check. It writes what the
// program shows to the file named by ZORV_PROBE_REPORT, a few times a second, so the check can
// see without a screen whether the content was found: every visible top-level window, the texts
// of the main window's named controls, and every message box that was ever opened.
//
// With ZORV_PROBE_CLICKS (object names separated by commas) it also clicks, as a user would: once
// the report holds the line ZORV_PROBE_CLICK_WHEN, each named action is triggered or button
// clicked in turn, each as soon as it is there, visible and enabled. The item SIGTERM names no
// object: the program gets that signal when the object clicked before it is destroyed, as the end
// of a session may come just as the window of a button closes, after its click was handled.
// The line "focus NAME" names the control that has the keyboard focus, "choice NAME=TEXT" the item
// a named list shows, "status TEXT" the message a main window's status line shows.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QStatusBar>
#include <QLabel>
#include <QMessageBox>
#include <QSaveFile>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <csignal>

namespace {

QStringList &MessagesSeen() {
    static QStringList messages;
    return messages;
}

QString Line(const QString &text) {
    return QString(text).replace('\n', ' ');
}

// A SIGTERM that follows a click comes when the clicked object is gone.
void SignalAfterClick(QStringList &clicks, QObject *clicked) {
    if (clicks.isEmpty() || clicks.first() != "SIGTERM")
        return;
    clicks.removeFirst();
    QObject::connect(clicked, &QObject::destroyed, [] { std::raise(SIGTERM); });
}

// The next click of ZORV_PROBE_CLICKS, done when its object can take it.
void ClickNext(QStringList &clicks) {
    if (clicks.isEmpty())
        return;
    const QString name = clicks.first();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (QAction *action : window->findChildren<QAction *>(name)) {
            if (!action->isEnabled())
                continue;
            // Queued: a modal window it opens runs its own loop, in which the probe goes on.
            QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
            clicks.removeFirst();
            SignalAfterClick(clicks, action);
            return;
        }
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>(name)) {
            if (!button->isVisible() || !button->isEnabled())
                continue;
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
            clicks.removeFirst();
            SignalAfterClick(clicks, button);
            return;
        }
    }
}

void WriteReport(const QString &path, QStringList &clicks) {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QString report;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        report +=
            QString("window %1 %2 %3\n")
                .arg(window->metaObject()->className(), window->objectName(), Line(window->windowTitle()));
        if (auto *box = qobject_cast<QMessageBox *>(window); box && !MessagesSeen().contains(box->text()))
            MessagesSeen() << box->text();
        for (QWidget *child : window->findChildren<QWidget *>()) {
            if (child->objectName().isEmpty() || !child->isVisibleTo(window))
                continue;
            if (auto *label = qobject_cast<QLabel *>(child))
                report += QString("text %1=%2\n").arg(label->objectName(), Line(label->text()));
            else if (auto *button = qobject_cast<QAbstractButton *>(child))
                report += QString("text %1=%2\n").arg(button->objectName(), Line(button->text()));
            else if (auto *choice = qobject_cast<QComboBox *>(child))
                report += QString("choice %1=%2\n").arg(choice->objectName(), Line(choice->currentText()));
        }
        // Found, not asked for: statusBar() would give a window without one a status line.
        for (QStatusBar *status : window->findChildren<QStatusBar *>(Qt::FindDirectChildrenOnly))
            if (!status->currentMessage().isEmpty())
                report += "status " + Line(status->currentMessage()) + "\n";
    }
    for (const QString &message : MessagesSeen())
        report += "message " + Line(message) + "\n";
    if (QWidget *focus = QApplication::focusWidget())
        report += "focus " + focus->objectName() + "\n";
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(report.toUtf8());
        file.commit();
    }
    static bool clicking = false;
    clicking = clicking || report.split('\n').contains(qEnvironmentVariable("ZORV_PROBE_CLICK_WHEN"));
    if (clicking)
        ClickNext(clicks);
}

// Runs inside the application object's constructor, before main() goes on.
void StartProbe() {
    const QString path = qEnvironmentVariable("ZORV_PROBE_REPORT");
    if (path.isEmpty())
        return;
    auto *timer = new QTimer(QCoreApplication::instance());
    QStringList clicks = qEnvironmentVariable("ZORV_PROBE_CLICKS").split(',', Qt::SkipEmptyParts);
    QObject::connect(timer, &QTimer::timeout, [path, clicks]() mutable { WriteReport(path, clicks); });
    timer->start(200);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
