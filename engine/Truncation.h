#pragma once

#include <climits>

// Float to int as the original's x86 conversion did it: toward zero, and a
// value outside the int range (or NaN) gives INT_MIN instead of undefined
// behaviour.
class Truncation {
public:
    static int TowardZero(float f) { return TowardZeroOr(f, INT_MIN); }
    // The same with the value outside the int range (or NaN) given by the caller.
    static int TowardZeroOr(float f, int outside) {
        if (f >= -2147483648.0f && f < 2147483648.0f) {
            return static_cast<int>(f);
        }
        return outside;
    }
};
