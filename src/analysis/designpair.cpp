#include "analysis/designpair.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/analysis.h"
#include "model/numtext.h"
#include "model/units.h"

namespace morvik {

namespace {

// The results of an analysis set back to those of a record just read, so that
// the counterpart computes exactly what an analysis of the changed project
// file would (a run with no movement leaves EmUsed as it found it, a
// measured profile that defines nothing leaves its target as it was).
void ClearResults(Project& p) {
    p.EmCenter = p.EmEdge = p.EmCenterTMI = p.EmEdgeTMI = p.EmCenterUD = p.EmEdgeUD = 0;
    p.LastPoint = 0;
    for (double* v : {p.PointDepth, p.EqProfile, p.IEdgeProfile, p.FEdgeProfile, p.IAddProfile, p.FAddProfile,
                      p.EmProfile, p.IVx, p.FVx, p.DeltaZ})
        std::fill(v, v + kMaxPoints, 0.0);
    std::fill(&p.IStationProfiles[0][0], &p.IStationProfiles[0][0] + kMaxPoints * kStations, 0.0);
    std::fill(&p.FStationProfiles[0][0], &p.FStationProfiles[0][0] + kMaxPoints * kStations, 0.0);
    std::fill(std::begin(p.StationX), std::end(p.StationX), 0.0);
    std::fill(std::begin(p.Ym), std::end(p.Ym), 0.0);
    p.EmUsed = 0;
    p.IsSwell = 0;
    p.ChartsUsed.clear();
    p.Design = {};
}

// True when the edge profiles of a completed run never differ: the final
// profile is the initial one and nothing moves.
bool NoMovement(const Project& p) {
    const int n = std::clamp<int>(p.LastPoint, 0, kMaxPoints - 1);
    for (int i = 0; i <= n; ++i)
        if (std::fabs(p.IEdgeProfile[i] - p.FEdgeProfile[i]) > kGoverningTol) return false;
    return true;
}

// The row of case c from the results of a completed run of q.
DesignRow RowFromResults(const Project& q, DesignCase c, bool own) {
    DesignRow r;
    r.Own = own;
    r.Envelope = q.FSuctionType;
    if (NoMovement(q)) {
        r.Status = DesignStatus::NoMovement;
        r.IsSwell = c == EdgeLift ? 1 : 0;
        r.Em = c == EdgeLift ? q.EmEdge : q.EmCenter;
        r.YmCm = 0;
        if (own) r.Note = "no movement \u2014 the final profile is the initial profile";
        else r.Note = std::string("no movement \u2014 the initial profile is already the ") +
                      (c == EdgeLift ? "wet" : "dry") + " design envelope";
    } else {
        r.IsSwell = q.IsSwell;
        r.Em = q.EmUsed;
        r.YmCm = q.Ym[0];
        if ((q.IsSwell == 1) != (c == EdgeLift)) {
            r.Status = DesignStatus::OtherMovement;
            r.Note = c == CentreLift
                         ? "this condition gives no centre lift: the final envelope gives swell (edge lift)"
                         : "this condition gives no edge lift: the final envelope gives shrink (centre lift)";
        }
    }
    // As the report prints it: Em less a horizontal barrier.
    if (q.BHorLength > 0) r.Em -= q.BHorLength;
    return r;
}

}  // namespace

DesignCase OwnDesignCase(const Project& p) { return p.IsSwell == 1 ? EdgeLift : CentreLift; }

int16_t CounterpartEnvelope(const Project& p) { return OwnDesignCase(p) == EdgeLift ? DryEnvelope : WetEnvelope; }

DesignPairRun ComputeDesignPair(Project& p, const LookupLibrary& lib) {
    const DesignCase own = OwnDesignCase(p);
    const DesignCase other = own == EdgeLift ? CentreLift : EdgeLift;

    DesignPair pair;
    pair.Rows[own] = RowFromResults(p, own, true);

    auto work = std::make_unique<Project>(p);
    ClearResults(*work);
    work->FSuctionType = CounterpartEnvelope(p);
    DesignPairRun run;
    AnalysisRun a = PerformAnalysisCaught(*work, lib);
    run.Status = a.Status;
    run.Failure = std::move(a.Failure);
    run.StopMessage = std::move(a.StopMessage);
    run.Messages = std::move(a.Messages);

    DesignRow& r = pair.Rows[other];
    switch (run.Status) {
        case RunStatus::Completed:
            r = RowFromResults(*work, other, false);
            // A run with no movement has no Em of its own: the lateral step's
            // complaint about it belongs to no result shown.
            if (r.Status == DesignStatus::NoMovement) run.Messages.messages.clear();
            break;
        case RunStatus::InputFailed:
            r.Status = DesignStatus::InputFailed;
            r.Note = run.Failure ? run.Failure->Message() : "Input Error!";
            break;
        case RunStatus::Stopped:
            r.Status = DesignStatus::Stopped;
            r.Note = run.StopMessage.title + ": " + run.StopMessage.text;
            break;
    }
    r.Own = false;
    r.Envelope = work->FSuctionType;
    pair.Computed = true;
    p.Design = std::move(pair);
    return run;
}

const char* EnvelopeName(int16_t kind) {
    static const char* const kNames[] = {"Default Dry Design Envelope", "Default Wet Design Envelope",
                                         "Tree Envelope",               "Flower Bed Envelope",
                                         "Constant Suction Profile",    "Measured Suction Profile"};
    return kind >= 0 && kind <= 5 ? kNames[kind] : "";
}

const char* DesignCaseName(DesignCase c) { return c == CentreLift ? "Centre lift" : "Edge lift"; }

double DesignEmFt(const Project& p, const DesignRow& r) { return p.Units == English ? r.Em : r.Em / kCmPerFoot; }

double DesignEmCm(const Project& p, const DesignRow& r) { return p.Units == English ? r.Em * kCmPerFoot : r.Em; }

double DesignYmIn(const DesignRow& r) { return std::fabs(r.YmCm) / kCmPerInch; }

double DesignYmCm(const DesignRow& r) { return std::fabs(r.YmCm); }

bool DesignRowHasValues(const DesignRow& r) {
    return r.Status != DesignStatus::InputFailed && r.Status != DesignStatus::Stopped;
}

std::string DesignStatusText(const DesignRow& r) {
    if (r.Status == DesignStatus::Ok) return r.Own ? "own analysis" : "counterpart";
    return r.Note;
}

std::string DesignCounterpartText(const Project& p) {
    const DesignCase own = OwnDesignCase(p);
    const DesignCase other = own == EdgeLift ? CentreLift : EdgeLift;
    const int16_t env = CounterpartEnvelope(p);
    const double suction = env == DryEnvelope ? p.FDDSuction : p.FDWSuction;
    return std::string(DesignCaseName(own)) + ": this project's own analysis. " + DesignCaseName(other) +
           ": the same project with the final envelope replaced by the " + EnvelopeName(env) +
           " (surface suction " + FormatNumber(suction, "0.00") + " pF), everything else as entered.";
}

}  // namespace morvik
