// SPDX-License-Identifier: GPL-3.0-or-later
// "Export as audio…" as the learner uses it: the menu item opens the dialog in the course's
// language, Start writes the lesson on the dialog's thread with its progress, Cancel stops a
// course and keeps nothing half written, and the message tells which lessons stay.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "content/course_order.h"
#include "content/program_texts.h"
#include "mainwindow/export_dialog.h"
#include "run_fixture.h"
#include "sound_file_reading.h"
#include "temp_dir.h"

namespace zorv {
namespace {

ExportSource International(int lesson) {
    const ContentFolder content(ZORV_BINARY_DIR "/data");
    const CourseOrderLoad order = LoadCourseOrder(content, 1, "Eng.txt", {});
    ExportSource source;
    source.CharOrder = order.CourseOrder;
    source.Tables = order.tables;
    source.LessonNo = lesson;
    source.CourseName = "international";
    source.CourseTitle = "English (international)";
    source.Language = "en";
    return source;
}

class ExportMenuTest : public test::RunFixture {
  protected:
    void TearDown() override {
        RunFixture::TearDown();
        UseProgramTexts(ProgramTexts{});
    }
};

TEST_F(ExportMenuTest, TheMenuItemOpensTheDialogInTheCoursesLanguage) {
    UseProgramTexts(ReadProgramTexts(ContentFolder(ZORV_BINARY_DIR "/data"), RussianCourse));
    Start(1, 1);
    ASSERT_NE(form->Menus().MExportAudio, nullptr);
    EXPECT_EQ(form->Menus().MExportAudio->text().toStdString(), "Экспорт в аудио…");
    // Its key is its own: a key two items share does neither.
    for (QAction *other : form->findChildren<QAction *>()) {
        if (other != form->Menus().MExportAudio) {
            EXPECT_NE(other->shortcut(), form->Menus().MExportAudio->shortcut()) << other->objectName().toStdString();
        }
    }
    std::string title, lesson;
    QTimer::singleShot(0, [&] {
        auto *dialog = form->findChild<TExportForm *>("ExportForm");
        if (!dialog)
            return;
        title = dialog->windowTitle().toStdString();
        lesson = dialog->LessonChoice->text().toStdString();
        dialog->CancelButton->click();
    });
    form->Menus().MExportAudio->trigger();
    EXPECT_EQ(title, "Экспорт в аудио");
    EXPECT_EQ(lesson, "Текущий урок (Русский — урок 1)");
}

TEST(ExportDialog, ExportsTheLessonWithItsProgress) {
    test::TempDir dir;
    const std::filesystem::path target = dir / "lesson-3.flac";
    TExportForm dialog(International(3), nullptr, [&](bool folder, const QString &) {
        EXPECT_FALSE(folder);
        return target;
    });
    dialog.Format->setCurrentIndex(1); // FLAC
    dialog.Wpm->setValue(40);
    dialog.Effective->setValue(40);
    dialog.Pause->setValue(300);
    QSignalSpy ended(&dialog, &TExportForm::Ended);
    std::vector<int> seen;
    QObject::connect(dialog.Progress, &QProgressBar::valueChanged, [&](int v) { seen.push_back(v); });
    dialog.StartButton->click();
    EXPECT_FALSE(dialog.StartButton->isEnabled()) << "one export at a time";
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_TRUE(ended.at(0).at(0).toBool()) << ended.at(0).at(1).toString().toStdString();
    EXPECT_GT(seen.size(), 3u) << "the bar moves item by item";
    EXPECT_EQ(dialog.Progress->value(), 100);
    EXPECT_TRUE(dialog.StartButton->isEnabled());
    const test::SoundRead read = test::ReadSound(target);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.title, "English (international) — lesson 3");
    EXPECT_EQ(read.comment, "40 wpm");
}

// A text that cannot be exported is said in the course's language, and a text of nothing but
// blanks writes no empty file said to be written.
TEST_F(ExportMenuTest, ATextThatCannotBeExportedIsSaidInTheCoursesLanguage) {
    UseProgramTexts(ReadProgramTexts(ContentFolder(ZORV_BINARY_DIR "/data"), RussianCourse));
    struct Case {
        const char *text;
        std::string says;
    };
    for (const Case &c : {Case{"paris #", Say(ProgramText::ExportNoCode, {"#"})},
                          Case{"  \n ", Say(ProgramText::ExportNothing)}}) {
        test::TempDir dir;
        TExportForm dialog(International(1), nullptr, [&](bool, const QString &) { return dir / "text.ogg"; });
        dialog.TextChoice->setChecked(true);
        dialog.TextEdit->setPlainText(c.text);
        QSignalSpy ended(&dialog, &TExportForm::Ended);
        dialog.StartButton->click();
        ASSERT_TRUE(ended.wait(30000));
        EXPECT_FALSE(ended.at(0).at(0).toBool()) << c.text;
        EXPECT_EQ(ended.at(0).at(1).toString().toStdString(), Say(ProgramText::ExportFailed, {c.says}));
        EXPECT_TRUE(ended.at(0).at(1).toString().section(": ", 1).contains(QRegularExpression("[а-я]{4}")))
            << "Russian after the colon too: " << ended.at(0).at(1).toString().toStdString();
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.text;
    }
}

// Cancelled once a lesson is written: the lessons written whole stay, and the message says so
// rather than that nothing was kept.
TEST(ExportDialog, CancelStopsTheCourseKeepsNoHalfFileAndSaysWhichLessonsStay) {
    test::TempDir dir;
    TExportForm dialog(International(1), nullptr, [&](bool folder, const QString &) {
        EXPECT_TRUE(folder);
        return dir.path();
    });
    dialog.CourseChoice->setChecked(true);
    dialog.Speak->setChecked(false);
    QSignalSpy ended(&dialog, &TExportForm::Ended);
    QObject::connect(dialog.Progress, &QProgressBar::valueChanged, [&](int v) {
        if (v > 0)
            dialog.CancelButton->click();
    });
    dialog.StartButton->click();
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_FALSE(ended.at(0).at(0).toBool());
    int lessons = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name[0], '.') << "a temporary file left: " << name;
        EXPECT_EQ(entry.path().extension(), ".ogg") << name << ": no playlist for a course not finished";
        EXPECT_TRUE(test::ReadSound(entry.path()).ok) << name << " is whole";
        ++lessons;
    }
    ASSERT_GE(lessons, 1);
    EXPECT_EQ(ended.at(0).at(1).toString().toStdString(),
              Say(ProgramText::ExportCancelledKept, {std::to_string(lessons), dir.path().string()}));
    EXPECT_FALSE(dialog.Running());
}

