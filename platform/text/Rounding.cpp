#include "platform/text/Rounding.h"

#include "platform/text/Money.h"

namespace platform::text {

// Every rounding reads the value as the decimal it stands for (Money.h): 2.675 is the tie 2.675, and
// a large amount is not taken for a tie by a tolerance that grows with it.

std::int64_t RoundBankers(double value) { return ScaledDecimal(value, 0, Tie::ToEven); }

std::int64_t RoundHalfAwayFromZero(double value) { return ScaledDecimal(value, 0, Tie::AwayFromZero); }

double RoundTo(double value, int digits) { return RoundDecimal(value, -digits, Tie::ToEven); }

double SimpleRoundTo(double value, int digits) { return RoundDecimal(value, -digits, Tie::AwayFromZero); }

}
