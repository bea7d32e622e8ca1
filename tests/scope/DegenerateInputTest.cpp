/*
 * Builds one low-band scope channel on a prepared processor and feeds it degenerate set-ups:
 * constant or tiny wavetables, zooms of zero, NaN or extreme size, crossed or equal scope points,
 * narrow or empty pads and out-of-range control values. Each case must render a valid image with
 * finite zoom, scroll, grid span and display values, draw a curve or not as its row says, and keep
 * any curve off the top three pixels. A second test checks that a drag on a pad with crossed
 * points still opens the window back up.
 */
#include "ScopeTestSupport.h"

#include "editor/ControlMessage.h"
#include "editor/displays/ScopeChannel.h"
#include "tests/support/Rendering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace scope_testing;

namespace
{
// The processor is prepared before the channel is made from band 0's LFO and the pad; the
// destructor body unhooks the channel from the pad before any member is destroyed.
struct Scope
{
    explicit Scope (double sampleRate)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, 512);
        processor.prepareToPlay (sampleRate, 512);
        channel = std::make_unique<ScopeChannel> (processor.valueTreeState, &processor.bandLfos[0], &pad);
        channel->setName ("LOW");
        pad.addActionListener (channel.get());
        pad.setBounds (0, 0, 366, 25);
        // Waveshape and depth go in as control messages addressed to LOW, the same path as the
        // cases' own send calls.
        send ("WAVESHAPE", "4");
        send ("DEPTH", "100");
    }

    ~Scope() { pad.removeActionListener (channel.get()); }

    void send (const juce::String& name, const juce::String& value)
    {
        channel->actionListenerCallback (ControlMessage::build ("LOW", name, value));
    }

    audio_plugin::AudioPluginAudioProcessor processor;
    ScrollPad pad { processor };
    std::unique_ptr<ScopeChannel> channel;
};

bool isFinite (juce::Rectangle<float> r)
{
    return std::isfinite (r.getX()) && std::isfinite (r.getY()) && std::isfinite (r.getWidth())
        && std::isfinite (r.getHeight());
}

// The curve keeps at least 3 pixels from the top edge, so a path reaching y = 0
// has a stray line from the origin.
void expectSaneCurve (const juce::Path& path, const char* what, const std::string& label)
{
    // An empty path passes, for cases that draw nothing.
    if (path.isEmpty())
        return;

    const auto bounds = path.getBounds();
    EXPECT_TRUE (isFinite (bounds)) << label << " " << what;
    EXPECT_GE (bounds.getY(), 3.0f) << label << " " << what << " starts with a line from the origin";
}
} // namespace

