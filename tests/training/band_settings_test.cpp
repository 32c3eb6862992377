// SPDX-License-Identifier: GPL-3.0-or-later
// The band conditions kept per user: written and read back through the real file, each value at
// and past both bounds of its range, values that are no number, and the sounds they are heard in.
#include "training/band_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "temp_dir.h"

namespace zorv {
namespace {

// Each value must lie inside its range. One past a bound would come back moved to that bound, and
// the comparison after the round trip would fail for a reason that has nothing to do with the
// file.
BandConditions Changed() {
    BandConditions c;
    c.On = true;
    c.Noise = false;
    c.SnrDb = -3.5;
    c.BandwidthHz = 250;
    c.QsbDepthDb = 12;
    c.QsbRateHz = 0.35;
    c.QrmStations = 2;
    c.QrmLevelDb = -12;
    c.QrnPerSecond = 1.5;
    c.QrnLevelDb = 3;
    c.VolumeDb = -20;
    return c;
}

TEST(BandSettings, OffByDefaultAndKeptBesideTheOtherChoices) {
    test::TempDir dir;
    const auto file = dir / UserSettingsFileName;
    // The folder is still empty here, so this reads settings from a file that does not exist, and
    // they must give the defaults.
    EXPECT_EQ(ReadBandConditions(ReadUserSettings(file)), BandConditions{});
    EXPECT_FALSE(ReadBandConditions(ReadUserSettings(file)).On);

    // A choice from elsewhere is already in the file. KeepBandConditions changes the settings in
    // memory, and WriteUserSettings then writes them whole, so the flag survives only if it was
    // read first and left alone. An empty string from the write means success.
    dir.write(UserSettingsFileName, "speak-results=1\n");
    UserSettings settings = ReadUserSettings(file);
    KeepBandConditions(settings, Changed());
    ASSERT_EQ(WriteUserSettings(file, settings), "");
    const UserSettings back = ReadUserSettings(file);
    EXPECT_EQ(ReadBandConditions(back), Changed());
    EXPECT_TRUE(back.Flag("speak-results", false));
    // Under the names of the range table, numbers with a point.
    const std::string text = dir.read(UserSettingsFileName);
    // The newline in each search pins the end of the number, so "-3.50" would not pass for "-3.5".
    EXPECT_NE(text.find("band-conditions=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("band-snr-db=-3.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("band-qsb-rate-hz=0.35\n"), std::string::npos) << text;
    EXPECT_NE(text.find("band-qrm-stations=2\n"), std::string::npos) << text;
}

// Pairs a range with the member it limits, read as a double so that one loop can check them all.
// The range is held by reference and must outlive the table.
struct Field {
    const BandRange &range;
    double (*get)(const BandConditions &);
};

// On and Noise are flags without a range and have no row. A new ranged value needs a row here to
// be covered by the bounds test.
const Field Fields[] = {
    {SnrRange, [](const BandConditions &c) { return c.SnrDb; }},
    {BandwidthRange, [](const BandConditions &c) { return c.BandwidthHz; }},
    {QsbDepthRange, [](const BandConditions &c) { return c.QsbDepthDb; }},
    {QsbRateRange, [](const BandConditions &c) { return c.QsbRateHz; }},
    {QrmStationsRange, [](const BandConditions &c) { return double(c.QrmStations); }},
    {QrmLevelRange, [](const BandConditions &c) { return c.QrmLevelDb; }},
    {QrnRateRange, [](const BandConditions &c) { return c.QrnPerSecond; }},
    {QrnLevelRange, [](const BandConditions &c) { return c.QrnLevelDb; }},
    {VolumeRange, [](const BandConditions &c) { return c.VolumeDb; }},
};

// Formats a number through SetNumber, so the test texts look exactly like those the settings write
// themselves.
std::string Text(double v) {
    UserSettings s;
    s.SetNumber("x", v);
    return s.Values["x"];
}

TEST(BandSettings, EveryValueIsReadInsideItsRange) {
    const BandConditions defaults;
    for (const Field &f : Fields) {
        SCOPED_TRACE(f.range.Name);
        const double def = f.get(defaults);
        const double span = f.range.Max - f.range.Min;
        struct Case {
            std::string text;
            double read;
        };
        // Two kinds of bad input part ways here: a finite number past a bound is moved to that
        // bound, while text that is no finite number gives the default. The whole text must be a
        // number, so "5 dB" is not read as 5 nor "1,5" as 1. For the stations, whose maximum is 3,
        // a fraction above 3 must still come out as exactly 3.
        const Case cases[] = {
            {Text(f.range.Min), f.range.Min},
            {Text(f.range.Max), f.range.Max},
            {Text(f.range.Min - span / 100), f.range.Min}, // just past
            {Text(f.range.Max + span / 100), f.range.Max},
            {Text(f.range.Min - 1e6), f.range.Min},
            {"1e999", def}, // no finite number
            {"-inf", def},
            {"nan", def},
            {"", def},
            {"5 dB", def},
            {"1,5", def}, // the comma of a locale is not the file's
        };
        for (const Case &c : cases) {
            // Only the value under test is set; the settings start empty for each case, so no
            // earlier text can leak in.
            UserSettings s;
            s.Values[f.range.Name] = c.text;
            EXPECT_EQ(f.get(ReadBandConditions(s)), c.read) << '"' << c.text << '"';
        }
        // The default is inside the range.
        EXPECT_TRUE(InRange(f.range, def));
    }
}

// The limits hold for values set in code as well: 31 dB comes back as 30, 99 Hz as 100, 4 stations
// as 3 and a volume of 1 as 0. NaN has no nearest bound and becomes the default.
TEST(BandSettings, ValuesPastTheirBoundsAreKeptAtThem) {
    BandConditions c;
    c.SnrDb = 31;
    c.BandwidthHz = 99;
    c.QsbRateHz = std::numeric_limits<double>::quiet_NaN();
    c.QrmStations = 4;
    c.VolumeDb = 1;
    UserSettings s;
    KeepBandConditions(s, c);
    const BandConditions back = ReadBandConditions(s);
    EXPECT_EQ(back.SnrDb, 30);
    EXPECT_EQ(back.BandwidthHz, 100);
    EXPECT_EQ(back.QsbRateHz, BandConditions{}.QsbRateHz);
    EXPECT_EQ(back.QrmStations, 3);
    EXPECT_EQ(back.VolumeDb, 0);
    // Looks at the stored text itself: NaN is replaced when the value is kept, not only when it is
    // read back, so "nan" does not reach the file.
    EXPECT_EQ(s.Values.at("band-qsb-rate-hz"), Text(BandConditions{}.QsbRateHz));
}

// Only calls, groups and text sending carry the band sounds; presentation, drills, corrections and
// waits stay without them. The table is written by hand, so a new phase is checked only once it
// has a row.
TEST(BandSettings, HeardInGroupRunsAndTheTextWindowOnly) {
    const struct {
        RunPhase phase;
        bool heard;
    } table[] = {
        {RunPhase::Idle, false},        {RunPhase::Presentation, false}, {RunPhase::Drill, false},
        {RunPhase::LessonDrill, false}, {RunPhase::AwaitAnswer, false},  {RunPhase::Correction, false},
        {RunPhase::Countdown, false},   {RunPhase::Calls, true},         {RunPhase::Groups, true},
        {RunPhase::EndWait, false},     {RunPhase::TestLoop, false},     {RunPhase::TextSending, true},
    };
    for (const auto &row : table)
        EXPECT_EQ(BandConditionsApply(row.phase), row.heard) << RunPhaseName(row.phase);
}

} // namespace
} // namespace zorv
