// Parametric sweeps: reading FIELD=VALUES, checking a plan, and
// `morvik-cli sweep` run as a program against `morvik-cli analyze` of the
// same project edited by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "analysis/sweep.h"
#include "cli_run.h"
#include "model/projectfile.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;

const std::string kExamples = std::string(MORVIK_SOURCE_DIR) + "/examples";

std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) cells.push_back(std::move(cell)), cell.clear();
        else cell += c;
    }
    cells.push_back(cell);
    return cells;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// ---- FIELD=VALUES ----

TEST(SweepAxis, ListsAndRangesGiveTheValuesMeant) {
    struct Case {
        const char* text;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"Thornthwaite=2.8,3.0,3.2", {2.8, 3.0, 3.2}},
        {"Thornthwaite=2.8:3.2:0.2", {2.8, 3.0, 3.2}},  // 2.8 + 2*0.2 is not 3.2 in binary
        {"EqSuction=0:1:0.1", {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}},
        {"EqSuction=0:1:0.3", {0, 0.3, 0.6, 0.9}},  // 1 is off the step
        {"Thornthwaite=-30:10:20", {-30, -10, 10}},
        {"Thornthwaite=5:1:-2", {5, 3, 1}},
        {"Thornthwaite=7:7:1", {7}},
        {"LL@2=+50,1e2", {50, 100}},
        {"PTIBand=0:2:1", {0, 1, 2}},
        {"DepthEqSuction=0,6:9:1.5,20", {0, 6, 7.5, 9, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SweepAxis axis;
        ASSERT_EQ(ParseSweepAxis(c.text, axis), std::nullopt);
        EXPECT_EQ(axis.Values, c.values);  // exactly the doubles of the decimals
    }
}

TEST(SweepAxis, FieldsAreTheRecordsOwnAndSetThatField) {
    auto p = std::make_unique<Project>();
    p->LayerCount = 3;
    struct Case {
        const char* text;
        double (*get)(const Project&);
    };
    const Case cases[] = {
        {"Thornthwaite=12", [](const Project& q) { return q.Thornthwaite; }},
        {"BHorLength=12", [](const Project& q) { return q.BHorLength; }},
        {"FSuctionType=4", [](const Project& q) { return double(q.FSuctionType); }},
        {"PTIBand=2", [](const Project& q) { return double(q.PTIBand.value_or(-1)); }},
        {"Thickness@1=12", [](const Project& q) { return q.Layers[0].Thickness; }},
        {"LL@3=62", [](const Project& q) { return double(q.Layers[2].LL); }},
        {"WUW@2=12", [](const Project& q) { return q.Layers[1].WUW; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SweepPlan plan;
        plan.Axes.emplace_back();
        ASSERT_EQ(ParseSweepAxis(c.text, plan.Axes[0]), std::nullopt);
        ASSERT_EQ(CheckSweepPlan(plan, *p), std::nullopt);
        ApplySweepCombination(plan, plan.Combination(0), *p);
        EXPECT_EQ(c.get(*p), plan.Axes[0].Values[0]);
    }
}

TEST(SweepAxis, BadFieldsAndValuesAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"Thornthwait=0", "unknown field \"Thornthwait\""},
        {"Ym=1", "Ym is computed by the analysis, not an input"},
        {"GammaHMean@1=1", "GammaHMean is computed by the analysis"},
        {"ProjName=1", "ProjName is a text"},
        {"Units=0,1", "Units cannot be varied"},
        {"LL=50", "name the layer, e.g. LL@1"},
        {"LL@11=50", "the layer after '@' must be 1..10"},
        {"LL@0=50", "the layer after '@' must be 1..10"},
        {"LL@x=50", "the layer after '@' must be 1..10"},
        {"Thornthwaite@1=0", "not a layer field"},
        {"Thornthwaite", "is not FIELD=VALUES"},
        {"Thornthwaite=", "no values"},
        {"Thornthwaite=1:2", "not a range FROM:TO:STEP"},
        {"Thornthwaite=1:2:3:4", "not a range FROM:TO:STEP"},
        {"Thornthwaite=1:2:x", "not a range FROM:TO:STEP"},
        {"Thornthwaite=1:2:0", "the step of \"1:2:0\" is 0"},
        {"Thornthwaite=2:1:1", "leads away from TO"},
        {"Thornthwaite=1,,2", "\"\" in \"1,,2\" is not a number"},
        {"Thornthwaite=1,2x", "\"2x\" in \"1,2x\" is not a number"},
        {"Thornthwaite=nan", "is not a number"},
        {"Thornthwaite=0:2000000:1", "gives more than 1000000 values"},
        {"LL@1=50.5", "LL@1 takes whole numbers"},
        {"ISuctionType=6", "ISuctionType takes whole numbers 0..5"},
        {"IVerBarrier=0,2", "IVerBarrier takes whole numbers 0..1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SweepAxis axis;
        const std::optional<std::string> error = ParseSweepAxis(c.text, axis);
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
    }
}

TEST(SweepPlan, ProductOrderAndChecksAgainstTheProject) {
    auto p = std::make_unique<Project>();
    p->LayerCount = 2;
    auto plan = [](std::vector<const char*> texts) {
        SweepPlan s;
        for (const char* t : texts) {
            s.Axes.emplace_back();
            EXPECT_EQ(ParseSweepAxis(t, s.Axes.back()), std::nullopt) << t;
        }
        return s;
    };
    const SweepPlan grid = plan({"Thornthwaite=1,2", "LL@2=40,50,60"});
    ASSERT_EQ(grid.Runs(), 6u);
    EXPECT_EQ(grid.Combination(0), (std::vector<double>{1, 40}));
    EXPECT_EQ(grid.Combination(2), (std::vector<double>{1, 60}));  // the last field fastest
    EXPECT_EQ(grid.Combination(5), (std::vector<double>{2, 60}));
    EXPECT_EQ(CheckSweepPlan(grid, *p), std::nullopt);

    EXPECT_NE(CheckSweepPlan(plan({"LL@2=1", "Thornthwaite=1", "LL@2=2"}), *p)->find("LL@2 is varied twice"),
              std::string::npos);
    EXPECT_NE(CheckSweepPlan(plan({"LL@3=40"}), *p)->find("LL@3: the project has 2 layers"), std::string::npos);
    EXPECT_EQ(CheckSweepPlan(plan({"LayerCount=2,3", "LL@3=40"}), *p), std::nullopt);
    // 101^3 = 1,030,301 combinations
    const SweepPlan big = plan({"EqSuction=0:100:1", "IDDSuction=0:100:1", "FDWSuction=0:100:1"});
    EXPECT_NE(CheckSweepPlan(big, *p)->find("more than 1000000 combinations"), std::string::npos);
}

// ---- morvik-cli sweep ----

class SweepCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("morvik_cli_sweep_" + std::to_string(getpid()));
        fs::create_directories(dir_ / "data/morvik/charts");
        // The made-up Em curves of the chart fixtures, as a user's installed tables.
        fs::copy_file(std::string(MORVIK_SOURCE_DIR) + "/tests/core/fixtures/charts/valid/em_pti2.csv",
                      dir_ / "data/morvik/charts/em_pti2.csv");
        const char* old = std::getenv("XDG_DATA_HOME");
        hadData_ = old != nullptr;
        if (hadData_) oldData_ = old;
        setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    }
    void TearDown() override {
        if (hadData_) setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        fs::remove_all(dir_);
    }

    std::unique_ptr<Project> Read(const std::string& path) {
        auto p = std::make_unique<Project>();
        MessageSink sink;
        EXPECT_FALSE(ReadProjectFile(path, SectionWhole, *p, sink).error) << path;
        return p;
    }
    std::string Write(const Project& p, const std::string& name) {
        const std::string path = (dir_ / name).string();
        EXPECT_FALSE(WriteProjectFile(path, SectionWhole, p)) << path;
        return path;
    }

    fs::path dir_;
    bool hadData_ = false;
    std::string oldData_;
};

