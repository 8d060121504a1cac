// bench_link: on the simulated interface and the real clock, how long one
// block request takes at each of the six block rows against the interface's
// own sampling time (94 intervals), and what converting one block (190 values,
// rounded to the sensor's decimals) costs the PC.
//
//   bench_link [runs of the "0,5 ms" row]   (default 21; slower rows run fewer times)
#include "tampon.h"
#include "tampon_internal.h"

#include "d2xx/sim/Sim.h"
#include "d2xx/sim/fixtures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tampon;

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double ElapsedUs(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct Row {
    const char* Text;
    uint8_t A, B, C;
};

constexpr Row Rows[] = {
    {"0,5 ms", 5, 128, 1}, {"1 ms", 5, 128, 2},   {"2 ms", 6, 128, 1},
    {"5 ms", 5, 160, 8},   {"10 ms", 5, 160, 16}, {"20 ms", 6, 160, 8},
};

} // namespace

int main(int argc, char** argv) {
    const int baseRuns = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;

    sim::SimBus bus;
    sim::SimDevice& device = bus.AddDevice();
    device.Plug(0, sim::FixtureA);
    device.Plug(1, sim::FixtureB);
    device.SetGenerator(0, sim::Generator::Sine(512, 300, 50));
    device.SetGenerator(1, sim::Generator::Sine(500, 400, 50, 90));
    sim::SimD2xx driver(bus);
    d2xx::SetDriver(&driver);

    if (GetDeviceCount() < 1 || GetDeviceDescription(0) != FT_OK ||
        OpenInterface(DescriptionBuffer) != FT_OK) {
        std::fprintf(stderr, "simulated interface not opened\n");
        return 1;
    }
    ResetInterface();
    if (!IdentifySensor(0) || !IdentifySensor(1)) {
        std::fprintf(stderr, "sensors not identified\n");
        return 1;
    }

    std::printf("One block request on the simulated interface (real clock), medians:\n");
    std::printf("%-8s %5s %12s %12s %12s\n", "row", "runs", "device ms", "request ms", "beyond ms");
    SampleBlock block{};
    double fastestMs = 0;
    for (const Row& row : Rows) {
        const double deviceMs = 94 * BlockIntervalMs(row.A, row.B, row.C);
        const int runs = std::max(3, static_cast<int>(baseRuns * 47.0 / std::max(47.0, deviceMs)));
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            const auto start = Clock::now();
            const LinkResult result = AcquireBlock(row.A, row.B, row.C, 0, 0, 0, block);
            const double us = ElapsedUs(start);
            if (result != LinkResult::Answered) {
                std::fprintf(stderr, "row %s: %s\n", row.Text, LinkResultName(result));
                return 1;
            }
            times.push_back(us / 1000);
        }
        const double median = Median(times);
        std::printf("%-8s %5d %12.3f %12.3f %12.3f\n", row.Text, runs, deviceMs, median,
                    median - deviceMs);
        if (&row == &Rows[0])
            fastestMs = median;
    }
    // The goal: a fault-free "0,5 ms" request within 16 % of the 95 samples'
    // time (47.5 ms), its 381 bytes taking 7 USB packets 1 ms apart.
    constexpr double SamplingMs = 47.5;
    std::printf("\"0,5 ms\": %.3f ms beyond the %.1f ms of sampling (%.1f %%); goal: within 16 "
                "%%, %.1f ms at most: %s\n",
                fastestMs - SamplingMs, SamplingMs, 100.0 * (fastestMs - SamplingMs) / SamplingMs,
                SamplingMs * 1.16, fastestMs <= SamplingMs * 1.16 ? "met" : "NOT MET");

    // The conversion of one block, alone, on a realistic answer.
    uint8_t answer[1 + 4 * BlockSampleCount] = {0x55};
    for (int k = 0; k < BlockSampleCount; ++k) {
        for (int c = 0; c < 2; ++c) {
            const int raw = (k * 11 + c * 300) % 1024;
            answer[1 + 4 * k + 2 * c] = static_cast<uint8_t>(raw & 0xFF);
            answer[2 + 4 * k + 2 * c] = static_cast<uint8_t>(raw >> 8);
        }
    }
    std::vector<double> costs;
    float sink = 0;
    for (int i = 0; i < 20001; ++i) {
        const auto start = Clock::now();
        tampon::detail::ConvertBlock(answer, block);
        costs.push_back(ElapsedUs(start));
        sink += block[1][94];
    }
    const double convertUs = Median(costs);
    const double blockUs = 94 * BlockIntervalMs(5, 128, 1) * 1000;
    const double budgetUs = 0.01 * blockUs;
    std::printf("\nConverting one block (190 values, rounded): median %.2f us over %zu runs\n",
                convertUs, costs.size());
    std::printf("  = %.3f %% of the \"0,5 ms\" block's 47 ms (target: below 1 %%, %.0f us)\n",
                100 * convertUs / blockUs, budgetUs);
    if (sink == 0.5f)
        std::printf(" \n"); // keeps the conversions from being optimised away

    CloseInterface();
    d2xx::SetDriver(nullptr);
    return convertUs < budgetUs ? 0 : 2;
}
