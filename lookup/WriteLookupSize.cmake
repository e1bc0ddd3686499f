# Writes the size of the freshly linked chart-lookup library into a source
# file, so the program's start-up check accepts exactly this build's library.
# Usage: cmake -DLIBRARY=<liblookup.so> -DOUTPUT=<file.cpp> -P WriteLookupSize.cmake
file(SIZE "${LIBRARY}" size)
set(text "// Generated after linking the chart-lookup library; do not edit.\n#include \"analysis/lookuplib.h\"\n\nnamespace morvik {\nint64_t SupportedLookupSize() { return ${size}; }\n}  // namespace morvik\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
else()
  # Same size: touch so the build does not run this again.
  file(TOUCH "${OUTPUT}")
endif()
