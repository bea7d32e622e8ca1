#include "ImageResizing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int lanczosLobes = 3;
constexpr int maxChannels = 4;

float lanczos (float x)
{
    x = std::abs (x);

    if (x < 1.0e-6f)
        return 1.0f;

    if (x >= (float) lanczosLobes)
        return 0.0f;

    const auto px = juce::MathConstants<float>::pi * x;
    return (float) lanczosLobes * std::sin (px) * std::sin (px / (float) lanczosLobes) / (px * px);
}

/** The taps that make each output sample along one axis: output sample o reads
    tapsPerSample source samples, their indexes clamped to the edge, with the weights
    at the same positions. */
struct Kernel
{
    Kernel (int sourceSize, int targetSize)
    {
        const auto scale = (float) targetSize / (float) sourceSize;
        const auto stretch = juce::jmax (1.0f, 1.0f / scale); // widened when shrinking: a low-pass at the new rate
        const auto support = (float) lanczosLobes * stretch;
        tapsPerSample = (int) std::ceil (2.0f * support) + 1;
        sources.resize ((size_t) targetSize * (size_t) tapsPerSample);
        weights.resize (sources.size());

        for (int out = 0; out < targetSize; ++out)
        {
            const auto centre = ((float) out + 0.5f) / scale - 0.5f;
            const auto first = (int) std::floor (centre - support) + 1;
            auto* w = weights.data() + out * tapsPerSample;
            auto* source = sources.data() + out * tapsPerSample;
            auto sum = 0.0f;

            for (int t = 0; t < tapsPerSample; ++t)
            {
                source[t] = juce::jlimit (0, sourceSize - 1, first + t);
                sum += w[t] = lanczos (((float) (first + t) - centre) / stretch);
            }

            for (int t = 0; t < tapsPerSample; ++t)
                w[t] /= sum;
        }
    }

    std::vector<int> sources;
    std::vector<float> weights;
    int tapsPerSample = 0;
};

/** Where the samples of one axis lie in an interleaved float buffer. */
struct Layout
{
    int size;       // samples along the axis
    int sampleStep; // floats from one sample to the next along the axis
    int lineStep;   // floats from one line to the next across the axis
};

/** Resamples every line of an interleaved buffer along one axis, each channel on its own. */
void resampleAxis (const std::vector<float>& in, Layout from, std::vector<float>& out, Layout to,
                   int lineCount, int channels)
{
    const Kernel kernel (from.size, to.size);

    for (int line = 0; line < lineCount; ++line)
    {
        const auto* src = in.data() + line * from.lineStep;
        auto* dst = out.data() + line * to.lineStep;

        for (int o = 0; o < to.size; ++o)
        {
            const auto* w = kernel.weights.data() + o * kernel.tapsPerSample;
            const auto* source = kernel.sources.data() + o * kernel.tapsPerSample;
            float sums[maxChannels] {};

            for (int t = 0; t < kernel.tapsPerSample; ++t)
            {
                const auto* sample = src + source[t] * from.sampleStep;

                for (int c = 0; c < channels; ++c)
                    sums[c] += w[t] * sample[c];
            }

            std::copy (sums, sums + channels, dst + o * to.sampleStep);
        }
    }
}

int channelCount (juce::Image::PixelFormat format)
{
    switch (format)
    {
        case juce::Image::ARGB: return 4;
        case juce::Image::RGB: return 3;
        case juce::Image::SingleChannel: return 1;
        case juce::Image::UnknownFormat:
        default: return 0;
    }
}

std::vector<float> readPixels (const juce::Image& image, int channels)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    std::vector<float> pixels ((size_t) data.width * (size_t) data.height * (size_t) channels);
    auto* out = pixels.data();

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            const auto* pixel = data.getPixelPointer (x, y);

            for (int c = 0; c < channels; ++c)
                *out++ = (float) pixel[c];
        }

    return pixels;
}

juce::uint8 toByte (float value, float ceiling)
{
    return (juce::uint8) juce::roundToInt (juce::jlimit (0.0f, ceiling, value));
}

void writePixels (juce::Image& image, const std::vector<float>& pixels, int channels)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    const bool premultiplied = image.getFormat() == juce::Image::ARGB;
    const auto* in = pixels.data();

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x, in += channels)
        {
            auto* pixel = data.getPixelPointer (x, y);

            if (premultiplied)
            {
                // The filter's overshoot may lift a colour above its alpha, which a
                // premultiplied pixel cannot hold.
                const auto alpha = toByte (in[juce::PixelARGB::indexA], 255.0f);

                for (int c = 0; c < channels; ++c)
                    pixel[c] = c == juce::PixelARGB::indexA ? alpha : toByte (in[c], (float) alpha);
            }
            else
            {
                for (int c = 0; c < channels; ++c)
                    pixel[c] = toByte (in[c], 255.0f);
            }
        }
}
} // namespace

juce::Image resizeImageHighQuality (const juce::Image& source, int newWidth, int newHeight)
{
    const auto channels = channelCount (source.getFormat());

    if (source.isNull() || newWidth <= 0 || newHeight <= 0 || channels == 0)
        return {};

    const auto width = source.getWidth(), height = source.getHeight();
    const auto pixels = readPixels (source, channels);

    // Rows first, then columns, through one intermediate of newWidth x height.
    std::vector<float> rowsDone ((size_t) newWidth * (size_t) height * (size_t) channels);
    resampleAxis (pixels, { width, channels, width * channels },
                  rowsDone, { newWidth, channels, newWidth * channels }, height, channels);

    std::vector<float> resized ((size_t) newWidth * (size_t) newHeight * (size_t) channels);
    resampleAxis (rowsDone, { height, newWidth * channels, channels },
                  resized, { newHeight, newWidth * channels, channels }, newWidth, channels);

    juce::Image result (source.getFormat(), newWidth, newHeight, true, juce::NativeImageType());
    writePixels (result, resized, channels);
    return result;
}