TEST(ExportDialog, CancelBeforeAnyLessonSaysNothingWasKept) {
    test::TempDir dir;
    TExportForm dialog(International(1), nullptr, [&](bool, const QString &) { return dir.path(); });
    dialog.CourseChoice->setChecked(true);
    QSignalSpy ended(&dialog, &TExportForm::Ended);
    dialog.StartButton->click();
    dialog.CancelButton->click();
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_EQ(ended.at(0).at(1).toString().toStdString(), Say(ProgramText::ExportCancelled));
}

// A lesson that cannot be written (a folder holds its name) fails the course after the first: the
// message gives the failure, then the lesson kept; and its lines take room of their own, the
// fields above them keep their height.
TEST(ExportDialog, AFailedCourseSaysWhyAndWhichLessonsStayWithoutSqueezingTheFields) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "02-international-lesson-2.ogg");
    TExportForm dialog(International(1), nullptr, [&](bool, const QString &) { return dir.path(); });
    dialog.CourseChoice->setChecked(true);
    dialog.Speak->setChecked(false);
    dialog.show();
    QSignalSpy ended(&dialog, &TExportForm::Ended);
    dialog.StartButton->click();
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_FALSE(ended.at(0).at(0).toBool());
    const QStringList lines = ended.at(0).at(1).toString().split('\n');
    ASSERT_EQ(lines.size(), 2) << ended.at(0).at(1).toString().toStdString();
    EXPECT_TRUE(lines[0].startsWith(QString::fromStdString(Say(ProgramText::ExportFailed, {""}))));
    EXPECT_TRUE(lines[0].contains("02-international-lesson-2.ogg"));
    EXPECT_EQ(lines[1].toStdString(), Say(ProgramText::ExportKept, {"1", dir.path().string()}));
    EXPECT_TRUE(test::ReadSound(dir / "01-international-lesson-1.ogg").ok);
    QCoreApplication::processEvents();
    for (QWidget *field : std::initializer_list<QWidget *>{dialog.Format, dialog.Wpm, dialog.Effective, dialog.Pause})
        EXPECT_GE(field->height(), field->sizeHint().height()) << field->metaObject()->className();
}

} // namespace
} // namespace zorv
