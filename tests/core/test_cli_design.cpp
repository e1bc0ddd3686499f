// `morvik-cli design` run as a program: both design cases per file in text,
// CSV and JSON, the counterpart against `sweep --vary FSuctionType`, a
// counterpart that fails a rule, and the exit codes of the CLI's conventions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "cli_run.h"
#include "engine_test_util.h"
#include "model/projectfile.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;

std::string Q(const std::string& path) { return "'" + path + "'"; }

class DesignCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("morvik_cli_design_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        auto p = testing::BaseProject();  // dry to wet: own edge lift
        p->FDDSuction = 4.7;              // the dry counterpart ends drier than it starts
        swell_ = Write("swell.mvk", *p);
        p->ISuctionType = ConstantEnvelope, p->FSuctionType = DryEnvelope, p->FDDSuction = 4.5;
        p->FDWSuction = 4.0;  // not below the constant suction: the wet counterpart fails
        noWet_ = Write("no wet.mvk", *p);
        p->DepthEqSuction = 20;  // deeper than the soil: the own analysis fails
        bad_ = Write("bad.mvk", *p);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, Project& p) {
        p.IMPoints.Count = p.FMPoints.Count = 2;
        const std::string path = (dir_ / name).string();
        EXPECT_FALSE(WriteProjectFile(path, SectionWhole, p));
        return path;
    }

    fs::path dir_;
    std::string swell_, noWet_, bad_;
};

TEST_F(DesignCommand, JsonRowsMatchAnalyzeAndSweep) {
    const CliRun r = RunCli("design --json " + Q(swell_));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json doc = ParseCliJson(r.out);
    EXPECT_EQ(doc.at("file"), swell_);
    const nlohmann::json& edge = doc.at("edgeLift");
    const nlohmann::json& centre = doc.at("centreLift");
    EXPECT_EQ(edge.at("own"), true);
    EXPECT_EQ(centre.at("own"), false);
    EXPECT_EQ(edge.at("envelope"), "Default Wet Design Envelope");
    EXPECT_EQ(centre.at("envelope"), "Default Dry Design Envelope");

    // The own row is analyze's result; ft and cm, in and cm agree.
    const nlohmann::json own = ParseCliJson(RunCli("analyze --json " + Q(swell_)).out);
    EXPECT_EQ(edge.at("Ym").get<double>(), own.at("Ym").at(0).get<double>());
    EXPECT_EQ(edge.at("em_ft").get<double>(), own.at("EmUsed").get<double>());
    EXPECT_DOUBLE_EQ(edge.at("em_cm").get<double>(), edge.at("em_ft").get<double>() * 30.48);
    EXPECT_DOUBLE_EQ(edge.at("ym_in").get<double>(), std::fabs(edge.at("Ym").get<double>()) / 2.54);

    // The counterpart is the sweep's row with the final envelope set to dry.
    const nlohmann::json sweep = ParseCliJson(RunCli("sweep " + Q(swell_) + " --vary FSuctionType=0 --json").out);
    const nlohmann::json& row = sweep.at("rows").at(0);
    ASSERT_EQ(row.at("status"), "ok") << row;
    EXPECT_EQ(centre.at("Ym").get<double>(), row.at("Ym_cm").get<double>());
    EXPECT_EQ(centre.at("em_ft").get<double>(), row.at("EmUsed").get<double>());
    EXPECT_EQ(centre.at("movement"), row.at("movement"));
    EXPECT_EQ(centre.at("status"), "ok");
}

