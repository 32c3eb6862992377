// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded with LD_PRELOAD into a Qt program by scripts/measure-startup. It notes the moment the
// program's first top-level window is exposed (mapped on the screen) and the moment its event
// loop first falls idle after that (the window painted, every event of the start handled), writes
// both to the file named by ZORV_STARTUP_REPORT as microseconds of the real-time clock, and ends
// the program at once.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

long long NowUs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

class StartupWatch : public QObject {
  public:
    explicit StartupWatch(QByteArray report) : report_(std::move(report)) {}

  protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        if (event->type() == QEvent::Expose && exposedUs_ == 0 && object->isWindowType()) {
            auto *window = static_cast<QWindow *>(object);
            if (window->isTopLevel() && window->isExposed()) {
                exposedUs_ = NowUs();
                connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                        &StartupWatch::Idle);
            }
        }
        return false;
    }

  private:
    void Idle() {
        const long long idleUs = NowUs();
        if (FILE *file = std::fopen(report_.constData(), "w")) {
            std::fprintf(file, "%lld %lld\n", exposedUs_, idleUs);
            std::fclose(file);
        }
        ::_exit(0);
    }

    QByteArray report_;
    long long exposedUs_ = 0;
};

void StartWatch() {
    const QByteArray report = qgetenv("ZORV_STARTUP_REPORT");
    if (report.isEmpty())
        return;
    QCoreApplication::instance()->installEventFilter(new StartupWatch(report));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartWatch)
