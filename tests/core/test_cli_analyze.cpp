// PerformAnalysis, and `morvik-cli analyze` run as a program: exit codes,
// text, JSON and CSV output on sound, failing and unreadable projects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "analysis/runanalysis.h"
#include "model/projectfile.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;

// English, one 10 ft layer with user gamma, dry to wet (swell), user Em.
std::unique_ptr<Project> SwellProject() {
    auto p = std::make_unique<Project>();
    p->ProjName = "CLI test";
    p->Units = English;
    p->LayerCount = 1;
    SoilLayer& L = p->Layers[0];
    L.Thickness = 10, L.LL = 50, L.PL = 20, L.Per200 = 80, L.Per2mic = 40, L.DUW = 100;
    L.Gamma100Option = 0, L.Gamma100 = 0.2, L.KoDrying = 0.33, L.KoWetting = 0.67, L.Ff = 1.2, L.Gs = 2.65;
    p->EqSuction = 3.8, p->DepthEqSuction = 8;
    p->ISuctionType = DryEnvelope, p->IDDSuction = 4.5, p->IDWSuction = 2.9;
    p->FSuctionType = WetEnvelope, p->FDDSuction = 4.5, p->FDWSuction = 2.9;
    p->IMPoints.Count = p->FMPoints.Count = 2;
    p->EmFSuctionType = EmConstantProfile;
    p->EmOption = EmUserInput, p->UserEmCenter = 8, p->UserEmEdge = 4;
    p->Thornthwaite = -101;
    return p;
}

TEST(PerformAnalysis, CompletesAndSetsLastPoint) {
    auto p = SwellProject();
    AnalysisRun run = PerformAnalysis(*p, LookupLibrary{});
    ASSERT_EQ(run.Status, RunStatus::Completed) << (run.Failure ? run.Failure->Message() : run.StopMessage.text);
    EXPECT_EQ(p->LastPoint, 80);  // 8 ft on the 0.1 ft grid
    EXPECT_EQ(p->IsSwell, 1);
    EXPECT_GT(p->Ym[0], 0);
    EXPECT_DOUBLE_EQ(p->EmUsed, 4);  // edge lift
}

TEST(PerformAnalysis, MeasuredProfileWithNoDepthToConstantSuctionStops) {
    // The input rules leave the depth unchecked under a measured profile
    // without a barrier; the grid cannot be built, and no movement of 0 may
    // pass for a result.
    auto p = SwellProject();
    p->ISuctionType = MeasuredEnvelope;
    p->IMPoints.Depth[0] = 0, p->IMPoints.Suction[0] = 4.2;
    p->IMPoints.Depth[1] = 5, p->IMPoints.Suction[1] = 3.9;
    p->DepthEqSuction = 0;
    p->LastPoint = 7;
    AnalysisRun run = PerformAnalysis(*p, LookupLibrary{});
    EXPECT_EQ(run.Status, RunStatus::Stopped);
    EXPECT_EQ(p->LastPoint, 7);
    ASSERT_FALSE(run.Messages.messages.empty());
    EXPECT_EQ(run.Messages.messages[0].title.rfind("Analysis Error ( 2 - ", 0), 0u);
}

TEST(PerformAnalysis, FailuresLeaveTheLastResults) {
    struct Case {
        const char* name;
        void (*change)(Project&);
        int rule;
    };
    const Case cases[] = {
        {"input rule", [](Project& p) { p.DepthEqSuction = 0; }, 17},
        {"horizontal barrier not shorter than Em", [](Project& p) { p.BHorLength = 4; }, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = SwellProject();
        p->LastPoint = 7;
        p->Ym[0] = -1;
        c.change(*p);
        AnalysisRun run = PerformAnalysis(*p, LookupLibrary{});
        EXPECT_EQ(run.Status, RunStatus::InputFailed);
        ASSERT_TRUE(run.Failure.has_value());
        EXPECT_EQ(run.Failure->rule, c.rule);
        EXPECT_EQ(p->LastPoint, 7);
        if (c.rule == 17) {
            EXPECT_EQ(p->Ym[0], -1);  // stopped before any computation
        }
    }
}

// ---- the program ----

struct CliResult {
    int exitCode = -1;
    std::string out;
};

CliResult RunCli(const std::string& args) {
    const std::string cmd = std::string(MORVIK_BIN_DIR) + "/morvik-cli analyze " + args + " 2>/dev/null";
    CliResult r;
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) r.out.append(buf, n);
    const int status = pclose(f);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A strict JSON syntax check of one value starting at pos; advances pos.
class JsonChecker {
public:
    explicit JsonChecker(const std::string& s) : s_(s) {}
    bool Value(size_t& pos) {
        Skip(pos);
        if (pos >= s_.size()) return false;
        const char c = s_[pos];
        if (c == '{') return Container(pos, '}', true);
        if (c == '[') return Container(pos, ']', false);
        if (c == '"') return String(pos);
        for (const char* word : {"true", "false", "null"})
            if (s_.compare(pos, std::strlen(word), word) == 0) return pos += std::strlen(word), true;
        return Number(pos);
    }
    void Skip(size_t& pos) const {
        while (pos < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos]))) ++pos;
    }

