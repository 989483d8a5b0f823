#pragma once
// cos in double for the arguments the plots meet (|x| <= 64), inline and quicker than the C
// library's. Its error is bounded here, so that a single-precision cos rounded from it can be
// checked against the C library's, and a bounded evaluation (FastExtended) can take it instead.
//
// The argument reduced by the nearest multiple of π/2, and the Taylor series of cos and sin
// to the 16th and 17th powers on the rest, |y| <= π/4. The bound: n·C1 and n·C2 are exact (33 significant bits each,
// |n| <= 41), and x − n·C1 too (Sterbenz: x lies within π/4 of n·π/2); the two subtractions after it round by 2^-53 of
// |y| each, and π/2 − C1 − C2 − C3 is below 2^-122. The series stop short of y^18/18! and y^19/19!, below 2^-58 for |y|
// <= π/4 + 2^-40; their coefficients round by 2^-53 of themselves, and each step of their evaluation by 2^-53 of its
// result, which, the terms falling by y² <= 0.62 from one power to the next, comes to less than 3·2^-53 in all. With
// the reduction's error carried through (cos and sin move by at most the change of y), the result is within 2^-51 of
// cos x; the bound below is four times that.

namespace mesh::plot {

inline constexpr double quick_cos_largest = 64;     // beyond, the C library's cos
inline constexpr double quick_cos_error = 0x1p-49;  // |quick_cos(x) − cos x| <= this

[[gnu::always_inline]] inline double quick_cos(double x) {
  constexpr double two_over_pi = 0x1.45f306dc9c883p-1;
  constexpr double to_whole = 0x1.8p52;  // added and taken away: the nearest whole number
  const double n = (x * two_over_pi + to_whole) - to_whole;
  const double y = ((x - n * 0x1.921fb544p+0) - n * 0x1.0b4611a6p-34) - n * 0x1.3198a2e037073p-69;
  // The series in powers of z = y², in pairs of terms put together by z², then by z⁴ (Estrin's
  // scheme): short chains of operations, which the processor overlaps.
  const double z = y * y;
  const double z2 = z * z;
  const double z4 = z2 * z2;
  const double c = ((1 - 0x1p-1 * z) + (0x1.5555555555555p-5 - 0x1.6c16c16c16c17p-10 * z) * z2) +
                   (((0x1.a01a01a01a01ap-16 - 0x1.27e4fb7789f5cp-22 * z) +
                     (0x1.1eed8eff8d898p-29 - 0x1.93974a8c07c9dp-37 * z) * z2) +
                    0x1.ae7f3e733b81fp-45 * z4) *
                       z4;
  const double s = y + y * z *
                           (((-0x1.5555555555555p-3 + 0x1.1111111111111p-7 * z) +
                             (-0x1.a01a01a01a01ap-13 + 0x1.71de3a556c734p-19 * z) * z2) +
                            (((-0x1.ae64567f544e4p-26 + 0x1.6124613a86d09p-33 * z) +
                              (-0x1.ae7f3e733b81fp-41 + 0x1.952c77030ad4ap-49 * z) * z2)) *
                                z4);
  // cos(y + n·π/2) by n modulo 4: cos y, −sin y, −cos y, sin y.
  const int quarter = static_cast<int>(n) & 3;
  const double v = (quarter & 1) != 0 ? s : c;
  return quarter == 1 || quarter == 2 ? -v : v;
}

}  // namespace mesh::plot
