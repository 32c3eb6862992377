// SPDX-License-Identifier: GPL-3.0-or-later
// The courses through the program's own start-up: the windows made by CreateWindows for a course,
// and the program itself started as a user starts it (--course, the desktop actions), with the
// window probe reporting what it shows and clicking through the course dialog.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

#include "content/courses.h"
#include "content/program_texts.h"
#include "content/keyboards.h"
#include "app/app.h"
#include "shell/mbutton.h"
#include "shell/message_box.h"
#include "signal/morse.h"
#include "signal_program.h"
#include "temp_dir.h"
#include "textwindow/mem_form.h"
#include "mainwindow/course_form.h"
#include "mainwindow/main_form.h"

namespace zorv {
namespace {

std::string Record(int lesson, int exercise, int keyboard) {
    return {static_cast<char>(lesson),  static_cast<char>(exercise), 60, 23, 30, 8,
            static_cast<char>(keyboard)};
}

QString Q(const Text &text) {
    return QString::fromStdU32String(text);
}

// Starts the windows of a course as the program does, with the records in config/zorv-mtr.
class CourseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetMessageHook([this](const QString &text) { messages.push_back(text.toStdString()); });
        std::filesystem::create_directories(records);
    }
    void TearDown() override {
        Close();
        SetMessageHook({});
    }

    TAForm &StartCourse(int course, std::unique_ptr<KeyboardLayouts> layouts = {},
                        const std::filesystem::path &content = ZORV_BINARY_DIR "/data") {
        Close();
        windows = std::make_unique<Windows>();
        CreateWindows(*windows, CourseRecordFile(records, course), content, course);
        if (layouts)
            windows->AForm->SetKeyboardLayouts(std::move(layouts));
        windows->AForm->SetCourseSwitch([this](int chosen) {
            switchedTo = chosen;
            windows->AForm->close();
        });
        windows->AForm->show();
        windows->AForm->FormActivate();
        return *windows->AForm;
    }
    void Close() {
        if (!windows)
            return;
        windows->AForm->close();
        ReleaseAudioDevice(); // the dummy driver gives one device at a time
        windows.reset();
    }
    std::string Read(const std::string &name) const { return dir.read("config/zorv-mtr/" + name); }
    void Write(const std::string &name, const std::string &bytes) const {
        dir.write("config/zorv-mtr/" + name, bytes);
    }

    test::TempDir dir;
    std::filesystem::path records = dir / "config" / "zorv-mtr";
    std::unique_ptr<Windows> windows;
    std::vector<std::string> messages;
    int switchedTo = 0;
};

