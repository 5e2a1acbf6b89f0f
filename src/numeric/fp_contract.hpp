// Included by every numeric source, before its first function: products and
// sums are evaluated one operation at a time, as written. A fused
// multiply-add rounds once instead of twice and so changes the last bit of
// results that callers compare exactly. The pragmas turn contraction off for
// the rest of the file without a compiler flag, which R's package builds
// cannot set portably.
#pragma once

#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif
