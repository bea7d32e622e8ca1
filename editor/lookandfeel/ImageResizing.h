#pragma once

#include <juce_graphics/juce_graphics.h>

/** A high-quality resampled copy of source at exactly newWidth x newHeight pixels.

    Each 8-bit channel is filtered on its own with a separable Lanczos-3 kernel that
    is widened by the shrink factor when downscaling, so fine detail is averaged out
    instead of aliasing. The result has the source's pixel format (ARGB, RGB or
    SingleChannel); ARGB keeps its premultiplied values, with no colour channel above
    alpha. Returns a null image for a null source, a size of zero or less, or any
    other pixel format. This is costly: callers keep the result for as long as the
    size holds.
*/
juce::Image resizeImageHighQuality (const juce::Image& source, int newWidth, int newHeight);