TEST (ScopeDegenerateInput, DrawsSomethingSensibleOrNothing)
{
    struct Case
    {
        std::string label;
        double sampleRate;
        std::function<void (Scope&)> arrange;
        bool curveExpected;
    };

    // A table of set-ups laid out by hand.
    // clang-format off
    const Case cases[] = {
        { "flat cycle", 48000.0,
          [] (Scope& s) {
              // Every entry of the display table at 0.25 gives a flat cycle, which still has to
              // draw.
              s.channel->lfo.displayTable.fill (0.25f);
              s.send ("FOCUS", "LOW");
          },
          true },
        { "one-entry table", 2.0, [] (Scope&) {}, true },
        { "no table", 1.0, [] (Scope&) {}, true },
        { "zoom of zero", 48000.0, [] (Scope& s) { s.channel->zoom = 0.0f; }, false },
        { "tiny zoom", 48000.0, [] (Scope& s) { s.channel->zoom = 1.0e-30f; }, false },
        { "zoom not a number", 48000.0,
          [] (Scope& s) { s.channel->zoom = std::numeric_limits<float>::quiet_NaN(); },
          false },
        { "zoom below the narrowest window", 48000.0,
          [] (Scope& s) {
              s.channel->zoom = 0.45f;
              s.channel->scrollOffset = 0.0f;
          },
          false },
        { "huge zoom", 48000.0, [] (Scope& s) { s.channel->zoom = 1.0e30f; }, false },
        { "crossed scope points", 48000.0,
          [] (Scope& s) {
              // Point 1 at 80 lies past point 2 at 20; pumping messages lets the change reach the
              // channel before drawing.
              setParameter (s.processor, ParamKey::scopePoint1, 80.0f);
              setParameter (s.processor, ParamKey::scopePoint2, 20.0f);
              testing_support::pumpMessages();
          },
          false },
        { "equal scope points", 48000.0,
          [] (Scope& s) {
              setParameter (s.processor, ParamKey::scopePoint1, 50.0f);
              setParameter (s.processor, ParamKey::scopePoint2, 50.0f);
              testing_support::pumpMessages();
          },
          false },
        { "narrow pad", 48000.0,
          [] (Scope& s) {
              // Even a pad 60 wide, or one of no width, leaves the channel drawing its curve.
              s.pad.setBounds (0, 0, 60, 25);
              testing_support::pumpMessages();
          },
          true },
        { "pad of no width", 48000.0,
          [] (Scope& s) {
              s.pad.setBounds (0, 0, 0, 25);
              testing_support::pumpMessages();
          },
          true },
        { "infinite rate and depth", 48000.0,
          [] (Scope& s) {
              // 1e39 lies beyond the largest float, about 3.4e38.
              s.send ("RATE", "1e39");
              s.send ("DEPTH", "1e39");
              s.send ("PHASE", "1e39");
          },
          true },
        { "skew out of range", 48000.0, [] (Scope& s) { s.send ("SKEW", "-400"); }, true },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // Each case gets a new Scope, so no set-up carries over.
        Scope scope (c.sampleRate);
        c.arrange (scope);

        const auto image = testing_support::renderComponent (*scope.channel, 366, 179);

        // The pad is drawn too, with the case's zoom and scroll, unless its width is zero.
        if (scope.pad.getWidth() > 0)
            testing_support::renderComponent (scope.pad, scope.pad.getWidth(), 25);

        EXPECT_TRUE (image.isValid()) << c.label;

        EXPECT_TRUE (std::isfinite (scope.pad.getZoom())) << c.label;
        EXPECT_TRUE (std::isfinite (scope.pad.getScrollOffset())) << c.label;
        EXPECT_TRUE (std::isfinite (scope.channel->gridSpan)) << c.label;

        // ASSERT_TRUE ends the test at the first value that is not finite.
        for (const auto value : scope.channel->displayValues)
            ASSERT_TRUE (std::isfinite (value)) << c.label;

        EXPECT_EQ (! scope.channel->outlinePath.isEmpty(), c.curveExpected) << c.label;
        expectSaneCurve (scope.channel->outlinePath, "outline", c.label);
        expectSaneCurve (scope.channel->areaPath, "area", c.label);
    }
}

TEST (ScopeDegenerateInput, CrossedPointsStillLetTheEndsBeDraggedBackIntoOrder)
{
    Scope scope (48000.0);
    setParameter (scope.processor, ParamKey::scopePoint1, 80.0f);
    setParameter (scope.processor, ParamKey::scopePoint2, 20.0f);
    testing_support::pumpMessages();

    // A press at x 183, the middle of the 366-wide pad, must not start a move; the drag then takes
    // the end from 183 back to 100.
    scope.pad.mouseDown (mouseAt (scope.pad, 183, 12, 183, 12));
    EXPECT_FALSE (scope.pad.moving);

    scope.pad.mouseDrag (mouseAt (scope.pad, 100, 12, 183, 12));
    // After the drag the window is at least 80 wide and the zoom is positive.
    EXPECT_GE (scope.pad.windowWidth, 80.0f);
    EXPECT_GT (scope.pad.getZoom(), 0.0f);
}
