// SPDX-License-Identifier: GPL-3.0-or-later
// A bare Qt window, the yardstick of the trainer's start-up (scripts/measure-startup): an
// application object and one empty top-level widget, nothing more, linked with Qt Widgets alone.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("bare window");
    window.show();
    return app.exec();
}
