/* IEEE 754 float and double routines in integer arithmetic, for the benchmark's soft-float build:
 * the ones the plug-in's code calls when compiled for a CPU without a floating-point unit (the
 * toolchain's libgcc, built for the FPU, implements them with FPU instructions and the FPU's
 * calling convention). Rounding is to nearest, ties to even; conversions to integers truncate and
 * saturate; comparisons with a NaN are false.
 *
 * SOFT_FLOAT_NAME lets a test build them under other names beside the build machine's own. */

#include <stdint.h>
#include <string.h>

#ifndef SOFT_FLOAT_NAME
#define SOFT_FLOAT_NAME(name) __##name
#endif

static uint32_t FloatBits(float f) {
  uint32_t b;
  memcpy(&b, &f, sizeof b);
  return b;
}
static float FloatOf(uint32_t b) {
  float f;
  memcpy(&f, &b, sizeof f);
  return f;
}
static uint64_t DoubleBits(double d) {
  uint64_t b;
  memcpy(&b, &d, sizeof b);
  return b;
}
static double DoubleOf(uint64_t b) {
  double d;
  memcpy(&d, &b, sizeof d);
  return d;
}

/* -1, 0, 1; 2 when either is a NaN. Both zeros are equal. */
static int CompareBits(uint64_t a, uint64_t b, int bits) {
  const uint64_t sign = (uint64_t)1 << (bits - 1);
  const uint64_t magnitude = sign - 1;
  const uint64_t infinity = bits == 32 ? 0x7F800000u : 0x7FF0000000000000ull;
  if ((a & magnitude) > infinity || (b & magnitude) > infinity) return 2;
  if (((a | b) & magnitude) == 0) return 0;
  /* Ordered keys: negative numbers count down from the top. */
  const int64_t ka = (a & sign) ? -(int64_t)(a & magnitude) : (int64_t)a;
  const int64_t kb = (b & sign) ? -(int64_t)(b & magnitude) : (int64_t)b;
  return ka < kb ? -1 : ka > kb;
}

int SOFT_FLOAT_NAME(ltsf2)(float a, float b) {
  const int c = CompareBits(FloatBits(a), FloatBits(b), 32);
  return c == 2 ? 1 : c;
}
int SOFT_FLOAT_NAME(lesf2)(float a, float b) {
  const int c = CompareBits(FloatBits(a), FloatBits(b), 32);
  return c == 2 ? 1 : c;
}
int SOFT_FLOAT_NAME(gedf2)(double a, double b) {
  const int c = CompareBits(DoubleBits(a), DoubleBits(b), 64);
  return c == 2 ? -1 : c;
}

float SOFT_FLOAT_NAME(floatunsisf)(uint32_t a) {
  if (a == 0) return 0.0f;
  int top = 31;
  while (!(a >> top)) top--;
  uint32_t exponent = (uint32_t)top + 127;
  uint32_t mantissa;
  if (top <= 23) {
    mantissa = a << (23 - top);
  } else {
    const int shift = top - 23;
    const uint32_t rest = a & ((1u << shift) - 1), half = 1u << (shift - 1);
    mantissa = a >> shift;
    if (rest > half || (rest == half && (mantissa & 1))) mantissa++;
    if (mantissa >> 24) mantissa >>= 1, exponent++;
  }
  return FloatOf((exponent << 23) | (mantissa & 0x7FFFFF));
}

int32_t SOFT_FLOAT_NAME(fixsfsi)(float a) {
  const uint32_t b = FloatBits(a);
  const int exponent = (int)((b >> 23) & 0xFF) - 127;
  const int negative = (b >> 31) != 0;
  if (exponent < 0) return 0;
  if (exponent >= 31 || ((b & 0x7FFFFFFF) > 0x7F800000u)) return negative ? INT32_MIN : INT32_MAX;
  const uint32_t mantissa = (b & 0x7FFFFF) | 0x800000;
  const uint32_t value = exponent >= 23 ? mantissa << (exponent - 23) : mantissa >> (23 - exponent);
  return negative ? -(int32_t)value : (int32_t)value;
}

uint64_t SOFT_FLOAT_NAME(fixunsdfdi)(double a) {
  const uint64_t b = DoubleBits(a);
  const int exponent = (int)((b >> 52) & 0x7FF) - 1023;
  if ((b >> 63) || exponent < 0) return 0;
  if (exponent >= 64) return UINT64_MAX;
  const uint64_t mantissa = (b & 0xFFFFFFFFFFFFFull) | (1ull << 52);
  return exponent >= 52 ? mantissa << (exponent - 52) : mantissa >> (52 - exponent);
}

