// SPDX-License-Identifier: GPL-3.0-or-later
// Measures what the answer record costs the GUI thread, and how long the statistics window takes
// to open on a large record. Prints:
//   - per answer of a 50-item drill: AddAnswer and the Flush at the end of its step, GUI-thread
//     wall and CPU time (median, p99, max over every answer), while the writer thread writes;
//   - per 10-group run: AddGroupRun, the copy check (alignment and AddCopyCheck) and their Flushes;
//   - per answer of lesson drills answered through the real main window (offscreen, virtual clock,
//     in-memory audio): the window's handling of the answer, with the answer record and without;
//   - opening the statistics window on a record of N answers (default 100,000): creating it, the
//     return of Reload, showing and painting it, the figures filled in (read off the GUI thread),
//     and the longest stall of the GUI thread meanwhile;
//   - the CSV export of that record: on the thread that runs it, and through the window (the
//     click's return and the GUI thread's longest stall while it runs).
//
//   build/bench/record_timing [--answers N] [--days N] [--drills N] [--keep DIR] [--show SECONDS] [--keyboard
//   K] [--attempts N]
//
// --attempts adds N practice attempts of 50 items of 6 characters each to that record (default
// none), the modes in turn, which the character table and the latest results count character by
// character and the statistics window's practice pages chart.
//
// The practice pages' own read of those attempts is timed apart.
//
// --show keeps the filled window on screen that long (for a screenshot under Xvfb).
#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QPushButton>
#include <fstream>

#include "record/copy_check.h"
#include "record/csv_export.h"
#include "shell/message_box.h"
#include "record/record_writer.h"
#include "shell/mbutton.h"
#include "signal/memory_audio_device.h"
#include "stats/practice_page.h"
#include "stats/stats_form.h"
#include "mainwindow/main_form.h"

using namespace zorv;
namespace fs = std::filesystem;

