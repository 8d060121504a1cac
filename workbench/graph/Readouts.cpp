/*
 * Turns pixel positions in the graph box into measured values and formats them as readout text.
 * XValue maps a column to time (or to channel 1 in XY mode) through OriginX and ScaleX; YValue
 * maps a row through one channel's OriginY and ScaleY. Each public function first checks that the
 * frame is valid and that every scale it divides by is finite and non-zero. If a check fails, it
 * returns empty text or nullopt.
 */
#include "Readouts.h"

#include "GraphScale.h"
#include "core/Numbers.h"
#include "model/Acquisition.h"

#include <cmath>
#include <cstdlib>

namespace workbench {

namespace {

constexpr int Precision = 8;

// A zero or non-finite scale would make XValue or YValue give infinity or NaN, so every caller
// tests its scales here before dividing.
bool UsableScale(double scale) {
    return std::isfinite(scale) && scale != 0;
}

bool HasTimeScale(const GraphState& state) {
    return state.FrameValid && UsableScale(state.ScaleX);
}

// Example: margin 10, OriginX 40, ScaleX 2, x 90 gives (90 - 10 - 40) / 2 = 20.
double XValue(const GraphState& state, int x, int margin) {
    return (double(x) - margin - state.OriginX) / state.ScaleX;
}

// Rows grow downward while values grow upward, hence origin minus row. Example: OriginY 200,
// margin 10, y 110, ScaleY 4 gives (200 + 10 - 110) / 4 = 25.
double YValue(const GraphState& state, int c, int y, int margin) {
    return (double(state.OriginY[c]) + margin - y) / state.ScaleY[c];
}

// "label = value unit" of series s, channel c.
std::string ValueReadout(const MeasurementSet& record, int s, int c, double value) {
    // s counts from 1, so s - 1 indexes the record's arrays; PointerReadoutText keeps s within
    // 1..MaxSeries.
    return ShortStringText(record.SeriesLabel[s - 1][c]) + " = " +
           platform::FormatFixed(value, Precision, record.SeriesDecimals[s - 1][c]) + " " +
           ShortStringText(record.SeriesUnit[s - 1][c]);
}

} // namespace

// Seconds are shown with 2 decimals and milliseconds with 1, so 1500 ms reads as 1.5 s in seconds
// mode.
std::string TimeReadoutText(double tMs, bool inSeconds) {
    if (inSeconds)
        return platform::FormatFixed(tMs / 1000, Precision, 2) + " s";
    return platform::FormatFixed(tMs, Precision, 1) + " ms";
}

std::string PointerReadoutText(const GraphState& state, const MeasurementSet& record, int mode,
                               int series, int x, int y, int boxWidth, int boxHeight, int margin) {
    // Empty text means no readout: a series outside 1..MaxSeries, or manual mode.
    if (series < 1 || series > MaxSeries || mode == ModeManual)
        return {};
    // Only a pointer strictly inside the margins gives a readout; the margin band itself gives
    // none.
    if (!(x > margin && x < boxWidth - margin && y > margin && y < boxHeight - margin))
        return {};
    if (!HasTimeScale(state))
        return {};
    const bool xy = mode == ModeXY;
    // Only Y2 mode reads channel 1's vertical scale alone; every other mode reads channel 0.
    const int c = mode == ModeY2 ? 1 : 0;
    // The XY frames set only channel 0's vertical scale: channel 1 lies
    // across, on ScaleX. Only YY reads a second vertical scale.
    if (!UsableScale(state.ScaleY[c]) || (mode == ModeYY && !UsableScale(state.ScaleY[1])))
        return {};

    const double v = YValue(state, c, y, margin);
    // XY mode shows no time: the column gives channel 1's value instead.
    if (xy)
        return ValueReadout(record, series, 0, v) + "  ||  " +
               ValueReadout(record, series, 1, XValue(state, x, margin));
    const std::string time =
        "  ||  durée = " + TimeReadoutText(XValue(state, x, margin), state.TimeInSeconds != 0);
    if (mode == ModeYY)
        return "Y1 " + ValueReadout(record, series, 0, v) + " || Y2 " +
               ValueReadout(record, series, 1, YValue(state, 1, y, margin)) + time;
    return ValueReadout(record, series, c, v) + time;
}

std::optional<double> CursorTimeMs(const GraphState& state, int x, int margin) {
    if (!HasTimeScale(state))
        return std::nullopt;
    return XValue(state, x, margin);
}

// The absolute difference makes the cursor order irrelevant. Example: x1 300, x2 100, ScaleX 4
// gives 50 ms.
std::optional<double> CursorPeriodMs(const GraphState& state, int x1, int x2) {
    if (!HasTimeScale(state))
        return std::nullopt;
    return std::abs(double(x2) - x1) / state.ScaleX;
}

// Both ends use channel 0's vertical scale, and the values are narrowed to float for SeriesLine.
std::optional<SeriesLine> ManualLineFromPixels(const GraphState& state, int margin, int x1, int y1,
                                               int x2, int y2) {
    if (!HasTimeScale(state) || !UsableScale(state.ScaleY[0]))
        return std::nullopt;
    SeriesLine line;
    line.X1 = static_cast<float>(XValue(state, x1, margin));
    line.X2 = static_cast<float>(XValue(state, x2, margin));
    line.Y1 = static_cast<float>(YValue(state, 0, y1, margin));
    line.Y2 = static_cast<float>(YValue(state, 0, y2, margin));
    line.Valid = 1;
    return line;
}

std::string SlopeLabel(int series, std::string_view unit0, std::string_view unit1,
                       const SeriesLine& line) {
    auto holds = [](std::string_view unit, char letter) {
        return unit.find(letter) != std::string_view::npos;
    };
    // A vertical line has no finite slope, so it gets no label rather than a division by zero.
    if (line.X1 == line.X2)
        return {};
    const double rise = double(line.Y2) - line.Y1;
    const double run = double(line.X2) - line.X1;
    const std::string s = std::to_string(series);
    // When both tests hold the conductance wins, so it is tried first.
    if (holds(unit0, 'A') && holds(unit1, 'V')) {
        // Only a unit of exactly "mA" is scaled; any other unit holding 'A' counts as amperes.
        // Example: a rise of 2 mA over a run of 1 V gives 2 / 1 / 1000 = 0.002 siemens.
        const double k = unit0 == "mA" ? 1000 : 1;
        return "G" + s + " = " + platform::FormatFixed(rise / run / k, Precision, 3) + " siemens";
    }
    if (holds(unit0, 'V') && holds(unit1, 'A')) {
        // Example: a rise of 5 V over a run of 2 mA gives 5 * 1000 / 2 = 2500 ohm.
        const double k = unit1 == "mA" ? 1000 : 1;
        return "R" + s + " = " + platform::FormatFixed(rise * k / run, Precision, 0) + " ohm";
    }
    return {};
}

} // namespace workbench
