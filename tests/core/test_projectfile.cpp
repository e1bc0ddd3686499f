/*
 * Exercises the project file reader and writer, in memory and on disk. A test builds a record with
 * NewProject or RichProject, turns it into bytes, often edits those bytes line by line, reads them
 * into a second record and compares by field or by writing again. The fixture gives each of its
 * tests a folder of its own, so file checks can look at what else was left there. Refused input
 * must leave the caller's record as it was, and both failure modes of the reader must agree on the
 * error. Later tests cover text encodings, links, permissions and the example files.
 */
#include "model/projectfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "model/filetext.h"
#include "model/units.h"
#include "profiles/depthgrid.h"

using namespace morvik;
namespace fs = std::filesystem;

namespace {

// The line end also follows the last line, which is how the writer ends a file; SplitCrLf undoes
// this. Tests pass a lone CR or LF as end to make the same lines in another style.
std::string Join(const std::vector<std::string>& lines, const char* end = "\r\n")
{
    std::string s;
    for (const std::string& l : lines) s += l + end;
    return s;
}

// Element 0 is the header of a current file, so lines[n] is line n + 1. An empty line gives an
// empty element: two CR LF pairs in a row make find return start itself. Bytes after the last CR
// LF are not returned, and the check after the loop reports them as a failure. A lone CR or LF
// stays inside its line.
std::vector<std::string> SplitCrLf(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = bytes.find("\r\n"); i != std::string::npos; i = bytes.find("\r\n", start)) {
        lines.push_back(bytes.substr(start, i - start));
        start = i + 2;
    }
    EXPECT_EQ(start, bytes.size()) << "the last line has no CR LF";
    return lines;
}

// Gives a record with the defaults that NewProjectFileByteForByte spells out, such as one layer,
// English units and an unset band. A plain Project has not been reset; tests use one as the
// reading target when no default may stand in for a value from the file.
std::unique_ptr<Project> NewProject()
{
    auto p = std::make_unique<Project>();
    ResetProject(*p, "May 8, 2002", {});
    return p;
}

// A three-layer English project that uses every kind of line: a user gamma
// with the PTI flag, a coarse layer, measured points, a set band.
std::unique_ptr<Project> RichProject()
{
    auto p = NewProject();
    p->ProjName = "Caf\xC3\xA9 on Elm St., lot 7";  // "Café": one byte in the file
    p->ProjNum = "02-117";
    p->ProjEng = "R. Lytton  ";  // trailing blanks belong to the text
    p->LayerCount = 3;
    SoilLayer& a = p->Layers[0];
    a.LayerDesc = "Dark gray fat clay (CH)";
    a.Thickness = 3.5;
    a.LL = 62;
    a.PL = 24;
    a.Per200 = 88;
    a.Per2mic = 45;
    a.DUW = 98.5;
    // Option 0 is the one that writes the gamma value and the PTI flag after the option line, so
    // this layer takes 13 lines in the file where the other two take 11.
    a.Gamma100Option = 0;
    a.Gamma100 = 0.145;
    a.Gamma100PTI = 1;
    a.Ff = 1.2;
    SoilLayer& b = p->Layers[1];
    b.LayerDesc = "Tan lean clay, sandy";
    b.Thickness = 4;
    b.LL = 41;
    b.PL = 19;
    b.Per200 = 64.5;
    b.Per2mic = 28;
    b.DUW = 104;
    // The coarse-grain block comes last in the file, after the Em lines. A layer with this flag
    // set has four lines there, the flag and then Per10, Gs and WUW; a layer without it has one.
    // The three layers thus fill 1 + 4 + 1 = 6 lines.
    b.CoarseSoil = 1;
    b.Per10 = 92;
    b.Gs = 2.68;
    b.WUW = 124.5;
    SoilLayer& c = p->Layers[2];
    // An empty description still takes a line of its own; without it each later value would be
    // read one line off.
    c.LayerDesc = "";
    c.Thickness = 6;
    c.LL = 55;
    c.PL = 22;
    c.Per200 = 80;
    c.Per2mic = 40;
    c.DUW = 101;
    p->EqSuction = 3.8;
    p->DepthEqSuction = 9;
    // The envelope chosen does not decide which lines are written: dry and wet, tree, flower-bed
    // and point lines are in the file for both profiles, so values of an envelope that is not in
    // use come back as well. The point count does change the length, by two lines a point.
    p->ISuctionType = MeasuredEnvelope;
    p->IMPoints.Count = 3;
    p->IMPoints.Depth[0] = 0.5;
    p->IMPoints.Suction[0] = 4.2;
    p->IMPoints.Depth[1] = 3;
    p->IMPoints.Suction[1] = 3.9;
    p->IMPoints.Depth[2] = 8;
    p->IMPoints.Suction[2] = 3.8;
    p->FSuctionType = FlowerBedEnvelope;
    p->FFBSuction = 2.5;
    p->FFBDepth = 4;
    p->FFBDist = -1.5;
    p->BVerDepth = 4;
    p->IVerBarrier = 1;
    p->BHorLength = 5;
    p->EmOption = EmPTI2nd;
    p->EmFSuctionType = EmInitialProfile;
    p->PTIBand = 1;
    p->Thornthwaite = -18.5;
    // Small enough to be written with an exponent, as 1E-05, which WholeProjectRoundTrip looks for
    // in the bytes.
    p->UserEmCenter = 1e-5;
    return p;
}

// EXPECT rather than ASSERT, because a fatal assertion cannot stand in a function that returns a
// value. After a failure the caller goes on with whatever bytes came back.
std::string Bytes(const Project& p, FileSection s)
{
    FileText t = ProjectFileText(p, s);
    EXPECT_FALSE(t.error) << t.error.description;
    return t.bytes;
}

