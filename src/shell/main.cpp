// Program entry. --help and --version are answered before any window or display connection
// exists, so they work on a plain terminal; everything else starts the trainer as before.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <optional>

#include "shell/app.h"

namespace {

const char *Description =
    "ZORV-MTR teaches Morse code (CW) by ear through a fixed course of lessons.\n"
    "The trainer is used through its window and takes no arguments of its own; the Qt toolkit's\n"
    "standard options, such as -style, -platform and -geometry, are passed on to it.\n"
    "\n"
    "Progress and sound settings: CWK.dat in ~/.config/zorv-mtr/ (or $XDG_CONFIG_HOME/zorv-mtr/).\n"
    "Course content: data/ beside the program, else ../share/zorv-mtr/ from the program's folder.";

// Prints the help or the version and returns the exit code when one of them was asked for.
// Other arguments are left alone: Qt takes its own options when the application starts.
std::optional<int> AnswerInformationOptions(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(Description);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.parse(arguments); // unknown options are Qt's business here, not an error
    if (!parser.isSet("help") && !parser.isSet("help-all") && !parser.isSet("version"))
        return std::nullopt;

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

} // namespace

int main(int argc, char **argv) {
    if (auto exitCode = AnswerInformationOptions(argc, argv))
        return *exitCode;
    return zorv::RunApplication(argc, argv);
}
