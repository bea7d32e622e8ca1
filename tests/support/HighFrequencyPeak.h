#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace testing_support
{
/** What a click leaves in a low tone: the signal's peak above 5 kHz, through
    an 8th-order Butterworth high-pass (four biquads, in double precision),
    in dBFS. The filter runs over the whole signal, from its start, so that
    only the window from first to end is measured. */
inline double highFrequencyPeakDb (const std::vector<float>& signal, double sampleRate, size_t first, size_t end)
{
    constexpr double cutoff = 5000.0;
    constexpr int numSections = 4;
    const auto pi = std::acos (-1.0);
    const auto w0 = 2.0 * pi * cutoff / sampleRate;

    struct Section
    {
        double b0, b1, b2, a1, a2;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

        double process (double x)
        {
            const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    std::array<Section, numSections> sections;

    for (int k = 0; k < numSections; ++k)
    {
        // The poles of a Butterworth filter of twice numSections, pair by pair.
        const auto q = 1.0 / (2.0 * std::cos ((2.0 * k + 1.0) * pi / (4.0 * numSections)));
        const auto alpha = std::sin (w0) / (2.0 * q);
        const auto a0 = 1.0 + alpha;
        const auto c = std::cos (w0);
        sections[(size_t) k] = { (1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0,
                                 -2.0 * c / a0, (1.0 - alpha) / a0 };
    }

    auto peak = 0.0;

    for (size_t n = 0; n < end && n < signal.size(); ++n)
    {
        auto y = (double) signal[n];

        for (auto& section : sections)
            y = section.process (y);

        if (n >= first)
            peak = std::max (peak, std::abs (y));
    }

    return peak > 0.0 ? 20.0 * std::log10 (peak) : -400.0;
}
} // namespace testing_support