// What a learner of each course sees at the first start: the course's interface language, its
// lesson 1 on the keys and in the presentation, its own record, and the Russian course's record
// untouched. A plain start afterwards is the Russian course at its own place.
TEST_F(CourseTest, EachCourseStartsInItsLanguageWithItsLessonOneAndItsOwnRecord) {
    const std::string russianProgress = Record(5, 2, 3);
    Write("CWK.dat", russianProgress);
    struct Case {
        int course;
        const char *record;
        QString lesson, exercise, letters, speed, start, menu, keyboardMenu, courseItem, help, textClose;
        Text lessonOne;
        QString presented; // the first new character with its memory aid
        const char *helpWords;
    };
    const Case cases[] = {
        {2, "CWK-german.dat", "Lektion", "Übung", "Buchstaben", "Tempo", "Start", "Menü", "Tastatur", "Kurs…",
         "Hilfe", "Schließen", U"etin", "e\n\rElf", "nach Gehör"},
        {1, "CWK-international.dat", "Lesson", "Exercise", "Letters", "Speed", "Start", "Menu", "Keyboard",
         "Course…", "Help", "Close", U"tmoe", "t\n\rTALL", "by ear"},
        {4, "CWK-turkish.dat", "Ders", "Alıştırma", "Harfler", "Hız", "Başla", "Menü", "Klavye", "Kurs…",
         "Yardım", "Kapat", U"eant", "e\n\rel", "kulaktan"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record);
        TAForm &form = StartCourse(c.course);
        EXPECT_TRUE(messages.empty()) << messages.front();
        const TrainerState &s = form.State();
        EXPECT_EQ(s.KeyboardNo, c.course);
        EXPECT_EQ(s.Saved[SavedKeyboard], c.course);

        // The interface texts of the course's language file.
        EXPECT_EQ(form.Navigation().Label15->text(), c.lesson);
        EXPECT_EQ(form.Navigation().Label16->text(), c.exercise);
        EXPECT_EQ(form.Navigation().BRB->text(), c.letters);
        EXPECT_EQ(form.Sound().Label6->text(), c.speed);
        EXPECT_EQ(form.StartBtn->text(), c.start);
        EXPECT_EQ(form.Menus().MMenu->title(), c.menu);
        EXPECT_EQ(form.Menus().Keyboard1->title(), c.keyboardMenu);
        EXPECT_EQ(form.Menus().MCourse->text(), c.courseItem);
        EXPECT_FALSE(form.Menus().Keyboard1->isEnabled()); // until this course is complete
        // The text window is built when a finished group run first opens it, in the course's words.
        EXPECT_EQ(windows->MemForm, nullptr);
        ASSERT_NE(form.TextWindow(), nullptr);
        EXPECT_EQ(form.TextWindow(), windows->MemForm.get());
        EXPECT_EQ(windows->MemForm->MemClBtn->text(), c.textClose);

        // Lesson 1: the new characters on the answer buttons, only they enabled on the keys, and
        // the keys in the course's rows.
        EXPECT_EQ(form.Navigation().LektLabel->text(), "1");
        EXPECT_EQ(s.NewChars, c.lessonOne);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(form.AnswerButtons[i + 1]->text(), Q(c.lessonOne.substr(i, 1))) << i;
            EXPECT_TRUE(form.AnswerButtons[i + 1]->isVisible()) << i;
        }
        EXPECT_FALSE(form.AnswerButtons[5]->isVisible());
        Text enabled, captions;
        for (TMButton *key : form.KeyButtons) {
            if (key->isEnabled())
                enabled += key->Char;
            if (!key->isHidden())
                captions += key->text().toStdU32String();
        }
        EXPECT_EQ(std::set<char32_t>(enabled.begin(), enabled.end()),
                  std::set<char32_t>(c.lessonOne.begin(), c.lessonOne.end()));
        EXPECT_EQ(captions, JoinKeyRows(KeyRowsOf(c.course)) + U".,?/+=");

        // The presentation shows the first new character with this course's word.
        QTest::mouseClick(form.StartBtn, Qt::LeftButton);
        EXPECT_EQ(form.MerkWLabel->text(), c.presented);
        QTest::mouseClick(form.StartBtn, Qt::LeftButton);

        // The help page of the course's language, one program name in the window's title.
        QString title, page;
        QTimer::singleShot(0, [&] {
            QWidget *help = QApplication::activeModalWidget();
            ASSERT_NE(help, nullptr);
            title = help->windowTitle();
            page = help->findChild<QTextEdit *>("HelpBrowser")->toPlainText();
            help->close();
        });
        form.Menus().Contence1->trigger();
        EXPECT_EQ(title, c.help);
        EXPECT_TRUE(page.contains(c.helpWords)) << page.left(100).toStdString();

        // The course's own record, made at the first start with its keyboard and written at close.
        EXPECT_EQ(Read(c.record), Record(1, 1, c.course));
        Close();
        EXPECT_EQ(Read(c.record), Record(1, 1, c.course));
        EXPECT_EQ(Read("CWK.dat"), russianProgress);
        EXPECT_TRUE(messages.empty()) << messages.front();
    }

    // A plain start is the Russian course at its own place.
    TAForm &form = StartCourse(RussianCourse);
    EXPECT_EQ(form.State().KeyboardNo, 3);
    EXPECT_EQ(form.Navigation().Label15->text(), "Урок");
    EXPECT_EQ(form.Navigation().LektLabel->text(), "5");
    EXPECT_EQ(form.Navigation().UebLabel->text(), "2");
    EXPECT_EQ(form.Menus().MCourse->text(), "Курс…");
    EXPECT_EQ(form.Menus().Keyboard1->title(), "Знаки");
    Close();
    EXPECT_EQ(Read("CWK.dat"), russianProgress);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// The dialog lists the four courses with the progress of each and the one in use marked; choosing
