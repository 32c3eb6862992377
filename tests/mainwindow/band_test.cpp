// SPDX-License-Identifier: GPL-3.0-or-later
// The band conditions through the real window: the dialog opened from its menu item and worked by
// its widgets (OK keeps the values in preferences.conf and a later start reads them back, Cancel
// keeps what was there, every spin at and past both bounds, keys alone), Listen on the channel, and
// which sounds the channel plays under them: the groups of exercise 4 and the text window's
// sending, never the presentation, the drills or the Test loop.
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <set>

#include "content/user_settings.h"
#include "mainwindow/band_dialog.h"
#include "run_fixture.h"
#include "signal/morse.h"
#include "training/band_settings.h"

namespace zorv {
namespace {

using test::RunFixture;

// The memory device, keeping every band setting it is given with the count of buffers written
// before it came.
class BandRecordingDevice : public MemoryAudioDevice {
  public:
    using MemoryAudioDevice::MemoryAudioDevice;
    struct Given {
        BandConditions conditions;
        std::size_t buffersBefore;
    };
    std::vector<Given> given;
    void SetBandConditions(const BandConditions &conditions, const WantedSignal &wanted) override {
        given.push_back({conditions, History().size()});
        MemoryAudioDevice::SetBandConditions(conditions, wanted);
    }
    // Whether the buffer at index k was written under band conditions that are on.
    bool HeardUnderBand(std::size_t k) const {
        bool on = false;
        for (const Given &g : given)
            if (g.buffersBefore <= k)
                on = g.conditions.On;
        return on;
    }
};

} // namespace

void PrintTo(const BandConditions &c, std::ostream *os) {
    *os << (c.On ? "on" : "off") << (c.Noise ? " noise " : " no noise ") << c.SnrDb << " dB " << c.BandwidthHz
        << " Hz, QSB " << c.QsbDepthDb << " dB " << c.QsbRateHz << " Hz, QRM " << c.QrmStations << " at "
        << c.QrmLevelDb << " dB, QRN " << c.QrnPerSecond << "/s at " << c.QrnLevelDb << " dB, volume "
        << c.VolumeDb << " dB, seed " << c.Seed;
}

namespace {

BandConditions Chosen() {
    BandConditions c;
    c.On = true;
    c.SnrDb = -5;
    c.BandwidthHz = 250;
    c.QsbDepthDb = 10;
    c.QsbRateHz = 0.5;
    c.QrmStations = 2;
    c.QrmLevelDb = -10;
    c.QrnPerSecond = 2;
    c.QrnLevelDb = -3;
    c.VolumeDb = -6;
    return c;
}

class BandTest : public RunFixture {
  protected:
    void TearDown() override {
        // The channel keeps its band conditions for the process: the next test starts without.
        if (form)
            SetWaveBandConditions(BandConditions{});
        RunFixture::TearDown();
    }
    std::filesystem::path Preferences() const { return dir.path() / "config" / UserSettingsFileName; }
    void KeepInFile(const BandConditions &c) {
        std::filesystem::create_directories(dir / "config");
        UserSettings s = ReadUserSettings(Preferences());
        KeepBandConditions(s, c);
        ASSERT_EQ(WriteUserSettings(Preferences(), s), "");
    }
    // The device that keeps what it is given, in place of the fixture's.
    void RecordBand() {
        auto device = std::make_unique<BandRecordingDevice>(clock->Scheduler(), LatencyMs);
        band = device.get();
        audio = device.get();
        SetAudioDevice(std::move(device));
    }
    // Opens the dialog by its menu item and does `act` in it; a dialog `act` leaves open is cancelled.
    void InDialog(const std::function<void(TBandForm &)> &act) {
        bool shown = false;
        QTimer::singleShot(0, form.get(), [&] {
            auto *dialog = form->findChild<TBandForm *>();
            ASSERT_NE(dialog, nullptr);
            shown = dialog->isVisible();
            QApplication::setActiveWindow(dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            act(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        form->Menus().MBand->trigger();
        EXPECT_TRUE(shown) << "the dialog did not open";
    }
    static void Type(QDoubleSpinBox *spin, const QString &text) {
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, text);
        // Leaving the field takes what was typed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), spin);
    }
    // Sets every control of the dialog to the conditions, through the widgets.
    static void Show(TBandForm &d, const BandConditions &c) {
        // Everything on while the values are typed: only what is on takes them.
        auto check = [](QCheckBox *box, bool on) {
            if (box->isChecked() != on)
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        };
        check(d.BandOnBox, true);
        check(d.NoiseBox, true);
        const double values[] = {c.SnrDb,        c.BandwidthHz,         c.QsbDepthDb,
                                 c.QsbRateHz,    double(c.QrmStations), c.QrmLevelDb,
                                 c.QrnPerSecond, c.QrnLevelDb,          c.VolumeDb};
        for (int i = 0; i < TBandForm::SpinCount; ++i)
            Type(d.Spins[i], d.Spins[i]->textFromValue(values[i]));
        check(d.NoiseBox, c.Noise);
        check(d.BandOnBox, c.On);
    }

    BandRecordingDevice *band = nullptr;
};

TEST_F(BandTest, OkKeepsTheValuesPerUserAndTheNextStartReadsThemBack) {
    Start(1, 4);
    EXPECT_EQ(R().Band(), BandConditions{}); // off by default
    EXPECT_TRUE(form->Menus().MBand->isEnabled());
    EXPECT_EQ(form->Menus().MBand->shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_B));
    std::filesystem::create_directories(dir / "config");
    dir.write("config/" + std::string(UserSettingsFileName), "hide-groups-until-check=1\n");
    InDialog([&](TBandForm &d) {
        Show(d, Chosen());
        EXPECT_EQ(d.Values(), Chosen());
        QTest::mouseClick(d.BandOkBtn, Qt::LeftButton);
    });
    EXPECT_EQ(R().Band(), Chosen());
    const UserSettings kept = ReadUserSettings(Preferences());
    EXPECT_EQ(ReadBandConditions(kept), Chosen());
    EXPECT_TRUE(kept.Flag(HideGroupsSetting, false)); // the other choices stay
    EXPECT_EQ(kept.Values.at("band-snr-db"), "-5");

    // The next start has them, and the dialog shows them.
    form->FormClose();
    form->hide();
    ReleaseAudioDevice();
    form.reset();
    Start(1, 4);
    EXPECT_EQ(R().Band(), Chosen());
    InDialog([&](TBandForm &d) {
        EXPECT_TRUE(d.BandOnBox->isChecked());
        EXPECT_EQ(d.Spins[TBandForm::QsbRate]->value(), 0.5);
        EXPECT_EQ(d.Spins[TBandForm::QrmStations]->value(), 2);
        EXPECT_EQ(d.Values(), Chosen());
    });
}

TEST_F(BandTest, CancelAndEscapeKeepTheValuesTheDialogOpenedWith) {
    KeepInFile(Chosen());
    Start(1, 4);
    const std::string before = dir.read("config/" + std::string(UserSettingsFileName));
    BandConditions other = Chosen();
    other.On = false;
    other.SnrDb = 20;
    InDialog([&](TBandForm &d) {
        Show(d, other);
        EXPECT_EQ(d.Values(), other);
        QTest::mouseClick(d.BandCancelBtn, Qt::LeftButton);
    });
    InDialog([&](TBandForm &d) {
        EXPECT_EQ(d.Values(), Chosen()); // shown as they were
        Show(d, other);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(R().Band(), Chosen());
    EXPECT_EQ(dir.read("config/" + std::string(UserSettingsFileName)), before);
}

TEST_F(BandTest, EverySpinStopsAtBothBoundsOfItsRange) {
    Start(1, 4);
    InDialog([&](TBandForm &d) {
        QTest::mouseClick(d.BandOnBox, Qt::LeftButton, {}, QPoint(8, d.BandOnBox->height() / 2));
        for (int i = 0; i < TBandForm::SpinCount; ++i) {
            QDoubleSpinBox *spin = d.Spins[i];
            const BandRange &range = TBandForm::RangeOf(TBandForm::Spin(i));
            SCOPED_TRACE(range.Name);
            ASSERT_TRUE(spin->isEnabled());
            const double step = spin->singleStep();
            struct Case {
                std::function<void()> input;
                double expected;
                const char *what;
            };
            const Case cases[] = {
                {[&] {
                     for (int k = 0; k < 100; ++k)
                         QTest::keyClick(spin, Qt::Key_PageUp);
                 },
                 range.Max, "paged up"},
                {[&] { QTest::keyClick(spin, Qt::Key_Up); }, range.Max, "up at the top"},
                {[&] { Type(spin, spin->textFromValue(range.Max + step)); }, range.Max, "typed past the top"},
                {[&] { Type(spin, spin->textFromValue(range.Max * 10 + 1000)); }, range.Max,
                 "typed far past"},
                {[&] {
                     for (int k = 0; k < 100; ++k)
                         QTest::keyClick(spin, Qt::Key_PageDown);
                 },
                 range.Min, "paged down"},
                {[&] { QTest::keyClick(spin, Qt::Key_Down); }, range.Min, "down at the bottom"},
                {[&] { Type(spin, spin->textFromValue(range.Min - step)); }, range.Min,
                 "typed past the bottom"},
                {[&] { Type(spin, spin->textFromValue(range.Max)); }, range.Max, "typed at the top"},
                {[&] { Type(spin, spin->textFromValue(range.Min)); }, range.Min, "typed at the bottom"},
            };
            for (const Case &c : cases) {
                c.input();
                EXPECT_DOUBLE_EQ(spin->value(), c.expected) << c.what;
            }
            Type(spin, spin->textFromValue(range.Max + step));
        }
        const BandConditions v = d.Values();
        EXPECT_EQ(v.SnrDb, SnrRange.Max);
        EXPECT_EQ(v.QrmStations, 3);
        EXPECT_EQ(v.VolumeDb, VolumeRange.Max);
    });
}

TEST_F(BandTest, ValuesGivenPastTheirBoundsAreShownAtThem) {
    Start(1, 4);
    BandConditions c;
    c.SnrDb = 99;
    c.BandwidthHz = 10;
    c.QrmStations = -4;
    c.QsbRateHz = std::numeric_limits<double>::quiet_NaN();
    TBandForm d(c, S().Access, QLocale::c(), {});
    EXPECT_EQ(d.Spins[TBandForm::Snr]->value(), 30);
    EXPECT_EQ(d.Spins[TBandForm::Bandwidth]->value(), 100);
    EXPECT_EQ(d.Spins[TBandForm::QrmStations]->value(), 0);
    EXPECT_EQ(d.Spins[TBandForm::QsbRate]->value(), BandConditions{}.QsbRateHz);
}

TEST_F(BandTest, TheDialogIsWorkedByKeysAloneAndOnlyWhatIsOnTakesTheFocus) {
    Start(1, 4);
    InDialog([&](TBandForm &d) {
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        auto focused = [&] { return QApplication::focusWidget(); };
        auto press = [&](Qt::Key key) { QTest::keyClick(focused(), key); };
        EXPECT_EQ(focused(), d.BandOnBox);
        // Off: Tab goes from the switch to the buttons.
        std::vector<QWidget *> off;
        for (int k = 0; k < 4; ++k) {
            press(Qt::Key_Tab);
            off.push_back(focused());
        }
        EXPECT_EQ(off, (std::vector<QWidget *>{d.ListenBtn, d.BandOkBtn, d.BandCancelBtn, d.BandOnBox}));
        press(Qt::Key_Space);
        EXPECT_TRUE(d.BandOnBox->isChecked());
        std::vector<QWidget *> on;
        for (int k = 0; k < 3; ++k) {
            press(Qt::Key_Tab);
            on.push_back(focused());
        }
        EXPECT_EQ(
            on, (std::vector<QWidget *>{d.NoiseBox, d.Spins[TBandForm::Snr], d.Spins[TBandForm::Bandwidth]}));
        press(Qt::Key_Down); // the bandwidth one step down
        QTest::keyClick(focused(), Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClicks(focused(), "-7"); // the SNR, selected as Tab reached it
        press(Qt::Key_Return);             // takes it, and the dialog
    });
    BandConditions expected;
    expected.On = true;
    expected.SnrDb = -7;
    expected.BandwidthHz = BandConditions{}.BandwidthHz - 50;
    EXPECT_EQ(R().Band(), expected);
}

TEST_F(BandTest, EveryControlHasACaptionAndANameInTheCoursesLanguage) {
    Start(1, 4, 60, 10, ZORV_BINARY_DIR "/data", 2); // the German course
    InDialog([&](TBandForm &d) {
        EXPECT_EQ(d.windowTitle(), "Bandbedingungen");
        EXPECT_EQ(d.BandCancelBtn->text(), "Abbrechen");
        EXPECT_EQ(d.Spins[TBandForm::Snr]->accessibleName(), "Rauschabstand in Dezibel");
        EXPECT_EQ(d.Spins[TBandForm::QsbRate]->textFromValue(0.35), "0,35");
        for (QWidget *w : d.findChildren<QWidget *>()) {
            if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus || qobject_cast<QLineEdit *>(w))
                continue;
            const QString name =
                w->accessibleName().isEmpty() ? w->property("text").toString() : w->accessibleName();
            EXPECT_FALSE(name.isEmpty()) << w->objectName().toStdString();
        }
        for (QLabel *caption : d.Captions)
            EXPECT_FALSE(caption->text().isEmpty());
    });
    EXPECT_EQ(form->Menus().MBand->text(), QString::fromUtf8("Bandbedingungen…"));
}

TEST_F(BandTest, ListenPlaysTheLessonUnderTheValuesShownAndClosingCutsItOff) {
    Start(1, 4);
    RecordBand();
    InDialog([&](TBandForm &d) {
        Show(d, Chosen());
        QTest::mouseClick(d.ListenBtn, Qt::LeftButton);
        ASSERT_EQ(audio->History().size(), 1u);
        ASSERT_FALSE(band->given.empty());
        EXPECT_EQ(band->given.back().conditions, Chosen());
        EXPECT_TRUE(band->HeardUnderBand(0));
        // A few seconds of the lesson's characters at the set speed.
        const double seconds = double(audio->History()[0].Data.size()) / ToneRate;
        EXPECT_GE(seconds, 3.0);
        EXPECT_LE(seconds, 8.0);
        clock->Advance(500);
        EXPECT_TRUE(audio->SoundingNow());
        // Again, off: today's sound, from the start.
        QTest::mouseClick(d.BandOnBox, Qt::LeftButton, {}, QPoint(8, d.BandOnBox->height() / 2));
        QTest::mouseClick(d.ListenBtn, Qt::LeftButton);
        ASSERT_EQ(audio->History().size(), 2u);
        EXPECT_FALSE(band->HeardUnderBand(1));
        EXPECT_TRUE(audio->History()[0].Cut);
        clock->Advance(500);
        QTest::mouseClick(d.BandCancelBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(audio->History()[1].Cut);
    EXPECT_FALSE(R().Playing());
    EXPECT_EQ(R().Band(), BandConditions{}); // only listened to
}

// The hand-off to the channel, one row per kind of sound: a group run's sounds are heard under the
// learner's band conditions, every other sound without, and with them off the channel is told
// nothing at all.
TEST_F(BandTest, TheChannelPlaysGroupRunsAndTheTextWindowUnderThemAndNothingElse) {
    struct Row {
        int exercise;
        bool countdown;
        bool bandOn;
        bool heard;
        RunPhase seen; // the phase that shows the exercise ran
    };
    const Row table[] = {
        {1, true, true, false, RunPhase::Presentation}, {2, true, true, false, RunPhase::Drill},
        {3, true, true, false, RunPhase::LessonDrill},  {4, true, true, true, RunPhase::Groups},
        {4, false, true, true, RunPhase::Calls},        {4, true, false, false, RunPhase::Groups},
    };
    for (const Row &row : table) {
        SCOPED_TRACE("exercise " + std::to_string(row.exercise) + (row.countdown ? "" : " with calls") +
                     (row.bandOn ? "" : ", band conditions off"));
        BandConditions kept = Chosen();
        kept.On = row.bandOn;
        KeepInFile(kept);
        Start(2, row.exercise);
        RecordBand();
        form->TimeCB->setChecked(row.countdown);
        PressStart();
        std::set<RunPhase> phases;
        for (int t = 0; t < 120000 && !R().Idle(); ++t) {
            phases.insert(R().Phase());
            if (R().Phase() == RunPhase::AwaitAnswer)
                R().StartBtnClick(); // a drill is stopped after its first character
            clock->Advance(1);
        }
        EXPECT_TRUE(phases.contains(row.seen));
        for (int t = 0; t < 5000 && R().Playing(); ++t)
            clock->Advance(1);
        ASSERT_FALSE(audio->History().empty());
        for (std::size_t k = 0; k < audio->History().size(); ++k)
            EXPECT_EQ(band->HeardUnderBand(k), row.heard) << "buffer " << k;
        if (row.heard) {
            BandConditions heard = band->given.front().conditions;
            heard.Seed = kept.Seed; // each run draws its own
            EXPECT_EQ(heard, kept);
        }
        if (!row.bandOn) {
            EXPECT_TRUE(band->given.empty());
        }

        // The text window's sending after the run, and a free play and the Test loop after it.
        if (row.exercise == 4) {
            const std::size_t before = audio->History().size();
            Rs().ItemCount = 5;
            Rs().Sequence = {1, 2, 3, 4, 1};
            R().TextWindowOpened();
            R().MemPlayBtnClick();
            for (int t = 0; t < 20000 && (R().TextSending() || R().Playing()); ++t)
                clock->Advance(1);
            ASSERT_EQ(audio->History().size(), before + 5);
            for (std::size_t k = before; k < before + 5; ++k)
                EXPECT_EQ(band->HeardUnderBand(k), row.bandOn) << "text window buffer " << k;
            R().TextWindowClosing();
            Click(form->TestBtn);
            clock->Advance(2000);
            Click(form->TestBtn);
            for (int t = 0; t < 5000 && R().Playing(); ++t)
                clock->Advance(1);
            EXPECT_GT(audio->History().size(), before + 5);
            for (std::size_t k = before + 5; k < audio->History().size(); ++k)
                EXPECT_FALSE(band->HeardUnderBand(k)) << "Test loop buffer " << k;
        }
        TearDown();
        SetUp();
    }
}

// Each group run is heard on a band of its own: the channel is given a new seed for the noise,
// the fading, the stations and the static at every run. The window's seeded source (as in every
// test here) gives the same seeds again at the next start, so a run under it replays.
TEST_F(BandTest, EveryGroupRunHearsABandOfItsOwnAndASeededStartReplaysThem) {
    KeepInFile(Chosen());
    const auto seedsOfTwoRuns = [this] {
        Start(2, 4);
        RecordBand();
        form->TimeCB->setChecked(false);
        std::vector<uint64_t> seeds;
        for (int run = 0; run < 2; ++run) {
            band->given.clear();
            PressStart();
            for (int t = 0; t < 3000 && !R().Idle(); ++t)
                clock->Advance(1);
            PressStart(); // stopped once its first calls were heard
            for (int t = 0; t < 5000 && R().Playing(); ++t)
                clock->Advance(1);
            EXPECT_FALSE(band->given.empty()) << "run " << run;
            if (band->given.empty())
                return seeds;
            EXPECT_TRUE(band->given.front().conditions.On);
            seeds.push_back(band->given.front().conditions.Seed);
        }
        TearDown();
        SetUp();
        return seeds;
    };
    const std::vector<uint64_t> first = seedsOfTwoRuns();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(seedsOfTwoRuns(), first);
}

// The program's own source gives a new seed at every draw.
TEST(BandSeeds, TheProgramsSourceDrawsANewSeedEachRun) {
    ClockRandomSource source;
    const uint64_t a = source.BandSeed();
    EXPECT_NE(source.BandSeed(), a);
}

TEST_F(BandTest, TheMenuItemWaitsForTheEndOfARun) {
    Start(1, 4);
    PressStart();
    EXPECT_FALSE(form->Menus().MBand->isEnabled());
    PressStart();
    for (int t = 0; t < 5000 && !R().Idle(); ++t)
        clock->Advance(1);
    EXPECT_TRUE(form->Menus().MBand->isEnabled());
}

} // namespace
} // namespace zorv

namespace zorv {
namespace {

// Listen through the program's own sound output, SDL's disk driver on the real clock: what it
// writes is what a learner hears. Off, the gaps between the characters are silence to the sample,
// as they are without band conditions; on, the band sounds through them.
class BandOnTheDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        const char *driver = std::getenv("SDL_AUDIODRIVER");
        saved_ = driver ? std::optional<std::string>(driver) : std::nullopt;
        ReleaseAudioDevice();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
        Engine().RestoreDefaultSettings();
    }
    void TearDown() override {
        ReleaseAudioDevice();
        unsetenv("SDL_DISKAUDIOFILE");
        if (saved_)
            setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    // Of the samples from the first sound to the last, the share that is exact silence.
    double SilentShare(const BandConditions &band) {
        std::filesystem::create_directories(dir / "config");
        const std::string record{1, 1, 60, 23, 10, 8, 3};
        dir.write("config/CWK.dat", record);
        {
            TAForm form(dir / "config" / "CWK.dat", ZORV_BINARY_DIR "/data");
            form.FormActivate();
            form.show();
            QTimer::singleShot(0, &form, [&] {
                auto *dialog = form.findChild<TBandForm *>();
                ASSERT_NE(dialog, nullptr);
                if (dialog->BandOnBox->isChecked() != band.On)
                    dialog->BandOnBox->click();
                dialog->ListenBtn->click();
                QTest::qWait(2500); // the first characters and the gaps after them
                dialog->reject();
            });
            form.Menus().MBand->trigger();
            form.FormClose();
        }
        ReleaseAudioDevice();
        const std::string bytes = dir.read("out.raw");
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        const auto first = std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
        const auto last =
            std::find_if(samples.rbegin(), samples.rend(), [](int16_t s) { return s != 0; }).base();
        EXPECT_GT(last - first, 44100) << "less than a second sounded";
        if (last - first <= 0)
            return 1;
        return double(std::count(first, last, int16_t{0})) / double(last - first);
    }
    test::TempDir dir;
    std::optional<std::string> saved_;
};

TEST_F(BandOnTheDevice, OffTheGapsAreSilenceAndOnTheBandSoundsThroughThem) {
    BandConditions band;
    band.On = false;
    EXPECT_GT(SilentShare(band), 0.3);
    band.On = true;
    EXPECT_LT(SilentShare(band), 0.01);
}

} // namespace
} // namespace zorv
