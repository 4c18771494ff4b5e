# Probes for compiler faults that change results in an optimised build.

# gcc 12's straight-line vectoriser (on from -O2) turns two neighbouring roundings of
# a double to float precision into a plain copy of both doubles: a point whose
# coordinates are brought to float precision, as a float record stores them, keeps
# its double values. The probe runs the pattern at -O2; where the compiler gets it
# wrong, that vectoriser is switched off in the configurations that optimise at -O2
# (the sanitizer build compiles at -O1, where it never runs).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  include(CheckCXXSourceRuns)
  set(CMAKE_REQUIRED_FLAGS -O2)
  check_cxx_source_runs([[
    struct Pair { double x; double y; };
    __attribute__((noinline)) void toFloat(Pair& out, Pair const* in)
    {
        out.x = static_cast<float>(in->x);
        out.y = static_cast<float>(in->y);
    }
    int main()
    {
        volatile double seed = 0.1;
        Pair in{seed, seed * 2.0};
        Pair out{0.0, 0.0};
        toFloat(out, &in);
        return out.x == static_cast<double>(static_cast<float>(seed)) ? 0 : 1;
    }
  ]] KIV_CXX_ROUNDS_PAIRS_TO_FLOAT)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT KIV_CXX_ROUNDS_PAIRS_TO_FLOAT AND NOT KIV_SANITIZE)
    add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-fno-tree-slp-vectorize>)
  endif()
endif()
