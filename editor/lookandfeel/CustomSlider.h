#pragma once

#include "editor/lookandfeel/CenterSliderLookAndFeel.h"
#include "editor/lookandfeel/StandardSliderLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A horizontal bar slider in its band's colour with a value label on its right.

    The bar fills from the left edge (standard style) or from the centre (centre style).
    The label shows the value followed by a unit suffix; a double-click on it lets the
    user type a new value. The owner binds `slider` to its parameter. */
struct CustomSlider : public juce::Component,
                      public juce::Slider::Listener,
                      public juce::Label::Listener
{
    CustomSlider();
    ~CustomSlider() override;

    /** Fills the bar from the left edge and shows the value followed by the suffix. */
    void setStandardStyle (const juce::String& newSuffix);

    /** Fills the bar from the centre and shows the value followed by the suffix. */
    void setCentreStyle (const juce::String& newSuffix);

    /** Picks the band colour (0 low, 1 mid, 2 high) of both styles; does not repaint. */
    void setBand (int bandIndex);

    /** Rewrites the value label from the slider's value. */
    void updateValueLabel();

    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void labelTextChanged (juce::Label*) override;

    StandardSliderLookAndFeel standardLookAndFeel;
    CenterSliderLookAndFeel centreLookAndFeel;
    juce::Slider slider;
    juce::Label valueLabel;
    juce::String suffix;

private:
    void setUpChildren();
    void setStyle (juce::LookAndFeel& style, const juce::String& newSuffix);
    void fitLabelFont();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomSlider)
};
