// SPDX-License-Identifier: GPL-3.0-or-later
// Folders whose names are no UTF-8 (a Latin-1 "é", the byte 0xE9): the program keeps every path as
// the platform's bytes, for the settings and for the content it is installed with.
#include <QApplication>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

#include "program_process.h"
#include "app/about_box.h"
#include "app/app.h"
#include "shell/controls.h"
#include "shell/mbutton.h"
#include "shell/message_box.h"
#include "signal/morse.h"
#include "temp_dir.h"
#include "mainwindow/main_form.h"

namespace zorv {
namespace {

const std::string Latin1Folder = "caf\xE9"; // "café" in Latin-1

std::string Record(int lesson, int exercise) {
    return {static_cast<char>(lesson), static_cast<char>(exercise), 60, 23, 30, 8, 3};
}

std::set<std::string> Entries(const std::filesystem::path &folder) {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().native());
    return names;
}

ino_t Inode(const std::filesystem::path &file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The learner's progress under a settings folder named in Latin-1, given by XDG_CONFIG_HOME or by
// HOME: the program reads and saves that very file and makes no second one elsewhere.
TEST(NonUtf8Folders, TheSettingsFolderIsTheOneTheEnvironmentNames) {
    struct Case {
        const char *variable;
        std::string settings; // below the folder the variable names
    };
    const Case cases[] = {{"XDG_CONFIG_HOME", "zorv-mtr/CWK.dat"}, {"HOME", ".config/zorv-mtr/CWK.dat"}};
    for (const Case &c : cases) {
        test::TempDir dir;
        const std::filesystem::path home = dir / Latin1Folder;
        const std::filesystem::path settings = home / c.settings;
        std::filesystem::create_directories(settings.parent_path());
        std::filesystem::create_directories(dir / "run");
        dir.write(Latin1Folder + "/" + c.settings, Record(5, 2));
        const ino_t before = Inode(settings);

        test::ProgramProcess::Environment env = {{"XDG_RUNTIME_DIR", (dir / "run").native()},
                                                 {"XDG_CONFIG_HOME", std::nullopt}};
        env[c.variable] = home.native();
        test::ProgramProcess program(ZORV_BINARY_DIR "/zorv-mtr", env, dir / "errors");
        ASSERT_TRUE(program.Started()) << c.variable;
        ASSERT_TRUE(program.WaitUntilIdle()) << c.variable << ": " << program.Errors();
        program.Signal(SIGTERM);
        ASSERT_TRUE(program.WaitForExit(10000)) << c.variable;
        EXPECT_EQ(program.ExitCode(), 0) << c.variable;

        // The progress read at the start is what the close wrote back, into the same file.
        EXPECT_EQ(dir.read(Latin1Folder + "/" + c.settings), Record(5, 2)) << c.variable;
        EXPECT_NE(Inode(settings), before) << c.variable << ": the record was not saved there";
        EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{Latin1Folder, "errors", "run"})) << c.variable;
        EXPECT_EQ(Entries(settings.parent_path()), std::set<std::string>{"CWK.dat"}) << c.variable;
        EXPECT_EQ(program.Errors().find("CWK.dat"), std::string::npos) << program.Errors();
    }
}

// The program installed under a folder named in Latin-1 (its content in data/ beside it) starts
// with that content: no message, no "Leng.dat is not found!".
TEST(NonUtf8Folders, AProgramInstalledUnderSuchAFolderFindsItsContent) {
    test::TempDir dir;
    const std::filesystem::path bin = dir / Latin1Folder / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(ZORV_BINARY_DIR "/zorv-mtr", bin / "zorv-mtr");
    std::filesystem::copy(ZORV_BINARY_DIR "/data", bin / "data", std::filesystem::copy_options::recursive);

    test::ProgramProcess program(bin / "zorv-mtr", {{"XDG_CONFIG_HOME", (dir / "config").native()}},
                                 dir / "errors");
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitUntilIdle()) << program.Errors();
    // A message box shown now goes to standard error on the way out.
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.WaitForExit(10000));
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(program.Errors().find("not found"), std::string::npos) << program.Errors();
    EXPECT_EQ(dir.read("config/zorv-mtr/CWK.dat"), Record(1, 1));
}

// The windows show the pictures and the help of a content folder named in Latin-1.
TEST(NonUtf8Folders, TheWindowsShowThePicturesAndTheHelpOfSuchAContentFolder) {
    test::TempDir dir;
    const std::filesystem::path content = dir / Latin1Folder;
    std::filesystem::copy(ZORV_BINARY_DIR "/data", content, std::filesystem::copy_options::recursive);
    std::vector<std::string> messages;
    SetMessageHook([&](const QString &text) { messages.push_back(text.toStdString()); });
    {
        Windows windows;
        CreateWindows(windows, dir / "config" / "CWK.dat", content);
        TAForm &form = *windows.AForm;
        form.FormActivate();

        for (TImage *icon : {form.Navigation().HorIm, form.Navigation().SprechIm, form.Navigation().MouseIm, form.Navigation().SchreibIm})
            EXPECT_FALSE(icon->pixmap().isNull()) << icon->objectName().toStdString();
        ASSERT_NE(form.AboutBox(), nullptr); // built when first opened
        EXPECT_FALSE(windows.AboutBox->Image1->pixmap().isNull());
        EXPECT_FALSE(windows.AboutBox->Image2->pixmap().isNull());
        // The procedure signs <ka> and <sk> on the keyboard are pictures.
        EXPECT_EQ(std::count_if(form.KeyButtons.begin(), form.KeyButtons.end(),
                                [](TMButton *b) { return b && b->HasGlyph(); }),
                  2);

        QString help;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            help = dialog->findChild<QTextEdit *>("HelpBrowser")->toPlainText();
            dialog->close();
        });
        form.Menus().Contence1->trigger();
        EXPECT_TRUE(help.contains(QString::fromUtf8("Морзе"))) << help.left(200).toStdString(); // the Russian course's page
        form.close();
    }
    ReleaseAudioDevice();
    SetMessageHook({});
    EXPECT_TRUE(messages.empty()) << messages.front();
}

} // namespace
} // namespace zorv
