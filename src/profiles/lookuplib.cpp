/*
 * Locates the chart lookup library, loads it and turns a failed load into the start-up message.
 * The folder functions supply a directory, and LoadChartLibrary then runs its checks from cheapest
 * to most specific: file present, ELF file complete, dlopen, interface identity, required
 * functions. The first check that fails sets State and Error and returns. CheckChartLibrary works
 * from State alone, so it can run at any time after the load without touching the file again.
 */
#include "profiles/lookuplib.h"

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "lookupidentity.h"
#include "model/numtext.h"

namespace morvik {

namespace {

namespace fs = std::filesystem;

// Error numbers of the start-up message (those the system has always shown
// for these faults: file not found, DLL not loadable, entry point missing).
constexpr int kErrFileNotFound = 53;
// Zero is a real failure number here, so success has to be read from Failed and not from
// ErrorNumber.
constexpr int kErrWrongVersion = 0;
constexpr int kErrLoadFailed = 48;
constexpr int kErrFunctionMissing = 453;

const char* const kSupportLine =
    "Please reinstall MORVIK 1.5 or contact technical support for a matching copy.";

template <typename Fn>
Fn Resolve(void* handle, const char* name) {
    // dlsym cannot check a signature: the cast trusts Fn, which is why LoadChartLibrary compares
    // the identity before it resolves the chart functions.
    return reinterpret_cast<Fn>(dlsym(handle, name));
}

// Whether the file is a whole 64-bit ELF shared object: every segment the
// loader maps lies inside the file. The loader itself does not check this,
// and touching a mapped page past the end of a cut file ends the program.
bool WholeSharedObject(const std::string& path, std::uintmax_t size) {
    std::ifstream in(path, std::ios::binary);
    Elf64_Ehdr eh{};
    if (!in.read(reinterpret_cast<char*>(&eh), sizeof eh)) return false;
    // The entry size must equal sizeof(Elf64_Phdr) because the loop below steps through the table
    // by that size.
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_type != ET_DYN || eh.e_phentsize != sizeof(Elf64_Phdr))
        return false;
    for (unsigned i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph{};
        in.seekg(static_cast<std::streamoff>(eh.e_phoff + i * sizeof ph));
        if (!in.read(reinterpret_cast<char*>(&ph), sizeof ph)) return false;
        // Testing p_offset first keeps the unsigned subtraction from wrapping, and no sum can
        // overflow. With size 1000, offset 900 and p_filesz 200, only 100 bytes remain, so the
        // file is rejected.
        if (ph.p_type == PT_LOAD && (ph.p_offset > size || ph.p_filesz > size - ph.p_offset)) return false;
    }
    return true;
}

}  // namespace

// Follows the link to the running executable, so the result does not depend on the working
// directory unless the link cannot be read.
std::string ProgramFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

// A copy beside the program wins over the installed one. When neither exists the program folder is
// returned, so the later "not found" error names a path there.
std::string PrivateLibraryFolder(const std::string& fileName) {
    const std::string program = ProgramFolder();
    std::error_code ec;
    if (fs::is_regular_file(fs::path(program) / fileName, ec)) return program;
    // Installed: the libraries live in the private library folder of the prefix.
    const fs::path installed = fs::path(program).parent_path() / MORVIK_INSTALL_LIBDIR;
    if (fs::path(program).filename() == MORVIK_INSTALL_BINDIR && fs::is_regular_file(installed / fileName, ec))
        return installed.lexically_normal().string();
    return program;
}

std::string LookupFolder() { return PrivateLibraryFolder(kLookupFileName); }

const char* SupportedLookupIdentity() { return MORVIK_LOOKUP_IDENTITY; }

