#pragma once

#include "editor/ControlMessage.h"
#include "editor/GlobalControls.h"
#include "tests/support/Rendering.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace panel_testing
{
/** The name and value of every message a broadcaster delivered, in order. */
struct MessageLog : public juce::ActionListener
{
    struct Entry
    {
        juce::String band, name, value;
        bool operator== (const Entry& other) const
        {
            return band == other.band && name == other.name && value == other.value;
        }
    };

    void actionListenerCallback (const juce::String& message) override
    {
        texts.push_back (message);
        const auto parsed = ControlMessage::parse (message);
        entries.push_back ({ parsed.band, parsed.name, parsed.value });
    }

    void clear()
    {
        texts.clear();
        entries.clear();
    }

    std::vector<juce::String> texts;
    std::vector<Entry> entries;
};

inline void PrintTo (const MessageLog::Entry& entry, std::ostream* os)
{
    *os << entry.band << "/" << entry.name << "=" << entry.value;
}

/** A processor and the panel bound to it, laid out at the size it has in the editor. */
struct PanelFixture
{
    PanelFixture() { panel.setBounds (0, 0, 740, 258); }

    juce::RangedAudioParameter& parameter (int key)
    {
        return *processor.valueTreeState.getParameter (paramNames().at (key));
    }

    /** Every parameter's normalised value, by key. */
    std::map<int, float> parameterValues()
    {
        std::map<int, float> values;
        for (const auto& [key, id] : paramNames())
            values[key] = processor.valueTreeState.getParameter (id)->getValue();
        return values;
    }

    audio_plugin::AudioPluginAudioProcessor processor;
    GlobalControls panel { processor };
};
} // namespace panel_testing
