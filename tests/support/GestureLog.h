#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <string>

namespace testing_support
{
/** What a processor reports to its host for each parameter, in order, as a
    host records it: the begin and end of every change gesture and each value
    between. A parameter's record reads "begin values end" for one gesture
    around its values, "begin end" for a gesture without a value, and so on. */
class GestureLog : private juce::AudioProcessorListener
{
public:
    explicit GestureLog (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
    {
        processor.addListener (this);
    }

    ~GestureLog() override { processor.removeListener (this); }

    /** Each parameter that reported anything, by name, with what it reported. */
    std::map<std::string, std::string> byName() const
    {
        std::map<std::string, std::string> named;

        for (const auto& [index, record] : records)
            named[processor.getParameters()[index]->getName (128).toStdString()] = record;

        return named;
    }

    void clear() { records.clear(); }

private:
    void add (int index, const std::string& call)
    {
        auto& record = records[index];

        // A run of values reads as one.
        if (call == "values" && record.size() >= 6 && record.compare (record.size() - 6, 6, "values") == 0)
            return;

        record += (record.empty() ? "" : " ") + call;
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { add (index, "values"); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { add (index, "begin"); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { add (index, "end"); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    std::map<int, std::string> records;
};
} // namespace testing_support
