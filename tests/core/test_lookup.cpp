// The chart-lookup library (through the loader, as the program calls it) and
// the loader's start-up check.
#include "cli_run.h"
#include "tempdir.h"
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "analysis/runanalysis.h"
#include "profiles/lookuplib.h"

namespace fs = std::filesystem;
using namespace morvik;

namespace {

// Points one shared chart-lookup library at fixture or temporary folders, calls it through its
// loaded function pointers and compares the answers with hand-worked numbers. The fixture class
// sets the chart folder for a test and puts the default search back afterwards, because the
// library keeps that folder between calls. The loader tests do not share this state: they write
// altered or copied library files to a temporary folder and load from there. The remaining tests
// read the same fixture folders through the command-line program and through the list of charts a
// project uses.
const std::string kFixtures = std::string(MORVIK_SOURCE_DIR) + "/tests/core/fixtures/charts";

// Binary mode keeps every byte as stored, which matters because the library file is edited in
// memory and written back. A file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and a caller
// can load the file at once. Writing a std::string also keeps embedded zero bytes.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Loaded on the first call and then kept for the whole run, so a folder set by one test would
// still be set in the next unless it is reset.
const LookupLibrary& Library() {
    static const LookupLibrary lib = LoadChartLibrary(MORVIK_BIN_DIR);
    return lib;
}

// Tests that call into the library derive from this fixture. The assertions in SetUp end the test
// before its body runs if the library did not load or lacks the two folder functions, so the body
// does not call through a null pointer.
class ChartLookup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Library().Ok()) << Library().Error;
        ASSERT_NE(Library().SetChartFolder, nullptr);
        ASSERT_NE(Library().DescribeCharts, nullptr);
    }
    // A null folder means the default search. Without this reset the next user of the shared
    // library would still look in this test's folder, which may be a temporary one already
    // deleted.
    void TearDown() override { Library().SetChartFolder(nullptr); }
    void UseCharts(const std::string& folder) { Library().SetChartFolder(folder.c_str()); }
};

}  // namespace

// The expected values follow from the corners of the first cell: 0.10 at (1, 0.5), 0.20 at (2,
// 0.5), 0.30 at (1, 1) and 0.40 at (2, 1). Its centre is their mean, 0.25, and a quarter of the
// way along the lower edge is 0.10 + 0.25 x 0.10 = 0.125.
TEST_F(ChartLookup, Gamma100InterpolatesInsideTheDrawnAreaAndAnswersZeroOutside) {
    UseCharts(kFixtures + "/valid");
    struct Case {
        const char* name;
        int zone;
        double LLfc;
        double PIfc;
        double expected;
    };
    // A cell counts as drawn when all four corners have values, so (2.5, 0.75) answers 0 although
    // some of its corners are filled. A point on the edge shared with a blank cell must still be
    // answered from the drawn side: (1.5, 1.0) lies midway between 0.30 and 0.40 and gives 0.35.
    const Case cases[] = {
        {"grid node", 1, 1.0, 0.5, 0.10},
        {"node shared by two drawn cells", 1, 2.0, 1.0, 0.40},
        {"centre of first cell", 1, 1.5, 0.75, 0.25},
        {"centre of second cell", 1, 2.5, 1.25, 0.55},
        {"along an edge", 1, 1.25, 0.5, 0.125},
        {"edge between drawn and blank cell", 1, 1.5, 1.0, 0.35},
        {"far corner of drawn area", 1, 3.0, 1.5, 0.70},
        {"cell with a blank corner", 1, 2.5, 0.75, 0.0},
        {"left of the chart", 1, 0.5, 0.75, 0.0},
        {"above the chart", 1, 1.5, 2.0, 0.0},
        {"below the chart", 1, 1.5, 0.1, 0.0},
        {"not a number", 1, std::nan(""), 0.75, 0.0},
        {"zone without a table", 2, 1.5, 0.75, 0.0},
        {"zone 0", 0, 1.5, 0.75, 0.0},
        {"zone 7", 7, 1.5, 0.75, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Library().CalcGamma100(c.zone, c.LLfc, c.PIfc), c.expected, 1e-15);
    }
}