TEST_F(SweepCommand, OneFieldReproducesAnalyzeOfTheEditedProjectRowForRow) {
    // English and metric lengths, a layer field, a choice, and the
    // Thornthwaite index through the PTI 2nd edition Em charts.
    struct Case {
        const char* example;
        const char* vary;
        void (*prepare)(Project&);
    };
    const Case cases[] = {
        {"dallas-residence.mvk", "DepthEqSuction=6:9:1.5", nullptr},          // ft
        {"metric-tree.mvk", "DepthEqSuction=250:400:50", nullptr},           // cm
        {"metric-tree.mvk", "Thickness@2=100,120.5,150", nullptr},           // cm, layer field
        {"dallas-residence.mvk", "LL@2=45:75:15", nullptr},
        {"measured-barrier.mvk", "BHorLength=0,1.5,3", nullptr},            // ft
        {"dallas-residence.mvk", "FSuctionType=0,1,4", nullptr},
        {"dallas-residence.mvk", "Thornthwaite=-40:40:20",
         [](Project& p) { p.EmOption = EmPTI2nd; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.example) + " " + c.vary);
        auto base = Read(kExamples + "/" + c.example);
        if (c.prepare) c.prepare(*base);
        const std::string basePath = Write(*base, "base.mvk");
        SweepPlan plan;
        plan.Axes.emplace_back();
        ASSERT_EQ(ParseSweepAxis(c.vary, plan.Axes[0]), std::nullopt);

        const CliRun sweep = RunCli("sweep '" + basePath + "' --vary " + c.vary);
        ASSERT_EQ(sweep.exitCode, 0) << sweep.out;
        const std::vector<std::string> rows = Lines(sweep.out);
        ASSERT_EQ(rows.size(), plan.Runs() + 1) << sweep.out;
        EXPECT_EQ(rows[0], plan.Axes[0].Label + ",movement,Ym_cm,Ym_in,EmUsed,EmUnit,status");
        int completed = 0;
        for (size_t k = 0; k < plan.Runs(); ++k) {
            auto edited = Read(basePath);
            ApplySweepCombination(plan, plan.Combination(k), *edited);
            const std::string path = Write(*edited, "edited.mvk");
            const CliRun analyze = RunCli("analyze --csv '" + path + "'");
            const std::vector<std::string> a = SplitCsv(Lines(analyze.out).at(1));
            const std::vector<std::string> s = SplitCsv(rows[k + 1]);
            ASSERT_GE(a.size(), 6u);  // analyze adds Em used in ft and cm after these
            ASSERT_EQ(s.size(), 7u) << rows[k + 1];
            if (analyze.exitCode == 0) {
                ++completed;
                // movement, Ym in cm and in, Em used and its unit
                EXPECT_EQ(std::vector<std::string>(s.begin() + 1, s.end() - 1),
                          std::vector<std::string>(a.begin() + 1, a.begin() + 6));
                EXPECT_EQ(s[6].substr(0, 2), "ok");  // with any failure the run caught
            } else {
                EXPECT_EQ(s[1], "");
                EXPECT_EQ(s[6].rfind(a[1] == "Input Error" ? "Input Error! rule " : "Stopped: ", 0), 0u) << s[6];
            }
        }
        EXPECT_GE(completed, 2);  // the sweep shows a response, not only failures
    }
}

