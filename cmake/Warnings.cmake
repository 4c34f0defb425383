# Warnings are errors everywhere; sanitizers when asked for.
add_compile_options(-Wall -Wextra -Werror)
# GCC 12 reports std::string concatenation at -O2 and above as an overlapping copy (a known false
# positive of its -Wrestrict); it would break optimised builds only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
if(VX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VX_FUZZ needs Clang (configure with CXX=clang++)")
  endif()
  # libFuzzer's whole instrumentation everywhere, edge counters and traced comparisons; the fuzz targets link
  # its driver themselves. Whatever the build type, the code is optimised a little and keeps line tables only
  # (the sanitizers' reports need no more): under the sanitizers it runs several times faster than
  # unoptimised code, and compiles faster than at -O2 with full debug information.
  add_compile_options(-fsanitize=fuzzer-no-link -O1 -gline-tables-only)
  set(VX_SANITIZE ON)
endif()
if(VX_SANITIZE)
  # Line tables are what the sanitizers' reports need (each frame's file and line); full debug information
  # would cost the sanitizer build a good part of its time.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
                      $<$<CONFIG:Debug>:-g1>)
  add_link_options(-fsanitize=address,undefined)
  if(VX_FUZZ)
    # The check of every virtual call's object costs the optimised fuzz build a quarter of its compile time;
    # AddressSanitizer still reports a call through a freed object, and the sanitizer build keeps the check.
    add_compile_options(-fno-sanitize=vptr)
  endif()
  # Programs that are not position independent: an instrumented test program of this size otherwise spends
  # most of its start-up relocating itself, and ctest starts a process for every test.
  add_link_options(-no-pie)
endif()
# Clang links with its own linker, several times faster than the system's on programs of this size.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_link_options(-fuse-ld=lld)
endif()
