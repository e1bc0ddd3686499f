// The chart-lookup library (liblookup.so): finding it beside the program,
// checking that it implements the interface this build expects, and resolving its
// functions. Lengths the library returns are in feet.
#pragma once

#include <cstdint>
#include <string>

namespace morvik {

// File name of the chart-lookup library in the program's folder.
inline constexpr const char* kLookupFileName = "liblookup.so";

// The library's C functions (lengths in feet).
extern "C" {
using CalcGamma100Fn = double (*)(int32_t zone, double LLfc, double PIfc);
using CalcEmPTIFn = double (*)(int32_t tmi, double* emCenter, double* emEdge, int32_t band);
using CalcEmModifiedFn = double (*)(int32_t tmi, double* emCenterTMI, double* emEdgeTMI,
                                    double alpha, double* emCenterUD, double* emEdgeUD);
// The interface the library implements ("MORVIK 1.5 chart lookup, interface 1").
using LookupIdentityFn = const char* (*)();
// Optional extras of this build's library (null when a library lacks them).
using DescribeChartsFn = const char* (*)();
using SetChartFolderFn = void (*)(const char* folder);
using ChartOriginFn = const char* (*)(const char* file);
}

enum class LookupState {
    NotLoaded,        // LoadChartLibrary not called
    Loaded,           // all three chart functions resolved
    FileMissing,      // no library file in the folder
    WrongVersion,     // the library names no interface or another one than this build's
    LoadFailed,       // the file exists but the system loader refused it
    FunctionMissing,  // loaded, but a chart function is not exported
};

// A loaded library: its state, the reason when it failed and the resolved
// functions (all null unless State is Loaded). The handle stays open for the
// rest of the run.
struct LookupLibrary {
    LookupState State = LookupState::NotLoaded;
    std::string Path;   // full path of the library file tried
    std::string Error;  // one-line reason when State is not Loaded
    void* Handle = nullptr;
    CalcGamma100Fn CalcGamma100 = nullptr;
    CalcEmPTIFn CalcEmPTI = nullptr;
    CalcEmModifiedFn CalcEmModified = nullptr;
    DescribeChartsFn DescribeCharts = nullptr;  // text listing installed chart tables
    SetChartFolderFn SetChartFolder = nullptr;  // explicit chart folder ("" = default search)
    ChartOriginFn ChartOrigin = nullptr;        // "folder\nsource line\n..." of an installed table, else ""
    bool Ok() const { return State == LookupState::Loaded; }
};

// Folder of the running program (from /proc/self/exe), without a trailing '/'.
std::string ProgramFolder();

// Folder that holds the program's library fileName: the program's folder
// when the file is there (a build tree), otherwise, for a program installed
// as P/bin/morvik, P/lib/morvik when the file is there; the program's folder
// again when neither holds it (so a failed check names it).
std::string PrivateLibraryFolder(const std::string& fileName);

// The folder of the chart-lookup library (liblookup.so), as above.
std::string LookupFolder();

// The interface identity the programs accept: what LookupLibraryIdentity()
// of this build's library answers.
const char* SupportedLookupIdentity();

// Checks folder/liblookup.so (exists, loads, its LookupLibraryIdentity()
// equals SupportedLookupIdentity()) and resolves the three chart functions. Never throws; failures come back
// in State and Error.
LookupLibrary LoadChartLibrary(const std::string& folder);

// The start-up message of a failed library check.
struct LookupCheckMessage {
    bool Failed = false;
    int ErrorNumber = 0;  // 53 file missing, 0 wrong interface, 48 not loadable, 453 function missing
    std::string Title;    // "MORVIK 1.5 Critical Error" + signed error number
    std::string Text;     // "Critical error - liblookup.so not found" or
                          // "Critical error - Incorrect version of liblookup.so", "\r", support line
};

// Start-up check: the message to show (error icon) before ending the program,
// or Failed == false when lib loaded. lib.Error holds the detail for logs/CLI.
LookupCheckMessage CheckChartLibrary(const LookupLibrary& lib);

}  // namespace morvik
