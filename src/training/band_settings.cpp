// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/band_settings.h"

#include <algorithm>
#include <cmath>

namespace zorv {
namespace {

// Each kept value with its range and its default: one list for reading, writing and bounding.
template <typename Visit> void ForEachValue(BandConditions &c, Visit visit) {
    // The fallbacks come from a default-constructed BandConditions, so a changed default there is
    // followed here. The visitor takes a double by reference, which is why the whole-number
    // QrmStations is handled apart by each caller.
    const BandConditions d;
    visit(SnrRange, c.SnrDb, d.SnrDb);
    visit(BandwidthRange, c.BandwidthHz, d.BandwidthHz);
    visit(QsbDepthRange, c.QsbDepthDb, d.QsbDepthDb);
    visit(QsbRateRange, c.QsbRateHz, d.QsbRateHz);
    visit(QrmLevelRange, c.QrmLevelDb, d.QrmLevelDb);
    visit(QrnRateRange, c.QrnPerSecond, d.QrnPerSecond);
    visit(QrnLevelRange, c.QrnLevelDb, d.QrnLevelDb);
    visit(VolumeRange, c.VolumeDb, d.VolumeDb);
}

int WithinStations(double stations, int fallback) {
    if (std::isnan(stations))
        return fallback;
    // Clamping comes before rounding, so a huge or infinite number cannot overflow the int; halves
    // round away from zero.
    return static_cast<int>(std::lround(std::clamp(stations, QrmStationsRange.Min, QrmStationsRange.Max)));
}

} // namespace

double WithinRange(const BandRange &range, double value, double fallback) {
    // NaN must be caught first: every comparison with it is false, so std::clamp would hand it
    // back unchanged.
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, range.Min, range.Max);
}

BandConditions WithinRanges(const BandConditions &conditions) {
    BandConditions c = conditions;
    ForEachValue(c, [](const BandRange &range, double &value, double fallback) {
        value = WithinRange(range, value, fallback);
    });
    c.QrmStations = WithinStations(c.QrmStations, BandConditions{}.QrmStations);
    return c;
}

BandConditions ReadBandConditions(const UserSettings &settings) {
    BandConditions c;
    c.On = settings.Flag(BandOnSetting, c.On);
    c.Noise = settings.Flag(BandNoiseSetting, c.Noise);
    ForEachValue(c, [&](const BandRange &range, double &value, double) {
        // The value still holds its default here, so it serves as the fallback for the lookup.
        value = settings.Number(range.Name, value);
    });
    c.QrmStations = WithinStations(settings.Number(QrmStationsRange.Name, c.QrmStations), c.QrmStations);
    // The loop stored the numbers as read, so they are bounded only here.
    return WithinRanges(c);
}

void KeepBandConditions(UserSettings &settings, const BandConditions &conditions) {
    // Bounding a copy leaves the caller's conditions untouched and gives ForEachValue the mutable
    // object it needs.
    BandConditions c = WithinRanges(conditions);
    settings.SetFlag(BandOnSetting, c.On);
    settings.SetFlag(BandNoiseSetting, c.Noise);
    ForEachValue(
        c, [&](const BandRange &range, double &value, double) { settings.SetNumber(range.Name, value); });
    settings.SetNumber(QrmStationsRange.Name, c.QrmStations);
}

bool BandConditionsApply(RunPhase phase) {
    switch (phase) {
    case RunPhase::Calls:
    case RunPhase::Groups:
    case RunPhase::TextSending:
        return true;
    // A phase not listed, Idle included, gets no band; RunController::Listen gets past this
    // through its listening_ flag.
    default:
        return false;
    }
}

} // namespace zorv