// Each test gets a folder named from the process id and the test name, so test runs at the same
// time do not share files. SetUp clears it first, since a run that was cut off may have left one
// under the same name, and TearDown removes it with its contents. WritingReplacesTheFileWhole and
// SavingKeepsTheFileTheUserMeans count on the empty start when they list what is in it.
class ProjectFileTest : public testing::Test {
protected:
    fs::path dir;
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("morvik-pf-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string PathOf(const char* name) const { return (dir / name).string(); }
    // Binary mode keeps CR LF as it stands. A file that cannot be opened gives an empty string, so
    // a comparison against known bytes fails rather than passes.
    static std::string Slurp(const std::string& path)
    {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next call reads it. Existing content is replaced.
    static void Put(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

// Numbers take the form that FileReal and FileInteger give, with a blank or a minus in front and a
// blank behind, while texts stand bare. An empty line is therefore a text or the unset band, not a
// zero.
TEST_F(ProjectFileTest, NewProjectFileByteForByte)
{
    // The layout of a new project with one chart-option layer, written out
    // line by line: header, 8 general, 1 + 11 layer, 34 suction, 6 Em,
    // 1 coarse-grain line.
    const std::vector<std::string> expected = {
        "MORVIK 1.5",
        "", "May 8, 2002", "", "", "", "", "", " 1 ",                  // general, English
        " 1 ",                                                          // layer count
        "", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 1 ",           // desc .. gamma option
        " .33 ", " .67 ", " 0 ",                                        // Ko drying, wetting, Ff
        " 0 ", " 0 ", " 0 ", " 4.5 ", " 2.9 ",                          // EqS, depth, dry 4.5/2.9
        " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ",                       // tree, flower bed
        " 2 ", " 0 ", " 0 ", " 0 ", " 0 ",                              // two measured points
        " 1 ", " 4.5 ", " 2.9 ",                                        // final: wet
        " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ",
        " 2 ", " 0 ", " 0 ", " 0 ", " 0 ",
        " 0 ", " 0 ", " 0 ", " 0 ",                                     // barriers
        " 2 ", " 0 ", " 0 ", " 0 ", "", "-101 ",                        // Em, band unset
        " 0 ",                                                          // coarse-grain block
    };
    // 1 + 8 + 12 + 34 + 6 + 1 = 62. The table itself is checked first, so a row lost in editing is
    // not taken for a writer error.
    ASSERT_EQ(expected.size(), 62u);

    auto p = NewProject();
    std::string path = PathOf("new.mvk");
    FileError e = WriteProjectFile(path, SectionWhole, *p);
    ASSERT_FALSE(e) << e.description;
    // The bytes come from the disk, not from ProjectFileText, so a line end changed on the way to
    // the file would show.
    EXPECT_EQ(Slurp(path), Join(expected));
}

TEST_F(ProjectFileTest, WholeProjectRoundTrip)
{
    auto p = RichProject();
    std::string path = PathOf("rich.mvk");
    ASSERT_FALSE(WriteProjectFile(path, SectionWhole, *p));
    std::string written = Slurp(path);
    EXPECT_NE(written.find("Caf\xE9 on Elm"), std::string::npos);  // Windows-1252 in the file
    EXPECT_NE(written.find("\r\n 1E-05 \r\n"), std::string::npos);
    // Gamma, PTI flag and drying Ko must follow each other in this order; .33 is the default that
    // RichProject leaves in place.
    EXPECT_NE(written.find("\r\n .145 \r\n 1 \r\n .33 \r\n"), std::string::npos);

    // The target has not been through ResetProject, so the values that the checks below find were
    // read from the file.
    auto q = std::make_unique<Project>();
    MessageSink sink;
    ReadResult r = ReadProjectFile(path, SectionWhole, *q, sink);
    ASSERT_FALSE(r.error) << r.error.description;
    EXPECT_EQ(r.version10, 0);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(q->ProjName, p->ProjName);
    EXPECT_EQ(q->ProjEng, "R. Lytton  ");
    EXPECT_EQ(q->Layers[0].Gamma100, 0.145);
    EXPECT_EQ(q->Layers[1].WUW, 124.5);
    EXPECT_EQ(q->IMPoints.Depth[2], 8);
    EXPECT_EQ(q->FFBDist, -1.5);
    EXPECT_EQ(q->PTIBand, std::optional<int16_t>(1));
    // Writing the second record again covers the fields not named above, as far as the writer
    // writes them.
    EXPECT_EQ(Bytes(*q, SectionWhole), written);
}

// Every input field of two records, compared one by one (not through the
// writer, whose faults this must see).
void ExpectSameInputs(const Project& a, const Project& b)
{
    EXPECT_EQ(a.ProjName, b.ProjName);
    EXPECT_EQ(a.ProjDate, b.ProjDate);
    EXPECT_EQ(a.ProjNum, b.ProjNum);
    EXPECT_EQ(a.ProjEng, b.ProjEng);
    EXPECT_EQ(a.ProjGeoRep, b.ProjGeoRep);
    EXPECT_EQ(a.ProjGeoNum, b.ProjGeoNum);
    EXPECT_EQ(a.ProjGeoDate, b.ProjGeoDate);
    EXPECT_EQ(a.Units, b.Units);
    // ASSERT in a helper ends only this helper, and the calling test goes on. It is fatal here
    // because the loop below runs to the count of a and would compare slots that b does not use.
    ASSERT_EQ(a.LayerCount, b.LayerCount);
    for (int i = 0; i < a.LayerCount; ++i) {
        SCOPED_TRACE("layer " + std::to_string(i + 1));
        const SoilLayer& x = a.Layers[i];
        const SoilLayer& y = b.Layers[i];
        EXPECT_EQ(x.LayerDesc, y.LayerDesc);
        // Pointers to members let one loop walk the fields of a type. A new input field has to be
        // added to the matching list by hand; until then the round trip says nothing about it.
        for (double SoilLayer::*f : {&SoilLayer::Thickness, &SoilLayer::Per200, &SoilLayer::Per2mic,
                                     &SoilLayer::DUW, &SoilLayer::Gamma100, &SoilLayer::KoDrying,
                                     &SoilLayer::KoWetting, &SoilLayer::Ff, &SoilLayer::Per10, &SoilLayer::Gs,
                                     &SoilLayer::WUW})
            EXPECT_EQ(x.*f, y.*f);
        for (int16_t SoilLayer::*f : {&SoilLayer::LL, &SoilLayer::PL, &SoilLayer::Gamma100Option,
                                      &SoilLayer::Gamma100PTI, &SoilLayer::CoarseSoil})
            EXPECT_EQ(x.*f, y.*f);
    }
    for (double Project::*f :
         {&Project::EqSuction, &Project::DepthEqSuction, &Project::IDDSuction, &Project::IDWSuction,
          &Project::ITreeSuction, &Project::ITreeDepth, &Project::ITreeDist, &Project::IFBSuction,
          &Project::IFBDepth, &Project::IFBDist, &Project::FDDSuction, &Project::FDWSuction,
          &Project::FTreeSuction, &Project::FTreeDepth, &Project::FTreeDist, &Project::FFBSuction,
          &Project::FFBDepth, &Project::FFBDist, &Project::BVerDepth, &Project::BHorLength,
          &Project::UserEmCenter, &Project::UserEmEdge, &Project::Thornthwaite})
        EXPECT_EQ(a.*f, b.*f);
    for (int16_t Project::*f : {&Project::ISuctionType, &Project::FSuctionType, &Project::IVerBarrier,
                                &Project::FVerBarrier, &Project::EmFSuctionType, &Project::EmOption})
        EXPECT_EQ(a.*f, b.*f);
    // Compared as optionals, so an unset band differs from a band of 0.
    EXPECT_EQ(a.PTIBand, b.PTIBand);
    for (const MeasuredPoints Project::*m : {&Project::IMPoints, &Project::FMPoints}) {
        ASSERT_EQ((a.*m).Count, (b.*m).Count);
        // Points past Count are in neither the file nor the comparison: with Count 3, slots 3 to 9
        // may differ.
        for (int k = 0; k < (a.*m).Count; ++k) {
            EXPECT_EQ((a.*m).Depth[k], (b.*m).Depth[k]) << "point " << k + 1;
            EXPECT_EQ((a.*m).Suction[k], (b.*m).Suction[k]) << "point " << k + 1;
        }
    }
}

// Written and read again at every count limit, a project comes back field
// for field, in each file kind that holds the fields.
TEST_F(ProjectFileTest, RoundTripAtEveryCountLimit)
{
    // Values step with i, so a layer or field read from the wrong place tends to give another
    // number: layer 4 (i = 3) has thickness 4.5, LL 43 and PL 18.
    auto tenLayers = [](Project& p) {
        p.LayerCount = kMaxLayers;
        for (int i = 0; i < kMaxLayers; ++i) {
            SoilLayer& l = p.Layers[i];
            l.LayerDesc = "Layer " + std::to_string(i + 1);
            l.Thickness = 1.5 + i;
            l.LL = static_cast<int16_t>(40 + i);
            l.PL = static_cast<int16_t>(15 + i);
            l.Per200 = 70 + i;
            l.Per2mic = 30 + i;
            l.DUW = 95 + i;
            l.Gamma100Option = static_cast<int16_t>(i % 2);
            // Odd i has option 1, for which the file holds no gamma line, so the value is set to 0
            // to match a record that was given none. Layer 1 gets 10 / 100 = 0.1 and layer 3 gets
            // 0.12.
            l.Gamma100 = i % 2 == 0 ? (10 + i) / 100.0 : 0;
            // The flag is 1 for i = 0, 4 and 8. These are even, so option 0 holds there and the
            // flag has a line to travel in.
            l.Gamma100PTI = static_cast<int16_t>(i % 4 == 0);
            // Dividing whole numbers gives the double nearest the decimal: 33 / 100.0 is the same
            // double as .33 read from the file. Adding up steps of 0.01 could miss it by the last
            // bit and break the exact comparison.
            l.KoDrying = (30 + i) / 100.0;
            l.KoWetting = (60 + i) / 100.0;
            l.Ff = (50 + i) / 50.0;
            l.CoarseSoil = static_cast<int16_t>(i % 3 == 0);
            // Without the correction the reader sets the coarse values as a new layer has them.
            if (l.CoarseSoil) l.Per10 = 90 + i, l.Gs = (260 + i) / 100.0, l.WUW = 120 + i;
            else l.Per10 = 0, l.Gs = 2.65, l.WUW = 0;
        }
    };
    auto tenPoints = [](MeasuredPoints& m, double first) {
        m.Count = kMaxMPoints;
        for (int k = 0; k < kMaxMPoints; ++k) {
            // Depths rise by 0.5 from first, and suctions fall from 4.4 to 3.5. The initial
            // profile starts at 0.5 and the final one at 0.25, so one read in place of the other
            // shows.
            m.Depth[k] = first + 0.5 * k;
            m.Suction[k] = (44 - k) / 10.0;
        }
    };
    struct Case {
        const char* name;
        std::function<void(Project&)> change;
    };
    const Case cases[] = {
        {"ten layers", tenLayers},
        {"ten initial measured points", [&](Project& p) { tenPoints(p.IMPoints, 0.5); }},
        {"ten final measured points", [&](Project& p) { tenPoints(p.FMPoints, 0.25); }},
        {"ten layers and ten points in each profile",
         [&](Project& p) {
             tenLayers(p);
             tenPoints(p.IMPoints, 0.5);
             tenPoints(p.FMPoints, 0.25);
             p.ISuctionType = MeasuredEnvelope;
             p.FSuctionType = MeasuredEnvelope;
         }},
        {"1,001 grid points",
         [&](Project& p) {
             // Metric, 5 cm a point: 5000 cm to constant suction is the deepest grid.
             tenLayers(p);
             p.Units = Metric;
             // Ten layers of 500 cm make 5000 cm, and the last one is 5 cm thicker, so the soil
             // reaches 5005 cm and goes past the depth to constant suction. 5000 / 5 = 1000 steps
             // need 1,001 points, which is why the call below must return 1000, the last index,
             // without a message.
             for (SoilLayer& l : p.Layers) l.Thickness = 500;
             p.Layers[kMaxLayers - 1].Thickness = 505;
             p.EqSuction = 3.8;
             p.DepthEqSuction = 5000;
             MessageSink sink;
             EXPECT_EQ(CalcAnalysisGrid(p, sink), kMaxPoints - 1);
             EXPECT_TRUE(sink.messages.empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = RichProject();
        c.change(*p);
        for (FileSection section : {SectionWhole, SectionLayers, SectionSuction}) {
            SCOPED_TRACE(section);
            const std::string path = PathOf(section == SectionLayers ? "limit.mv1" : "limit.mvk");
            // The path is shared by the cases and by two of the sections; removing the old file
            // makes each write start without one.
            fs::remove(path);
            const FileError e = WriteProjectFile(path, section, *p);
            ASSERT_FALSE(e) << e.description;
            auto q = NewProject();
            // A layer file from the other unit system is converted on reading, and a suction file
            // carries no units. Setting them beforehand keeps the layer values as written; in the
            // metric case an English target would divide 500 by 30.48.
            q->Units = p->Units;
            if (section != SectionWhole) {
                // The fields the file does not hold are the record's own.
                MessageSink sink;
                // Fills the other sections from p through the reader, so that ExpectSameInputs can
                // compare the full record although the file under test holds one section.
                // SectionGeneral comes first and brings the units. The section under test is
                // skipped, or its values would be there before the file is read.
                for (FileSection other : {SectionGeneral, SectionLayers, SectionSuction, SectionEm})
                    if (other != section) {
                        ASSERT_FALSE(ReadProjectText(Bytes(*p, other), other, *q, sink).error);
                    }
            }
            MessageSink sink;
            const ReadResult r = ReadProjectFile(path, section, *q, sink);
            ASSERT_FALSE(r.error) << r.error.description;
            ExpectSameInputs(*p, *q);
            EXPECT_EQ(Slurp(path), Bytes(*q, section));
        }
    }
}

TEST_F(ProjectFileTest, SectionsRoundTripAlone)
{
    auto p = RichProject();
    for (FileSection s : {SectionGeneral, SectionLayers, SectionSuction, SectionEm}) {
        SCOPED_TRACE(s);
        std::string bytes = Bytes(*p, s);
        // rfind with position 0 can only match at the start, so this asks whether the bytes begin
        // with the header.
        EXPECT_EQ(bytes.rfind("MORVIK 1.5\r\n", 0), 0u);
        auto q = NewProject();
        MessageSink sink;
        ASSERT_FALSE(ReadProjectText(bytes, s, *q, sink).error);
        EXPECT_EQ(Bytes(*q, s), bytes);
    }
    // A section file carries nothing of the others.
    auto q = NewProject();
    MessageSink sink;
    ASSERT_FALSE(ReadProjectText(Bytes(*p, SectionEm), SectionEm, *q, sink).error);
    EXPECT_EQ(Bytes(*q, SectionGeneral), Bytes(*NewProject(), SectionGeneral));
    EXPECT_EQ(Bytes(*q, SectionLayers), Bytes(*NewProject(), SectionLayers));
    EXPECT_EQ(q->EmOption, EmPTI2nd);
}

TEST_F(ProjectFileTest, ReadsVersion10Files)
{
    // Version 1.0: no header, no Gamma100PTI line, no coarse-grain block.
    std::vector<std::string> lines = {
        "Old warehouse", "June 3, 1998", "98-5", "J. Doe", "Soils Inc.", "R-12", "May 1998", " 1 ",
        " 2 ",
        "Clay", " 4 ", " 60 ", " 25 ", " 90 ", " 50 ", " 95 ", " 0 ", " .12 ", " .33 ", " .67 ", " 0 ",
        "Clay 2", " 5 ", " 50 ", " 20 ", " 80 ", " 40 ", " 100 ", " 1 ", " .33 ", " .67 ", " 0 ",
    };
    // The suction and Em lines are laid out alike in both versions, so they are taken from the
    // current writer. Each section file starts with its own header line, and begin() + 1 leaves it
    // out.
    auto suction = SplitCrLf(Bytes(*NewProject(), SectionSuction));
    auto em = SplitCrLf(Bytes(*NewProject(), SectionEm));
    lines.insert(lines.end(), suction.begin() + 1, suction.end());
    lines.insert(lines.end(), em.begin() + 1, em.end());

    auto p = NewProject();
    p->Layers[0].Gamma100PTI = 1;  // no line for it: keeps its value
    // All slots are marked, not just the two in the file, because the reader must also clear the
    // correction in layers beyond the count. The loop over the layers further down checks this for
    // the flag, Per10 and Gs.
    for (SoilLayer& l : p->Layers) {
        l.CoarseSoil = 1;
        l.Gs = 2.7;
        l.Per10 = 50;
    }
    // Read from a file: the reader takes the first line to look for the
    // header and then starts over.
    Put(PathOf("old.mvk"), Join(lines));
    MessageSink sink;
    ReadResult r = ReadProjectFile(PathOf("old.mvk"), SectionWhole, *p, sink);
    ASSERT_FALSE(r.error) << r.error.description;
    EXPECT_EQ(r.version10, 1);
    // messages[0] is read next, so an empty sink has to stop the test here.
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].title, "Opening MORVIK Win 1.0 file");
    EXPECT_EQ(sink.messages[0].text,
              "The file being opened was created in MORVIK Win 1.0.\r"
              "When saved it will be updated to version 1.5 format and\r"
              "cannot be openend in version 1.0.");
    EXPECT_EQ(sink.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(p->ProjName, "Old warehouse");
    EXPECT_EQ(p->ProjGeoDate, "May 1998");
    EXPECT_EQ(p->LayerCount, 2);
    EXPECT_EQ(p->Layers[0].Gamma100, 0.12);
    EXPECT_EQ(p->Layers[0].Gamma100PTI, 1);
    EXPECT_EQ(p->Layers[0].KoDrying, 0.33);
    EXPECT_EQ(p->Layers[1].DUW, 100);
    EXPECT_EQ(p->Thornthwaite, -101);
    for (const SoilLayer& l : p->Layers) {
        EXPECT_EQ(l.CoarseSoil, 0);
        EXPECT_EQ(l.Per10, 0);
        EXPECT_EQ(l.Gs, 2.65);
    }
    // Saving writes the current layout.
    EXPECT_EQ(Bytes(*p, SectionWhole).rfind("MORVIK 1.5\r\nOld warehouse\r\n", 0), 0u);

    // Read once, as the command line reads: the same layout and notice.
    auto once = NewProject();
    MessageSink onceSink;
    r = ReadProjectFile(PathOf("old.mvk"), SectionWhole, *once, onceSink, OnFailure::DiscardProject);
    ASSERT_FALSE(r.error) << r.error.description;
    EXPECT_EQ(r.version10, 1);
    EXPECT_EQ(onceSink.messages.size(), 1u);
    EXPECT_EQ(once->LayerCount, 2);
    EXPECT_EQ(once->Layers[1].DUW, 100);
    EXPECT_EQ(once->Layers[0].Gs, 2.65);

    // A version 1.0 soil-layer file starts with its unit line.
    std::vector<std::string> layerFile = {" 1 ", " 1 ", "Clay", " 4 ", " 60 ", " 25 ", " 90 ",
                                          " 50 ", " 95 ", " 1 ", " .33 ", " .67 ", " 0 "};
    // The layer text above has the unit line, the layer count and one layer with option 1, so no
    // gamma line; then it ends, as version 1.0 has no coarse-grain block. The name set below lies
    // outside the layer section and must survive the read.
    auto q = NewProject();
    q->ProjName = "kept";
    MessageSink sink2;
    r = ReadProjectText(Join(layerFile), SectionLayers, *q, sink2);
    ASSERT_FALSE(r.error) << r.error.description;
    EXPECT_EQ(r.version10, 1);
    EXPECT_EQ(q->LayerCount, 1);
    EXPECT_EQ(q->Layers[0].Thickness, 4);
    EXPECT_EQ(q->ProjName, "kept");
}

// 150 cm / 30.48 = 4.921, kept to one decimal as 4.9. Unit weights are divided by
// kUnitWeightFactor: 17 gives 108.22, and WUW is held to 1e-9 of the plain quotient, so it is not
// rounded to one decimal like the thickness. Gs has no unit and stays 2.7.
TEST_F(ProjectFileTest, LayerFileOfTheOtherSystemIsConverted)
{
    auto metric = NewProject();
    metric->Units = Metric;
    metric->Layers[0].Thickness = 150;
    metric->Layers[0].DUW = 17;
    metric->Layers[0].CoarseSoil = 1;
    metric->Layers[0].Per10 = 90;
    metric->Layers[0].Gs = 2.7;
    metric->Layers[0].WUW = 20;
    std::string mv1 = Bytes(*metric, SectionLayers);
    // The unit line tells the reader whether to convert: 0 is metric, 1 English. In a whole
    // project file the units stand among the general lines instead.
    EXPECT_EQ(mv1.rfind("MORVIK 1.5\r\n 0 \r\n 1 \r\n", 0), 0u);  // header, unit line, count

    auto p = RichProject();  // English
    // The suction values belong to the project and are in its units already, so reading a layer
    // file must leave their bytes the same.
    std::string suctionBefore = Bytes(*p, SectionSuction);
    MessageSink sink;
    ASSERT_FALSE(ReadProjectText(mv1, SectionLayers, *p, sink).error);
    EXPECT_EQ(p->Units, English);
    EXPECT_EQ(p->LayerCount, 1);
    EXPECT_EQ(p->Layers[0].Thickness, 4.9);
    EXPECT_NEAR(p->Layers[0].DUW, 108.22, 5e-3);
    EXPECT_NEAR(p->Layers[0].WUW, 20 / kUnitWeightFactor, 1e-9);
    EXPECT_EQ(p->Layers[0].Gs, 2.7);
    EXPECT_EQ(p->ProjNum, "02-117");
    EXPECT_EQ(Bytes(*p, SectionSuction), suctionBefore);
}

// A value that becomes too large in the project's units refuses the whole
// file and names the line of the value.
TEST_F(ProjectFileTest, LayerFileThatOverflowsInTheProjectUnitsIsRefused)
{
    // The largest double is near 1.797E+308. 1E+308 / 0.157 is about 6.4E+308 and 1E+307 * 30.48
    // is about 3.0E+308, so the values fit in the file's units and overflow in the project's.
    struct Case {
        const char* name;
        int16_t fileUnits;
        double SoilLayer::*field;
        double value;
        int line;  // thickness 5, dry unit weight 10, wet unit weight 18
    };
    const Case cases[] = {
        {"metric dry unit weight 1E+308", Metric, &SoilLayer::DUW, 1e308, 10},
        {"metric wet unit weight 1E+308", Metric, &SoilLayer::WUW, 1e308, 18},
        {"English thickness 1E+307 ft", English, &SoilLayer::Thickness, 1e307, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = NewProject();
        file->Units = c.fileUnits;
        SoilLayer& l = file->Layers[0];
        l.Thickness = 150;
        l.DUW = 17;
        // The correction is on in all three cases, since WUW has a line only then. The lines run:
        // header, units, count, then 11 for the layer (4 to 14), the flag at 15 and WUW last at
        // 18.
        l.CoarseSoil = 1;
        l.Per10 = 90;
        l.Gs = 2.7;
        l.WUW = 20;
        // Set after the plain values, so that exactly one of them is too large.
        l.*c.field = c.value;
        std::string mv1 = Bytes(*file, SectionLayers);

        auto p = RichProject();
        // The project takes the opposite unit system, which forces the conversion. The same file
        // is read again below in matching units, where no overflow may occur.
        p->Units = c.fileUnits == Metric ? English : Metric;
        std::string before = Bytes(*p, SectionWhole);
        MessageSink sink;
        ReadResult r = ReadProjectText(mv1, SectionLayers, *p, sink);
        EXPECT_EQ(r.error.number, kErrOverflow) << r.error.description;
        EXPECT_EQ(r.error.line, c.line) << r.error.description;
        EXPECT_NE(r.error.description.find("line " + std::to_string(c.line)), std::string::npos);
        EXPECT_EQ(Bytes(*p, SectionWhole), before);

        // In a project of the file's own units nothing is converted.
        p->Units = c.fileUnits;
        EXPECT_FALSE(ReadProjectText(mv1, SectionLayers, *p, sink).error);
    }
}

// Every value the reader takes is written so that it reads back: also the
// largest double, whose 15-digit form would overflow.
TEST_F(ProjectFileTest, ExtremeRealsWriteAndReadBack)
{
    struct Case {
        const char* name;
        const char* line;   // as the file holds it
        double readBack;    // the value after writing and reading again
        const char* written;
    };
    const Case cases[] = {
        {"largest double", " 1.7976931348623157E+308 ", 1.79769313486231E+308, " 1.79769313486231E+308 "},
        {"largest negative double", "-1.7976931348623157E+308", -1.79769313486231E+308,
         "-1.79769313486231E+308 "},
        {"just under the 15-digit top", "1.797693134862314E+308", 1.79769313486231E+308,
         " 1.79769313486231E+308 "},
        {"15-digit top", "1.79769313486231E+308", 1.79769313486231E+308, " 1.79769313486231E+308 "},
        {"smallest normal", "2.2250738585072014E-308", 2.22507385850720E-308, " 2.2250738585072E-308 "},
        {"smallest denormal", "4.9406564584124654E-324", 4.94065645841247E-324, " 4.94065645841247E-324 "},
    };
    const std::string example = Slurp((fs::path(MORVIK_SOURCE_DIR) / "examples" / "dallas-residence.mvk").string());
    std::vector<std::string> lines = SplitCrLf(example);
    ASSERT_EQ(lines[11], " 2.5 ");  // the thickness of layer 1
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> file = lines;
        file[11] = c.line;
        auto p = NewProject();
        MessageSink sink;
        ASSERT_FALSE(ReadProjectText(Join(file), SectionWhole, *p, sink).error);
        std::string path = PathOf("resaved.mvk");
        fs::remove(path);
        ASSERT_FALSE(WriteProjectFile(path, SectionWhole, *p));
        std::string written = Slurp(path);
        EXPECT_EQ(SplitCrLf(written)[11], c.written);

        auto q = NewProject();
        ReadResult r = ReadProjectFile(path, SectionWhole, *q, sink);
        ASSERT_FALSE(r.error) << r.error.description;
        EXPECT_EQ(q->Layers[0].Thickness, c.readBack);
        // After the first save the text is stable: reading it and writing it again gives the same
        // bytes.
        EXPECT_EQ(Bytes(*q, SectionWhole), written);
    }
}

// A general file holds the unit flag but no layer or suction values, and reading it converts
// nothing. The numbers stay while their meaning changes: a thickness of 3.5 entered as feet now
// stands for 3.5 cm.
TEST_F(ProjectFileTest, GeneralFileSwitchesUnitsWithoutConverting)
{
    auto metric = NewProject();
    metric->Units = Metric;
    metric->ProjName = "Metric site";
    auto p = RichProject();
    MessageSink sink;
    ASSERT_FALSE(ReadProjectText(Bytes(*metric, SectionGeneral), SectionGeneral, *p, sink).error);
    EXPECT_EQ(p->Units, Metric);
    EXPECT_EQ(p->ProjName, "Metric site");
    EXPECT_EQ(p->Layers[0].Thickness, 3.5);
    EXPECT_EQ(p->Layers[0].DUW, 98.5);
    EXPECT_EQ(p->DepthEqSuction, 9);
}

TEST_F(ProjectFileTest, UnsetBandRoundTrips)
{
    auto p = NewProject();
    ASSERT_FALSE(p->PTIBand.has_value());
    auto lines = SplitCrLf(Bytes(*p, SectionEm));
    ASSERT_EQ(lines.size(), 7u);
    // Index 5 is the band: the header comes first, then four Em lines, the band and Thornthwaite.
    // Unset is an empty line and not 0.
    EXPECT_EQ(lines[5], "");

    auto q = NewProject();
    // A band left from before must be cleared by the empty line, not kept; without this value the
    // check would pass even if the reader skipped the line.
    q->PTIBand = 2;
    MessageSink sink;
    ASSERT_FALSE(ReadProjectText(Join(lines), SectionEm, *q, sink).error);
    EXPECT_FALSE(q->PTIBand.has_value());

    lines[5] = "   ";  // blanks only count as empty too
    q->PTIBand = 2;
    ASSERT_FALSE(ReadProjectText(Join(lines), SectionEm, *q, sink).error);
    EXPECT_FALSE(q->PTIBand.has_value());
}

TEST_F(ProjectFileTest, FileEndingBeforeTheCoarseBlockTurnsTheCorrectionOff)
{
    // A file cut inside the block is damaged (error 62, in the table of
    // malformed files); one that ends where the block would start reads.
    auto p = RichProject();  // layer 2 is coarse: its block has 6 lines
    auto lines = SplitCrLf(Bytes(*p, SectionWhole));
    struct Case { const char* name; size_t drop; };
    for (const Case& c : {Case{"after the Em section", 6}}) {
        SCOPED_TRACE(c.name);
        // 93 - 6 = 87 lines remain, up to and with Thornthwaite. The header is still there, so the
        // file counts as current (version10 is 0) although it has no coarse-grain block, just like
        // a version 1.0 file.
        std::vector<std::string> cut(lines.begin(), lines.end() - c.drop);
        auto q = NewProject();
        // None of these are a new layer's values, so the loop below can tell that the reader reset
        // them, also in slots past the third layer.
        for (SoilLayer& l : q->Layers) {
            l.CoarseSoil = 1;
            l.Gs = 2.8;
            l.Per10 = 40;
            l.WUW = 19;
        }
        MessageSink sink;
        ReadResult r = ReadProjectText(Join(cut), SectionWhole, *q, sink);
        ASSERT_FALSE(r.error) << r.error.description;
        EXPECT_EQ(r.version10, 0);
        EXPECT_EQ(q->LayerCount, 3);
        EXPECT_EQ(q->Thornthwaite, -18.5);
        for (const SoilLayer& l : q->Layers) {
            EXPECT_EQ(l.CoarseSoil, 0);
            EXPECT_EQ(l.Gs, 2.65);
            EXPECT_EQ(l.Per10, 0);
            EXPECT_EQ(l.WUW, 0);
        }
    }
}

TEST_F(ProjectFileTest, ToleratesLfLinesAndBlanksAroundNumbers)
{
    auto p = RichProject();
    std::string bytes = Bytes(*p, SectionWhole);
    auto lines = SplitCrLf(bytes);
    // Line 11 holds the thickness of layer 1, line 13 its plastic limit.
    lines[11] = "\t3.5   ";
    lines[13] = "24";
    for (const char* end : {"\n", "\r"}) {
        SCOPED_TRACE(end[0] == '\n' ? "LF" : "CR");
        auto q = std::make_unique<Project>();
        MessageSink sink;
        ReadResult r = ReadProjectText(Join(lines, end), SectionWhole, *q, sink);
        ASSERT_FALSE(r.error) << r.error.description;
        // The writer's own form comes back for both line ends: CR LF after each line and a single
        // blank on either side of 3.5 and 24, whatever the input looked like.
        EXPECT_EQ(Bytes(*q, SectionWhole), bytes);
    }
    // The last line may lack its line end.
    auto q = std::make_unique<Project>();
    MessageSink sink;
    // Dropping two bytes takes away the last CR LF, and the end of the text must count as the end
    // of the line.
    ASSERT_FALSE(ReadProjectText(bytes.substr(0, bytes.size() - 2), SectionWhole, *q, sink).error);
    EXPECT_EQ(Bytes(*q, SectionWhole), bytes);
}

TEST_F(ProjectFileTest, RejectsMalformedFilesAndKeepsTheProject)
{
    auto rich = RichProject();
    const auto lines = SplitCrLf(Bytes(*rich, SectionWhole));
    // 1-based line numbers of the rich project's file.
    const int kLayerCount = 10, kLL = 13, kSuctionType = 48, kPointCount = 57, kFinalType = 64,
              kEmOption = 83, kBand = 86, kUnits = 9, kGammaOption = 18, kPTIFlag = 20,
              kIBarrier = 79, kFBarrier = 80, kCoarse = 88;
    // These assertions tie the constants to the layout. Header 1, general 8, count 1, layers 13 +
    // 11 + 11, suction 34 + 2 for the third point, Em 6 and coarse 6 give 93. If the layout
    // changes, the test stops here, before a case damages the wrong line.
    ASSERT_EQ(lines.size(), 93u);
    ASSERT_EQ(lines[kLayerCount - 1], " 3 ");
    ASSERT_EQ(lines[kLL - 1], " 62 ");
    ASSERT_EQ(lines[kSuctionType - 1], " 5 ");
    ASSERT_EQ(lines[kPointCount - 1], " 3 ");
    ASSERT_EQ(lines[kFinalType - 1], " 3 ");
    ASSERT_EQ(lines[kEmOption - 1], " 1 ");
    ASSERT_EQ(lines[kBand - 1], " 1 ");
    ASSERT_EQ(lines[kPTIFlag - 1], " 1 ");
    ASSERT_EQ(lines[kIBarrier - 1], " 1 ");
    ASSERT_EQ(lines[kFBarrier - 1], " 0 ");
    ASSERT_EQ(lines[kCoarse - 1], " 0 ");

    struct Case {
        const char* name;
        int line;             // line to replace (1-based); 0: none
        std::string text;     // its new text
        size_t keep;          // keep only this many lines; 0: all
        int number;           // expected error
        int errorLine;
    };
    const Case cases[] = {
        {"layer count 0", kLayerCount, " 0 ", 0, kErrInvalidValue, kLayerCount},
        {"layer count 11", kLayerCount, " 11 ", 0, kErrInvalidValue, kLayerCount},
        {"layer count -1", kLayerCount, "-1", 0, kErrInvalidValue, kLayerCount},
        {"point count 0", kPointCount, " 0 ", 0, kErrInvalidValue, kPointCount},
        {"point count 11", kPointCount, " 11 ", 0, kErrInvalidValue, kPointCount},
        {"initial envelope 6", kSuctionType, " 6 ", 0, kErrInvalidValue, kSuctionType},
        {"final envelope -1", kFinalType, "-1 ", 0, kErrInvalidValue, kFinalType},
        {"Em method 3", kEmOption, " 3 ", 0, kErrInvalidValue, kEmOption},
        {"band 3", kBand, " 3 ", 0, kErrInvalidValue, kBand},
        {"units 2", kUnits, " 2 ", 0, kErrInvalidValue, kUnits},
        {"gamma option 2", kGammaOption, " 2 ", 0, kErrInvalidValue, kGammaOption},
        {"PTI flag 2", kPTIFlag, " 2 ", 0, kErrInvalidValue, kPTIFlag},
        {"initial barrier flag 2", kIBarrier, " 2 ", 0, kErrInvalidValue, kIBarrier},
        {"final barrier flag -1", kFBarrier, "-1 ", 0, kErrInvalidValue, kFBarrier},
        {"coarse flag 2", kCoarse, " 2 ", 0, kErrInvalidValue, kCoarse},
        {"coarse flag 1.6 rounds to 2", kCoarse, " 1.6 ", 0, kErrInvalidValue, kCoarse},
        {"letters in LL", kLL, "abc", 0, kErrTypeMismatch, kLL},
        {"empty number line", kLL, "", 0, kErrTypeMismatch, kLL},
        {"point alone", kLL, ".", 0, kErrTypeMismatch, kLL},
        {"LL beyond 16 bits", kLL, " 40000 ", 0, kErrOverflow, kLL},
        {"real beyond a double", kLL + 2, "1e999", 0, kErrOverflow, kLL + 2},
        {"letters in a coarse line", static_cast<int>(lines.size()), "x", 0, kErrTypeMismatch,
         static_cast<int>(lines.size())},
        {"text after a number", kLL, " 62 %", 0, kErrTypeMismatch, kLL},
        {"decimal comma", kLL + 2, "2,5", 0, kErrTypeMismatch, kLL + 2},
        {"hexadecimal", kLL + 2, "0x10", 0, kErrTypeMismatch, kLL + 2},
        {"two decimal points", kLL + 2, "2.5.3", 0, kErrTypeMismatch, kLL + 2},
        {"exponent without digits", kLL + 2, "2.5e", 0, kErrTypeMismatch, kLL + 2},
        {"text after a count", kLayerCount, " 3 layers", 0, kErrTypeMismatch, kLayerCount},
        {"text after a band", kBand, " 1x", 0, kErrTypeMismatch, kBand},
        {"a line past 64 KiB", 2, std::string(64 * 1024 + 1, 'n'), 0, kErrInvalidFileFormat, 2},
        {"ends inside the coarse-grain block", 0, "", lines.size() - 2, kErrInputPastEnd,
         static_cast<int>(lines.size()) - 1},
        {"ends after the first coarse line", 0, "", kCoarse, kErrInputPastEnd, kCoarse + 1},
        {"ends inside the layers", 0, "", 20, kErrInputPastEnd, 21},
        {"ends inside the suction", 0, "", 50, kErrInputPastEnd, 51},
        {"ends inside the Em", 0, "", 84, kErrInputPastEnd, 85},
        {"header only", 0, "", 1, kErrInputPastEnd, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> bad = lines;
        if (c.line) bad[c.line - 1] = c.text;
        // resize drops the tail, so the text ends with a complete line and the reader runs out at
        // the next one.
        if (c.keep) bad.resize(c.keep);
        auto p = NewProject();
        // S and Ym are not in the file, so comparing bytes would not notice if a refused read had
        // wiped them; they are checked on their own below.
        p->Layers[0].S = 7.5;  // a derived value
        p->Ym[0] = 1.25;       // a result
        std::string before = Bytes(*p, SectionWhole);
        MessageSink sink;
        ReadResult r = ReadProjectText(Join(bad), SectionWhole, *p, sink);
        EXPECT_EQ(r.error.number, c.number) << r.error.description;
        EXPECT_EQ(r.error.line, c.errorLine);
        EXPECT_NE(r.error.description.find("line " + std::to_string(c.errorLine)), std::string::npos)
            << r.error.description;
        // The error goes back in the result alone; nothing may reach the sink.
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_EQ(Bytes(*p, SectionWhole), before);
        EXPECT_EQ(p->Layers[0].S, 7.5);
        EXPECT_EQ(p->Ym[0], 1.25);

        // Read once into a record the caller throws away: the same error.
        auto once = NewProject();
        MessageSink onceSink;
        // The content of this record after the failure is not checked, only that both modes report
        // the same number, line and text.
        ReadResult r1 = ReadProjectText(Join(bad), SectionWhole, *once, onceSink, OnFailure::DiscardProject);
        EXPECT_EQ(r1.error.number, r.error.number);
        EXPECT_EQ(r1.error.line, r.error.line);
        EXPECT_EQ(r1.error.description, r.error.description);
    }
}

TEST_F(ProjectFileTest, ByteOrderMarkAndUtf8Text)
{
    // E9 followed by a blank is not valid UTF-8, so a file with this name cannot be taken for
    // UTF-8 text.
    const std::string current = Bytes(*RichProject(), SectionWhole);  // "Caf\xE9": Windows-1252
    std::vector<std::string> lines = SplitCrLf(current);
    const std::string name = lines[1];
    ASSERT_EQ(name, "Caf\xE9 on Elm St., lot 7");

    struct Case {
        const char* name;
        std::string bytes;
        const char* projName;  // as read, UTF-8
        bool rewritesAsRead;   // writing it again gives the same bytes
    };
    std::vector<std::string> utf8 = lines;
    utf8[1] = "R\xC3\xA9sidence \xE2\x82\xAC 5";  // valid UTF-8 with non-ASCII text
    // Version 1.0: a one-layer chart-option project without header and coarse-grain line.
    std::vector<std::string> utf8Old = SplitCrLf(Bytes(*NewProject(), SectionWhole));
    // The header and the single coarse-grain line go, which leaves the version 1.0 layout, because
    // a layer with option 1 has no PTI line that would have to go too.
    utf8Old.erase(utf8Old.begin());
    utf8Old.pop_back();
    utf8Old[0] = "R\xC3\xA9sidence";
    const Case cases[] = {
        {"Windows-1252 as before", current, "Caf\xC3\xA9 on Elm St., lot 7", true},
        {"byte-order mark skipped", "\xEF\xBB\xBF" + current, "Caf\xC3\xA9 on Elm St., lot 7", false},
        {"UTF-8 text", Join(utf8), "R\xC3\xA9sidence \xE2\x82\xAC 5", false},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + Join(utf8), "R\xC3\xA9sidence \xE2\x82\xAC 5", false},
        {"UTF-8 in a version 1.0 file", Join(utf8Old), "R\xC3\xA9sidence", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = NewProject();
        MessageSink sink;
        ReadResult r = ReadProjectText(c.bytes, SectionWhole, *p, sink);
        ASSERT_FALSE(r.error) << r.error.description;
        EXPECT_EQ(p->ProjName, c.projName);
        // The expected flag is derived from the bytes: no header means version 1.0. The search
        // covers the whole text, not just its start, since a byte-order mark may stand before the
        // header.
        EXPECT_EQ(r.version10, c.bytes.find("MORVIK 1.5") == std::string::npos ? 1 : 0);
        if (c.rewritesAsRead) {
            EXPECT_EQ(Bytes(*p, SectionWhole), c.bytes);
        }
        // The writer stays with Windows-1252.
        EXPECT_EQ(Bytes(*p, SectionWhole).rfind("MORVIK 1.5\r\n", 0), 0u);
    }

    // Windows-1252 text that is also valid UTF-8 ("\xC3\xA9" read as two
    // letters) is written so that it reads back as it was.
    auto p = RichProject();
    // In Windows-1252 these letters are the bytes C3 A9, which as UTF-8 would be a single é. The
    // test does not say how the writer avoids this, only that the name and the rewritten bytes
    // come back equal.
    p->ProjName = "\xC3\x83\xC2\xA9";  // the two letters A-tilde and copyright sign
    const std::string bytes = Bytes(*p, SectionWhole);
    auto q = NewProject();
    MessageSink sink;
    ASSERT_FALSE(ReadProjectText(bytes, SectionWhole, *q, sink).error);
    EXPECT_EQ(q->ProjName, p->ProjName);
    EXPECT_EQ(q->Layers[0].LayerDesc, p->Layers[0].LayerDesc);
    EXPECT_EQ(Bytes(*q, SectionWhole), bytes);
}

TEST_F(ProjectFileTest, FilesThatAreNotProjects)
{
    const std::string current = Bytes(*RichProject(), SectionWhole);
    // A version 1.0 file: the current file of a project with one chart-option
    // layer, without its header and its coarse-grain line.
    auto old = NewProject();
    old->ProjName = "Old site";
    std::vector<std::string> v10Lines = SplitCrLf(Bytes(*old, SectionWhole));
    v10Lines.erase(v10Lines.begin());
    v10Lines.pop_back();
    const std::string v10 = Join(v10Lines);
    std::vector<std::string> damaged = v10Lines;
    damaged[21] = "x";  // line 22, the depth to constant suction
    struct Case {
        const char* name;
        FileSection section;
        // Held as std::string because the binary case contains zero bytes: it is built with its
        // length, 16, where a plain C string would end at the first zero.
        std::string bytes;
        int number;
        const char* says;  // part of the description
    };
    // The message depends on how far the content looks like a project. Plain text and binary data
    // are called not a project, but a version 1.0 file with one bad value keeps its exact line,
    // 22, so the user can find it. Section files given as a project are named for what they are,
    // also behind a byte-order mark; a layer file with a line more is no longer recognised as one
    // and gets the ordinary error for a bad value.
    const Case cases[] = {
        {"newer version", SectionWhole, "MORVIK 2.0\r\nSite\r\n", kErrInvalidFileFormat,
         "written by a newer version of MORVIK (MORVIK 2.0)"},
        {"newer minor version", SectionLayers, "MORVIK 1.6  \r\n 1 \r\n", kErrInvalidFileFormat,
         "newer version of MORVIK (MORVIK 1.6)"},
        {"text file", SectionWhole, "Shopping list\neggs\nmilk\nbread\n", kErrInvalidFileFormat,
         "not a MORVIK project file"},
        {"soil layers of a text file", SectionLayers, "hello\n", kErrInvalidFileFormat, "not a MORVIK project file"},
        {"binary", SectionWhole, std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), kErrInvalidFileFormat,
         "not a MORVIK project file"},
        {"version 1.0 file damaged deep inside", SectionWhole, Join(damaged), kErrTypeMismatch,
         "Type mismatch in line 22"},
        {"current file damaged at line 9", SectionWhole,
         current.substr(0, current.find(" 1 \r\n 3 \r\n")) + "x\r\n", kErrTypeMismatch, "Type mismatch in line 9"},
        {"soil-layer file for a project", SectionWhole, Bytes(*RichProject(), SectionLayers), kErrInvalidFileFormat,
         "the file is a soil-layer file, not a project"},
        {"metric soil-layer file for a project", SectionWhole,
         "\xEF\xBB\xBF" + Bytes(*[] { auto m = RichProject(); m->Units = Metric; return m; }(), SectionLayers),
         kErrInvalidFileFormat, "the file is a soil-layer file, not a project"},
        {"project-information file for a project", SectionWhole, Bytes(*RichProject(), SectionGeneral),
         kErrInvalidFileFormat, "the file is a project-information file, not a project"},
        {"soil-layer file with a line more", SectionWhole, Bytes(*RichProject(), SectionLayers) + "x\r\n",
         kErrInvalidValue, "Invalid value in line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = RichProject();
        MessageSink sink;
        ReadResult r = ReadProjectText(c.bytes, c.section, *p, sink);
        EXPECT_EQ(r.error.number, c.number) << r.error.description;
        EXPECT_NE(r.error.description.find(c.says), std::string::npos) << r.error.description;
        // ProjNum stands for the whole record here: a refused file may not touch it.
        EXPECT_EQ(p->ProjNum, "02-117");
        // No control character of the file reaches the message.
        for (char ch : r.error.description) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << r.error.description;
        // Read once, as the command line reads: the same error.
        auto once = NewProject();
        ReadResult r1 = ReadProjectText(c.bytes, c.section, *once, sink, OnFailure::DiscardProject);
        EXPECT_EQ(r1.error.number, r.error.number);
        EXPECT_EQ(r1.error.description, r.error.description);
    }

    // A sound version 1.0 file still reads, with its notice.
    auto p = NewProject();
    MessageSink sink;
    ReadResult r = ReadProjectText(v10, SectionWhole, *p, sink);
    ASSERT_FALSE(r.error) << r.error.description;
    EXPECT_EQ(r.version10, 1);
    EXPECT_EQ(p->ProjName, "Old site");
}

TEST(VisibleText, EscapesControlCharacters)
{
    struct Case { const char* name; std::string in; bool keepLineFeeds; std::string out; };
    const Case cases[] = {
        {"plain", "R\xC3\xA9sidence, lot 7", false, "R\xC3\xA9sidence, lot 7"},
        {"escape sequence", "\x1B[2Jgone", false, "\\x1B[2Jgone"},
        {"line ends", "a\r\nb", false, "a\\x0D\\x0Ab"},
        {"line feed kept", "a\nb", true, "a\nb"},
        {"C1 control", "x\xC2\x9By", false, "x\\u009By"},
        {"not UTF-8", "\xE9t\xE9", false, "\\xE9t\\xE9"},
        {"DEL", "a\x7F", false, "a\\x7F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VisibleText(c.in, c.keepLineFeeds), c.out);
    }
}

// Every kind of file goes through the same checks before a byte is read: a
// named pipe or a device is refused at once, without waiting or reading.
TEST_F(ProjectFileTest, FileErrors)
{
    Put(PathOf("empty.mvk"), "");
    fs::create_directory(dir / "folder.mvk");
    // Opening a pipe for reading normally waits until some process opens it for writing. None does
    // here, so a reader that opened it that way before checking the kind of file would hang the
    // test.
    ASSERT_EQ(::mkfifo(PathOf("pipe.mv1").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(PathOf("pipe.mv0").c_str(), 0600), 0);
    // The links end at a device that delivers zero bytes without end, so the kind has to be taken
    // from the target, not from the link.
    fs::create_symlink("/dev/zero", dir / "zero.mv1");
    fs::create_symlink("/dev/zero", dir / "zero.mvk");
    {
        std::ofstream f(PathOf("huge.mv1"), std::ios::binary);
        f << "MORVIK 1.5\r\n 0 \r\n 1 \r\n" << std::string(200 * 1024, 'x');  // a description without its end
    }
    struct Case { const char* name; std::string path; FileSection section; int number; const char* says; };
    const Case cases[] = {
        {"missing file", PathOf("missing.mvk"), SectionWhole, kErrFileNotFound, "File not found"},
        {"missing folder", PathOf("nowhere/x.mvk"), SectionWhole, kErrPathNotFound, "Path not found"},
        {"a folder", PathOf("folder.mvk"), SectionWhole, kErrPathFileAccess, "is a folder"},
        {"empty file", PathOf("empty.mvk"), SectionWhole, kErrInvalidFileFormat, "not a MORVIK project file"},
        {"no name", "", SectionWhole, kErrPathFileAccess, "no file name"},
        {"named pipe .mv1", PathOf("pipe.mv1"), SectionLayers, kErrPathFileAccess, "not a regular file"},
        {"named pipe .mv0", PathOf("pipe.mv0"), SectionGeneral, kErrPathFileAccess, "not a regular file"},
        {"link to /dev/zero .mv1", PathOf("zero.mv1"), SectionLayers, kErrPathFileAccess, "not a regular file"},
        {"link to /dev/zero .mvk", PathOf("zero.mvk"), SectionWhole, kErrPathFileAccess, "not a regular file"},
        {"a line without its end .mv1", PathOf("huge.mv1"), SectionLayers, kErrInvalidFileFormat,
         "line 4 is longer than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A filled record, so that a refused read that cleared it would show in ProjNum.
        auto p = RichProject();
        MessageSink sink;
        ReadResult r = ReadProjectFile(c.path, c.section, *p, sink);
        EXPECT_NE(r.error.description.find(c.says), std::string::npos) << r.error.description;
        EXPECT_EQ(r.error.number, c.number) << r.error.description;
        EXPECT_FALSE(r.error.description.empty());
        EXPECT_EQ(p->ProjNum, "02-117");
    }
}

TEST_F(ProjectFileTest, WritingReplacesTheFileWhole)
{
    std::string path = PathOf("site.mvk");
    auto p = RichProject();
    ASSERT_FALSE(WriteProjectFile(path, SectionWhole, *p));
    std::string first = Slurp(path);

    // A project the reader would refuse is not written at all.
    auto bad = RichProject();
    // Each of the three refused calls must leave the earlier file as it was; the comparison after
    // them covers them together. Eleven layers break the count limit, infinity counts as an
    // overflow, and 4 is no section the writer takes.
    bad->LayerCount = 11;
    FileError e = WriteProjectFile(path, SectionWhole, *bad);
    EXPECT_EQ(e.number, kErrInvalidValue);
    bad = RichProject();
    bad->Layers[1].DUW = std::numeric_limits<double>::infinity();
    EXPECT_EQ(WriteProjectFile(path, SectionWhole, *bad).number, kErrOverflow);
    EXPECT_EQ(WriteProjectFile(path, static_cast<FileSection>(4), *p).number, kErrInvalidCall);
    EXPECT_EQ(Slurp(path), first);

    // Writing over the file replaces it and leaves no temporary file behind.
    p->ProjName = "Second";
    ASSERT_FALSE(WriteProjectFile(path, SectionWhole, *p));
    EXPECT_EQ(Slurp(path), Bytes(*p, SectionWhole));
    // One entry, the project file itself. The count has to come before folder.mvk is made below.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    EXPECT_EQ(WriteProjectFile(PathOf("nowhere/x.mvk"), SectionWhole, *p).number, kErrPathNotFound);
    fs::create_directory(dir / "folder.mvk");
    EXPECT_EQ(WriteProjectFile(PathOf("folder.mvk"), SectionWhole, *p).number, kErrPathFileAccess);
}

// Saving replaces the file the user means, in place of the name given.
TEST_F(ProjectFileTest, SavingKeepsTheFileTheUserMeans)
{
    auto p = RichProject();
    const std::string bytes = Bytes(*p, SectionWhole);
    const std::string old = "old project\r\n";
    // Lists the names in the folder and below it, without their paths. Sorting is needed because a
    // directory is walked in no fixed order. A temporary file left in the link's folder or in the
    // target's would show up as one name too many.
    auto names = [this] {
        std::vector<std::string> n;
        for (const auto& e : fs::recursive_directory_iterator(dir)) n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    };

    // Through a relative link, a chain of two links, and a link to a file not yet made.
    fs::create_directory(dir / "real");
    Put(PathOf("real/site.mvk"), old);
    // A relative target counts from the folder of the link, not from the working directory.
    // ahead.mvk, made below, points at a file that does not exist yet, so saving through it has to
    // create real/new.mvk.
    fs::create_symlink("real/site.mvk", dir / "link.mvk");
    fs::create_symlink(dir / "link.mvk", dir / "chain.mvk");
    fs::create_symlink("real/new.mvk", dir / "ahead.mvk");
    for (const char* name : {"link.mvk", "chain.mvk", "ahead.mvk"}) {
        SCOPED_TRACE(name);
        // Puts the old content back, so the result of the previous name cannot pass for a write
        // under this one.
        Put(PathOf("real/site.mvk"), old);
        ASSERT_FALSE(WriteProjectFile(PathOf(name), SectionWhole, *p));
        EXPECT_TRUE(fs::is_symlink(dir / name));
        EXPECT_EQ(Slurp(PathOf(name)), bytes);
        // ahead.mvk leads to new.mvk, so for that name site.mvk must still hold the old text.
        EXPECT_EQ(Slurp(PathOf("real/site.mvk")), std::string(name) == "ahead.mvk" ? old : bytes);
    }
    EXPECT_EQ(Slurp(PathOf("real/new.mvk")), bytes);
    EXPECT_EQ(names(), (std::vector<std::string>{"ahead.mvk", "chain.mvk", "link.mvk", "new.mvk", "real",
                                                 "site.mvk"}));

    // The permissions of the file stay; a read-only file is refused and kept.
    struct Case { const char* name; fs::perms mode; bool refused; };
    const Case cases[] = {
        {"owner only", fs::perms(0600), false},
        {"group may read", fs::perms(0640), false},
        {"read-only", fs::perms(0444), true},
        {"no permissions", fs::perms(0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = PathOf("real/site.mvk");
        // The content goes in while the file can still be written; only then is the mode under
        // test applied.
        Put(path, old);
        fs::permissions(path, c.mode);
        // Saving goes through the link, yet the mode that counts is that of the target, and it
        // must be found there again afterwards, whether the file was replaced or refused.
        FileError e = WriteProjectFile(PathOf("link.mvk"), SectionWhole, *p);
        EXPECT_EQ(fs::status(path).permissions(), c.mode);
        // Comes after the mode check, which it would spoil, and before Slurp, which could not read
        // a file without permissions. The next round also needs to write to it.
        fs::permissions(path, fs::perms(0600));
        if (c.refused) {
            EXPECT_EQ(e.number, kErrPathFileAccess);
            // The message names the path the user gave, which is the link, not the target.
            EXPECT_NE(e.description.find("link.mvk is read-only"), std::string::npos) << e.description;
            EXPECT_EQ(Slurp(path), old);
        } else {
            EXPECT_FALSE(e) << e.description;
            EXPECT_EQ(Slurp(path), bytes);
        }
    }
    // No temporary file is left anywhere.
    EXPECT_EQ(names(), (std::vector<std::string>{"ahead.mvk", "chain.mvk", "link.mvk", "new.mvk", "real",
                                                 "site.mvk"}));
}

// Only the lines of the layout are read, whatever follows it, also where a
// line end falls across the blocks the file is read in.
TEST_F(ProjectFileTest, ReadsOnlyTheLayoutOfALargeFile)
{
    auto p = RichProject();
    std::string project = Bytes(*p, SectionWhole);
    std::string path = PathOf("tail.mvk");
    {
        std::ofstream f(path, std::ios::binary);
        f << project;
        // One MiB of line feeds, written 65 times, puts 65 MiB behind the layout, over the 64 MiB
        // limit. The file must still read, since nothing after the last layout line is needed.
        const std::string blanks(1 << 20, '\n');
        for (int i = 0; i < 65; ++i) f << blanks;  // more than the 64 MiB a layout may take
    }
    auto q = NewProject();
    MessageSink sink;
    ReadResult r = ReadProjectFile(path, SectionWhole, *q, sink);
    ASSERT_FALSE(r.error) << r.error.description;
    EXPECT_EQ(Bytes(*q, SectionWhole), project);

    struct Case { const char* name; const char* end; };
    for (const Case& c : {Case{"CR LF", "\r\n"}, Case{"lone CR", "\r"}}) {
        SCOPED_TRACE(c.name);
        // The name's line end starts at byte 65535, the last of the first block.
        std::vector<std::string> lines = SplitCrLf(project);
        // The header is 10 bytes plus its line end. With CR LF the name starts at byte 12 and gets
        // 65535 - 12 = 65523 letters, so its CR is byte 65535 and the LF is the first byte of the
        // next block. Taking that LF for a line end of its own would add an empty line and shift
        // the values after it. With a lone CR the reader must look into the next block to learn
        // that no LF follows.
        lines[1] = std::string(65535 - 10 - std::string(c.end).size(), 'n');
        Put(path, Join(lines, c.end));
        auto s = NewProject();
        r = ReadProjectFile(path, SectionWhole, *s, sink);
        ASSERT_FALSE(r.error) << r.error.description;
        EXPECT_EQ(s->ProjName, lines[1]);
        // The date is the line right after the name, the first to be wrong if the line end is
        // counted twice.
        EXPECT_EQ(s->ProjDate, p->ProjDate);
        EXPECT_EQ(Bytes(*s, SectionSuction), Bytes(*p, SectionSuction));
    }
}

// Texts are one line each, in Windows-1252 while it holds every character,
// else the whole file in UTF-8 after a byte-order mark: no character is lost.
TEST_F(ProjectFileTest, TextsAreOneLineAndKeepEveryCharacter)
{
    struct Case {
        const char* name;
        std::string projNum;   // in memory, UTF-8
        bool utf8File;         // the file is written in UTF-8
        std::string line;      // the line as written
        std::string readBack;  // the text read back
    };
    const std::string all = "\xE2\x82\xAC 12 \xE2\x80\x93 \xC3\xBC \xE2\x86\x92 \xF0\x9F\x98\x80";  // € – ü → 😀
    const std::string omega = "\xCE\xA9 r\xC3\xA9sum\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC";  // Ω résumé 日本
    const Case cases[] = {
        {"Windows-1252 holds it", "\xE2\x82\xAC 12 \xE2\x80\x93 \xC3\xBC", false, "\x80 12 \x96 \xFC",
         "\xE2\x82\xAC 12 \xE2\x80\x93 \xC3\xBC"},
        {"arrow and emoji", all, true, all, all},
        {"Greek, accents and Japanese", omega, true, omega, omega},
        {"bytes that are not UTF-8", "bad \xC3 utf", false, "bad ? utf", "bad ? utf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = RichProject();
        // Each CR and each LF becomes one blank, so the CR LF pair leaves two and the lone LF one.
        // Left in, they would add lines to the file and shift what follows.
        p->ProjName = "Line one\r\nline two\nthree";
        p->ProjNum = c.projNum;
        for (FileSection section : {SectionGeneral, SectionWhole}) {
            const std::string bytes = Bytes(*p, section);
            // The byte-order mark must be there exactly when the file is in UTF-8. One text that
            // Windows-1252 cannot hold switches the whole file, so the euro sign beside the arrow,
            // which would fit, is written in UTF-8 too.
            EXPECT_EQ(bytes.rfind("\xEF\xBB\xBFMORVIK 1.5\r\n", 0) == 0, c.utf8File);
            auto lines = SplitCrLf(bytes);
            EXPECT_EQ(lines[1], "Line one  line two three");
            // Index 3 is the project number. In Windows-1252 the euro sign, en dash and ü are the
            // single bytes 80, 96 and FC. A byte that is not valid UTF-8 becomes a question mark,
            // which is then what reads back.
            EXPECT_EQ(lines[3], c.line);

            const std::string path = PathOf("texts.mvk");
            fs::remove(path);
            ASSERT_FALSE(WriteProjectFile(path, section, *p));
            auto q = RichProject();
            // Cleared, so that the number found after reading cannot be the one RichProject set.
            q->ProjNum.clear();
            MessageSink sink;
            ASSERT_FALSE(ReadProjectFile(path, section, *q, sink).error);
            EXPECT_EQ(q->ProjNum, c.readBack);
            EXPECT_EQ(q->ProjName, "Line one  line two three");
            EXPECT_EQ(q->Layers[0].LayerDesc, p->Layers[0].LayerDesc);
            EXPECT_EQ(Bytes(*q, section), bytes);
        }
    }
}

// Windows-1252 gives no character to 81, 8D, 8F, 90 and 9D, yet these have to come back as well,
// so that a text with such bytes survives the way to UTF-8 and back. Byte 0 is left out.
TEST(CodePage, EveryByteRoundTrips)
{
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

}  // namespace

namespace {

// The command line's record, mapped in one step, starts as a new record does:
// every input, result and text empty.
TEST(NewProjectRecord, StartsAsAValueInitialisedRecord)
{
    auto made = std::make_unique<Project>();
    auto mapped = NewProjectRecord();
    EXPECT_EQ(ProjectFileText(*mapped, SectionWhole).bytes, ProjectFileText(*made, SectionWhole).bytes);
    // The text comparison above covers the inputs. LastPoint, the station profiles and ChartsUsed
    // have no line in the file, so they are checked directly.
    EXPECT_EQ(mapped->LastPoint, 0);
    // Treats the two-dimensional table as one run, from its first element to one past the last
    // element of the last row, to see that each result starts at zero.
    EXPECT_TRUE(std::all_of(&mapped->FStationProfiles[0][0], &mapped->FStationProfiles[kMaxPoints - 1][kStations - 1] + 1,
                            [](double v) { return v == 0; }));
    EXPECT_TRUE(mapped->ChartsUsed.empty());
    mapped->ProjName = std::string(1000, 'x');  // owns heap memory of its own, freed with it
}

// Byte equality holds because the examples are in the writer's own form; a file with LF line ends
// or other spacing would read but be written differently. A new example has to be saved in that
// form.
TEST(Examples, EveryExampleResavesByteIdentical)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(MORVIK_SOURCE_DIR) / "examples")) {
        if (entry.path().extension() != ".mvk") continue;
        ++count;
        SCOPED_TRACE(entry.path().string());
        std::ifstream f(entry.path(), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(f), {}};
        auto p = std::make_unique<Project>();
        MessageSink sink;
        ReadResult r = ReadProjectFile(entry.path().string(), SectionWhole, *p, sink);
        ASSERT_FALSE(r.error) << r.error.description;
        EXPECT_EQ(r.version10, 0);
        EXPECT_EQ(ProjectFileText(*p, SectionWhole).bytes, bytes);
        // Read once, as the command line reads: the same project.
        auto once = std::make_unique<Project>();
        r = ReadProjectFile(entry.path().string(), SectionWhole, *once, sink, OnFailure::DiscardProject);
        ASSERT_FALSE(r.error) << r.error.description;
        EXPECT_EQ(ProjectFileText(*once, SectionWhole).bytes, bytes);
    }
    // Without this an examples folder that holds no .mvk file would pass, since the loop would
    // have nothing to check.
    EXPECT_GE(count, 3);
}

}  // namespace
