// The identity the chart-lookup library exports and the programs accept at
// start-up. It names the library's interface (its functions, their
// arguments and units), not the bytes of one build, so a stripped or rebuilt
// library of the same interface is accepted. Change the number whenever a
// function's arguments, units or meaning change.
#pragma once

// Exported by the library as: extern "C" const char* LookupLibraryIdentity();
#define MORVIK_LOOKUP_IDENTITY_FUNCTION "LookupLibraryIdentity"
#define MORVIK_LOOKUP_IDENTITY "MORVIK 1.5 chart lookup, interface 1"