LookupLibrary LoadChartLibrary(const std::string& folder) {
    LookupLibrary lib;
    // The path always contains a slash, which makes dlopen open exactly this file instead of
    // searching the system library directories.
    lib.Path = (folder.empty() ? std::string(".") : folder) + "/" + kLookupFileName;

    std::error_code ec;
    if (!fs::is_regular_file(lib.Path, ec)) {
        lib.State = LookupState::FileMissing;
        lib.Error = lib.Path + " not found";
        return lib;
    }
    const std::uintmax_t size = fs::file_size(lib.Path, ec);
    if (ec || !WholeSharedObject(lib.Path, size)) {
        lib.State = LookupState::WrongVersion;
        lib.Error = lib.Path + " is not a whole shared library (cut short or of another kind)";
        return lib;
    }
    // Clears any older error, so the text read after a failed dlopen belongs to that call.
    dlerror();
    // RTLD_NOW makes unresolved functions fail here and not at a first call in mid-analysis;
    // RTLD_LOCAL keeps the library's symbols out of later lookups.
    void* handle = dlopen(lib.Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        lib.State = LookupState::LoadFailed;
        lib.Error = why != nullptr ? why : (lib.Path + " could not be loaded");
        return lib;
    }
    // The library names the interface it implements; one that names another
    // (or none, as a foreign or older library) is the wrong version.
    auto identity = Resolve<LookupIdentityFn>(handle, MORVIK_LOOKUP_IDENTITY_FUNCTION);
    const char* theirs = identity != nullptr ? identity() : nullptr;
    if (theirs == nullptr || std::string(theirs) != SupportedLookupIdentity()) {
        lib.State = LookupState::WrongVersion;
        // The text is built before dlclose because theirs may point into the library's own memory,
        // which can be unmapped by the close.
        lib.Error = lib.Path + (theirs == nullptr ? std::string(" names no interface")
                                                  : " implements \"" + std::string(theirs) + "\"") +
                    "; this program needs \"" + SupportedLookupIdentity() + "\"";
        dlclose(handle);
        return lib;
    }
    auto gamma = Resolve<CalcGamma100Fn>(handle, "CalcGamma100");
    auto emPti = Resolve<CalcEmPTIFn>(handle, "CalcEmPTI");
    auto emModified = Resolve<CalcEmModifiedFn>(handle, "CalcEmModified");
    // Only the first absent function is named, in the order of the tests.
    const char* missing = gamma == nullptr        ? "CalcGamma100"
                          : emPti == nullptr      ? "CalcEmPTI"
                          : emModified == nullptr ? "CalcEmModified"
                                                  : nullptr;
    if (missing != nullptr) {
        dlclose(handle);
        lib.State = LookupState::FunctionMissing;
        lib.Error = lib.Path + " has no function " + missing;
        return lib;
    }
    // Handle is stored only on this path, and the failures after dlopen have already closed
    // theirs. The function pointers stay valid only while this handle is open.
    lib.State = LookupState::Loaded;
    lib.Handle = handle;
    lib.CalcGamma100 = gamma;
    lib.CalcEmPTI = emPti;
    lib.CalcEmModified = emModified;
    // These three are optional: an absent one stays null without failing the load, so test each
    // before calling it.
    lib.DescribeCharts = Resolve<DescribeChartsFn>(handle, "LookupDescribeCharts");
    lib.SetChartFolder = Resolve<SetChartFolderFn>(handle, "LookupSetChartFolder");
    lib.ChartOrigin = Resolve<ChartOriginFn>(handle, "LookupChartOrigin");
    return lib;
}

LookupCheckMessage CheckChartLibrary(const LookupLibrary& lib) {
    LookupCheckMessage m;
    switch (lib.State) {
        case LookupState::Loaded: return m;
        case LookupState::NotLoaded:
        case LookupState::FileMissing: m.ErrorNumber = kErrFileNotFound; break;
        case LookupState::WrongVersion: m.ErrorNumber = kErrWrongVersion; break;
        case LookupState::LoadFailed: m.ErrorNumber = kErrLoadFailed; break;
        case LookupState::FunctionMissing: m.ErrorNumber = kErrFunctionMissing; break;
    }
    m.Failed = true;
    // Load failures and missing functions share the "Incorrect version" text, so only the number
    // in the title separates them. The detail in lib.Error is not part of this message.
    m.Title = "MORVIK 1.5 Critical Error" + SignedForm(m.ErrorNumber);
    // The original texts name Lookup.dll; this platform's file is named instead.
    m.Text = m.ErrorNumber == kErrFileNotFound
                 ? std::string("Critical error - ") + kLookupFileName + " not found"
                 : std::string("Critical error - Incorrect version of ") + kLookupFileName;
    m.Text += "\r";
    m.Text += kSupportLine;
    return m;
}

}  // namespace morvik
