"""Exact sample standard deviations and the texts dispersio prints for them."""

import math
import struct
from decimal import Decimal
from math import isqrt

MAX_DOUBLE = 1.7976931348623157e308


def _integer_parts(values):
    """Integers M and a shared exponent E with values[i] == M[i] * 2**E."""
    parts = []
    for x in values:
        mantissa, exponent = math.frexp(x)
        parts.append((int(mantissa * 2**53), exponent - 53))
    shared = min(e for _, e in parts)
    return [m << (e - shared) for m, e in parts], shared


def _rounded_sqrt(p, q, e):
    """The double nearest to sqrt(p / q) * 2**e (p, q > 0), ties to even."""
    if e >= 0:
        p <<= 2 * e
    else:
        q <<= -2 * e
    # sqrt(p / q) = s * 2**k with s an integer of 53 bits (fewer below the
    # normal range), rounded by comparing 4p/q with (2s + 1)².
    k = (p.bit_length() - q.bit_length()) // 2 - 53
    while True:
        k = max(k, -1074)
        num, den = (p, q << 2 * k) if k >= 0 else (p << -2 * k, q)
        s = isqrt(num // den)
        if s >= 2**53:
            k += 1
        elif s < 2**52 and k > -1074:
            k -= 1
        else:
            break
    twice = 4 * num
    bound = (2 * s + 1) ** 2 * den
    if twice > bound or (twice == bound and s % 2 == 1):
        s += 1
    try:
        return math.ldexp(float(s), k)
    except OverflowError:
        return math.inf


def sample_standard_deviation(values):
    """The correctly rounded sample standard deviation of finite doubles."""
    n = len(values)
    integers, shared = _integer_parts(values)
    total = sum(integers)
    squares = sum(m * m for m in integers)
    numerator = n * squares - total * total  # n² times the population variance, in units of 4**shared
    if numerator == 0:
        return 0.0
    return _rounded_sqrt(numerator, n * (n - 1), shared)


def display(x):
    """Shortest round-trip digits laid out positionally: 10, 0.5, 0.00000007."""
    if math.isnan(x):
        return "NaN"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    sign = "-" if math.copysign(1.0, x) < 0 else ""
    if x == 0:
        return sign + "0"
    _, digits, exponent = Decimal(repr(abs(x))).normalize().as_tuple()
    text = "".join(map(str, digits))  # value = text * 10**exponent
    if exponent >= 0:
        return sign + text + "0" * exponent
    if -exponent < len(text):
        return sign + text[:exponent] + "." + text[exponent:]
    return sign + "0." + "0" * (-exponent - len(text)) + text


def ulps_apart(a, b):
    """How many steps from one non-negative double to the other."""
    return abs(_bits(a) - _bits(b))


def _bits(x):
    return struct.unpack("<q", struct.pack("<d", x))[0]