TEST_F(SweepCommand, AFailingCombinationShowsItsRuleAndTheOthersRun) {
    // Depth to constant suction 0 fails its input rule; 30 ft lies below the soil.
    const CliRun run =
        RunCli("sweep '" + kExamples + "/dallas-residence.mvk' --vary DepthEqSuction=0,7,30,8");
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<std::string> rows = Lines(run.out);
    ASSERT_EQ(rows.size(), 5u) << run.out;
    EXPECT_EQ(rows[1].rfind("0,,,,,,Input Error! rule 17: Depth to constant suction must be : 1. Greater than 0 2. ", 0), 0u) << rows[1];
    EXPECT_NE(rows[2].find(",ok"), std::string::npos) << rows[2];
    EXPECT_EQ(rows[3].rfind("30,,,,,,", 0), 0u) << rows[3];
    EXPECT_NE(rows[3].find("Input Error! rule "), std::string::npos) << rows[3];
    EXPECT_NE(rows[4].find(",ok"), std::string::npos) << rows[4];

    // Every combination failing is exit code 1.
    EXPECT_EQ(RunCli("sweep '" + kExamples + "/dallas-residence.mvk' --vary DepthEqSuction=0").exitCode, 1);
}

TEST_F(SweepCommand, OutputIsTheSameOnOneThreadAndOnFour) {
    const std::string args = "sweep '" + kExamples +
                             "/metric-tree.mvk' --vary DepthEqSuction=0:400:50 --vary LL@1=40:70:10 "
                             "--vary FDWSuction=2.5,2.9";
    for (const char* form : {"--csv", "--json"}) {
        SCOPED_TRACE(form);
        const CliRun one = RunCli(args + " --jobs 1 " + form);
        const CliRun four = RunCli(args + " --jobs=4 " + form);
        ASSERT_EQ(one.exitCode, 0);
        EXPECT_EQ(four.exitCode, 0);
        EXPECT_EQ(one.out, four.out);
        if (std::string(form) == "--json") {
            const nlohmann::json doc = nlohmann::json::parse(one.out);
            EXPECT_EQ(doc["units"], "cm");
            EXPECT_EQ(doc["fields"], nlohmann::json({"DepthEqSuction", "LL@1", "FDWSuction"}));
            ASSERT_EQ(doc["rows"].size(), 9u * 4 * 2);
            const nlohmann::json& first = doc["rows"][0];  // depth 0: rule 17
            EXPECT_EQ(first["DepthEqSuction"], 0.0);
            EXPECT_EQ(first["failure"]["rule"], 17);
            const nlohmann::json& ok = doc["rows"][6 * 4 * 2 + 1];
            EXPECT_EQ(ok["DepthEqSuction"], 300.0);
            EXPECT_EQ(ok["LL@1"], 40.0);
            EXPECT_EQ(ok["FDWSuction"], 2.9);
            EXPECT_EQ(ok["status"], "ok");
            EXPECT_DOUBLE_EQ(ok["Ym_in"].get<double>(), ok["Ym_cm"].get<double>() / 2.54);
        }
    }
}

