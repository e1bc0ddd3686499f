/*
 * Carries out the show, new and resave commands on project files. The extension of a path decides
 * which section a file holds, and that section steers what is read, listed and written. show reads
 * each file into a fresh project record and prints it as text or builds a JSON document from it.
 * new and resave first check the output path, then obtain a record and write it under the same
 * save rules.
 */
#include "cli_project.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sys/stat.h>

#include "cli_common.h"
#include "model/filetext.h"
#include "model/numtext.h"
#include "model/projectfile.h"

namespace morvik {

namespace {

// This table and the four after it are indexed by the numbers stored in a project, counted from 0,
// so inserting or reordering entries would relabel existing files.
const char* const kEnvelopeNames[] = {
    "Default Dry Design Envelope", "Default Wet Design Envelope", "Tree Envelope",
    "Flower Bed Envelope",         "Constant Suction Profile",    "Measured Suction Profile",
};
const char* const kEmMethodNames[] = {
    "User Input", "Determine Per PTI 2nd Edition Manual", "Determine Per 3rd Edition PTI Manual"};
const char* const kBandNames[] = {"Top of Band", "Center of Band", "Bottom of Band"};
// Not interchangeable with kEnvelopeNames: the constant suction profile is number 2 here and
// number 4 there.
const char* const kEmProfileNames[] = {"Initial Profile", "Final Profile", "Constant Suction Profile"};
const char* const kUnitNames[] = {"Metric (cm, N, etc.)", "English (ft, lb, etc.)"};

// The table's size is deduced from the array, so a longer table needs no change here. A number
// outside it is shown, not rejected: 7 gives "unknown (7)".
template <size_t N>
std::string NameOf(const char* const (&names)[N], int value)
{
    if (value >= 0 && value < static_cast<int>(N)) return names[value];
    return "unknown (" + std::to_string(value) + ")";
}

// The general form boxes show, or, for a value it does not give back (more
// than 15 digits, the largest double), the shortest form that reads back as
// the same double.
std::string Num(double v)
{
    std::string text = GeneralForm(v);
    // A value that needs 17 digits, such as 0.30000000000000004, fails this comparison when its
    // general form is 0.3, and goes on to to_chars. NaN equals nothing, itself included, so values
    // that are not finite are let out here by their own test.
    if (ReadWholeNumber(text) == v || !std::isfinite(v)) return text;
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the string is built from the range it filled. The 32
    // characters hold the shortest form of any double.
    return ec == std::errc() ? std::string(buf, end) : text;
}
// Only 1 counts as yes; any other stored number, -1 included, reads as no.
std::string YesNo(int flag) { return flag == 1 ? "yes" : "no"; }

void Heading(const std::string& text)
{
    std::printf("\n%s\n", text.c_str());
}

// One input: its label, padded, and its value.
void Row(int indent, const std::string& label, const std::string& value)
{
    std::string line(indent, ' ');
    line += label;
    // Values line up at this column, the indent included. "Dry unit weight, lb/ft^3" at indent 4
    // takes 28 characters and gets 18 blanks; a label that reaches the column gets two blanks
    // instead, so it never runs into its value.
    const size_t width = 46;
    if (line.size() < width) line.append(width - line.size(), ' ');
    else line += "  ";
    // Trailing blanks are cut afterwards, those of the padding included when no visible value
    // follows.
    line += VisibleText(value);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::printf("%s\n", line.c_str());
}

std::string Lower(std::string s)
{
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be; hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}


// Reads a file of any kind as stored. Prints the error and returns false on failure.
bool Load(const std::string& path, FileSection section, Project& p, bool& oldVersion)
{
    // The reset comes before the read, so that a file holding only one section is read over a
    // freshly reset record.
    ResetProject(p, "", {});
    MessageSink sink;
    ReadResult r = ReadProjectArgument(path, section, p, sink, OnFailure::DiscardProject, LayerUnits::File);
    if (r.error) {
        PrintFileError(path, r.error);
        return false;
    }
    PrintFileNotices(path, sink);
    // Set only on success; after a failure the caller's value stands.
    oldVersion = r.version10 == 1;
    return true;
}

void ShowGeneral(const Project& p)
{
    Heading("General information");
    Row(2, "Project name", p.ProjName);
    Row(2, "Date", p.ProjDate);
    Row(2, "Project number", p.ProjNum);
    Row(2, "Project engineer", p.ProjEng);
    Row(2, "Geotechnical report by", p.ProjGeoRep);
    Row(2, "Geotechnical report number", p.ProjGeoNum);
    Row(2, "Geotechnical report date", p.ProjGeoDate);
    Row(2, "Units", NameOf(kUnitNames, p.Units));
}

// len and weight are only label texts chosen by the caller from the project's units; the numbers
// are printed as stored, with no conversion.
void ShowLayers(const Project& p, const char* len, const char* weight)
{
    Heading("Soil layers (" + std::to_string(p.LayerCount) + ")");
    double total = 0;
    for (int i = 0; i < p.LayerCount; ++i) {
        const SoilLayer& l = p.Layers[i];
        total += l.Thickness;
        std::printf("  Layer %d: %s\n", i + 1, VisibleText(l.LayerDesc).c_str());
        Row(4, std::string("Thickness, ") + len, Num(l.Thickness));
        Row(4, "Liquid limit, %", std::to_string(l.LL));
        // The plasticity index is worked out here and not stored: LL 60 and PL 25 print as "25
        // (PI 35)".
        Row(4, "Plastic limit, %", std::to_string(l.PL) + "  (PI " + std::to_string(l.LL - l.PL) + ")");
        Row(4, "Passing #200, %", Num(l.Per200));
        Row(4, "Finer than 2 micron, %", Num(l.Per2mic));
        Row(4, std::string("Dry unit weight, ") + weight, Num(l.DUW));
        // Only option 0 uses the entered value, so the value and its PTI flag are listed for that
        // option alone; any other number is listed as the charts.
        if (l.Gamma100Option == 0) {
            Row(4, "Gamma_0 (100% fine clay)", "User input " + Num(l.Gamma100));
            Row(4, "Modify per PTI 3rd edition", YesNo(l.Gamma100PTI));
        } else {
            Row(4, "Gamma_0 (100% fine clay)", "Determine per PTI 3rd Edition Manual charts");
        }
        Row(4, "Ko drying", Num(l.KoDrying));
        Row(4, "Ko wetting", Num(l.KoWetting));
        Row(4, "Fabric factor", Num(l.Ff));
        Row(4, "Coarse-grained soil correction", YesNo(l.CoarseSoil));
        // The same test as in YesNo, so these rows appear exactly when the line above says yes.
        if (l.CoarseSoil == 1) {
            Row(6, "Passing #10, %", Num(l.Per10));
            Row(6, "(Gs) coarse", Num(l.Gs));
            Row(6, std::string("Wet total unit weight, ") + weight, Num(l.WUW));
        }
    }
    Row(2, std::string("Total soil depth, ") + len, Num(total));
}

// Serves both the initial and the final profile, whose inputs are separate fields of Project.
// Eight doubles stand in a row, so a swapped pair in a call would compile and only mislabel the
// values. Every input is listed, whichever envelope type is selected.
void ShowProfile(const char* which, int16_t type, double dry, double wet, double treeS,
                 double treeDepth, double treeDist, double fbS, double fbDepth, double fbDist,
                 const MeasuredPoints& m, const char* len)
{
    std::printf("  %s profile: %s\n", which, NameOf(kEnvelopeNames, type).c_str());
    Row(4, "Dry envelope suction at surface, pF", Num(dry));
    Row(4, "Wet envelope suction at surface, pF", Num(wet));
    Row(4, "Tree: maximum suction, pF", Num(treeS));
    Row(4, std::string("Tree: depth of root penetration, ") + len, Num(treeDepth));
    Row(4, std::string("Tree: distance from edge of slab, ") + len, Num(treeDist));
    Row(4, "Flower bed: maximum suction, pF", Num(fbS));
    Row(4, std::string("Flower bed: depth of wetting, ") + len, Num(fbDepth));
    Row(4, std::string("Flower bed: distance from edge, ") + len, Num(fbDist));
    Row(4, "Measured points", std::to_string(m.Count));
    // The widths 5, 12 and 12 must match those of the rows below. A longer number widens its row
    // and is not cut.
    std::printf("      %5s  %12s  %12s\n", "point", (std::string("depth, ") + len).c_str(),
                "suction, pF");
    // The row above gives the stored count, while the table ends at the array's capacity; with no
    // points only the column titles appear.
    for (int i = 0; i < m.Count && i < kMaxMPoints; ++i)
        std::printf("      %5d  %12s  %12s\n", i + 1, Num(m.Depth[i]).c_str(),
                    Num(m.Suction[i]).c_str());
}

void ShowSuction(const Project& p, const char* len)
{
    Heading("Suction at edge of slab");
    Row(2, "Constant suction, pF", Num(p.EqSuction));
    Row(2, std::string("Depth to constant suction, ") + len, Num(p.DepthEqSuction));
    ShowProfile("Initial", p.ISuctionType, p.IDDSuction, p.IDWSuction, p.ITreeSuction,
                p.ITreeDepth, p.ITreeDist, p.IFBSuction, p.IFBDepth, p.IFBDist, p.IMPoints, len);
    ShowProfile("Final", p.FSuctionType, p.FDDSuction, p.FDWSuction, p.FTreeSuction, p.FTreeDepth,
                p.FTreeDist, p.FFBSuction, p.FFBDepth, p.FFBDist, p.FMPoints, len);
    std::printf("  Moisture barriers\n");
    Row(4, std::string("Vertical barrier depth, ") + len, Num(p.BVerDepth));
    Row(4, "Vertical barrier on initial profile", YesNo(p.IVerBarrier));
    Row(4, "Vertical barrier on final profile", YesNo(p.FVerBarrier));
    // A length of exactly 0 is spelt out as no barrier. The vertical barrier has a yes/no flag for
    // each profile instead.
    Row(4, std::string("Horizontal barrier length, ") + len,
        p.BHorLength == 0 ? "0 (none)" : Num(p.BHorLength));
}

void ShowEm(const Project& p, const char* len)
{
    Heading(std::string("Edge moisture variation distance (Em), ") + len);
    Row(2, "Method", NameOf(kEmMethodNames, p.EmOption));
    Row(2, "Suction profile at Em", NameOf(kEmProfileNames, p.EmFSuctionType));
    Row(2, std::string("User Em, centre lift, ") + len, Num(p.UserEmCenter));
    Row(2, std::string("User Em, edge lift, ") + len, Num(p.UserEmEdge));
    // PTIBand is optional, so an unset band is told apart from a stored 0, though both name the
    // top of the band.
    Row(2, "Em band location", p.PTIBand ? NameOf(kBandNames, *p.PTIBand) : "not set (Top of Band)");
    // -101 is the mark for an index that was not entered; it is compared exactly and shown with
    // its number. The JSON output gives the bare -101.
    Row(2, "Thornthwaite moisture index",
        p.Thornthwaite == -101 ? "-101 (not entered)" : Num(p.Thornthwaite));
}

bool ShowFile(const std::string& path)
{
    FileSection section = SectionOfPath(path);
    auto p = NewProjectRecord();
    bool oldVersion = false;
    // Reading comes before the title line, so a file that fails gets no listing.
    if (!Load(path, section, *p, oldVersion)) return false;
    const char* kind = section == SectionGeneral  ? "project information file"
                       : section == SectionLayers ? "soil layer file"
                                                  : "project file";
    std::printf("%s: %s, %s layout\n", VisibleText(path).c_str(), kind,
                oldVersion ? "MORVIK Win 1.0" : "MORVIK 1.5");
    const char* len = p->Units == Metric ? "cm" : "ft";
    const char* weight = p->Units == Metric ? "kN/m^3" : "lb/ft^3";
    if (section == SectionGeneral || section == SectionWhole) ShowGeneral(*p);
    // A layer file has no general information, where the units are otherwise listed, yet its
    // values mean nothing without them.
    if (section == SectionLayers) {
        Heading("Units of the layer values");
        Row(2, "Units", NameOf(kUnitNames, p->Units));
    }
    if (section == SectionLayers || section == SectionWhole) ShowLayers(*p, len, weight);
    if (section == SectionWhole) {
        ShowSuction(*p, len);
        ShowEm(*p, len);
    }
    return true;
}

// ---- show --json ----

Json PointsJson(const MeasuredPoints& m)
{
    // Starting from an explicit array makes a profile without points an empty list and not null.
    Json list = Json::array();
    for (int i = 0; i < m.Count && i < kMaxMPoints; ++i) list.push_back({{"Depth", m.Depth[i]}, {"Suction", m.Suction[i]}});
    return list;
}

Json GeneralJson(const Project& p)
{
    // Units goes out as the stored number. The unit walk skips the key "units" in lower case only;
    // "Units" is visited but is no quantity, so it gets no entry.
    return {{"ProjName", p.ProjName},       {"ProjDate", p.ProjDate},     {"ProjNum", p.ProjNum},
            {"ProjEng", p.ProjEng},         {"ProjGeoRep", p.ProjGeoRep}, {"ProjGeoNum", p.ProjGeoNum},
            {"ProjGeoDate", p.ProjGeoDate}, {"Units", p.Units}};
}

Json InputLayersJson(const Project& p)
{
    Json layers = Json::array();
    for (int i = 0; i < p.LayerCount && i < kMaxLayers; ++i) {
        const SoilLayer& l = p.Layers[i];
        // These names are also the keys under which AddUnits finds the units, so a renamed member
        // would lose its unit. All inputs are written whatever the options say, "Per10" for
        // instance also when CoarseSoil is 0.
        layers.push_back({{"LayerDesc", l.LayerDesc},   {"Thickness", l.Thickness},
                          {"LL", l.LL},                 {"PL", l.PL},
                          {"Per200", l.Per200},         {"Per2mic", l.Per2mic},
                          {"DUW", l.DUW},               {"Gamma100Option", l.Gamma100Option},
                          {"Gamma100", l.Gamma100},     {"Gamma100PTI", l.Gamma100PTI},
                          {"KoDrying", l.KoDrying},     {"KoWetting", l.KoWetting},
                          {"Ff", l.Ff},                 {"CoarseSoil", l.CoarseSoil},
                          {"Per10", l.Per10},           {"Gs", l.Gs},
                          {"WUW", l.WUW}});
    }
    return layers;
}

// Appends to the members already in the object, so the suction and Em inputs follow the layers in
// the document. The envelope, method and flag members are raw numbers, where the text listing
// shows names.
void AddSuctionJson(Json& in, const Project& p)
{
    in["EqSuction"] = p.EqSuction;
    in["DepthEqSuction"] = p.DepthEqSuction;
    in["ISuctionType"] = p.ISuctionType;
    in["IDDSuction"] = p.IDDSuction;
    in["IDWSuction"] = p.IDWSuction;
    in["ITreeSuction"] = p.ITreeSuction;
    in["ITreeDepth"] = p.ITreeDepth;
    in["ITreeDist"] = p.ITreeDist;
    in["IFBSuction"] = p.IFBSuction;
    in["IFBDepth"] = p.IFBDepth;
    in["IFBDist"] = p.IFBDist;
    in["IMPoints"] = PointsJson(p.IMPoints);
    in["FSuctionType"] = p.FSuctionType;
    in["FDDSuction"] = p.FDDSuction;
    in["FDWSuction"] = p.FDWSuction;
    in["FTreeSuction"] = p.FTreeSuction;
    in["FTreeDepth"] = p.FTreeDepth;
    in["FTreeDist"] = p.FTreeDist;
    in["FFBSuction"] = p.FFBSuction;
    in["FFBDepth"] = p.FFBDepth;
    in["FFBDist"] = p.FFBDist;
    in["FMPoints"] = PointsJson(p.FMPoints);
    in["BVerDepth"] = p.BVerDepth;
    in["IVerBarrier"] = p.IVerBarrier;
    in["FVerBarrier"] = p.FVerBarrier;
    in["BHorLength"] = p.BHorLength;
    in["EmFSuctionType"] = p.EmFSuctionType;
    in["EmOption"] = p.EmOption;
    in["UserEmCenter"] = p.UserEmCenter;
    in["UserEmEdge"] = p.UserEmEdge;
    // Null keeps an unset band distinct from band 0.
    in["PTIBand"] = p.PTIBand ? Json(*p.PTIBand) : Json(nullptr);
    in["Thornthwaite"] = p.Thornthwaite;
}

// The document of one file: its kind and layout and every input it holds.
int ShowFileJson(const std::string& path, Json& doc)
{
    // The head is written before the read, so a file that fails still yields a document with its
    // path and a "failure" member; its "project" stays null and its "units" empty.
    doc = DocumentHead("show", path);
    const FileSection section = SectionOfPath(path);
    auto p = NewProjectRecord();
    ResetProject(*p, "", {});
    MessageSink sink;
    const ReadResult r = ReadProjectFile(path, section, *p, sink, OnFailure::DiscardProject, LayerUnits::File);
    if (r.error) {
        PrintFileError(path, r.error);
        doc["failure"] = FileFailureJson(r.error);
        return 2;
    }
    PrintFileNotices(path, sink);
    // A layer file carries no project name or number, so "project" stays null for it.
    if (section != SectionLayers) SetProject(doc, *p);
    doc["kind"] = section == SectionGeneral ? "general" : section == SectionLayers ? "layers" : "project";
    doc["layout"] = r.version10 == 1 ? "MORVIK Win 1.0" : "MORVIK 1.5";
    // Starts as null and becomes an object with its first member. Either branch supplies "Units",
    // so the unit system is present for all three kinds of file.
    Json in;
    if (section == SectionLayers) in["Units"] = p->Units;
    else in = GeneralJson(*p);
    if (section != SectionGeneral) {
        in["LayerCount"] = p->LayerCount;
        in["Layers"] = InputLayersJson(*p);
    }
    if (section == SectionWhole) AddSuctionJson(in, *p);
    doc["inputs"] = std::move(in);
    doc["messages"] = MessagesJson(sink);
    // Has to follow "inputs", since it finds the quantities by walking the members already
    // written.
    AddUnits(doc, p->Units);
    return 0;
}

std::string Today()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 stand for January 2024.
    return FormatDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// The inverse of SectionOfPath; the two must agree, so that a file written under this extension is
// read back as the same section.
const char* ExtensionOf(FileSection section)
{
    return section == SectionGeneral ? ".mv0" : section == SectionLayers ? ".mv1" : ".mvk";
}

const char* KindOf(FileSection section)
{
    return section == SectionGeneral  ? "the project information (general information and units)"
           : section == SectionLayers ? "the soil layers"
                                      : "a whole project";
}

// The rules of writing a file holding section to out: its extension must
// name that kind of file, an existing out is replaced only with force, and
// out is never the file read (in).
SaveRules OutputRules(FileSection section, bool force, const std::string& in)
{
    SaveRules rules;
    rules.replace = force;
    rules.extensions = {ExtensionOf(section)};
    // A new project has no input, and standard input is not a file that the output could
    // overwrite, so neither is listed.
    if (!in.empty() && in != kStandardInput) rules.inputs = {in};
    return rules;
}

// Whether out may be written (checked again when it is). Prints the refusal.
bool CheckOutput(const std::string& out, FileSection section, const SaveRules& rules)
{
    const FileError e = CheckSaveTarget(out, rules);
    // A wrong extension gets its own text, because only here is it known what the file would hold.
    // Resaving an .mv0 file to an .mv1 path says that the extension is for the soil layers.
    if (e.number == kErrBadFileName) {
        const FileSection named = SectionOfPath(out);
        PrintFileRefusal(out, std::string("this file would hold ") + KindOf(section) + ", but its extension is " +
                                  (named == section ? "none of .mvk, .mv0 and .mv1"
                                                    : std::string("for ") + KindOf(named)) +
                                  "; name it with the extension " + ExtensionOf(section));
        return false;
    }
    // Success and all other refusals go this way; false stops the caller before it reads or
    // writes.
    return PrintSaveOutcome(out, e);
}

}  // namespace

FileSection SectionOfPath(const std::string& path)
{
    std::string lower = Lower(path);
    auto endsWith = [&](const char* ext) {
        std::string e(ext);
        // The length test must come first: for a path shorter than the extension the subtraction
        // would wrap around and compare would throw. The path is in lower case by now, so
        // "SITE.MV0" is general information.
        return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
    };
    if (endsWith(".mv0")) return SectionGeneral;
    if (endsWith(".mv1")) return SectionLayers;
    return SectionWhole;
}

int RunShowCommand(const std::vector<std::string>& files, bool asJson)
{
    if (asJson) return ForEachFile(files, false, true, ShowFileJson);
    int code = 0;
    bool first = true;
    // A file that fails does not end the loop; the rest are still listed and the exit code stays
    // 2. Flushing around each file puts its text out before the next one is begun.
    for (const std::string& path : files) {
        if (!first) std::printf("\n");
        first = false;
        std::fflush(stdout);
        if (!ShowFile(path)) code = 2;
        std::fflush(stdout);
    }
    return code;
}

int RunNewCommand(const std::string& out, bool force)
{
    const SaveRules rules = OutputRules(SectionWhole, force, {});
    // Refuses before any record is made; the same rules go to the write, which applies them again
    // in case the target has changed in between.
    if (!CheckOutput(out, SectionWhole, rules)) return 2;
    auto p = NewProjectRecord();
    ResetProject(*p, Today(), {});
    return PrintSaveOutcome(out, WriteProjectFile(out, SectionWhole, *p, rules)) ? 0 : 2;
}

int RunResaveCommand(const std::string& in, const std::string& out, bool force)
{
    // The input's extension settles the section for both sides, so resave cannot turn one kind of
    // file into another.
    FileSection section = SectionOfPath(in);
    const SaveRules rules = OutputRules(section, force, in);
    if (!CheckOutput(out, section, rules)) return 2;
    auto p = NewProjectRecord();
    bool oldVersion = false;
    // A failed read returns before the write, so the output is not touched.
    if (!Load(in, section, *p, oldVersion)) return 2;
    return PrintSaveOutcome(out, WriteProjectFile(out, section, *p, rules)) ? 0 : 2;
}

}  // namespace morvik
