/*
 * Guards the game's arithmetic: integer results are checked with overflow builtins, floating-point
 * results by clearing the fault flags, computing, then testing them, and each fault becomes a
 * RuntimeError thrown before the caller stores anything.
 */
#include "numeric.h"

#include "runtimeerror.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace {

constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Tests invalid first, then division by zero, so an operation that raised several flags reports
// the earlier one.
void throwOnFault(int raised)
{
    if (raised & FE_INVALID)
        throw RuntimeError(RuntimeError::InvalidOperation);
    if (raised & FE_DIVBYZERO)
        throw RuntimeError(RuntimeError::DivisionByZero);
    if (raised & FE_OVERFLOW)
        throw RuntimeError(RuntimeError::Overflow);
}

} // namespace

std::int32_t roundToInt32(double value)
{
    // nearbyint follows the current rounding mode, which the game never
    // changes from round-to-nearest-even.
    const double rounded = std::nearbyint(value);
    // The negated test also catches NaN, for which both comparisons are false; 2147483647.5 rounds
    // to the even 2147483648 and is turned away.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min()
          && rounded <= std::numeric_limits<std::int32_t>::max()))
        throw RuntimeError(RuntimeError::Overflow);
    return static_cast<std::int32_t>(rounded);
}

std::int32_t addChecked(std::int32_t a, std::int32_t b)
{
    std::int32_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        throw RuntimeError(RuntimeError::Overflow);
    return sum;
}

std::int32_t subtractChecked(std::int32_t a, std::int32_t b)
{
    std::int32_t difference;
    if (__builtin_sub_overflow(a, b, &difference))
        throw RuntimeError(RuntimeError::Overflow);
    return difference;
}

std::int16_t narrowIndex(std::int32_t index)
{
    std::int16_t narrowed;
    // Adding zero into a 16-bit target reports whether the index fits in -32768..32767; 40000
    // throws Overflow.
    if (__builtin_add_overflow(index, 0, &narrowed))
        throw RuntimeError(RuntimeError::Overflow);
    return narrowed;
}

float addPoints(float edge, float step)
{
    // Inexact and underflow are left out of kFaults, so ordinary rounding never throws.
    std::feclearexcept(kFaults);
    const volatile float sum = edge + step;
    throwOnFault(std::fetestexcept(kFaults));
    return sum;
}

double multiplyChecked(double a, double b)
{
    std::feclearexcept(kFaults);
    const volatile double product = a * b;
    throwOnFault(std::fetestexcept(kFaults));
    return product;
}

QString numberText(std::int32_t value)
{
    return QString::number(value);
}
