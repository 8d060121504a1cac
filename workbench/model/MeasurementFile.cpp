/*
 * Saves and loads the measurement record as its raw bytes. Saving hands the whole record to
 * SaveFileSafely. Loading reads exactly one record's size into a heap copy and runs
 * CheckLoadedRecord on it. The copy replaces the caller's record only when the check returns
 * Loaded. HasMeasurementExtension and InspectCommandLineFile decide what start-up does with its
 * first argument.
 */
#include "model/MeasurementFile.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

namespace workbench {

namespace {

// Closing in the deleter means every early return of LoadMeasurementFile still closes the file.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Both bounds are inclusive.
bool Within(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

// A single NaN or infinity in any series and channel refuses the whole record.
bool RangesFinite(const float (&ranges)[MaxSeries][ChannelCount]) {
    for (const auto& series : ranges)
        for (float value : series)
            if (!std::isfinite(value))
                return false;
    return true;
}

} // namespace

SaveResult SaveMeasurementFile(const MeasurementSet& record, const std::filesystem::path& path) {
    return platform::SaveFileSafely(path.string(), &record, sizeof record);
}

LoadResult CheckLoadedRecord(const MeasurementSet& candidate) {
    // The order of the tests decides which result is reported. A record with SeriesCount 0 and a
    // NaN range gives NoSeries, not NonFiniteRange.
    if (candidate.SeriesCount == 0)
        return LoadResult::NoSeries;
    if (candidate.SeriesCount > MaxSeries)
        return LoadResult::TooManySeries;
    if (candidate.ShownSeries > MaxSeries)
        return LoadResult::BeyondLimits;
    for (int s = 0; s < MaxSeries; ++s)
        if (!Within(candidate.PointCount[s], 0, MaxPoints) ||
            !Within(candidate.XYPointCount[s], 0, MaxPoints))
            return LoadResult::BeyondLimits;
    // At least 10 measures are required, unlike the point counts, which may be 0.
    if (!Within(candidate.MeasureCount, 10, MaxPoints))
        return LoadResult::BeyondLimits;
    if (candidate.DeltaTIndex >= 20)
        return LoadResult::BeyondLimits;
    for (int s = 0; s < MaxSeries; ++s)
        for (int c = 0; c < ChannelCount; ++c)
            if (candidate.SeriesUnit[s][c].Length > SeriesUnitMax ||
                candidate.SeriesLabel[s][c].Length > SeriesLabelMax ||
                candidate.SeriesDecimals[s][c] > 9)
                return LoadResult::BeyondLimits;
    if (!RangesFinite(candidate.DisplayMax) || !RangesFinite(candidate.DisplayMin) ||
        !RangesFinite(candidate.SensorMax) || !RangesFinite(candidate.SensorMin))
        return LoadResult::NonFiniteRange;
    return LoadResult::Loaded;
}

LoadResult LoadMeasurementFile(const std::filesystem::path& path, MeasurementSet& record) {
    std::FILE* raw = std::fopen(path.c_str(), "rb");
    if (raw == nullptr)
        return LoadResult::CannotOpen;
    FileHandle file(raw);
    // Heap copy: the record is 16 KB.
    auto candidate = std::make_unique<MeasurementSet>();
    // A short file gives TooShort. Bytes past the record's size are never read, so a longer file
    // can still load.
    if (std::fread(candidate.get(), 1, sizeof(MeasurementSet), file.get()) !=
        sizeof(MeasurementSet))
        return LoadResult::TooShort;
    LoadResult result = CheckLoadedRecord(*candidate);
    if (result == LoadResult::Loaded)
        record = *candidate;
    return result;
}

bool HasMeasurementExtension(std::string_view fileName) {
    // Slashes are searched too, so a dot in a directory name is not taken for the extension:
    // "a.mrs/b" ends at '/' and gives false.
    size_t dot = fileName.find_last_of("./\\");
    if (dot == std::string_view::npos || fileName[dot] != '.')
        return false;
    std::string_view extension = fileName.substr(dot);
    static constexpr std::string_view Wanted = ".MRS";
    // The extension must be exactly four characters, so ".mrsx" is refused.
    if (extension.size() != Wanted.size())
        return false;
    for (size_t i = 0; i < Wanted.size(); ++i) {
        char c = extension[i];
        // Only ASCII letters are folded to upper case before comparing.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != Wanted[i])
            return false;
    }
    return true;
}

CommandLineFile InspectCommandLineFile(std::string_view firstArgument) {
    CommandLineFile result;
    result.Path = std::filesystem::path(std::string(firstArgument));
    std::error_code error;
    // The error_code overload keeps a failed status query from throwing. An empty argument, a
    // missing file or a directory leaves Exists and Load false.
    if (firstArgument.empty() || !std::filesystem::is_regular_file(result.Path, error))
        return result;
    result.Exists = true;
    result.FileName = result.Path.filename().string();
    result.Load = HasMeasurementExtension(result.FileName);
    return result;
}

} // namespace workbench
