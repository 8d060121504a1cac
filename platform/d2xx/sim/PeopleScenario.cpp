/*
 * Builds the simulated driver for the classroom scenario. The no-argument form reads the
 * environment variable, warns about a value it does not know, and forwards to the string form. The
 * string form creates a bus with one device, puts fixture A and a ClassroomSignal sine on both
 * channels, and optionally puts an oxygen fixture with a steady noisy count on channel 1. It then
 * hands the bus to a SimD2xx that owns it.
 */
#include "d2xx/sim/PeopleScenario.h"

#include "d2xx/sim/Sim.h"
#include "d2xx/sim/fixtures.h"

#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {

constexpr const char* OxygenPercent = "oxymetre";
constexpr const char* OxygenMilligrams = "oxymetre-mgl";

} // namespace

std::unique_ptr<d2xx::Driver> CreatePeopleScenarioDriver() {
    const char* second = std::getenv(SecondSensorVariable);
    // An unset variable becomes an empty view, which means no choice was made and produces no
    // warning.
    const std::string_view sensor = second ? second : "";
    // A mistyped value would silently keep the voltmeter: it is named.
    if (!sensor.empty() && sensor != OxygenPercent && sensor != OxygenMilligrams)
        std::fprintf(stderr,
                     "%s : valeur « %s » inconnue (valeurs admises : « %s », « %s ») ; la voie 2 "
                     "garde le voltmètre.\n",
                     SecondSensorVariable, second, OxygenPercent, OxygenMilligrams);
    return CreatePeopleScenarioDriver(sensor);
}

std::unique_ptr<d2xx::Driver> CreatePeopleScenarioDriver(std::string_view secondSensor) {
    auto bus = std::make_unique<SimBus>();
    SimDevice& device = bus->AddDevice(DefaultDescription);
    for (int ch = 0; ch < 2; ++ch) {
        device.Plug(ch, FixtureA);
        device.SetGenerator(ch, ClassroomSignal(ch));
    }
    if (secondSensor == OxygenPercent || secondSensor == OxygenMilligrams) {
        // Plugging again replaces the fixture A memory that the loop put on channel 1, so voie 2
        // carries only the probe's bytes.
        device.Plug(1, secondSensor == OxygenPercent ? FixtureC : FixtureM);
        device.SetGenerator(1, Generator::Dc(700).WithNoise(0.8, 3));
    }
    // A long session must not grow its logs without end.
    device.Log().MaxRecords = 4096;
    // The device reference taken above does not outlive this call, and the bus moves into the
    // driver whole.
    return std::make_unique<SimD2xx>(std::move(bus));
}

Generator ClassroomSignal(int ch) {
    constexpr double FrequencyHz = 47;
    constexpr double NoiseCounts = 3;
    // Both sines share a centre of 512 and stay inside the 0..1023 clamp: 212..812 for channel 0
    // and 312..712 for channel 1. The noise seeds differ, so the two channels' noise does not move
    // in step.
    return ch == 0 ? Generator::Sine(512, 300, FrequencyHz, 0).WithNoise(NoiseCounts, 1)
                   : Generator::Sine(512, 200, FrequencyHz, 90).WithNoise(NoiseCounts, 2);
}

} // namespace sim
