// Loaded into an installed zorv-mtr with LD_PRELOAD by the install check. It writes what the
// program shows to the file named by ZORV_PROBE_REPORT, a few times a second, so the check can
// see without a screen whether the content was found: every visible top-level window, the texts
// of the main window's named controls, and every message box that was ever opened.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSaveFile>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace {

QStringList &MessagesSeen() {
    static QStringList messages;
    return messages;
}

QString Line(const QString &text) {
    return QString(text).replace('\n', ' ');
}

void WriteReport(const QString &path) {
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
        }
    }
    for (const QString &message : MessagesSeen())
        report += "message " + Line(message) + "\n";
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(report.toUtf8());
        file.commit();
    }
}

// Runs inside the application object's constructor, before main() goes on.
void StartProbe() {
    const QString path = qEnvironmentVariable("ZORV_PROBE_REPORT");
    if (path.isEmpty())
        return;
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [path] { WriteReport(path); });
    timer->start(200);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
