/*
 * A drop-down of parameter toggles behind an "Options" button. A click on the button opens or
 * closes the list by resizing the component to take in one row height per option, or back to the
 * button alone. layoutRows stacks the rows below the button and gives them no height while the
 * list is closed. Each timer tick steps the hover fade and applies it as the component's alpha, so
 * the menu stays invisible until hovered. Leaving the menu and its rows closes the list and lets
 * it fade out.
 */
#include "editor/displays/OptionsMenu.h"

#include "editor/lookandfeel/DrawingHelpers.h"

namespace
{
constexpr float rowItemHeight = 21.25f;
constexpr float rowSpacing = 2.5f;
constexpr float listPadding = 5.0f;
constexpr float cornerSize = 2.0f;
constexpr int panelShadowRings = 5;
const juce::Colour rowTextColour { 0xFF000000 };
} // namespace

OptionsMenu::OptionsMenu()
{
    setSize (buttonWidth, buttonHeight);
    // The rows are children; their hovering must count as hovering the menu.
    addMouseListener (this, true);
    optionsButton.setLookAndFeel (&optionsLookAndFeel);
    optionsButton.addListener (this);
    addAndMakeVisible (optionsButton);
    // The timer runs for the menu's whole life, stepping the fade even when nothing changes.
    startTimer (HoverFade::tickMilliseconds);
}

OptionsMenu::~OptionsMenu()
{
    optionsButton.setLookAndFeel (nullptr);
}

void OptionsMenu::addOption (const juce::String& text,
                             const juce::String& tooltip,
                             juce::AudioProcessorValueTreeState& state,
                             const juce::String& parameterID)
{
    // The row is owned here but only becomes a child when the rows are next laid out.
    auto* row = rows.add (new OptionRow());
    row->button.setButtonText (text);
    row->text = text;
    row->tooltip = tooltip;
    row->button.setHelpText (tooltip);

    for (auto colourId : { juce::ToggleButton::tickDisabledColourId,
                           juce::ToggleButton::tickColourId,
                           juce::ToggleButton::textColourId })
        row->button.setColour (colourId, rowTextColour);

    // Built last, so the button already carries its text and colours when the attachment starts
    // driving its state.
    row->attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterID, row->button);
}

void OptionsMenu::buttonClicked (juce::Button* button)
{
    if (button != &optionsButton)
        return;

    if (isOpen)
        closeMenu();
    else
        openMenu();
}

void OptionsMenu::openMenu()
{
    isOpen = true;
    // With three rows the menu grows to 3 * 25 + 25 = 100 pixels. The resize calls resized, which
    // lays the rows out.
    setBounds (getX(), getY(), buttonWidth, rows.size() * rowHeight + buttonHeight);
    layoutRows();
}

void OptionsMenu::closeMenu()
{
    isOpen = false;
    // When this shrinks the menu, resized lays the rows out again at zero height.
    setBounds (getX(), getY(), buttonWidth, buttonHeight);
}

void OptionsMenu::layoutRows()
{
    juce::FlexBox list;
    list.flexDirection = juce::FlexBox::Direction::column;

    list.items.add (juce::FlexItem().withHeight (listPadding));

    for (auto* row : rows)
    {
        addAndMakeVisible (row->button);
        list.items.add (juce::FlexItem (row->button).withHeight (rowItemHeight));
        list.items.add (juce::FlexItem().withHeight (rowSpacing));
    }

    list.items.add (juce::FlexItem().withHeight (listPadding));

    // Closed, the list area has no height and every row shrinks to nothing.
    list.performLayout (juce::Rectangle<int> (0, buttonHeight, getWidth(),
                                              juce::jmax (getHeight() - buttonHeight, 0))
                            .toFloat());
}

void OptionsMenu::mouseEnter (const juce::MouseEvent&)
{
    // A drag that comes in from elsewhere does not wake the menu.
    if (! isMouseButtonDown() && ! isOpen)
        hovering = true;
}

void OptionsMenu::mouseExit (const juce::MouseEvent&)
{
    // Moving from the menu onto one of its rows arrives here through the child mouse listener, so
    // the list stays open.
    if (isMouseOver (true))
        return;

    closeMenu();
    hovering = false;
}

void OptionsMenu::timerCallback()
{
    fade.step (hovering);
    fadeAlpha = fade.getAlpha();
    setAlpha (fadeAlpha);
}

void OptionsMenu::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    // The background fades once more on top of the component's own alpha.
    g.setColour (juce::Colours::white);
    g.setOpacity (fadeAlpha);
    g.fillRoundedRectangle (bounds, cornerSize);

    drawShadowRings (g, bounds, panelShadowRings);
}

void OptionsMenu::resized()
{
    optionsButton.setBounds (0, 0, buttonWidth, buttonHeight);
    layoutRows();
}
