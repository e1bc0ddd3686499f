/*
 * Loads a shared library at run time and gathers the three functions the program calls in it, or
 * an error text, in one CliQtModule.
 */
#include "cli_qtmodule.h"

#include <dlfcn.h>

#include "profiles/lookuplib.h"

namespace morvik {

namespace {

CliQtModule Open()
{
    CliQtModule m;
    const std::string path = PrivateLibraryFolder(kCliQtModuleFileName) + "/" + kCliQtModuleFileName;
    // Clears any earlier error, so the text read below belongs to this dlopen.
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        m.Error = why != nullptr ? std::string(why) : "cannot load " + path;  // the loader's text names the file
        return m;
    }
    const auto version = reinterpret_cast<CliQtInterfaceFn>(dlsym(handle, "MorvikCliQtInterface"));
    // Checked before the other lookups, because dlsym returns bare addresses and the casts cannot
    // detect a changed signature.
    if (version == nullptr || version() != kCliQtInterface) {
        m.Error = path + " belongs to another build of morvik-cli";
        return m;
    }
    m.Report = reinterpret_cast<CliQtReportFn>(dlsym(handle, "MorvikCliQtReport"));
    m.DrawPlot = reinterpret_cast<CliQtDrawPlotFn>(dlsym(handle, "MorvikCliQtDrawPlot"));
    m.DrawChartPlot = reinterpret_cast<CliQtDrawChartPlotFn>(dlsym(handle, "MorvikCliQtDrawChartPlot"));
    if (m.Report == nullptr || m.DrawPlot == nullptr || m.DrawChartPlot == nullptr)
        m.Error = path + " lacks a function of this build";
    return m;
}

}  // namespace

const CliQtModule& LoadCliQtModule()
{
    // Initialised once, on the first call; a failed load is kept too and not tried again.
    static const CliQtModule module = Open();
    return module;
}

}  // namespace morvik