namespace {

const Text Lesson = U"етаинмсоркдлвгупызбяжчшхцйюэщфъь";

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Involuntary context switches of this thread so far: a sample during which one happened was
// pre-empted by another program, not held up by the record.
long Preemptions() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Figures {
    std::vector<double> wall, cpu, wallNotPreempted;
    int preempted = 0;
    // Starts a sample.
    void Begin() {
        preemptions = Preemptions();
        wall0 = WallMs();
        cpu0 = ThreadCpuMs();
    }
    void End() {
        const double w = WallMs() - wall0, c = ThreadCpuMs() - cpu0;
        wall.push_back(w);
        cpu.push_back(c);
        if (Preemptions() != preemptions)
            ++preempted;
        else
            wallNotPreempted.push_back(w);
    }
    long preemptions = 0;
    double wall0 = 0, cpu0 = 0;
    static double At(std::vector<double> v, double q) {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
    }
    void Print(const char *what) const {
        std::printf(
            "%-44s n=%-5zu wall ms: median %.4f  p99 %.4f  max %.4f | cpu ms: median %.4f  max %.4f\n", what,
            wall.size(), At(wall, 0.5), At(wall, 0.99), At(wall, 1.0), At(cpu, 0.5), At(cpu, 1.0));
        std::printf("%-44s pre-empted by another program in %d; max wall of the others %.4f ms\n", "",
                    preempted, At(wallNotPreempted, 1.0));
    }
};

// Drills of 50 answers as the run controller will write them: one answer and the end of its step.
void MeasureDrills(const fs::path &file, int drills) {
    RecordWriter writer({file});
    writer.WaitIdle();
    Figures perAnswer;
    std::mt19937 random(1);
    for (int d = 0; d < drills; ++d) {
        for (int i = 0; i < 50; ++i) {
            AnswerEntry a;
            a.WhenMs = RecordNowMs();
            a.Course = "Russian";
            a.Lesson = 5;
            a.Exercise = 3;
            a.Speed = 60;
            a.Asked = Lesson[random() % 20];
            a.Answered = random() % 10 ? a.Asked : Lesson[random() % 20];
            a.Right = a.Asked == a.Answered;
            a.ReactionMs = 300 + static_cast<int>(random() % 900);
            perAnswer.Begin();
            writer.AddAnswer(std::move(a));
            writer.Flush();
            perAnswer.End();
            // The next item comes 500 ms later in a real drill; the writer gets a moment here.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    writer.WaitIdle();
    perAnswer.Print("drill answer (AddAnswer + Flush)");
    std::printf("  written %zu of %d\n", writer.Written(), drills * 50);
}

// Lesson drills answered through the main window, every answer right: the GUI-thread time from the
// key button's click to the end of its handling, which with a record includes making the entry,
// queueing it and asking for it to be written.
void MeasureWindowDrills(const fs::path &dir, int drills, bool withRecord) {
    Engine().RestoreDefaultSettings();
    fs::create_directories(dir / "config");
    {
        std::ofstream settings(dir / "config" / "CWK.dat", std::ios::binary);
        for (int v : {5, 3, 60, 23, 10, 8, 3})
            settings.put(static_cast<char>(v));
    }
    Figures perAnswer;
    std::size_t written = 0;
    {
        TAForm form(dir / "config" / "CWK.dat", ZORV_BINARY_DIR "/data");
        if (withRecord)
            form.SetRecordFile(dir / "window.sqlite");
        auto owned = std::make_unique<VirtualClock>(60000);
        VirtualClock *clock = owned.get();
        form.SetClock(std::move(owned));
        SetAudioDevice(std::make_unique<MemoryAudioDevice>(clock->Scheduler(), 5));
        form.SetRandomSource(std::make_unique<SeededRandomSource>(7));
        form.FormActivate();
        form.show();
        form.MerkCheckBox->setChecked(false);
        const TrainerState &s = form.State();
        for (int d = 0; d < drills; ++d) {
            form.StartBtn->click();
            while (!form.Run().Idle()) {
                if (form.Run().Phase() != RunPhase::AwaitAnswer) {
                    clock->Advance(5);
                    continue;
                }
                const RunState &r = form.Run().State();
                const char32_t asked = s.CharOrder[static_cast<std::size_t>(
                    r.Sequence[static_cast<std::size_t>(r.ItemPos)] - 1)];
                TMButton *key = nullptr;
                for (TMButton *k : form.KeyButtons)
                    if (k->Char == Text(1, asked))
                        key = k;
                perAnswer.Begin();
                form.KeyAnswerClick(key);
                perAnswer.End();
            }
        }
        if (form.Record()) {
            form.Record()->WaitIdle();
            written = form.Record()->Written();
        }
        form.FormClose();
    }
    ReleaseAudioDevice();
    perAnswer.Print(withRecord ? "window answer, with the record" : "window answer, without a record");
    if (withRecord)
        std::printf("  written %zu of %zu\n", written, perAnswer.wall.size());
}

// 10-group runs: the run's outcome, then a checked copy with three errors.
void MeasureGroupRuns(const fs::path &file, int runs) {
    RecordWriter writer({file});
    writer.WaitIdle();
    Figures run, check;
    std::mt19937 random(2);
    for (int r = 0; r < runs; ++r) {
        Text sent;
        for (int i = 0; i < 50; ++i)
            sent.push_back(Lesson[random() % 12]);
        Text copy = sent;
        copy[3] = U'ж';
        copy.erase(20, 1);
        copy.insert(30, 1, U'ю');
        GroupRunEntry g{0, RecordNowMs(), "Russian", 5, 60, 58, 10, 15, sent, true};
        run.Begin();
        const int64_t key = writer.AddGroupRun(std::move(g));
        writer.Flush();
        run.End();
        check.Begin();
        CopyAlignment alignment = AlignCopy(sent, copy);
        writer.AddCopyCheck(CopyCheckFor(alignment, copy, key, RecordNowMs()));
        writer.Flush();
        check.End();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    writer.WaitIdle();
    run.Print("10-group run (AddGroupRun + Flush)");
    check.Print("copy check of 50 characters (align + add)");
    std::printf("  written %zu of %d\n", writer.Written(), runs * 2);
}

// A record of `answers` answers over `days` days and the 32 letters, with three group runs a day.
void Generate(const fs::path &file, int answers, int days, int attempts) {
    RecordOpen open = RecordStore::OpenForWriting(file);
    if (!open.Store) {
        std::fprintf(stderr, "cannot make the record: %s\n", open.Detail.c_str());
        std::exit(1);
    }
    std::mt19937 random(3);
    const int64_t now = RecordNowMs(), day = 24LL * 3600 * 1000;
    std::vector<RecordEntry> batch;
    for (int i = 0; i < answers; ++i) {
        AnswerEntry a;
        a.WhenMs = now - days * day + static_cast<int64_t>(i) * days * day / answers;
        a.Course = "Russian";
        a.Lesson = 10;
        a.Exercise = 3;
        a.Speed = 60;
        const std::size_t k = random() % Lesson.size();
        a.Asked = Lesson[k];
        // Later characters are harder, and everything improves over the days.
        const int missChance = static_cast<int>(4 + k / 2) * (answers - i / 2) / answers;
        a.Answered = static_cast<int>(random() % 100) < missChance
                         ? Lesson[(k + 1 + random() % 3) % Lesson.size()]
                         : a.Asked;
        a.Right = a.Asked == a.Answered;
        a.ReactionMs = 350 + static_cast<int>(k * 15) + static_cast<int>(random() % 600);
        batch.emplace_back(std::move(a));
    }
    const int runs = 3 * days;
    for (int r = 0; r < runs; ++r) {
        const int speed = 40 + 20 * r / runs + static_cast<int>(random() % 6);
        batch.emplace_back(GroupRunEntry{r + 1, now - days * day + r * (days * day / runs), "Russian", 10,
                                         speed + 2, speed, 10, 15, U"етаинмсо", true});
    }
    for (int t = 0; t < attempts; ++t) {
        PracticeAttemptEntry attempt;
        attempt.WhenMs = now - days * day + static_cast<int64_t>(t) * days * day / attempts;
        attempt.Course = "Russian";
        attempt.Mode = PracticeModes[static_cast<std::size_t>(t) % std::size(PracticeModes)].Name;
        attempt.Finished = true;
        for (int i = 0; i < 50; ++i) {
            PracticeItem item;
            for (int c = 0; c < 6; ++c)
                item.Sent.push_back(Lesson[random() % Lesson.size()]);
            item.Copied = item.Sent;
            if (random() % 4 == 0)
                item.Copied[random() % item.Copied.size()] = Lesson[random() % Lesson.size()];
            item.Wpm = 20 + static_cast<int>(random() % 10);
            item.ReactionMs = 200 + static_cast<int>(random() % 900);
            attempt.Items.push_back(std::move(item));
        }
        batch.emplace_back(std::move(attempt));
    }
    const double w0 = WallMs();
    RecordWrite write = open.Store->Append(batch);
    std::printf("generated %d answers, %d runs and %d practice attempts in %.0f ms (%s)\n", answers, runs, attempts,
                WallMs() - w0, write.ok() ? "ok" : write.Detail.c_str());
}

} // namespace

int main(int argc, char **argv) {
    int answers = 100000, days = 200, drills = 20, showSeconds = 0, keyboard = 3, attempts = 0;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--answers") && i + 1 < argc)
            answers = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--days") && i + 1 < argc)
            days = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--drills") && i + 1 < argc)
            drills = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--keep") && i + 1 < argc)
            keep = argv[++i];
        else if (!std::strcmp(argv[i], "--keyboard") && i + 1 < argc)
            keyboard = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--attempts") && i + 1 < argc)
            attempts = std::max(0, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--show") && i + 1 < argc)
            showSeconds = std::atoi(argv[++i]);
    }
    if (!std::getenv("QT_QPA_PLATFORM") && !showSeconds)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    fs::path dir = keep.empty()
                       ? fs::temp_directory_path() / ("zorv-record-bench-" + std::to_string(::getpid()))
                       : fs::path(keep);
    fs::create_directories(dir);

    MeasureDrills(dir / "drills.sqlite", drills);
    MeasureGroupRuns(dir / "runs.sqlite", drills);
    MeasureWindowDrills(dir / "without", drills, false);
    MeasureWindowDrills(dir / "with", drills, true);

    const fs::path big = dir / "record.sqlite";
    fs::remove(big);
    Generate(big, answers, days, attempts);
    {
        // What the writer's thread does at start-up, before the first drill needs the results.
        const double w0 = WallMs();
        RecordOpen open = RecordStore::OpenForWriting(big);
        const double opened = WallMs();
        RecentResultsByCourse recent = open.Store->LoadRecentResults();
        std::printf(
            "writer's start on its own thread: open with quick check %.1f ms, recent results %.1f ms\n",
            opened - w0, WallMs() - opened);
        // What the practice pages add to the statistics window's read, on its reading thread.
        const double p0 = WallMs();
        const auto practice = ReadPracticeStats(*open.Store, "Russian");
        std::size_t shown = 0;
        for (const auto &[mode, stats] : practice)
            shown += stats.Attempts.size();
        std::printf("the practice pages' figures of %d attempts: %.1f ms (%zu attempts in %zu modes)\n", attempts,
                    WallMs() - p0, shown, practice.size());
    }

    StatsSource source{big, "Russian", Lesson};
    // The GUI thread's longest stall: a 1 ms timer notes the largest gap between its ticks.
    struct StallWatch {
        QTimer timer;
        QElapsedTimer clock;
        qint64 last = 0, longest = 0;
        StallWatch() {
            timer.setTimerType(Qt::PreciseTimer);
            timer.setInterval(1);
            QObject::connect(&timer, &QTimer::timeout, [this] { Tick(); });
            clock.start();
            timer.start();
        }
        void Tick() {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        }
        double LongestMs() {
            Tick();
            return longest / 1e6;
        }
    };
    auto highScores = [](const TStatsForm &form) {
        int rows = 0;
        for (const TPracticePage *page : form.PracticePages)
            rows += page->BestGrid->rowCount();
        return rows;
    };
    for (int round = 1; round <= 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        TStatsForm form;
        form.SetTexts(BuiltInRecordTexts(keyboard));
        const qint64 created = timer.nsecsElapsed();
        StallWatch stalls;
        form.Reload(source);
        const qint64 returned = timer.nsecsElapsed();
        form.show();
        form.grab(); // lays out and paints the window once, as it opens
        const qint64 shown = timer.nsecsElapsed();
        form.WaitIdle(60000);
        const qint64 filled = timer.nsecsElapsed();
        form.grab(); // the table and both charts, painted once
        std::printf("statistics window on %d answers, round %d: create %.1f ms, Reload returns %.1f ms, shown "
                    "%.1f ms after it, filled %.1f ms after the start (%d rows, %d high scores on the practice "
                    "pages); longest GUI stall %.1f ms\n",
                    answers, round, created / 1e6, (returned - created) / 1e6, (shown - returned) / 1e6,
                    filled / 1e6, form.CharGrid->rowCount(), highScores(form), stalls.LongestMs());
    }
    {
        // The export as a thread runs it, and through the window with its stalls.
        const fs::path out = dir / "export";
        fs::create_directories(out);
        RecordOpen open = RecordStore::OpenForReading(big);
        const double w0 = WallMs();
        CsvExport result = ExportRecordCsv(*open.Store, out);
        std::printf("CSV export of %d answers on the thread that runs it: %.1f ms (%s)\n", answers, WallMs() - w0,
                    result.ok() ? "ok" : result.Error.c_str());
        TStatsForm form;
        form.SetTexts(BuiltInRecordTexts(keyboard));
        form.Reload(source);
        form.WaitIdle(60000);
        form.show();
        form.ChooseExportFolder = [&] { return QString::fromStdString(out.string()); };
        form.ConfirmReplace = [](const QString &) { return true; };
        SetMessageHook([](const QString &) {});
        StallWatch stalls;
        QElapsedTimer timer;
        timer.start();
        form.ExportBtn->click();
        const qint64 returned = timer.nsecsElapsed();
        form.WaitIdle(120000);
        std::printf("CSV export through the window: the click returns in %.1f ms, done after %.1f ms; longest GUI "
                    "stall %.1f ms\n",
                    returned / 1e6, timer.nsecsElapsed() / 1e6, stalls.LongestMs());
        SetMessageHook({});
    }

    if (showSeconds > 0) {
        TStatsForm form;
        form.SetTexts(BuiltInRecordTexts(keyboard));
        form.Reload(source);
        form.WaitIdle(60000);
        form.move(0, 0);
        form.show();
        QTimer::singleShot(showSeconds * 1000, &app, &QApplication::quit);
        app.exec();
    }
    if (keep.empty())
        fs::remove_all(dir);
    return 0;
}