/* A 128-bit number. */
struct Wide {
  uint64_t high, low;
};

static struct Wide Multiply64(uint64_t a, uint64_t b) {
  const uint64_t a0 = (uint32_t)a, a1 = a >> 32, b0 = (uint32_t)b, b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64_t middle = (p00 >> 32) + (uint32_t)p01 + (uint32_t)p10;
  struct Wide w;
  w.low = (middle << 32) | (uint32_t)p00;
  w.high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
  return w;
}

/* The layout of one format. */
struct Format {
  int mantissaBits; /* stored bits: 23 or 52 */
  int exponentMax;  /* 255 or 2047 */
  int bias;         /* 127 or 1023 */
};

/* a times b, both in the format's bits, rounded to nearest even. */
static uint64_t MultiplyBits(uint64_t a, uint64_t b, const struct Format* f) {
  const int m = f->mantissaBits;
  const uint64_t fraction = ((uint64_t)1 << m) - 1, implicit = (uint64_t)1 << m;
  const int signShift = m == 23 ? 31 : 63;
  const uint64_t signBit = ((a ^ b) >> signShift & 1) << signShift;
  int ea = (int)((a >> m) & (uint64_t)f->exponentMax), eb = (int)((b >> m) & (uint64_t)f->exponentMax);
  uint64_t ma = a & fraction, mb = b & fraction;
  const uint64_t infinity = (uint64_t)f->exponentMax << m, quiet = (uint64_t)1 << (m - 1);
  const int aZero = ea == 0 && ma == 0, bZero = eb == 0 && mb == 0;
  if (ea == f->exponentMax || eb == f->exponentMax) {
    if (ea == f->exponentMax && ma) return a | quiet;
    if (eb == f->exponentMax && mb) return b | quiet;
    if (aZero || bZero) return infinity | quiet; /* infinity times zero */
    return signBit | infinity;
  }
  if (aZero || bZero) return signBit;
  if (ea == 0) for (ea = 1; !(ma & implicit); ma <<= 1) ea--;
  else ma |= implicit;
  if (eb == 0) for (eb = 1; !(mb & implicit); mb <<= 1) eb--;
  else mb |= implicit;

  /* The product has 2m+1 or 2m+2 bits; keep the top 64 with a sticky bit for the rest, the
     leading bit at 63. */
  struct Wide p = Multiply64(ma, mb);
  int exponent = ea + eb - f->bias + 1;
  const int topBit = 2 * m + 1; /* the leading bit is here or one below */
  int leading = topBit;
  if (!((topBit >= 64 ? p.high >> (topBit - 64) : p.low >> topBit) & 1)) leading--, exponent--;
  uint64_t top;
  int sticky;
  const int drop = leading - 63; /* bits below the 64 kept */
  if (drop > 0) {
    top = (p.high << (64 - drop)) | (p.low >> drop);
    sticky = (p.low & (((uint64_t)1 << drop) - 1)) != 0;
  } else {
    top = p.low << -drop;
    sticky = 0;
  }
  top |= (uint64_t)sticky;
  /* top: leading bit at 63, the value 1.x times 2^(exponent - bias). Below the smallest normal,
     shift further right, keeping the sticky bit. */
  if (exponent >= f->exponentMax) return signBit | infinity;
  if (exponent <= 0) {
    const int shift = 1 - exponent;
    if (shift >= 64) top = top != 0;
    else top = (top >> shift) | ((top & (((uint64_t)1 << shift) - 1)) != 0);
    exponent = 0;
  }
  const int cut = 63 - m; /* bits below the mantissa */
  uint64_t mantissa = top >> cut;
  const uint64_t rest = top & (((uint64_t)1 << cut) - 1), half = (uint64_t)1 << (cut - 1);
  if (rest > half || (rest == half && (mantissa & 1))) mantissa++;
  if (exponent == 0) return signBit | mantissa; /* a carry into the implicit bit makes it normal */
  if (mantissa >> (m + 1)) mantissa >>= 1, exponent++;
  if (exponent >= f->exponentMax) return signBit | infinity;
  return signBit | ((uint64_t)exponent << m) | (mantissa & fraction);
}

static const struct Format kSingle = {23, 255, 127};
static const struct Format kDouble = {52, 2047, 1023};

float SOFT_FLOAT_NAME(mulsf3)(float a, float b) {
  return FloatOf((uint32_t)MultiplyBits(FloatBits(a), FloatBits(b), &kSingle));
}

double SOFT_FLOAT_NAME(muldf3)(double a, double b) {
  return DoubleOf(MultiplyBits(DoubleBits(a), DoubleBits(b), &kDouble));
}
