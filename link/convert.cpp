// Conversion of raw counts into physical values, and the zero adjustment.
#include "tampon.h"
#include "tampon_internal.h"

#include "core/Clock.h"
#include "core/Numbers.h"

namespace tampon {

using namespace detail;

// An invalid channel gives 0, and a count outside the channel's raw range gives the under- or
// over-range marker instead of a value. Otherwise the result is count times slope plus offset,
// worked out in long double and then narrowed to float.
float ConvertRawCount(int channel, int32_t raw) {
    if (!ValidChannel(channel))
        return 0;
    if (raw < RangeRawLow[channel])
        return UnderRangeValue;
    if (raw > RangeRawHigh[channel])
        return OverRangeValue;
    const long double exact = raw * static_cast<long double>(ChannelSlope[channel]) +
                              static_cast<long double>(ChannelOffset[channel]);
    const auto value = static_cast<float>(exact);
#ifdef TAMPON_OSCILLOSCOPE
    return value;
#else
    return platform::RoundToDecimals(value, ChannelDecimals[channel], 8);
#endif
}

namespace detail {

// Byte 0 of the answer is skipped; each sample then takes four bytes, channel 0 low and high, then
// channel 1 low and high. For example, sample 2 of channel 1 is read from bytes 11 and 12.
void ConvertBlock(const uint8_t* answer, SampleBlock& block) {
    for (int k = 0; k < BlockSampleCount; ++k) {
        for (int c = 0; c < 2; ++c) {
            const uint8_t* sample = answer + 1 + 4 * k + 2 * c;
            block[c][k] = ConvertRawCount(c, sample[0] + 256 * sample[1]);
        }
    }
}

} // namespace detail

#ifndef TAMPON_OSCILLOSCOPE

// The values are written only when the exchange was answered. Busy means another exchange holds
// the guard.
LinkResult ReadChannels(ValuePair& values) {
    ExchangeGuard guard;
    if (guard.Refused())
        return LinkResult::Busy;
    RawPair raw{};
    const LinkResult result = RawPairExchange(raw);
    if (result != LinkResult::Answered)
        return result;
    values[0] = ConvertRawCount(0, raw[0]);
    values[1] = ConvertRawCount(1, raw[1]);
    return result;
}

// The offset is set so that the mean of 25 answered readings, taken 10 ms apart, converts to zero.
// With a mean of 512 and a slope of 0.01, the offset is -5.12. When the guard is refused or an
// exchange fails, the current offset is kept and returned. The result pointer may be null.
float ZeroChannel(int channel, LinkResult* result) {
    auto report = [&](LinkResult r) {
        if (result)
            *result = r;
    };
    if (!ValidChannel(channel)) {
        report(LinkResult::NoAnswer);
        return 0;
    }
    ExchangeGuard guard;
    if (guard.Refused()) {
        report(LinkResult::Busy);
        return ChannelOffset[channel];
    }
    constexpr int Readings = 25;
    float sum = 0;
    int lost = 0;
    for (int i = 0; i < Readings;) {
        RawPair raw{};
        const LinkResult outcome = RawPairExchange(raw);
        // A lost reading is read again, as long as the interface still
        // answers and only a few are lost.
        if (outcome == LinkResult::NoAnswer && !InterfaceSilent() &&
            ++lost <= ZeroLostReadingsLimit)
            continue;
        if (outcome != LinkResult::Answered) {
            report(outcome);
            return ChannelOffset[channel];
        }
        Sleep(10);
        sum = sum + static_cast<float>(raw[channel]);
        ++i;
    }
    const float mean = sum / static_cast<float>(Readings);
    // This is the new offset, and it is also remembered for the channel.
    const float offset = 0.0f - mean * ChannelSlope[channel];
    ChannelOffset[channel] = offset;
    RememberZero(channel, offset);
    report(LinkResult::Answered);
    return offset;
}

#endif

} // namespace tampon