TEST_F(SweepCommand, UsageErrorsExitTwoBeforeAnythingRuns) {
    const std::string file = "'" + kExamples + "/dallas-residence.mvk'";
    const std::string cases[] = {
        "sweep",
        "sweep " + file,
        "sweep --vary Thornthwaite=0",
        "sweep " + file + " --vary",
        "sweep " + file + " --vary Nonesuch=1",
        "sweep " + file + " --vary Ym=1",
        "sweep " + file + " --vary Thornthwaite=1:2",
        "sweep " + file + " --vary LL@9=50",  // the example has 4 layers
        "sweep " + file + " --vary Thornthwaite=1 --vary Thornthwaite=2",
        "sweep " + file + " --vary EqSuction=0:100:1 --vary IDDSuction=0:100:1 --vary FDWSuction=0:100:1",
        "sweep " + file + " --vary Thornthwaite=0 --jobs 0",
        "sweep " + file + " --vary Thornthwaite=0 --jobs x",
        "sweep " + file + " --vary Thornthwaite=0 --csv --json",
        "sweep " + file + " --vary Thornthwaite=0 --frobnicate",
        "sweep " + file + " " + file + " --vary Thornthwaite=0",
        "sweep '" + (dir_ / "missing.mvk").string() + "' --vary Thornthwaite=0",
        "sweep " + file + " --vary Thornthwaite=0,1 --plot '" + (dir_ / "p.gif").string() + "'",
        "sweep " + file + " --vary Thornthwaite=0,1 --vary LL@1=50,60 --plot '" + (dir_ / "p.svg").string() + "'",
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(dir_ / "p.svg"));
    const CliRun help = RunCli("sweep --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Thornthwaite"), std::string::npos);
    EXPECT_NE(help.out.find("FROM:TO:STEP"), std::string::npos);
}

