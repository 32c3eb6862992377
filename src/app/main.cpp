// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry. --help and --version are answered, and --course checked, before any window or
// display connection exists, so they work on a plain terminal; everything else starts the trainer.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "content/courses.h"
#include "app/app.h"
#include "training/practice_session.h"

namespace {

const char *Description =
    "ZORV-MTR teaches Morse code (CW) by ear through a fixed course of lessons.\n"
    "Four courses: international, german, russian and turkish, each with its alphabet, teaching\n"
    "order, mnemonic words and interface language. A plain start is the Russian course; the menu\n"
    "item \"Course...\" switches to another; the menu entry starts the course used last and asks\n"
    "at the very first start. The Qt toolkit's standard options, such as -style, -stylesheet FILE\n"
    "(a high-contrast style, say), -reverse, -platform and -geometry, are passed on to it.\n"
    "\n"
    "Progress and sound settings, one record per course in ~/.config/zorv-mtr/ (or\n"
    "$XDG_CONFIG_HOME/zorv-mtr/): CWK.dat (Russian), CWK-international.dat, CWK-german.dat,\n"
    "CWK-turkish.dat.\n"
    "Course content: data/ beside the program, else ../share/zorv-mtr/ from the program's folder.";

struct StartOptions {
    std::optional<int> exitCode; // the program ends with it at once
    int course = zorv::RussianCourse;
    bool lastUsed = false; // the course used last, asked for when none was used yet
    std::optional<zorv::PracticeMode> practice;
};

// Prints the help or the version, or the error about the course, and gives the exit code when one
// of them applies. Other arguments are left alone: Qt takes its own options when the application
// starts.
StartOptions ReadStartOptions(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(Description);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({"course",
                      "Start in course <name>: international, german, russian or turkish (or 1 to 4). Each "
                      "course keeps its own progress.",
                      "name"});
    parser.addOption({"practice",
                      "Open the practice window in mode <mode>: " + QString::fromStdString(zorv::PracticeModeNames()) +
                          ".",
                      "mode"});
    parser.addOption({"last-course",
                      "Start in the course used last; at the very first start, ask which course to take. "
                      "--course overrides it."});
    // Qt's own options are words after a single dash (-stylesheet, -reverse, -style): read as
    // clusters of one-letter options they would turn into -h or -v and end the program.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.parse(arguments); // unknown options are Qt's business here, not an error

    StartOptions options;
    if (parser.isSet("help") || parser.isSet("help-all") || parser.isSet("version")) {
        // Printing needs an application object, but not a graphical one.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName("zorv-mtr");
        QCoreApplication::setApplicationVersion(ZORV_VERSION);
        // Each of these prints and ends the program. Only --help-all goes through process(), the one
        // way to list the Qt core library's options; it also reports unknown ones.
        if (parser.isSet("version"))
            parser.showVersion();
        if (parser.isSet("help-all"))
            parser.process(arguments);
        parser.showHelp(0);
    }
    if (parser.isSet("practice") || (arguments.size() > 1 && arguments.last() == "--practice")) {
        const std::string name = parser.isSet("practice") ? parser.value("practice").toStdString() : std::string();
        options.practice = zorv::PracticeModeOf(name);
        if (!options.practice) {
            std::fprintf(stderr, "zorv-mtr: %s; the modes are: %s\n",
                         name.empty() ? "--practice needs the name of a mode" : ("unknown practice mode \"" + name + "\"").c_str(),
                         zorv::PracticeModeNames().c_str());
            options.exitCode = 2;
            return options;
        }
    }
    const bool courseWithoutName = arguments.size() > 1 && arguments.last() == "--course";
    if (parser.isSet("course") || courseWithoutName) {
        const QString name = parser.isSet("course") ? parser.value("course") : QString();
        std::optional<int> course = zorv::CourseOfArgument(name.toStdString());
        if (!course) {
            std::fprintf(stderr, "zorv-mtr: %s; the courses are: %s\n",
                         name.isEmpty() ? "--course needs the name of a course"
                                        : ("unknown course \"" + name.toStdString() + "\"").c_str(),
                         zorv::CourseNamesText().c_str());
            options.exitCode = 2;
            return options;
        }
        options.course = *course;
    } else {
        options.lastUsed = parser.isSet("last-course");
    }
    return options;
}

} // namespace

int main(int argc, char **argv) {
    StartOptions options = ReadStartOptions(argc, argv);
    if (options.exitCode)
        return *options.exitCode;
    return zorv::RunApplication(argc, argv, options.course, options.lastUsed, options.practice);
}