TEST_F(ChartLookup, EmCurvesInterpolateAndHoldTheirEndValues) {
    UseCharts(kFixtures + "/valid");
    struct Case {
        const char* name;
        int tmi;
        int band;
        double center;
        double edge;
    };
    // Outside the table the nearest row holds: index -60 gives the same 9 and 6 as the first row
    // at -40. Bands run from 0 to 2, and any other band must give 0 for both values.
    const Case pti2[] = {
        {"first row, top of band", -40, 0, 9, 6},
        {"before the first row", -60, 0, 9, 6},
        {"between rows, centre of band", -20, 1, 6, 3.5},
        {"between rows, bottom of band", 20, 2, 3, 3.5},
        {"after the last row", 100, 2, 3, 6},
        {"band 3 is no band", 0, 3, 0, 0},
        {"band -1 is no band", 0, -1, 0, 0},
    };
    for (const Case& c : pti2) {
        SCOPED_TRACE(c.name);
        // Starting at -1 tells a zero written by the library from an output it left alone, which
        // the two cases without a band depend on.
        double center = -1, edge = -1;
        Library().CalcEmPTI(c.tmi, &center, &edge, c.band);
        EXPECT_NEAR(center, c.center, 1e-15);
        EXPECT_NEAR(edge, c.edge, 1e-15);
    }

    struct ModifiedCase {
        const char* name;
        int tmi;
        double alpha;
        double centerTMI, edgeTMI, centerUD, edgeUD;
    };
    // The moisture index and alpha are looked up in separate curves, so each case checks two
    // independent pairs. Index 25 lies halfway between 6 and 5 at index 0 and 2 and 4 at index 50,
    // which gives 4 and 4.5.
    const ModifiedCase pti3[] = {
        {"inside both curves", 0, 0.002, 6, 5, 8, 4},
        {"below both ranges", -100, 0.0, 10, 6, 10, 5},
        {"above both ranges", 100, 0.01, 2, 4, 4, 2.5},
        {"second segment", 25, 0.004, 4, 4.5, 5, 2.75},
    };
    for (const ModifiedCase& c : pti3) {
        SCOPED_TRACE(c.name);
        double cT = -1, eT = -1, cU = -1, eU = -1;
        // The outputs are not grouped at the end: the first pair, found from tmi, comes before
        // alpha and the second pair after it. All of them are double pointers, so a swapped pair
        // would still compile.
        Library().CalcEmModified(c.tmi, &cT, &eT, c.alpha, &cU, &eU);
        EXPECT_NEAR(cT, c.centerTMI, 1e-12);
        EXPECT_NEAR(eT, c.edgeTMI, 1e-12);
        EXPECT_NEAR(cU, c.centerUD, 1e-12);
        EXPECT_NEAR(eU, c.edgeUD, 1e-12);
    }
}

