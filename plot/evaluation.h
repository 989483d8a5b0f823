#pragma once
// The two evaluation types of the builds, and what each asks of the machine it runs on.
//
// Single: every arithmetic step rounded to single precision. A float expression must then be
// evaluated in float, with no wider intermediate results (FLT_EVAL_METHOD 0: SSE on x86-64,
// WebAssembly), or a plot would round differently from step to step.
//
// Extended: every expression evaluated with a 64-bit significand and rounded to single precision
// only when stored; the x86-64 long double is exactly that. Where long double is something else
// (WebAssembly's has a 113-bit significand) there is no Extended here, and a build that needs it
// is not made (the web build looks for plot::Extended before it makes meshsolo).
#include <cfloat>
#include <limits>

namespace mesh::plot {

static_assert(FLT_EVAL_METHOD == 0, "single-precision steps must be evaluated in single precision");
using Single = float;

#if LDBL_MANT_DIG == 64
static_assert(std::numeric_limits<long double>::digits == 64);
using Extended = long double;
#endif

}  // namespace mesh::plot