TEST_F(SweepCommand, PlotIsWrittenAsTheExtensionSays) {
    // Final dry envelope over an initial wet one: shrink; 3.5 pF fails its rule.
    // The drawing itself is checked on the recording page; here each kind of
    // file is written whole, with the texts an SVG keeps readable.
    struct Case {
        const char* name;
        std::string magic;
    };
    const Case cases[] = {{"shrink.svg", "<?xml"}, {"shrink.PNG", "\x89PNG"}, {"shrink.pdf", "%PDF-"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = (dir_ / c.name).string();
        const CliRun run = RunCli("sweep '" + kExamples +
                                  "/dallas-residence.mvk' --vary ISuctionType=1 --vary FSuctionType=0 "
                                  "--vary FDDSuction=3.5,4,4.5,5 --plot '" + out + "'");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("XDG_RUNTIME_DIR"), std::string::npos);
        std::ifstream in(out, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.substr(0, c.magic.size()), c.magic);
        if (c.magic == "<?xml") {
            EXPECT_NE(bytes.find("Residence at 4127 Belmont Avenue"), std::string::npos);
            EXPECT_NE(bytes.find("(ISuctionType = 1, FSuctionType = 0)"), std::string::npos);
            EXPECT_NE(bytes.find(">FDDSuction (pF)<"), std::string::npos);
        }
    }

    // A picture that cannot be written: exit 2 and nothing left behind.
    const fs::path missing = dir_ / "no-such-folder" / "p.png";
    const CliRun run = RunCli("sweep '" + kExamples + "/dallas-residence.mvk' --vary FDWSuction=2.5,3 --plot '" +
                              missing.string() + "'");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("cannot write: Path not found"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");  // refused before the sweep ran
    EXPECT_FALSE(fs::exists(missing.parent_path()));
}

// The picture takes the place of nothing the user owns (the project read, a
// file that exists without --force, a pipe, a read-only file), and a write
// that fails halfway leaves no picture: exit code 2 in every case.
TEST_F(SweepCommand, ThePictureReplacesNothingItMustNot) {
    const std::string project = [] {
        std::ifstream in(kExamples + "/dallas-residence.mvk", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    std::ofstream(dir_ / "proj.svg", std::ios::binary) << project;  // a project under a picture's name
    std::ofstream(dir_ / "old.png") << "old";
    std::ofstream(dir_ / "readonly.svg") << "old";
    fs::permissions(dir_ / "readonly.svg", fs::perms(0444));
    ASSERT_EQ(::mkfifo((dir_ / "pipe.svg").c_str(), 0644), 0);
    const std::string sweep = "sweep '" + kExamples + "/dallas-residence.mvk' --vary FDWSuction=2.5,3 ";
    auto q = [this](const char* name) { return "'" + (dir_ / name).string() + "'"; };
    struct Case {
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {"sweep " + q("proj.svg") + " --vary FDWSuction=2.5,3 --force --plot " + q("proj.svg"),
         "a file this command reads"},
        {sweep + "--plot " + q("old.png"), "already exists; use --force"},
        {sweep + "--force --plot " + q("pipe.svg"), "is not a regular file"},
        {sweep + "--force --plot " + q("readonly.svg"), "is read-only"},
        {"(ulimit -f 2; exec '" + std::string(MORVIK_BIN_DIR) + "/morvik-cli' " + sweep + "--force --plot " +
             q("old.png") + ")",
         "cannot write: Disk full"},
        {"(ulimit -f 2; exec '" + std::string(MORVIK_BIN_DIR) + "/morvik-cli' " + sweep + "--plot " + q("new.svg") + ")",
         "cannot write: Disk full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const bool shell = c.args[0] == '(';
        const std::string err = (dir_ / "err").string();
        const int status = shell ? std::system((c.args + " >/dev/null 2>'" + err + "'").c_str()) : -1;
        const CliRun run = shell ? CliRun{} : RunCli(c.args);
        const int code = shell ? (WIFEXITED(status) ? WEXITSTATUS(status) : -1) : run.exitCode;
        std::string text = run.err;
        if (shell) {
            std::ifstream in(err);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            fs::remove(err);
        }
        EXPECT_EQ(code, 2);
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data", "old.png", "pipe.svg", "proj.svg", "readonly.svg"}));
    std::ifstream old(dir_ / "old.png");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>()), "old");
    EXPECT_TRUE(fs::is_fifo(dir_ / "pipe.svg"));
}

}  // namespace
}  // namespace morvik
