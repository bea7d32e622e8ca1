#include "ControlMessage.h"

#include <climits>
#include <cstdlib>

namespace
{
constexpr auto separator = ":::::";
constexpr juce::juce_wchar padding = 'x';
constexpr int separatorWidth = 5, bandWidth = 5, nameWidth = 10, valueWidth = 10;

// Band and name always fit their widths, so these positions hold in every message.
constexpr int bandStart = 0;
constexpr int nameStart = bandStart + bandWidth + separatorWidth;
constexpr int valueStart = nameStart + nameWidth + separatorWidth;

juce::String unpadded (const juce::String& field)
{
    return field.removeCharacters (juce::String::charToString (padding));
}
} // namespace

juce::String ControlMessage::build (const juce::String& band, const juce::String& name, const juce::String& value)
{
    // A longer band or name would shift the fields that receivers cut by position.
    jassert (band.length() <= bandWidth && name.length() <= nameWidth);

    return band.paddedLeft (padding, bandWidth) + separator
         + name.paddedLeft (padding, nameWidth) + separator
         + value.paddedLeft (padding, valueWidth);
}

ControlMessage ControlMessage::parse (const juce::String& text)
{
    return { unpadded (text.substring (bandStart, bandStart + bandWidth)),
             unpadded (text.substring (nameStart, nameStart + nameWidth)),
             unpadded (text.substring (valueStart)) };
}

int ControlMessage::getInt() const
{
    // atoi's reading, but strtol's defined behaviour for numbers beyond int.
    const auto parsed = std::strtol (value.toRawUTF8(), nullptr, 10);
    return (int) juce::jlimit<long> (INT_MIN, INT_MAX, parsed);
}

bool ControlMessage::getFlag() const
{
    return getInt() != 0;
}

double ControlMessage::getDouble() const
{
    return value.getDoubleValue();
}
