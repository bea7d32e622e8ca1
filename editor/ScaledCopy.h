#pragma once

#include <juce_graphics/juce_graphics.h>

/** Keeps copy as source resized to width x height logical pixels at the display's
    scale. The high-quality resize is costly, so it runs only when copy is missing or
    was made for a scale that differs from scale by more than 0.01; copyScale records
    the scale it was made for. copy stays null when source is null or the size is
    below one pixel. */
void refreshScaledCopy (juce::Image& copy, float& copyScale, const juce::Image& source,
                        float width, float height, float scale);
