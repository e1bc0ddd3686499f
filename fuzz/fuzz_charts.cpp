// Feeds arbitrary bytes to the chart-lookup library as one of its chart
// tables. The first byte picks the table; the rest is the file, installed
// alone in a folder of its own. Besides crashes and sanitizer reports it
// checks that every answer, for table lookups across and beyond the chart,
// is a finite number of at least 0 (0 being "the chart has no value").
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

extern "C" {
double CalcGamma100(int32_t zone, double LLfc, double PIfc);
double CalcEmPTI(int32_t tmi, double* emCenter, double* emEdge, int32_t band);
double CalcEmModified(int32_t tmi, double* emCenterTMI, double* emEdgeTMI, double alpha,
                      double* emCenterUD, double* emEdgeUD);
void LookupSetChartFolder(const char* folder);
const char* LookupDescribeCharts();
}

namespace {

const char* const kTables[] = {"em_pti2.csv",       "em_pti3_tmi.csv",   "em_pti3_alpha.csv",
                               "gamma0_zone1.csv",  "gamma0_zone2.csv",  "gamma0_zone3.csv",
                               "gamma0_zone4.csv",  "gamma0_zone5.csv",  "gamma0_zone6.csv"};
constexpr int kTableCount = sizeof kTables / sizeof kTables[0];

const double kProbes[] = {-std::numeric_limits<double>::infinity(), -1e308, -1e6, -60, -40.5, -1,
                          0, 1e-300, 0.001, 0.0025, 0.5, 1, 1.5, 2.25, 3, 7.8, 40, 1e6, 1e308,
                          std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
const int32_t kTmis[] = {INT32_MIN, -100, -60, -40, -10, 0, 10, 40, 100, INT32_MAX};

void Check(double v)
{
    if (!std::isfinite(v) || v < 0) std::abort();
}

// A folder of this process's own, under TMPDIR (best a RAM disk).
const std::string& Folder()
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string f = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvik-fuzz-charts-" +
                        std::to_string(::getpid());
        if (::mkdir(f.c_str(), 0700) != 0 && errno != EEXIST) std::abort();
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int table = data[0] % kTableCount;
    const std::string path = Folder() + "/" + kTables[table];
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    LookupSetChartFolder(Folder().c_str());  // read the tables again at the next call
    if (LookupDescribeCharts() == nullptr) std::abort();

    if (table >= 3) {
        for (double ll : kProbes)
            for (double pi : kProbes) Check(CalcGamma100(table - 2, ll, pi));
    } else {
        for (int32_t tmi : kTmis) {
            double c = -1, e = -1;
            for (int32_t band = -1; band <= 3; ++band) {
                CalcEmPTI(tmi, &c, &e, band);
                Check(c);
                Check(e);
            }
            for (double alpha : kProbes) {
                double ct = -1, et = -1, cu = -1, eu = -1;
                CalcEmModified(tmi, &ct, &et, alpha, &cu, &eu);
                Check(ct);
                Check(et);
                Check(cu);
                Check(eu);
            }
        }
    }
    std::remove(path.c_str());
    return 0;
}