// Any finite table values give finite answers: a difference of two values
// that would overflow is not taken (a table found by fuzzing).
TEST_F(ChartLookup, ExtremeTableValuesGiveFiniteAnswers) {
    TempDir folder;
    // The largest finite double as text. Beside it, even the step from -1e308 to 1e308 is 2e308,
    // which overflows to infinity if subtracted directly.
    const std::string big = "1.7976931348623157e308";
    std::ofstream(folder.path() + "/em_pti2.csv", std::ios::binary)
        << "# Test fixture: extreme values, not chart values.\n"
        << "-1e308,9,8,7,6,5,4\n0,5,4,3,3,2,1\n40,1,2,3,4," << big << ",56\n" << big << ",1,2,3,4,5,6\n";
    std::ofstream(folder.path() + "/gamma0_zone1.csv", std::ios::binary)
        << "PI/LL,-1e308,1e308\n-1e308," << big << "," << big << "\n1e308," << big << "," << big << "\n";
    UseCharts(folder.path());
    // The smallest int is written as a difference because 2147483648 does not fit an int literal.
    // Both int limits still fall between rows, since the outer rows lie at -1e308 and at the
    // largest double.
    for (int tmi : {-2147483647 - 1, -40, 10, 39, 2147483647}) {
        SCOPED_TRACE(tmi);
        double center = -1, edge = -1;
        Library().CalcEmPTI(tmi, &center, &edge, 1);
        EXPECT_TRUE(std::isfinite(center) && center >= 0) << center;
        EXPECT_TRUE(std::isfinite(edge) && edge >= 0) << edge;
    }
    double edge = -1, center = -1;
    Library().CalcEmPTI(20, &center, &edge, 1);
    // Band 1 reads its edge value from the sixth column, 2 at index 0 and the largest double at
    // index 40. Dividing by 1e307 brings the result near 9, where an absolute tolerance of 1e-12
    // is meaningful.
    EXPECT_NEAR(edge / 1e307, 8.98846567431158, 1e-12);  // half way from 2 to the largest double
    for (double x : {-9e307, 0.0, 1.0, 9e307}) {
        SCOPED_TRACE(x);
        // All four corners hold the same value, so the answer must equal it exactly at every
        // position. At x = 9e307 the distance from the left column is 1.9e308, which is itself too
        // large for a double.
        EXPECT_EQ(Library().CalcGamma100(1, x, -x), 1.7976931348623157e308);
    }
}

TEST_F(ChartLookup, NoTablesInstalledAnswersZeroAndSetsEveryOut) {
    TempDir empty;
    UseCharts(empty.path());
    EXPECT_EQ(Library().CalcGamma100(1, 1.5, 0.75), 0.0);
    double c = -1, e = -1, cU = -1, eU = -1;
    Library().CalcEmPTI(0, &c, &e, 1);
    EXPECT_EQ(c, 0.0);
    EXPECT_EQ(e, 0.0);
    // The call above has just written zeros here, so the markers are set again; otherwise outputs
    // left untouched by the next call would pass.
    c = e = -1;
    Library().CalcEmModified(0, &c, &e, 0.002, &cU, &eU);
    EXPECT_EQ(c, 0.0);
    EXPECT_EQ(e, 0.0);
    EXPECT_EQ(cU, 0.0);
    EXPECT_EQ(eU, 0.0);
    std::string text = Library().DescribeCharts();
    EXPECT_NE(text.find(empty.path()), std::string::npos) << text;
    EXPECT_NE(text.find("em_pti2.csv"), std::string::npos) << text;
    // The colon matters: a table that was found is listed as "installed:" with its path, while an
    // absent one is described as "not installed".
    EXPECT_EQ(text.find("installed:"), std::string::npos) << text;
}

