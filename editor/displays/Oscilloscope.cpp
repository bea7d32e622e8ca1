#include "editor/displays/Oscilloscope.h"

#include "editor/lookandfeel/DrawingHelpers.h"
#include "engine/Parameters.h"

namespace
{
constexpr int scrollPadHeight = 25;
constexpr int channelTop = 6;
constexpr int channelBottomMargin = 15; // below the area's 6-pixel inset: the channels end 21 pixels up
constexpr double stackGap = 5.0;
const juce::Colour borderColour { 0xFF2D2D2F };
} // namespace

Oscilloscope::Oscilloscope (audio_plugin::AudioPluginAudioProcessor& processor)
    : pluginProcessor (processor),
      scrollPad (processor),
      lowChannel (processor.valueTreeState, &processor.bandLfos[0], &scrollPad),
      midChannel (processor.valueTreeState, &processor.bandLfos[1], &scrollPad),
      highChannel (processor.valueTreeState, &processor.bandLfos[2], &scrollPad)
{
    lowChannel.setName (BandLayout::bandNames[0]);
    midChannel.setName (BandLayout::bandNames[1]);
    highChannel.setName (BandLayout::bandNames[2]);

    // From back to front: the pad, then the low, mid and high channel.
    addAndMakeVisible (scrollPad);

    for (auto* channel : { &lowChannel, &midChannel, &highChannel })
    {
        scrollPad.addActionListener (channel);
        addAndMakeVisible (channel);
    }
}

void Oscilloscope::setDisplayOptions (bool shouldShowLow, bool shouldShowMid, bool shouldShowHigh, bool shouldStack)
{
    showLow = shouldShowLow;
    showMid = shouldShowMid;
    showHigh = shouldShowHigh;
    stacked = shouldStack;
    layoutChannels();

    // Switching between the layouts can keep a channel's bounds while its
    // background changes.
    repaint();
}

void Oscilloscope::resized()
{
    layoutChannels();

    scrollPad.setBounds (0, getHeight() - scrollPadHeight, getWidth(), scrollPadHeight);
}

void Oscilloscope::layoutChannels()
{
    if (stacked)
        layoutStacked();
    else
        layoutOverlaid();
}

void Oscilloscope::computeChannelArea()
{
    const auto available = juce::jmax (getHeight() - 2 * channelTop, 0);
    channelArea = { 0, channelTop, juce::jmax (getWidth(), 0), available - juce::jmin (available, channelBottomMargin) };
}

std::array<std::pair<ScopeChannel*, bool>, 3> Oscilloscope::channelsAndVisibility() noexcept
{
    return { { { &lowChannel, showLow }, { &midChannel, showMid }, { &highChannel, showHigh } } };
}

void Oscilloscope::layoutStacked()
{
    computeChannelArea();

    // The shown rows share the height equally after the gaps; a gap follows the
    // low and the mid row whenever they are shown. Gaps that do not fit shrink
    // before the rows do. Edges are kept in double and truncated once, so a row
    // that ends on a whole pixel keeps it (a flex layout's float bounds would
    // end just short of it).
    auto rows = 0;
    auto gaps = 0;

    for (const auto& [channel, shown] : channelsAndVisibility())
    {
        rows += shown ? 1 : 0;
        gaps += shown && channel != &highChannel ? 1 : 0;
    }

    const auto height = (double) channelArea.getHeight();
    const auto gap = gaps > 0 ? juce::jmin ((double) stackGap, height / gaps) : 0.0;
    const auto rowHeight = rows > 0 ? juce::jmax (height - gap * gaps, 0.0) / rows : 0.0;
    auto top = (double) channelArea.getY();

    for (const auto& [channel, shown] : channelsAndVisibility())
    {
        channel->drawBackground = true;

        if (! shown)
        {
            channel->setSize (0, 0);
            continue;
        }

        const auto bottom = top + rowHeight;
        channel->setBounds (juce::Rectangle<int>::leftTopRightBottom (channelArea.getX(), (int) top,
                                                                      channelArea.getRight(), (int) bottom));
        top = bottom + (channel != &highChannel ? gap : 0.0);
    }
}

void Oscilloscope::layoutOverlaid()
{
    computeChannelArea();

    for (const auto& [channel, shown] : channelsAndVisibility())
    {
        channel->drawBackground = false;

        if (shown)
            channel->setBounds (channelArea);
        else
            channel->setSize (0, 0);
    }
}

void Oscilloscope::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void Oscilloscope::paintOverChildren (juce::Graphics& g)
{
    drawPanelBorder (g, borderColour, getLocalBounds().toFloat());
}