private:
    bool Container(size_t& pos, char close, bool object) {
        ++pos;
        Skip(pos);
        if (pos < s_.size() && s_[pos] == close) return ++pos, true;
        for (;;) {
            if (object) {
                Skip(pos);
                if (!String(pos)) return false;
                Skip(pos);
                if (pos >= s_.size() || s_[pos++] != ':') return false;
            }
            if (!Value(pos)) return false;
            Skip(pos);
            if (pos >= s_.size()) return false;
            if (s_[pos] == close) return ++pos, true;
            if (s_[pos++] != ',') return false;
        }
    }
    bool String(size_t& pos) {
        if (pos >= s_.size() || s_[pos] != '"') return false;
        for (++pos; pos < s_.size(); ++pos) {
            if (s_[pos] == '\\') ++pos;
            else if (s_[pos] == '"') return ++pos, true;
            else if (static_cast<unsigned char>(s_[pos]) < 0x20) return false;
        }
        return false;
    }
    bool Number(size_t& pos) {
        const size_t start = pos;
        if (pos < s_.size() && s_[pos] == '-') ++pos;
        while (pos < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos])) || s_[pos] == '.' ||
                                   s_[pos] == 'e' || s_[pos] == 'E' || s_[pos] == '+' || s_[pos] == '-'))
            ++pos;
        return pos > start && std::isdigit(static_cast<unsigned char>(s_[pos - 1]));
    }
    const std::string& s_;
};

// The number of top-level JSON values in text, or -1 when one is malformed.
int CountJsonValues(const std::string& text) {
    JsonChecker check(text);
    size_t pos = 0;
    int count = 0;
    for (check.Skip(pos); pos < text.size(); check.Skip(pos)) {
        if (!check.Value(pos)) return -1;
        ++count;
    }
    return count;
}

// Elements of the inline array of a member ("name": [a, b, ...]).
int ArrayLength(const std::string& json, const std::string& name) {
    const size_t at = json.find("\"" + name + "\": [");
    if (at == std::string::npos) return -1;
    const size_t open = json.find('[', at), close = json.find(']', open);
    const std::string body = json.substr(open + 1, close - open - 1);
    if (body.find_first_not_of(' ') == std::string::npos) return 0;
    return static_cast<int>(std::count(body.begin(), body.end(), ',')) + 1;
}

class AnalyzeCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("morvik_cli_analyze_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        good_ = (dir_ / "good.mvk").string();
        bad_ = (dir_ / "bad file.mvk").string();
        ASSERT_FALSE(WriteProjectFile(good_, SectionWhole, *SwellProject()));
        auto p = SwellProject();
        p->DepthEqSuction = 12;  // deeper than the soil
        ASSERT_FALSE(WriteProjectFile(bad_, SectionWhole, *p));
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string Q(const std::string& path) { return "'" + path + "'"; }

    fs::path dir_;
    std::string good_, bad_;
};

TEST_F(AnalyzeCommand, TextReport) {
    const CliResult r = RunCli(Q(good_));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("Swell (edge lift): Ym at slab edge "), std::string::npos) << r.out;
    for (const char* head : {"Shrink / Swell", "Soil Information", "PTI 3rd Edition Gamma100 Determination",
                             "Suction Profiles", "Initial Suction Profiles", "Final Suction Profiles"})
        EXPECT_NE(r.out.find(head), std::string::npos) << head;
    EXPECT_NE(r.out.find("USER INPUT GAMMA 100"), std::string::npos);
}

