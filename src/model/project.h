// The one project record: inputs, derived layer values, computed Em and the
// results of the last analysis. Plain data with fixed-size arrays; the record
// checks nothing itself.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/messages.h"

namespace morvik {

constexpr int kMaxLayers = 10;     // layers 0..9
constexpr int kMaxMPoints = 10;    // measured points 0..9
constexpr int kMaxPoints = 1001;   // depth points 0..1000
constexpr int kStations = 11;      // result stations 0..10

enum UnitSystem : int16_t { Metric = 0, English = 1 };

enum EnvelopeType : int16_t {
    DryEnvelope = 0,
    WetEnvelope = 1,
    TreeEnvelope = 2,
    FlowerBedEnvelope = 3,
    ConstantEnvelope = 4,
    MeasuredEnvelope = 5,
};

enum EmMethod : int16_t { EmUserInput = 0, EmPTI2nd = 1, EmPTI3rd = 2 };

// Suction profile assumed at Em (EmFSuctionType).
enum EmSuctionType : int16_t { EmInitialProfile = 0, EmFinalProfile = 1, EmConstantProfile = 2 };

// File section selector of the project file reader and writer.
enum FileSection : int16_t {
    SectionGeneral = 0,
    SectionLayers = 1,
    SectionSuction = 2,
    SectionEm = 3,
    SectionWhole = 10,
};

struct SoilLayer {
    // ---- inputs (stored in the file) ----
    std::string LayerDesc;
    double Thickness = 0;      // cm or ft, as Units says
    int16_t LL = 0;            // %
    int16_t PL = 0;            // %  (PI = LL - PL)
    double Per200 = 0;         // % passing #200
    double Per2mic = 0;        // % finer than 2 micron
    double DUW = 0;            // dry unit weight, kN/m^3 or lb/ft^3
    int16_t Gamma100Option = 0; // 0 user input, 1 PTI 3rd edition charts
    double Gamma100 = 0;       // gamma_0 for 100% fine clay
    int16_t Gamma100PTI = 0;   // flag: apply the PTI modifications to a user gamma_0
    double KoDrying = 0;
    double KoWetting = 0;
    double Ff = 0;             // fabric factor
    int16_t CoarseSoil = 0;    // flag: coarse-grained soil correction
    double Per10 = 0;          // % passing #10
    double Gs = 0;             // specific gravity of the coarse fraction
    double WUW = 0;            // wet total unit weight, kN/m^3 or lb/ft^3

    // ---- derived values (never stored; written by CalcSoilParams) ----
    double PIfc = 0;
    double LLfc = 0;
    int16_t ZoneChart = 0;     // 1..7, or 10 for no zone
    double CoarseFactor = 0;
    double GammaHMean = 0;
    double GammaHSwell = 0;
    double GammaHShrink = 0;
    double S = 0;
    double AlphaMean = 0;
    double AlphaSwell = 0;
    double AlphaShrink = 0;
    double P = 0;
    double KoHo = 0;
};

struct MeasuredPoints {
    int16_t Count = 0;                // points in use, 1..10
    double Depth[kMaxMPoints] = {};   // cm or ft
    double Suction[kMaxMPoints] = {}; // pF
};

// A chart table an analysis took values from, for the record of results.
struct ChartTableUse {
    std::string File;    // table file name, "gamma0_zone3.csv"
    std::string Folder;  // folder it was read from
    std::string Source;  // its first source line, without the '#'; may be empty
    std::string Use;     // what came from it: "gamma_0 of layers 1, 2", "Em"
    std::vector<std::string> SourceLines;  // every source line at its top, without the '#'
};

// ---- the PTI design parameters: both design cases of one project ----

// The two design cases, in the order they are listed.
enum DesignCase : int16_t { CentreLift = 0, EdgeLift = 1 };

enum class DesignStatus : int16_t {
    Ok,             // the case's movement, as computed
    NoMovement,     // the final profile is the initial one: ym 0, em as the Em method gives it
    OtherMovement,  // the case's envelope gives the other kind of movement: shown as computed
    InputFailed,    // the counterpart failed an input rule: Note holds its message
    Stopped,        // the counterpart's analysis stopped: Note holds why
};

// One design case: the project's own analysis or its counterpart.
struct DesignRow {
    DesignStatus Status = DesignStatus::Ok;
    bool Own = false;      // the project's own analysis
    int16_t Envelope = 0;  // final envelope the case used (EnvelopeType)
    int16_t IsSwell = 0;   // movement computed (not for InputFailed and Stopped)
    double Em = 0;         // cm or ft: EmUsed (EmCenter / EmEdge for no movement) less a horizontal barrier
    double YmCm = 0;       // Ym at the slab edge, cm, signed as the analysis gives it
    std::string Note;      // why, for every status but Ok
};

struct DesignPair {
    bool Computed = false;  // false until the pair of the last analysis is computed
    DesignRow Rows[2];      // by DesignCase
};

struct Project {
    // ---- general information ----
    std::string ProjName;
    std::string ProjDate;
    std::string ProjNum;
    std::string ProjEng;
    std::string ProjGeoRep;
    std::string ProjGeoNum;
    std::string ProjGeoDate;
    int16_t Units = 0;  // UnitSystem

