#pragma once

#include <array>

/** Sines and cosines of the angles angleScale * k / divisor of one part of an
    oscillator cycle, k counted from the part's start. Every seedInterval-th
    angle is worked out by the standard library exactly as a whole build works
    it out; the angles between turn it by fixed rotations. So a run costs a few
    multiplications an entry, independent of one another, and each value lies
    within a few double ulps of std::sin or std::cos of its angle, however the
    part is cut into runs. */
class SineSteps
{
public:
    static constexpr int seedInterval = 32;

    /** Works out the rotations: 2 * seedInterval sines and cosines. */
    void setAngles (double angleScale, double divisor);

    /** The sines of the angles of k = begin to end - 1 into destination. */
    void sines (int begin, int end, double* destination) const;

    /** The cosines of the angles of k = begin to end - 1 into destination. */
    void cosines (int begin, int end, double* destination) const;

private:
    template <bool cosine>
    void turn (int begin, int end, double* destination) const;

    double scale = 0.0, divisor = 1.0;
    std::array<double, seedInterval> stepSines {}, stepCosines {};
};
