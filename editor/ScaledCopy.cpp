/*
 * Caches a high-quality resized image and rebuilds it only when the copy is missing or its
 * recorded scale no longer matches.
 */
#include "editor/ScaledCopy.h"

#include "editor/lookandfeel/ImageResizing.h"

#include <cmath>

void refreshScaledCopy (juce::Image& copy, float& copyScale, const juce::Image& source,
                        float width, float height, float scale)
{
    constexpr float scaleTolerance = 0.01f;

    if (copy.isValid() && std::abs (copyScale - scale) <= scaleTolerance)
        return;

    // Logical size times scale gives device pixels, so 100 x 40 at scale 1.5 makes a 150 x 60
    // copy.
    copy = resizeImageHighQuality (source, juce::roundToInt (width * scale), juce::roundToInt (height * scale));
    copyScale = scale;
}
