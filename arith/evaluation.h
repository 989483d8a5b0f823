#pragma once
// The two evaluation types of the variants, and what each asks of the machine it runs on.
//
// Single: every arithmetic step rounded to single precision. A float expression must then be
// evaluated in float, with no wider intermediate results (FLT_EVAL_METHOD 0: SSE on x86-64 and,
// as the build asks for it, on 32-bit x86; WebAssembly), or a plot would round differently from
// step to step.
//
// Extended: every expression evaluated with a 64-bit significand and rounded to single precision
// only when stored. The x86-64 long double is exactly that; where long double is something else
// (WebAssembly's has a 113-bit significand), SoftExtended does the same in integer arithmetic,
// each operation and function rounded as on x86-64 (arith/extended.h, which checks the choice).
// FastExtended<Extended> gives the same values, computed in double wherever a bound proves them
// (arith/fast_extended.h).
#include <cfloat>

#include "arith/extended.h"
#include "arith/fast_extended.h"

namespace mesh::plot {

static_assert(FLT_EVAL_METHOD == 0, "single-precision steps must be evaluated in single precision");
using Single = float;

using Extended = Extended64;

}  // namespace mesh::plot
