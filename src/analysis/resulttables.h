// Plain-text result tables and heading texts of the output screen, built from
// the results of the last analysis. The desktop screen and the command line
// print the same text. Fixed-pitch columns; lines separated by a line feed.
#pragma once

#include <string>

#include "model/project.h"

namespace morvik {

// ---- station distances ----

// The horizontal barrier the analysis applied, in the unit shown: BHorLength
// when it is positive, else 0 (no barrier).
double BarrierUsed(const Project& p);

// The Em the movements reach over, from the outer end of that barrier:
// EmUsed - BarrierUsed.
double EmBeyondBarrier(const Project& p);

// Distance of station i (0..10) from the slab edge in the unit shown:
// EmBeyondBarrier - StationX[i].
double StationDistance(const Project& p, int i);

// Station head in feet: D(i) in ft with "0.0" then " ft" ("2.4 ft").
std::string StationHeadFt(const Project& p, int i);
// Station head in cm: D(i) in cm with "0.0" then " cm" ("73.2 cm").
std::string StationHeadCm(const Project& p, int i);

// ---- tab 1, "Shrink / Swell" ----

// "Swell" or "Shrink" by IsSwell (lblVolChange).
std::string VolChangeText(const Project& p);
// Ym[0] with "#0.00" then " cm" (lblVolChangeCM).
std::string VolChangeCMText(const Project& p);
// Ym[0] / 2.54 with "#0.00" then " in" (lblVolChangeIN).
std::string VolChangeINText(const Project& p);
// Caption k (0..2) under the movement graph (lblVCChart(k)): "Swell at Slab
// Edge", the dashed "... at Distance X from edge of slab ..." line, "Swell at Em"
// (or Shrink).
std::string MovementCaption(const Project& p, int k);
// The two lines of the movement table: Ym in inches, then Ym in cm, each value
// "#0.000" right-aligned in 6 and followed by 2 spaces; no line feed after the
// second line.
std::string MovementTable(const Project& p);

// ---- tab 2, "Soil Information" ----

// Upper table: Gamma0, GammaH, alpha, P, KoHo and S of every layer in use; no
// line feed after the last line.
std::string SoilParamsTable(const Project& p);
// Lower table, "PTI 3rd Edition Gamma100 Determination": chart values of each
// layer, or "USER INPUT GAMMA 100" for a user-gamma layer.
std::string GammaDeterminationTable(const Project& p);

// The chart tables the last analysis took gamma_0 or Em from, one line each:
// "gamma_0 of layer 1: /folder/gamma0_zone3.csv (source line)"; empty when
// the run used no chart.
std::string ChartsUsedText(const Project& p);

// ---- tab 3, "Suction Profiles" ----

// Depth column head (lblSP1): "", "Depth", "(ft)" or "(cm)" joined by line feeds.
std::string SuctionDepthHead(const Project& p);
// "Initial Suction Profile @ Barrier" / "@ Tree" / "@ FlowerBed", or "" when
// the initial state has no profile at a distance (lblIAdd).
std::string IAddLabel(const Project& p);
// The same for the final state (lblFAdd).
std::string FAddLabel(const Project& p);
// One line per depth point 0..LastPoint, each ended by a line feed: depth,
// initial, constant and final suction, delta Z, and the profiles at the
// barrier, tree or flower bed where their label is shown.
std::string SuctionProfilesTable(const Project& p);
// The same appended to out (one buffer for many tables).
void AppendSuctionProfilesTable(std::string& out, const Project& p);

// ---- tabs 4 and 5, suction profiles at the stations ----

// One line per depth point, each ended by a line feed: depth in cm, depth in
// ft, then the suction at each of the 11 stations.
std::string IStationTable(const Project& p);
std::string FStationTable(const Project& p);
void AppendIStationTable(std::string& out, const Project& p);
void AppendFStationTable(std::string& out, const Project& p);

}  // namespace morvik