TEST_F(AnalyzeCommand, JsonResults) {
    const CliResult r = RunCli("--json " + Q(good_));
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(CountJsonValues(r.out), 1) << r.out.substr(0, 2000);
    for (const char* key : {"IsSwell", "EmUsed", "EmCenter", "EmEdge", "LastPoint", "Ym", "StationX", "PointDepth",
                            "EqProfile", "IEdgeProfile", "FEdgeProfile", "IAddProfile", "FAddProfile", "EmProfile",
                            "IVx", "FVx", "DeltaZ", "IStationProfiles", "FStationProfiles", "Layers", "ZoneChart",
                            "PIfc", "LLfc", "Gamma100", "CoarseFactor", "GammaHMean", "GammaHSwell",
                            "GammaHShrink", "AlphaMean", "AlphaSwell", "AlphaShrink", "KoHo", "messages"})
        EXPECT_NE(r.out.find("\"" + std::string(key) + "\":"), std::string::npos) << key;
    EXPECT_NE(r.out.find("\"LastPoint\": 80"), std::string::npos);
    EXPECT_EQ(ArrayLength(r.out, "PointDepth"), 81);
    EXPECT_EQ(ArrayLength(r.out, "DeltaZ"), 81);
    EXPECT_EQ(ArrayLength(r.out, "Ym"), 11);
    // Station profiles: one row of 11 per depth point.
    const size_t rows = r.out.find("\"IStationProfiles\": [");
    ASSERT_NE(rows, std::string::npos);
    const std::string table = r.out.substr(rows, r.out.find("\"FStationProfiles\"") - rows);
    EXPECT_EQ(std::count(table.begin(), table.end(), '['), 1 + 81);
    EXPECT_EQ(std::count(table.begin(), table.end(), ','), 81 * 10 + 80 + 1);
    // Reals with 17 significant digits: the English grid point 0.2 ft.
    EXPECT_NE(r.out.find(", 6.0960000000000001,"), std::string::npos);
}

TEST_F(AnalyzeCommand, JsonFailure) {
    const CliResult r = RunCli("--json " + Q(bad_) + " " + Q(good_));
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(CountJsonValues(r.out), 2) << r.out;
    const std::string first = r.out.substr(0, r.out.find("\n}\n") + 3);
    for (const char* part : {"\"failure\": {", "\"rule\": 17", "\"layer\": null", "\"point\": null",
                             "\"cell\": null", "\"field\": \"txtDepthEqSuction\"", "\"page\": 3",
                             "\"message\": \"Depth to constant suction must be : \\r   1. Greater than 0\\r   2. "
                             "Less than the total depth of soil\"",
                             "\"separator\": \"\\r\""})
        EXPECT_NE(first.find(part), std::string::npos) << part << "\n" << first;
    EXPECT_EQ(first.find("\"PointDepth\""), std::string::npos);
}

TEST_F(AnalyzeCommand, CsvSummary) {
    const CliResult r = RunCli("--csv " + Q(good_) + " " + Q(bad_));
    EXPECT_EQ(r.exitCode, 1);
    const std::string header = "file,movement,Ym_cm,Ym_in,EmUsed,EmUnit\n";
    ASSERT_EQ(r.out.substr(0, header.size()), header);
    EXPECT_NE(r.out.find("\n" + good_ + ",Swell,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",4,ft\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n" + bad_ + ",Input Error,,,,\n"), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);
}

TEST_F(AnalyzeCommand, UsageAndFileErrors) {
    struct Case {
        std::string args;
        int exitCode;
    };
    const Case cases[] = {
        {"", 2},
        {"--json --csv " + Q(good_), 2},
        {"--verbose " + Q(good_), 2},
        {Q((dir_ / "missing.mvk").string()), 2},
        {Q((dir_ / "missing.mvk").string()) + " " + Q(bad_), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(RunCli(c.args).exitCode, c.exitCode);
    }
    const CliResult r = RunCli("--json " + Q((dir_ / "missing.mvk").string()));
    EXPECT_EQ(CountJsonValues(r.out), 1);
    EXPECT_NE(r.out.find("\"fileError\": {"), std::string::npos);
}

TEST_F(AnalyzeCommand, BundledExamples) {
    const fs::path examples = fs::path(MORVIK_SOURCE_DIR) / "examples";
    int seen = 0;
    if (fs::exists(examples)) {
        for (const auto& e : fs::directory_iterator(examples)) {
            if (e.path().extension() != ".mvk") continue;
            ++seen;
            SCOPED_TRACE(e.path().string());
            const CliResult r = RunCli("--json " + Q(e.path().string()));
            EXPECT_EQ(CountJsonValues(r.out), 1);
            // Only a chart that is not installed may keep an example from its results.
            if (r.exitCode == 1) {
                EXPECT_NE(r.out.find("\"rule\": 9,"), std::string::npos) << r.out.substr(0, 3000);
            } else {
                EXPECT_EQ(r.exitCode, 0);
            }
        }
    }
    if (seen == 0) GTEST_SKIP() << "no examples/*.mvk";
}

}  // namespace
}  // namespace morvik