    // ---- soil layers ----
    int16_t LayerCount = 0;  // 1..10 in use
    SoilLayer Layers[kMaxLayers];

    // ---- suction at the edge of the slab ----
    double EqSuction = 0;       // pF
    double DepthEqSuction = 0;  // cm or ft
    int16_t ISuctionType = 0;   // EnvelopeType
    double IDDSuction = 0;      // pF
    double IDWSuction = 0;      // pF
    double ITreeSuction = 0;    // pF
    double ITreeDepth = 0;      // cm or ft
    double ITreeDist = 0;       // cm or ft; negative under the slab
    double IFBSuction = 0;      // pF
    double IFBDepth = 0;        // cm or ft
    double IFBDist = 0;         // cm or ft; negative under the slab
    MeasuredPoints IMPoints;
    int16_t FSuctionType = 0;
    double FDDSuction = 0;
    double FDWSuction = 0;
    double FTreeSuction = 0;
    double FTreeDepth = 0;
    double FTreeDist = 0;
    double FFBSuction = 0;
    double FFBDepth = 0;
    double FFBDist = 0;
    MeasuredPoints FMPoints;

    // ---- moisture barriers ----
    double BVerDepth = 0;       // cm or ft
    int16_t IVerBarrier = 0;    // flag
    int16_t FVerBarrier = 0;    // flag
    double BHorLength = 0;      // cm or ft, 0 = none

    // ---- Em inputs ----
    int16_t EmFSuctionType = 0;  // EmSuctionType
    int16_t EmOption = 0;        // EmMethod
    double UserEmCenter = 0;     // cm or ft
    double UserEmEdge = 0;       // cm or ft
    std::optional<int16_t> PTIBand;  // not set until the user first picks a band; unset counts as 0
    double Thornthwaite = 0;

    // ---- computed Em (cm or ft) ----
    double EmCenter = 0;
    double EmEdge = 0;
    double EmCenterTMI = 0;
    double EmEdgeTMI = 0;
    double EmCenterUD = 0;
    double EmEdgeUD = 0;

    // ---- results of the last analysis (depth grid and movements in cm) ----
    int16_t LastPoint = 0;
    double PointDepth[kMaxPoints] = {};
    double EqProfile[kMaxPoints] = {};
    double IEdgeProfile[kMaxPoints] = {};
    double FEdgeProfile[kMaxPoints] = {};
    double IAddProfile[kMaxPoints] = {};
    double FAddProfile[kMaxPoints] = {};
    double EmProfile[kMaxPoints] = {};
    double IVx[kMaxPoints] = {};
    double FVx[kMaxPoints] = {};
    double IStationProfiles[kMaxPoints][kStations] = {};
    double FStationProfiles[kMaxPoints][kStations] = {};
    double StationX[kStations] = {};  // same unit as Em
    double Ym[kStations] = {};        // cm
    double DeltaZ[kMaxPoints] = {};   // cm, at station 0
    double EmUsed = 0;                // cm or ft
    int16_t IsSwell = 0;              // flag
    std::vector<ChartTableUse> ChartsUsed;  // chart tables gamma_0 or Em came from, in use order
    std::vector<Message> RunMessages;       // boxes the analysis showed while it went on, in order
    DesignPair Design;  // both design cases (ComputeDesignPair); cleared by every completed analysis
};

// The record is large (about 200 KB): keep it on the heap, never on the stack.
static_assert(sizeof(Project) > 100000);

// A new record, as std::make_unique<Project>() makes it, whose memory is
// mapped in one step before it is written rather than one page fault at a
// time: for the record a process makes once at its start (a command-line run,
// the main window), where those faults are a good part of a short run.
std::unique_ptr<Project> NewProjectRecord();

// Default general information that a new project starts with.
struct GeneralInfo {
    std::string ProjName;
    std::string ProjNum;
    std::string ProjEng;
    std::string ProjGeoRep;
    std::string ProjGeoNum;
    std::string ProjGeoDate;
};

// Sets every input to its new-project value. today is the project date
// already written "mmmm d, yyyy". Tree and flower-bed inputs and PTIBand keep
// their values; of the derived values only S is cleared; computed Em values
// and results are left for the next analysis.
void ResetProject(Project& p, const std::string& today, const GeneralInfo& defaults);

}  // namespace morvik
