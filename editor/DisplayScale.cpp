/*
 * Reports a component's display scale from its window, or from one process-wide value that a
 * ScopedOverride sets and clears; any unusable value becomes 1.
 */
#include "editor/DisplayScale.h"

#include <cmath>
#include <optional>

namespace
{
std::optional<double> overriddenScale;

float usableScale (double scale)
{
    const auto narrowed = static_cast<float> (scale);
    // NaN, infinite, zero or negative scales become 1, as does a double too large for float, which
    // narrows to infinity.
    return std::isfinite (narrowed) && narrowed > 0.0f ? narrowed : 1.0f;
}
} // namespace

float DisplayScale::of (const juce::Component& component)
{
    if (overriddenScale.has_value())
        return usableScale (*overriddenScale);

    if (auto* peer = component.getPeer())
        return usableScale (peer->getPlatformScaleFactor());

    return 1.0f;
}

DisplayScale::ScopedOverride::ScopedOverride (double scaleToReport)
{
    jassert (! overriddenScale.has_value());
    overriddenScale = scaleToReport;
}

DisplayScale::ScopedOverride::~ScopedOverride()
{
    overriddenScale.reset();
}
