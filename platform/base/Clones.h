// NT_AVX2_CLONES: a function attribute that builds the function twice, for AVX2 and for the
// baseline, and lets the loader pick one for the processor (an ifunc resolver). The two must give
// the same results: keep to operations whose bits do not depend on the vector width.
//
// ThreadSanitizer instruments the resolvers, which run before it is set up, so its builds (and
// processors other than x86-64) keep the baseline only.
#pragma once

#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if !__has_feature(thread_sanitizer)
#define NT_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#else
#define NT_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif

#ifndef NT_AVX2_CLONES
#define NT_AVX2_CLONES
#endif