// another saves the course in use and hands the chosen one on; the same one, or Cancel, does nothing.
TEST_F(CourseTest, TheCourseDialogListsTheCoursesAndChoosingOneSavesAndSwitches) {
    Write("CWK.dat", Record(5, 2, 3));
    Write("CWK-german.dat", Record(3, 4, 2));
    Write("CWK-turkish.dat", Record(14, 4, 4)); // beyond the Turkish course's last lesson (13)
    TAForm &form = StartCourse(RussianCourse);
    form.State().MaxLesson = 6; // progress made in this run
    form.State().MaxExercise = 1;

    // Runs `act` on the dialog once it is shown.
    auto onDialog = [](std::function<void(TCourseForm &)> act) {
        QTimer::singleShot(0, [act] {
            auto *dialog = qobject_cast<TCourseForm *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
    };
    auto clickIndicator = [](QRadioButton *b) {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    };

    std::vector<QString> listed;
    QString title;
    onDialog([&](TCourseForm &d) {
        title = d.windowTitle();
        for (int k = 1; k <= 4; ++k)
            listed.push_back(d.CourseRB[k]->text());
        EXPECT_TRUE(d.CourseRB[3]->isChecked());
        EXPECT_TRUE(d.CourseRB[3]->font().bold());
        EXPECT_FALSE(d.CourseRB[2]->font().bold());
        EXPECT_EQ(d.CourseOkBtn->text(), "Перейти");
        clickIndicator(d.CourseRB[2]);
        QTest::mouseClick(d.CourseCancelBtn, Qt::LeftButton);
    });
    form.Menus().MCourse->trigger();
    EXPECT_EQ(title, "Курсы");
    ASSERT_EQ(listed.size(), 4u);
    // Each course is named in its own language, its progress in the language of the course in use.
    EXPECT_EQ(listed[0], "English (international) — не начат");
    EXPECT_EQ(listed[1], "Deutsch — урок 3, упражнение 4");
    EXPECT_EQ(listed[2], "Русский — урок 6, упражнение 1 (текущий)");
    EXPECT_EQ(listed[3], "Türkçe — курс пройден");
    EXPECT_EQ(switchedTo, 0);
    EXPECT_FALSE(form.ShutDown());
    EXPECT_FALSE(std::filesystem::exists(records / "CWK-international.dat")); // looked at, not made

    // The course in use chosen again: nothing happens.
    onDialog([&](TCourseForm &d) { QTest::mouseClick(d.CourseOkBtn, Qt::LeftButton); });
    form.Menus().MCourse->trigger();
    EXPECT_EQ(switchedTo, 0);
    EXPECT_FALSE(form.ShutDown());

    // The German course: the Russian progress is saved, the German record is left to its course.
    onDialog([&](TCourseForm &d) {
        clickIndicator(d.CourseRB[2]);
        QTest::mouseClick(d.CourseOkBtn, Qt::LeftButton);
    });
    form.Menus().MCourse->trigger();
    EXPECT_EQ(switchedTo, 2);
    EXPECT_TRUE(form.ShutDown());
    EXPECT_EQ(Read("CWK.dat"), Record(6, 1, 3));
    EXPECT_EQ(Read("CWK-german.dat"), Record(3, 4, 2));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// The dialog opens with the focus on the course in use, in every course.
TEST_F(CourseTest, TheCourseDialogOpensOnTheCourseInUse) {
    for (int course : {2, 4, 1, RussianCourse}) {
        TAForm &form = StartCourse(course);
        QWidget *focused = nullptr;
        QRadioButton *inUse = nullptr;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TCourseForm *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            focused = dialog->focusWidget();
            inUse = dialog->CourseRB[static_cast<std::size_t>(course)];
            dialog->reject();
        });
        form.Menus().MCourse->trigger();
        ASSERT_NE(inUse, nullptr);
        EXPECT_EQ(focused, inUse) << CourseOf(course).name;
    }
}

// A course whose layout cannot be had: the layout's message, then the course's own message, and
// the Russian course with its own record and keys that take answers, never a window without them.
// A system that has every layout but the German one.
class WithoutGermanLayout : public KeyboardLayouts {
  public:
    std::string ActiveLayoutName() const override { return active; }
    bool LoadAndActivate(const std::string &id) override {
        if (id == "00000407")
            return false;
        active = id;
        return true;
    }
    std::string active = "00000409";
};

TEST_F(CourseTest, ACourseWhoseLayoutIsRefusedFallsBackToTheRussianCourse) {
    Write("CWK.dat", Record(4, 3, 3));
    TAForm &form = StartCourse(2, std::make_unique<WithoutGermanLayout>());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Diese Tastaturbelegung ist nicht installiert."); // the course's language
    EXPECT_EQ(messages[1], "Der Kurs „Deutsch“ ist nicht verfügbar: seine Tastaturbelegung ist nicht "
                           "installiert. Es wird der russische Kurs verwendet.");
    const TrainerState &s = form.State();
    EXPECT_EQ(form.Course(), RussianCourse);
    EXPECT_EQ(s.KeyboardNo, 3);
    EXPECT_EQ(s.Saved[SavedKeyboard], 3);
    EXPECT_EQ(form.Navigation().Label15->text(), "Урок");
    EXPECT_EQ(form.Navigation().LektLabel->text(), "4");
    EXPECT_EQ(s.CharOrder.substr(0, 4), U"етан");
    EXPECT_TRUE(form.Menus().Russish->isChecked());
    EXPECT_FALSE(form.Menus().German->isEnabled());
    int enabledKeys = 0;
    for (TMButton *key : form.KeyButtons)
        enabledKeys += key->isEnabled();
    EXPECT_EQ(enabledKeys, 16);
    form.State().MaxLesson = 5;
    Close();
    EXPECT_EQ(Read("CWK.dat"), Record(5, 3, 3));
    EXPECT_EQ(Read("CWK-german.dat"), Record(1, 1, 2)); // made at the start, never used
}

// The Russian record a refused course falls back to is read as any record at the start: one that
// is cut short is told in the refused course's words and gives the first lesson, one whose values
// lie outside the trainer's ranges is brought into them.
TEST_F(CourseTest, TheRussianRecordOfAFallbackIsToldAndBroughtIntoRangeLikeAnyRecord) {
    struct Case {
        const char *what;
        std::string record;
        std::size_t messages;
        int lesson, speed;
    };
    const std::string outOfRange = {4, 3, static_cast<char>(250), 23, 30, 8, 3};
    for (const Case &c : {Case{"cut short", std::string("\x04\x03", 2), 3, 1, 60},
                          Case{"out of range", outOfRange, 2, 4, 200}}) {
        SCOPED_TRACE(c.what);
        messages.clear();
        Write("CWK.dat", c.record);
        TAForm &form = StartCourse(2, std::make_unique<WithoutGermanLayout>());
        ASSERT_EQ(messages.size(), c.messages);
        if (c.messages == 3) {
            EXPECT_EQ(messages[2], (records / "CWK.dat").string() + ": Lesen über das Dateiende hinaus");
        }
        EXPECT_EQ(form.Course(), RussianCourse);
        EXPECT_EQ(form.State().LessonNo, c.lesson);
        EXPECT_EQ(Engine().Speed, c.speed);
        Close();
    }
}

// Damaged content of another course is told like the Russian course's: one box naming the file
// and the line, and the program still starts.
TEST_F(CourseTest, DamagedContentOfACourseIsToldInOneBoxAndTheProgramStarts) {
    std::filesystem::copy(ZORV_BINARY_DIR "/data", dir / "data", std::filesystem::copy_options::recursive);
    std::string alphabet = dir.read("data/Deu.txt");
    const std::string secondLine = "b-...\r\n";
    ASSERT_NE(alphabet.find(secondLine), std::string::npos);
    alphabet.replace(alphabet.find(secondLine), secondLine.size(), "b-x..\r\n");
    dir.write("data/Deu.txt", alphabet);
    std::filesystem::remove(dir / "data" / "DeutMerkW.txt");

    TAForm &form = StartCourse(2, {}, dir / "data");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Deu.txt, Zeile 2: der Code von"), std::string::npos) << messages[0]; // German
    EXPECT_NE(form.Morse, nullptr); // the start-up ran to its end
    EXPECT_FALSE(form.State().Starting);
    EXPECT_EQ(form.Navigation().Label15->text(), "Lektion");
    EXPECT_EQ(form.State().NewChars, U"etin");
    // Without the German words every character shows the syllables of its code, the course's own.
    EXPECT_FALSE(form.MerkCheckBox->isEnabled());
    QTest::mouseClick(form.StartBtn, Qt::LeftButton);
    EXPECT_EQ(form.MerkWLabel->text(), "e\n\rdi");
}

// After the Russian course, another keyboard from the keyboard menu: its characters show the
// syllables of their own code, never the Russian words at the same alphabet positions.
TEST_F(CourseTest, AnotherKeyboardThanTheCoursesShowsTheSyllablesOfItsOwnCodes) {
    Write("CWK.dat", Record(14, 4, 3)); // the Russian course completed
    TAForm &form = StartCourse(RussianCourse);
    ASSERT_TRUE(form.Menus().Keyboard1->isEnabled());
    form.Menus().German->trigger();
    TrainerState &s = form.State();
    ASSERT_EQ(s.KeyboardNo, 2);
    s.LessonNo = 1;
    s.ExerciseNo = 1;
    form.LektADDownClick(Internal);
    ASSERT_EQ(s.NewChars, U"etin");
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(form.AnswerButtons[i]->Mnemonic.empty()) << i;
    QTest::mouseClick(form.StartBtn, Qt::LeftButton);
    EXPECT_EQ(form.MerkWLabel->text(), "e\n\rти");
    QTest::mouseClick(form.StartBtn, Qt::LeftButton);

    // Back on the course's own keyboard, its words return.
    form.Menus().Russish->trigger();
    s.LessonNo = 1;
    s.ExerciseNo = 1;
    form.LektADDownClick(Internal);
    QTest::mouseClick(form.StartBtn, Qt::LeftButton);
    EXPECT_EQ(form.MerkWLabel->text(), "е\n\rесть");
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// ---- The program as a user starts it ----

struct Started {
    std::unique_ptr<QProcess> process;
    std::filesystem::path report;
};

// build/zorv-mtr with `arguments`, offscreen, its records under `config`, the window probe loaded.
Started Launch(const std::filesystem::path &config, const QStringList &arguments, const std::string &name,
               const QString &clicks = {}, const QString &clickWhen = {}) {
    Started started{std::make_unique<QProcess>(), config / ("report-" + name)};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("LD_PRELOAD", ZORV_PROBE_PRELOAD);
    env.insert("ZORV_PROBE_REPORT", QString::fromStdString(started.report.string()));
    if (!clicks.isEmpty()) {
        env.insert("ZORV_PROBE_CLICKS", clicks);
        env.insert("ZORV_PROBE_CLICK_WHEN", clickWhen);
    }
    started.process->setProcessEnvironment(env);
    started.process->setProgram(ZORV_BINARY_DIR "/zorv-mtr");
    started.process->setArguments(arguments);
    started.process->start();
    return started;
}

std::string ReadFile(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits until the probe's report holds every line of `lines`; a program that has ended shows
// nothing more, and is not waited for.
bool Shows(const Started &started, const std::vector<std::string> &lines, int timeoutMs = 30000) {
    bool shown = false;
    const auto shownOrEnded = [&] {
        const std::string report = "\n" + ReadFile(started.report);
        shown = std::all_of(lines.begin(), lines.end(), [&](const std::string &line) {
            return report.find("\n" + line + "\n") != std::string::npos;
        });
        return shown || started.process->state() == QProcess::NotRunning;
    };
    return QTest::qWaitFor(shownOrEnded, timeoutMs) && shown;
}

// What a failed wait leaves to read: the probe's last report and the program's standard error.
std::string Seen(const Started &started) {
    return "report:\n" + ReadFile(started.report) + "standard error:\n" +
           started.process->readAllStandardError().toStdString();
}

void Terminate(Started &started) {
    test::SignalProgram(*started.process, SIGTERM);
    ASSERT_TRUE(started.process->waitForFinished(10000));
    EXPECT_EQ(started.process->exitCode(), 0);
}

// Three courses at once, as three users of one account might run them: each shows its course and
// writes only its own record; the Russian record keeps its progress.
TEST(CourseProgram, CoursesStartedFromTheCommandLineRunSideBySideEachWithItsOwnRecord) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "zorv-mtr");
    dir.write("zorv-mtr/CWK.dat", Record(5, 2, 3));
    dir.write("zorv-mtr/CWK-turkish.dat", Record(3, 4, 4));
    Started german = Launch(dir.path(), {"--course", "german"}, "german");
    Started turkish = Launch(dir.path(), {"--course=4"}, "turkish");
    Started plain = Launch(dir.path(), {}, "plain");
    EXPECT_TRUE(Shows(german, {"window zorv::TAForm AForm ZORV-MTR 2.2", "text Label15=Lektion",
                               "text StartBtn=Start", "text AnswerButton1=e", "text AnswerButton4=n"}))
        << Seen(german);
    EXPECT_TRUE(Shows(turkish, {"text Label15=Ders", "text LektLabel=3", "text UebLabel=4"}))
        << Seen(turkish);
    EXPECT_TRUE(Shows(plain, {"text Label15=Урок", "text LektLabel=5"})) << Seen(plain);
    for (Started *s : {&german, &turkish, &plain})
        EXPECT_EQ(ReadFile(s->report).find("message "), std::string::npos) << ReadFile(s->report);
    for (Started *s : {&german, &turkish, &plain})
        Terminate(*s);
    EXPECT_EQ(dir.read("zorv-mtr/CWK-german.dat"), Record(1, 1, 2));
    EXPECT_EQ(dir.read("zorv-mtr/CWK-turkish.dat"), Record(3, 4, 4));
    EXPECT_EQ(dir.read("zorv-mtr/CWK.dat"), Record(5, 2, 3));
    EXPECT_FALSE(std::filesystem::exists(dir / "zorv-mtr" / "CWK-international.dat"));
}

// An unknown course is answered before any window: the display is never opened (there is none
// here, and Qt would abort on it), the four courses are listed and the exit code is 2.
TEST(CourseProgram, AnUnknownCourseIsRefusedWithTheListBeforeAnyWindow) {
    for (const QStringList &arguments : {QStringList{"--course", "klingon"}, QStringList{"--course"},
                                         QStringList{"--course=", "-platform", "xcb"}}) {
        test::TempDir dir;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.path().string()));
        process.setProcessEnvironment(env);
        process.start(ZORV_BINARY_DIR "/zorv-mtr", arguments);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 2) << arguments.join(' ').toStdString();
        const std::string errors = process.readAllStandardError().toStdString();
        EXPECT_NE(errors.find("international (1), german (2), russian (3), turkish (4)"), std::string::npos)
            << errors;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())); // no record made
    }
}

// The course dialog in the running program: the learner chooses German; the Russian progress is
// saved and the same process goes on in the German course, with one window.
TEST(CourseProgram, ChoosingACourseInTheDialogContinuesInItWithOneWindow) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "zorv-mtr");
    dir.write("zorv-mtr/CWK.dat", Record(5, 2, 3));
    Started started = Launch(dir.path(), {"-platform", "offscreen"}, "switch",
                             "MCourse,CourseRB2,CourseOkBtn", "text Label15=Урок");
    ASSERT_TRUE(started.process->waitForStarted(5000));
    const qint64 pid = started.process->processId();
    ASSERT_TRUE(Shows(started, {"text Label15=Lektion", "text AnswerButton1=e"})) << Seen(started);
    EXPECT_EQ(started.process->state(), QProcess::Running);
    EXPECT_EQ(started.process->processId(), pid);
    EXPECT_EQ(dir.read("zorv-mtr/CWK.dat"), Record(5, 2, 3)); // saved at the switch
    EXPECT_EQ(dir.read("zorv-mtr/CWK-german.dat"), Record(1, 1, 2));
    // One window: the new course's main window, and nothing else.
    const std::string report = ReadFile(started.report);
    std::size_t windows = 0;
    for (std::size_t at = report.find("window "); at != std::string::npos;
         at = report.find("window ", at + 1))
        ++windows;
    EXPECT_EQ(windows, 1u) << report;
    // The new start keeps the Qt options it was given.
    const std::string cmdline = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
    using namespace std::string_literals;
    EXPECT_NE(cmdline.find("\0-platform\0offscreen\0--course\0german\0"s), std::string::npos) << cmdline;
    Terminate(started);
    EXPECT_EQ(dir.read("zorv-mtr/CWK-german.dat"), Record(1, 1, 2));
}

