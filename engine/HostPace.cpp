#include "engine/HostPace.h"

#include <algorithm>
#include <cmath>

namespace audio_plugin
{
void HostPace::add (double ppq, double minutes) noexcept
{
    if (numAnchors == 0)
    {
        latest = { ppq, 0.0 };
        anchors[0] = latest;
        numAnchors = 1;
        return;
    }

    latest = { ppq, latest.minutes + minutes };

    if (std::abs (ppq - anchors[(size_t) numAnchors - 1].ppq) < spanBeats / numSteps)
        return;

    if (numAnchors == (int) anchors.size())
        std::rotate (anchors.begin(), anchors.begin() + 1, anchors.end());
    else
        ++numAnchors;

    anchors[(size_t) numAnchors - 1] = latest;
}

bool HostPace::measures() const noexcept
{
    return numAnchors > 0 && latest.minutes > anchors.front().minutes;
}

bool HostPace::keeps (double bpm, double rounding) const noexcept
{
    const auto& oldest = anchors.front();
    return std::abs (latest.ppq - oldest.ppq - bpm * (latest.minutes - oldest.minutes)) <= 2.0 * rounding;
}

double HostPace::latestPace (double rounding) const noexcept
{
    const auto& oldest = anchors.front();

    if (numAnchors < 3)
        return (latest.ppq - oldest.ppq) / (latest.minutes - oldest.minutes);

    // The paces of the two halves, taken as those at their middles, carried
    // on in a straight line to the latest position; a ramp's curvature over
    // the span is small beside the rounding.
    const auto& middle = anchors[(size_t) numAnchors / 2];
    const auto earlier = (middle.ppq - oldest.ppq) / (middle.minutes - oldest.minutes);
    const auto later = (latest.ppq - middle.ppq) / (latest.minutes - middle.minutes);
    const auto earlierMiddle = 0.5 * (oldest.minutes + middle.minutes);
    const auto laterMiddle = 0.5 * (middle.minutes + latest.minutes);
    const auto carriedOn = [&] (double minutes) { return later + (later - earlier) * (minutes - laterMiddle) / (laterMiddle - earlierMiddle); };

    // A ramp that turns or ends leaves that line in the latest positions
    // first: where the pace over the last two steps strays from it by more
    // than rounding explains, the line overshoots, and that pace is the
    // latest one known.
    const auto& recentStart = anchors[(size_t) numAnchors - 2];
    const auto recentMinutes = latest.minutes - recentStart.minutes;
    const auto recent = (latest.ppq - recentStart.ppq) / recentMinutes;

    if (std::abs (recent - carriedOn (0.5 * (recentStart.minutes + latest.minutes))) > 2.0 * rounding / recentMinutes)
        return recent;

    return carriedOn (latest.minutes);
}
} // namespace audio_plugin
