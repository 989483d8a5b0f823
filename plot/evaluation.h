#pragma once
// The two evaluation types of the builds, and what each asks of the machine it runs on.
//
// Single: every arithmetic step rounded to single precision. A float expression must then be
// evaluated in float, with no wider intermediate results (FLT_EVAL_METHOD 0: SSE on x86-64,
// WebAssembly), or a plot would round differently from step to step.
//
// Extended: every expression evaluated with a 64-bit significand and rounded to single precision
// only when stored; the x86-64 long double is exactly that.
#include <cfloat>
#include <limits>

namespace mesh::plot {

static_assert(FLT_EVAL_METHOD == 0, "single-precision steps must be evaluated in single precision");
using Single = float;

static_assert(std::numeric_limits<long double>::digits == 64,
              "the extended evaluation needs a long double with a 64-bit significand (x86-64)");
using Extended = long double;

}  // namespace mesh::plot