// The end of the session just as the learner switches: the program ends with the Russian course
// saved, and the German one never starts (it would run on, its record made, with nobody to end it).
TEST(CourseProgram, ATerminationSignalWithTheCourseChoiceEndsTheProgramInsteadOfTheNewStart) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "zorv-mtr");
    dir.write("zorv-mtr/CWK.dat", Record(5, 2, 3));
    Started started =
        Launch(dir.path(), {}, "switch-ended", "MCourse,CourseRB2,CourseOkBtn,SIGTERM", "text Label15=Урок");
    ASSERT_TRUE(started.process->waitForStarted(5000));
    EXPECT_FALSE(Shows(started, {"text Label15=Lektion"})) << Seen(started);
    ASSERT_TRUE(started.process->state() == QProcess::NotRunning || started.process->waitForFinished(5000))
        << Seen(started);
    EXPECT_EQ(started.process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(started.process->exitCode(), 0);
    EXPECT_EQ(dir.read("zorv-mtr/CWK.dat"), Record(5, 2, 3));
    EXPECT_FALSE(std::filesystem::exists(dir / "zorv-mtr" / "CWK-german.dat"));
}

// A German learner meets German only: the message about a damaged record, which was English, and
// the captions of the form that no section of the eight held.
TEST(CourseProgram, TheGermanCourseTellsAndCaptionsInGerman) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "zorv-mtr");
    dir.write("zorv-mtr/CWK-german.dat", "\x05\x02");
    Started german = Launch(dir.path(), {"--course", "german"}, "german-texts");
    const std::string record = (dir / "zorv-mtr" / "CWK-german.dat").string();
    EXPECT_TRUE(Shows(german, {"message " + record + ": Lesen über das Dateiende hinaus"})) << Seen(german);
    Terminate(german);
    german = Launch(dir.path(), {"--course", "german"}, "german-captions");
    EXPECT_TRUE(Shows(german, {"text Label15=Lektion", "text TimeCB=Vorlauf", "text ActWinBox=Aktiv",
                               "text NormalRB=Normal", "text DoopRB=x 2", "text OnlyRB=Nur", "text TestBtn=Test"}))
        << Seen(german);
    Terminate(german);
}

