#include "engine/StateBlockGuard.h"

#include <cstdint>
#include <limits>

namespace
{
// Type markers of JUCE's binary var form.
enum VarMarker : uint8_t
{
    markerInt = 1,
    markerBoolTrue = 2,
    markerBoolFalse = 3,
    markerDouble = 4,
    markerString = 5,
    markerInt64 = 6,
    markerArray = 7,
    markerBinary = 8
};

// The fewest bytes one entry can take: a property is a name of at least one
// character with its terminator and a value of at least one byte; a child
// tree is a type name of at least one character with its terminator; an
// array element is at least one byte.
constexpr size_t minPropertyBytes = 3;
constexpr size_t minChildBytes = 2;
constexpr size_t minElementBytes = 1;

/** Follows the reader through the block. Past the end the reader sees only
    zeros and stops by itself, so reaching the end is not a fault here. */
class Walker
{
public:
    Walker (const uint8_t* bytes, size_t size) : data (bytes), end (bytes + size) {}

    enum class Tree
    {
        refused,
        invalid,
        valid
    };

    Tree readTree (int depth)
    {
        if (depth > StateBlockGuard::maxNestingDepth)
            return Tree::refused;

        // An empty type name ends the reader's tree: it returns an invalid one.
        if (! skipString())
            return Tree::invalid;

        if (++numTrees > StateBlockGuard::maxTrees)
            return Tree::refused;

        int numProperties = 0;
        if (! readCompressedInt (numProperties))
            return Tree::refused;
        if (numProperties < 0)
            return Tree::valid;
        if (! promisesFit (numProperties, minPropertyBytes)
            || numProperties > StateBlockGuard::maxPropertiesPerTree
            || (totalProperties += numProperties) > StateBlockGuard::maxProperties)
            return Tree::refused;

        for (int i = 0; i < numProperties; ++i)
            if (skipString() && ! readVar (depth + 1))
                return Tree::refused;

        int numChildren = 0;
        if (! readCompressedInt (numChildren))
            return Tree::refused;
        if (numChildren > 0 && ! promisesFit (numChildren, minChildBytes))
            return Tree::refused;

        for (int i = 0; i < numChildren; ++i)
        {
            const auto child = readTree (depth + 1);

            if (child != Tree::valid)
                return child == Tree::refused ? Tree::refused : Tree::valid;
        }

        return Tree::valid;
    }

private:
    bool atEnd() const { return data >= end; }
    size_t remaining() const { return (size_t) (end - data); }

    bool promisesFit (int count, size_t bytesEach) const
    {
        return (size_t) count <= remaining() / bytesEach;
    }

    uint8_t readByte()
    {
        return atEnd() ? 0 : *data++;
    }

    void skip (size_t numBytes)
    {
        data += numBytes < remaining() ? numBytes : remaining();
    }

    /** Skips a nul-terminated string; false if it was empty. */
    bool skipString()
    {
        size_t length = 0;

        while (readByte() != 0)
            ++length;

        return length > 0;
    }

    /** JUCE's compressed int. Refuses magnitudes that the reader would negate
        or use past the range of int. */
    bool readCompressedInt (int& result)
    {
        const auto sizeByte = readByte();
        const auto numBytes = (size_t) (sizeByte & 0x7f);
        result = 0;

        if (sizeByte == 0 || numBytes > 4)
            return true;

        if (remaining() < numBytes)
        {
            skip (numBytes);
            return true;
        }

        uint32_t value = 0;
        for (size_t i = 0; i < numBytes; ++i)
            value |= (uint32_t) readByte() << (8 * i);

        if (value > (uint32_t) std::numeric_limits<int>::max())
            return false;

        result = (sizeByte & 0x80) != 0 ? -(int) value : (int) value;
        return true;
    }

    bool readVar (int depth)
    {
        if (depth > StateBlockGuard::maxNestingDepth)
            return false;

        int numBytes = 0;
        if (! readCompressedInt (numBytes))
            return false;
        if (numBytes <= 0)
            return true;

        const auto payload = (size_t) numBytes - 1;

        switch (readByte())
        {
            case markerInt: skip (4); return true;
            case markerInt64:
            case markerDouble: skip (8); return true;
            case markerBoolTrue:
            case markerBoolFalse: return true;

            case markerBinary:
                // The reader allocates the claimed size before it reads.
                if (payload > remaining())
                    return false;
                skip (payload);
                return true;

            case markerArray:
            {
                int numElements = 0;
                if (! readCompressedInt (numElements))
                    return false;
                if (numElements > 0 && ! promisesFit (numElements, minElementBytes))
                    return false;
                for (int i = 0; i < numElements; ++i)
                    if (! readVar (depth + 1))
                        return false;
                return true;
            }

            case markerString:
            default:
                skip (payload);
                return true;
        }
    }

    const uint8_t* data;
    const uint8_t* const end;
    int numTrees = 0;
    int totalProperties = 0;
};
} // namespace

bool StateBlockGuard::isSafeToRead (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes == 0)
        return false;

    Walker walker (static_cast<const uint8_t*> (data), sizeInBytes);
    return walker.readTree (0) != Walker::Tree::refused;
}