TEST_F(ChartLookup, MalformedTablesAreReportedWithFileAndLineAndNotUsed) {
    UseCharts(kFixtures + "/broken");
    // The first rows of em_pti2.csv are good; none of them may be used.
    double c = -1, e = -1;
    // Index -40 and band 0 give 9 and 6 with the valid table, so zeros here show that one bad row
    // discards the whole table and not just the rows after it.
    Library().CalcEmPTI(-40, &c, &e, 0);
    EXPECT_EQ(c, 0.0);
    EXPECT_EQ(e, 0.0);
    double cT = -1, eT = -1, cU = -1, eU = -1;
    Library().CalcEmModified(-50, &cT, &eT, 0.001, &cU, &eU);
    EXPECT_EQ(cT, 0.0);  // broken em_pti3_tmi.csv
    EXPECT_EQ(cU, 10.0);  // the good em_pti3_alpha.csv beside it still serves
    EXPECT_EQ(Library().CalcGamma100(1, 1, 0.5), 0.0);

    const std::string text = Library().DescribeCharts();
    // Each message has the form file:line: reason. Lines are counted from 1 and comment lines
    // count too, so the number matches what an editor shows.
    for (const char* expected : {"em_pti2.csv:5: row has 6 columns, expected 7",
                                 "em_pti3_tmi.csv:4: tmi values must be strictly increasing",
                                 "gamma0_zone1.csv:4: column 3 is not a number"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(text.find(expected), std::string::npos) << text;
    }
}

// A header names the columns in their order or the table is refused; a
// hostile table is refused by its size before it is split; every line end
// reads alike.
TEST_F(ChartLookup, HeadersLimitsAndLineEndsOfATable) {
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        const char* error;  // "" when the table is read
    };
    // Each table that is accepted below holds these same two rows, so one check serves them all:
    // index 0 is halfway between -50 and 50 and gives (10 + 2) / 2 = 6 and (6 + 4) / 2 = 5.
    const std::string rows = "-50,10,6\n50,2,4\n";
    std::string manyRows;
    for (int k = 0; k < 1002; ++k) manyRows += std::to_string(k) + ",1,2\n";
    // The corner cell plus 600 numbers makes the 601 cells named in the expected message, above
    // the limit of 500.
    std::string wideGrid = "PI/LL";
    for (int k = 0; k < 600; ++k) wideGrid += "," + std::to_string(k);
    const Case cases[] = {
        {"header in order", "em_pti3_tmi.csv", "tmi,em_center,em_edge\n" + rows, ""},
        {"header in order, other case and blanks", "em_pti3_tmi.csv", " TMI , Em_Center,em_edge\n" + rows, ""},
        {"header with two columns swapped", "em_pti3_tmi.csv", "# src\ntmi,em_edge,em_center\n" + rows,
         "em_pti3_tmi.csv:2: the header names the columns tmi, em_edge, em_center; expected tmi, em_center, em_edge"},
        {"header of another table", "em_pti3_alpha.csv", "tmi,em_center,em_edge\n0.001,1,2\n0.002,1,2\n",
         "em_pti3_alpha.csv:1: the header names the columns tmi, em_center, em_edge; expected alpha_prime, "
         "em_center, em_edge"},
        {"a 4 MB line of commas", "em_pti2.csv", std::string(4 * 1024 * 1024 - 1, ','),
         "em_pti2.csv:1: the line is longer than 16384 bytes"},
        {"too many cells", "gamma0_zone1.csv", wideGrid + "\n", "gamma0_zone1.csv:1: the row has 601 cells, more than 500"},
        {"too many rows", "em_pti3_tmi.csv", manyRows, "em_pti3_tmi.csv:1002: the table has more than 1000 rows"},
        {"CR only", "em_pti3_tmi.csv", "# src\rtmi,em_center,em_edge\r-50,10,6\r50,2,4\r", ""},
        {"CR LF", "em_pti3_tmi.csv", "# src\r\ntmi,em_center,em_edge\r\n-50,10,6\r\n50,2,4", ""},
        {"byte-order mark, LF", "em_pti3_tmi.csv", "\xEF\xBB\xBFtmi,em_center,em_edge\n" + rows, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        WriteBytes(folder.path() + "/" + c.file, c.bytes);
        UseCharts(folder.path());
        const std::string text = Library().DescribeCharts();
        // An empty error text selects the accepted branch. There the lookup is checked as well as
        // the listing, since a table could be listed and still be read wrongly.
        if (c.error[0] == '\0') {
            EXPECT_NE(text.find("installed: " + folder.path() + "/" + c.file), std::string::npos) << text;
            // cu and eu only receive the alpha pair; these folders hold no alpha table, so they
            // are not compared.
            double ct = -1, et = -1, cu = -1, eu = -1;
            Library().CalcEmModified(0, &ct, &et, 0.001, &cu, &eu);
            EXPECT_EQ(ct, 6.0);
            EXPECT_EQ(et, 5.0);
        } else {
            // The expected text starts with the file name, so joining it to the folder checks the
            // path, line and reason as one string.
            EXPECT_NE(text.find("ERROR, not used: " + folder.path() + "/" + c.error), std::string::npos) << text;
        }
    }
}

TEST_F(ChartLookup, DescriptionShowsSourceLinesAndWhereEachTableCameFrom) {
    UseCharts(kFixtures + "/valid");
    const std::string text = Library().DescribeCharts();
    EXPECT_NE(text.find("installed: " + kFixtures + "/valid/em_pti3_alpha.csv (3 rows)"),
              std::string::npos)
        << text;
    // The newline directly after the bracket shows that the carriage return of the Windows line
    // end was dropped from the printed source line.
    EXPECT_NE(text.find("# (Windows line ends on purpose.)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("gamma0_zone2.csv - gamma_0 for 100% fine clay, mineral zone 2\n"
                        "  not installed"),
              std::string::npos)
        << text;
}

TEST_F(ChartLookup, DefaultSearchFindsTheUsersDataFolderAndReloadsOnRequest) {
    TempDir data;
    fs::create_directories(data.path() + "/morvik/charts");
    fs::copy_file(kFixtures + "/valid/em_pti3_tmi.csv",
                  data.path() + "/morvik/charts/em_pti3_tmi.csv");
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, because changing the environment may invalidate the pointer that
    // getenv returned.
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    // Must follow setenv, so that the fresh search sees the new data folder.
    Library().SetChartFolder(nullptr);  // default search, read again at the next call

    double c = -1, e = -1, cU = -1, eU = -1;
    Library().CalcEmModified(0, &c, &e, 0.002, &cU, &eU);
    EXPECT_EQ(c, 6.0);
    // Only the moisture-index table was copied into the data folder, so the alpha pair has no
    // table and answers 0.
    EXPECT_EQ(cU, 0.0);
    const std::string text = Library().DescribeCharts();
    EXPECT_NE(text.find(std::string(MORVIK_BIN_DIR) + "/charts\n"), std::string::npos) << text;
    EXPECT_NE(text.find("installed: " + data.path() + "/morvik/charts/em_pti3_tmi.csv"),
              std::string::npos)
        << text;

    // A variable that was not set before is removed again, not set to an empty text, so later
    // tests see the environment as it was.
    if (old != nullptr) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

// ---- loader and start-up check ----

TEST(LookupLoader, ProgramFolderIsTheFolderOfTheRunningProgram) {
    // Comparing canonical paths ignores symbolic links and dot parts. The check also requires this
    // test program to be in the same folder as the library.
    EXPECT_EQ(fs::canonical(ProgramFolder()), fs::canonical(MORVIK_BIN_DIR));
}

TEST(LookupLoader, StartUpCheckNamesWhatIsWrongWithTheLibraryFile) {
    const std::string real = ReadBytes(std::string(MORVIK_BIN_DIR) + "/" + kLookupFileName);
    // Same bytes with one name or text changed in place: the loader still
    // takes the file, the check must not.
    auto changed = [&real](const std::string& from, const std::string& to) {
        std::string bytes = real;
        size_t count = 0;
        for (size_t at; (at = bytes.find(from)) != std::string::npos; ++count)
            bytes.replace(at, from.size(), to);
        EXPECT_GT(count, 0u) << from;
        return bytes;
    };
    const std::string identity = SupportedLookupIdentity();
    std::string otherIdentity = identity;
    // Changes only the last character, so the length stays the same: a final 9 becomes 8 and
    // anything else becomes 9.
    otherIdentity.back() = otherIdentity.back() == '9' ? '8' : '9';

    struct Case {
        const char* name;
        bool writeFile;
        std::string bytes;
        LookupState state;
        const char* title;
        const char* firstLine;
    };
    const char* notFound = "Critical error - liblookup.so not found\r";
    const char* wrong = "Critical error - Incorrect version of liblookup.so\r";
    // The cases stop at successive stages: no file, a file refused before loading, one the system
    // loader rejects, a wrong or absent identity, and a missing function. For the other machine,
    // the two bytes at offset 18, the machine field of an ELF header, are replaced and the length
    // is kept. The zero byte is appended as a character because it would end a string literal.
    const Case cases[] = {
        {"missing", false, "", LookupState::FileMissing, "MORVIK 1.5 Critical Error 53", notFound},
        // Cut inside its loaded part: refused before loading (the loader would crash on it).
        {"truncated", true, real.substr(0, 1024), LookupState::WrongVersion, "MORVIK 1.5 Critical Error 0",
         wrong},
        {"not a library", true, "not a library", LookupState::WrongVersion, "MORVIK 1.5 Critical Error 0",
         wrong},
        {"a whole library for another machine", true, real.substr(0, 18) + "\xB7" + '\0' + real.substr(20),
         LookupState::LoadFailed, "MORVIK 1.5 Critical Error 48", wrong},
        {"another interface", true, changed(identity, otherIdentity), LookupState::WrongVersion,
         "MORVIK 1.5 Critical Error 0", wrong},
        {"no identity (an older or foreign library)", true,
         changed("LookupLibraryIdentity", "LookupLibraryIdentitX"), LookupState::WrongVersion,
         "MORVIK 1.5 Critical Error 0", wrong},
        {"function missing", true, changed("CalcEmPTI", "CalcEmPTX"), LookupState::FunctionMissing,
         "MORVIK 1.5 Critical Error 453", wrong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.writeFile) WriteBytes(dir.path() + "/" + kLookupFileName, c.bytes);
        LookupLibrary lib = LoadChartLibrary(dir.path());
        EXPECT_EQ(lib.State, c.state) << lib.Error;
        EXPECT_FALSE(lib.Ok());
        EXPECT_FALSE(lib.Error.empty());
        // After a failed load the function pointers must be null, including when the file did load
        // but its identity or one function was wrong.
        EXPECT_EQ(lib.CalcGamma100, nullptr);
        LookupCheckMessage m = CheckChartLibrary(lib);
        EXPECT_TRUE(m.Failed);
        EXPECT_EQ(m.Title, c.title);
        // rfind with position 0 matches only at the start of the text, so this is a prefix test.
        EXPECT_EQ(m.Text.rfind(c.firstLine, 0), 0u) << m.Text;
        EXPECT_GT(m.Text.size(), std::string(c.firstLine).size());  // the support line
    }
}

TEST(LookupLoader, ThisBuildsLibraryPassesTheCheckFromAnyFolderAlsoStripped) {
    for (bool stripped : {false, true}) {
        SCOPED_TRACE(stripped ? "stripped" : "as built");
        TempDir dir;
        const std::string path = dir.path() + "/" + kLookupFileName;
        // Copied anew for each pass because strip rewrites the file in place, and the library in
        // the build folder is shared with the other tests.
        fs::copy_file(std::string(MORVIK_BIN_DIR) + "/" + kLookupFileName, path);
        // As a package build or `cmake --install --strip` leaves it.
        if (stripped) {
            // Strip drops the ordinary symbol table but keeps the dynamic symbols, so the start-up
            // check must not rely on the former. The quotes keep a path with blanks in one piece.
            ASSERT_EQ(std::system(("strip --strip-unneeded '" + path + "'").c_str()), 0);
        }
        LookupLibrary lib = LoadChartLibrary(dir.path());
        ASSERT_TRUE(lib.Ok()) << lib.Error;
        EXPECT_FALSE(CheckChartLibrary(lib).Failed);
        EXPECT_NE(lib.CalcEmPTI, nullptr);
        EXPECT_NE(lib.CalcEmModified, nullptr);
    }
}

// ---- morvik-cli charts ----

TEST(ChartsCommand, ListsTablesAndFailsOnAMalformedOne) {
    CliRun valid = RunCli("charts --folder " + kFixtures + "/valid");
    EXPECT_EQ(valid.exitCode, 0);
    EXPECT_NE(valid.out.find("installed: " + kFixtures + "/valid/gamma0_zone1.csv (3 rows)"),
              std::string::npos)
        << valid.out;
    EXPECT_NE(valid.out.find("# Drawn area:"), std::string::npos) << valid.out;

    // A malformed table gives exit code 1, but the listing is still printed, so the user sees the
    // reason. Code 2 below is for an option the command does not know.
    CliRun broken = RunCli("charts --folder " + kFixtures + "/broken");
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.out.find("em_pti2.csv:5: row has 6 columns"), std::string::npos) << broken.out;

    EXPECT_EQ(RunCli("charts --bogus").exitCode, 2);
}

// Layers are numbered from 1 and named only if they take gamma from a chart that is installed.
// With zones 1, 2 and 1, layers 1 and 3 share one entry, and layer 2 is left out because zone 2
// has no table. Gamma charts are listed before Em charts.
TEST_F(ChartLookup, ChartTablesUsedByARun) {
    UseCharts(kFixtures + "/valid");  // holds the Em tables and gamma_0 of zone 1 only
    struct Case {
        const char* name;
        int emOption;
        std::vector<std::pair<int, int>> layers;  // gamma option, zone
        std::vector<std::pair<std::string, std::string>> expected;  // file, use
    };
    const Case cases[] = {
        {"user gamma, user Em", EmUserInput, {{0, 1}, {0, 2}}, {}},
        {"chart layers of zones 1 and 2, PTI 2nd edition Em", EmPTI2nd, {{1, 1}, {1, 2}, {1, 1}},
         {{"gamma0_zone1.csv", "gamma_0 of layers 1, 3"}, {"em_pti2.csv", "Em (PTI 2nd edition)"}}},
        {"zone 7 and no zone read no chart", EmUserInput, {{1, 7}, {1, 0}}, {}},
        {"PTI 3rd edition Em reads both Em charts", EmPTI3rd, {{0, 1}, {1, 1}},
         {{"gamma0_zone1.csv", "gamma_0 of layer 2"},
          {"em_pti3_tmi.csv", "Em by moisture index (PTI 3rd edition; the larger Em is used)"},
          {"em_pti3_alpha.csv", "Em by diffusion coefficient (PTI 3rd edition; the larger Em is used)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = std::make_unique<Project>();
        p->EmOption = static_cast<int16_t>(c.emOption);
        p->LayerCount = static_cast<int16_t>(c.layers.size());
        for (size_t i = 0; i < c.layers.size(); ++i) {
            p->Layers[i].Gamma100Option = static_cast<int16_t>(c.layers[i].first);
            p->Layers[i].ZoneChart = static_cast<int16_t>(c.layers[i].second);
        }
        const std::vector<ChartTableUse> used = ChartTablesUsed(*p, Library());
        // Stops the test on a different count, since the loop below uses the same index in both
        // lists.
        ASSERT_EQ(used.size(), c.expected.size());
        for (size_t k = 0; k < used.size(); ++k) {
            EXPECT_EQ(used[k].File, c.expected[k].first);
            EXPECT_EQ(used[k].Use, c.expected[k].second);
            EXPECT_EQ(fs::path(used[k].Folder), fs::path(kFixtures + "/valid"));
            EXPECT_EQ(used[k].Source,
                      "Test fixture for the interpolation tests: made-up round numbers, NOT PTI chart values.");
            ASSERT_FALSE(used[k].SourceLines.empty());
            EXPECT_EQ(used[k].SourceLines.front(), used[k].Source);
            // Every '#' line at the top, in order.
            if (used[k].File == "em_pti3_alpha.csv") {
                ASSERT_EQ(used[k].SourceLines.size(), 2u);
                EXPECT_EQ(used[k].SourceLines[1], "(Windows line ends on purpose.)");
            }
        }
    }
    // A library that cannot say where its tables come from names none.
    auto p = std::make_unique<Project>();
    // With a working library this option would name em_pti2.csv, so the empty list comes from the
    // library and not from a project that needs no chart.
    p->EmOption = EmPTI2nd;
    EXPECT_TRUE(ChartTablesUsed(*p, LookupLibrary{}).empty());
}