// Qt's own dialogs, the export's folder chooser among them, speak the course's language through
// Debian's translations of Qt; the international course keeps Qt's English.
TEST(CourseLanguage, QtsOwnDialogsSpeakTheCoursesLanguage) {
    struct Case {
        int course;
        const char *lookIn; // the folder chooser's "Look in:"
    };
    for (const Case &c : {Case{2, "Suchen in:"}, Case{3, "Перейти к:"}, Case{4, "Arama konumu:"}, Case{1, "Look in:"}}) {
        QTranslator *qt = UseCourseLanguage(*qApp, ZORV_BINARY_DIR "/data", c.course);
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf8(c.lookIn)) << c.course;
        EXPECT_TRUE(qt != nullptr || c.course == 1) << c.course;
        if (qt)
            QCoreApplication::removeTranslator(qt);
        delete qt;
    }
    UseProgramTexts(ProgramTexts{});
}

// The menu entry's command, as the desktop entry gives it.
QStringList DesktopEntryArguments() {
    std::ifstream entry(ZORV_SOURCE_DIR "/dist/zorv-mtr.desktop.in");
    for (std::string line; std::getline(entry, line);) {
        if (line.starts_with("[Desktop Action"))
            break;
        if (line.starts_with("Exec="))
            return QString::fromStdString(line.substr(5)).split(' ').mid(1);
    }
    return {};
}