TEST_F(DesignCommand, CsvTextAndACounterpartThatFailsARule) {
    const CliRun csv = RunCli("design --csv " + Q(swell_) + " " + Q(noWet_));
    EXPECT_EQ(csv.exitCode, 0) << csv.err;  // a failing counterpart is a row, not a failure of the file
    const std::string header =
        "file,project,centre_em_ft,centre_em_cm,centre_ym_in,centre_ym_cm,centre_envelope,centre_status,"
        "edge_em_ft,edge_em_cm,edge_ym_in,edge_ym_cm,edge_envelope,edge_status,status\n";
    ASSERT_EQ(csv.out.substr(0, header.size()), header);
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 3);
    EXPECT_NE(csv.out.find(",Default Dry Design Envelope,counterpart,"), std::string::npos) << csv.out;
    EXPECT_NE(csv.out.find(",Default Wet Design Envelope,own analysis,ok\n"), std::string::npos) << csv.out;
    // The own centre lift stands; the wet counterpart has no values and says why.
    EXPECT_NE(csv.out.find(",Default Dry Design Envelope,own analysis,,,,,Default Wet Design Envelope,"),
              std::string::npos)
        << csv.out;
    EXPECT_NE(csv.out.find("Input Error! rule "), std::string::npos) << csv.out;

    const nlohmann::json doc = ParseCliJson(RunCli("design --json " + Q(noWet_)).out);
    const nlohmann::json& edge = doc.at("edgeLift");
    EXPECT_EQ(edge.at("status"), "input error");
    EXPECT_FALSE(edge.contains("em_ft"));
    EXPECT_EQ(edge.at("failure").at("kind"), "input");
    EXPECT_EQ(edge.at("failure").at("field").get<std::string>().find("txt"), 0u);
    EXPECT_EQ(doc.at("centreLift").at("status"), "ok");
    EXPECT_GT(doc.at("centreLift").at("ym_cm").get<double>(), 0);

    const CliRun text = RunCli("design " + Q(noWet_));
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("Centre lift"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Edge lift"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Input Error! rule"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Centre lift: this project's own analysis. Edge lift: the same project"),
              std::string::npos)
        << text.out;
}

TEST_F(DesignCommand, ExitCodesFailuresAndUsage) {
    struct Case {
        std::string args;
        int exitCode;
    };
    const std::string missing = Q((dir_ / "missing.mvk").string());
    const Case cases[] = {
        {"design", 2},
        {"design --json --csv " + Q(swell_), 2},
        {"design --summary " + Q(swell_), 2},
        {"design " + missing, 2},
        {"design " + Q(bad_) + " " + missing, 2},
        {"design " + Q(bad_), 1},
        {"design " + Q(swell_) + " " + Q(bad_), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(RunCli(c.args).exitCode, c.exitCode);
    }
    const CliRun bad = RunCli("design --json " + Q(bad_) + " " + missing);
    const nlohmann::json doc = ParseCliJson(bad.out).at("files");
    EXPECT_EQ(doc[0].at("failure").at("rule"), 17);
    EXPECT_FALSE(doc[0].contains("centreLift"));
    EXPECT_EQ(doc[1].at("failure").at("kind"), "file");
    EXPECT_EQ(doc[1].at("failure").at("code"), kErrFileNotFound);
    EXPECT_NE(bad.err.find("missing.mvk"), std::string::npos);

    const CliRun csv = RunCli("design --csv " + Q(bad_));
    EXPECT_NE(csv.out.find(",,,,,Input Error! rule 17: "), std::string::npos) << csv.out;
    // The status column, last, says it once more for the file.
    const std::string last = csv.out.substr(csv.out.rfind(',') + 1);
    EXPECT_EQ(last.rfind("Input Error! rule 17: ", 0), 0u) << csv.out;
}

TEST_F(DesignCommand, BundledExamples) {
    const fs::path examples = fs::path(MORVIK_SOURCE_DIR) / "examples";
    int seen = 0;
    for (const auto& e : fs::directory_iterator(examples)) {
        if (e.path().extension() != ".mvk") continue;
        ++seen;
        SCOPED_TRACE(e.path().string());
        const CliRun r = RunCli("design --json " + Q(e.path().string()));
        const nlohmann::json doc = ParseCliJson(r.out);
        if (r.exitCode == 1) {  // only a chart that is not installed may stop an example
            EXPECT_EQ(doc.at("failure").at("rule"), 9) << r.out.substr(0, 2000);
            continue;
        }
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const bool ownEdge = doc.at("edgeLift").at("own").get<bool>();
        EXPECT_NE(ownEdge, doc.at("centreLift").at("own").get<bool>());
        // The counterpart equals the sweep over the final envelope, unless it has no movement.
        const nlohmann::json& c = doc.at(ownEdge ? "centreLift" : "edgeLift");
        const nlohmann::json sweep =
            ParseCliJson(RunCli("sweep " + Q(e.path().string()) + " --json --vary FSuctionType=" + (ownEdge ? "0" : "1")).out);
        const nlohmann::json& row = sweep.at("rows").at(0);
        if (c.at("status") == "ok" || c.at("status") == "other movement") {
            EXPECT_EQ(c.at("Ym").get<double>(), row.at("Ym_cm").get<double>());
        } else if (c.at("status") == "no movement") {
            EXPECT_EQ(c.at("ym_cm").get<double>(), 0);
        }
    }
    EXPECT_GE(seen, 5);
}

}  // namespace
}  // namespace morvik