// The menu entry: the very first start asks, naming each course in its own language, and takes the
// course clicked; the next start from the menu opens that course without asking; a plain start
// stays the Russian course; and a choice closed unanswered starts nothing and makes no record.
TEST(CourseProgram, TheMenuEntryAsksAtTheFirstStartAndThenOpensTheCourseUsedLast) {
    const QStringList menuEntry = DesktopEntryArguments();
    ASSERT_EQ(menuEntry, QStringList{"--last-course"});
    test::TempDir dir;
    const std::vector<std::string> choice = {
        "window zorv::TFirstCourseForm FirstCourseForm ZORV-MTR 2.2", "text FirstCourseBtn1=English (international)",
        "text FirstCourseBtn2=Deutsch", "text FirstCourseBtn3=Русский", "text FirstCourseBtn4=Türkçe"};

    Started first = Launch(dir.path(), menuEntry, "first", "FirstCourseBtn2",
                           "window zorv::TFirstCourseForm FirstCourseForm ZORV-MTR 2.2");
    ASSERT_TRUE(Shows(first, choice)) << Seen(first);
    ASSERT_TRUE(Shows(first, {"text Label15=Lektion", "text StartBtn=Start"})) << Seen(first);
    Terminate(first);
    EXPECT_EQ(dir.read("zorv-mtr/CWK-german.dat"), Record(1, 1, 2));
    EXPECT_FALSE(std::filesystem::exists(dir / "zorv-mtr" / "CWK.dat"));

    Started next = Launch(dir.path(), menuEntry, "next");
    ASSERT_TRUE(Shows(next, {"text Label15=Lektion"})) << Seen(next);
    EXPECT_EQ(ReadFile(next.report).find("FirstCourseForm"), std::string::npos) << Seen(next);
    Terminate(next);

    Started plain = Launch(dir.path(), {}, "plain");
    EXPECT_TRUE(Shows(plain, {"text Label15=Урок"})) << Seen(plain);
    Terminate(plain);

    // Closed without a choice, on a machine where no course was used yet: by a termination signal
    // as by its close box, the program ending as it does on the signal elsewhere.
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        test::TempDir fresh;
        Started closed = Launch(fresh.path(), menuEntry, "closed");
        ASSERT_TRUE(Shows(closed, choice)) << Seen(closed);
        test::SignalProgram(*closed.process, number);
        ASSERT_TRUE(closed.process->waitForFinished(10000)) << number;
        EXPECT_EQ(closed.process->exitStatus(), QProcess::NormalExit) << number;
        EXPECT_EQ(closed.process->exitCode(), 0) << number;
        EXPECT_FALSE(std::filesystem::exists(fresh / "zorv-mtr")) << Seen(closed);
    }
}

TEST(CourseProgram, ARestartTakesTheOldArgumentsWithTheChosenCourse) {
    EXPECT_EQ(RestartArguments({"zorv-mtr"}, 2),
              (std::vector<std::string>{"zorv-mtr", "--course", "german"}));
    EXPECT_EQ(
        RestartArguments({"/usr/bin/zorv-mtr", "-style", "fusion", "--course", "german", "--course=1"}, 4),
        (std::vector<std::string>{"/usr/bin/zorv-mtr", "-style", "fusion", "--course", "turkish"}));
    EXPECT_EQ(RestartArguments({"zorv-mtr", "--last-course"}, 1),
              (std::vector<std::string>{"zorv-mtr", "--course", "international"}));
    EXPECT_EQ(RestartArguments({"zorv-mtr", "--practice", "qso", "--practice=words", "-reverse"}, 3),
              (std::vector<std::string>{"zorv-mtr", "-reverse", "--course", "russian"}));
}

} // namespace
} // namespace zorv
