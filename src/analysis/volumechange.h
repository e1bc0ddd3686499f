// Volume change: the suction profile at each result station, and the swell
// or shrink of one station integrated over depth (cm).
#pragma once

#include "model/project.h"
#include "profiles/depthgrid.h"
#include "profiles/envelopes.h"

namespace morvik {

using StationTable = double[kMaxPoints][kStations];

// Fills column (0..10) of table for rows 0..num: log10(10^Em[i] x
// e'^(-X x 12 x 2.54 x Vx[i] / KoHo[layer])), X the station coordinate in the
// unit of Em measured from the Em point, evaluated in pF as
// Em[i] - X x 12 x 2.54 x decay[i] (CalcStationDecay). Fails, naming the
// layer, when a layer reached has a KoHo of 0.
StepStatus CalcStationProfile(const Project& p, StationTable& table, int column,
                              ConstProfileSpan Em, ConstProfileSpan Z, ConstProfileSpan Vx,
                              int num, double X);

// decay[i] = Vx[i] / KoHo[layer of i] x log10 e' for rows 0..num: the pF a
// station profile falls per scaled cm of station coordinate. Fails as
// CalcStationProfile.
StepStatus CalcStationDecay(const Project& p, ConstProfileSpan Z, ConstProfileSpan Vx, int num,
                            ProfileSpan decay);

// The same with the suction heads 10^Em[i] computed beforehand (by
// CalcSuctionHeads), as the analysis does once for all its stations.
StepStatus CalcStationProfileFromHeads(const Project& p, StationTable& table, int column,
                                       ConstProfileSpan EmHead, ConstProfileSpan Z,
                                       ConstProfileSpan Vx, int num, double X);

// heads[i] = 10^profile[i] for rows 0..num (suction head, cm of water).
void CalcSuctionHeads(ConstProfileSpan profile, int num, ProfileSpan heads);

// One column of a station table as a profile.
void StationColumn(const StationTable& table, int column, int num, ProfileSpan out);

// Swell of one station, cm (>= 0), from the initial and final profiles on
// Z[0..num]; out[i] receives each point's movement (out[0] is not written).
// stressLogs, when given, caches the stress term of each point across the
// stations of one run: kMaxPoints entries, all NaN before the first station.
double CalcSwell(const Project& p, ConstProfileSpan initialProfile, ConstProfileSpan finalProfile,
                 ConstProfileSpan Z, int num, ProfileSpan out, double* stressLogs = nullptr);

// Shrink of one station, cm (<= 0); as CalcSwell.
double CalcShrink(const Project& p, ConstProfileSpan initialProfile, ConstProfileSpan finalProfile,
                  ConstProfileSpan Z, int num, ProfileSpan out, double* stressLogs = nullptr);

// What the swell or shrink integration needs of each point that is the same
// at every station: the suction compression index of the point's layer (t1 =
// -G x (final - initial pF)), the stress term already cut to its kept sign,
// and the depth step Z[i] - Z[i-1]. Index 0 is unused. About 24 KB: keep it
// on the heap.
struct MovementTerms {
    int num = 0;
    bool swell = true;
    double G[kMaxPoints];
    double t2[kMaxPoints];
    double dZ[kMaxPoints];
};

// The terms of points 1..num, with the layer walk of CalcSwell (swell) or
// CalcShrink; stressLogs as there.
void CalcMovementTerms(const Project& p, ConstProfileSpan Z, int num, bool swell,
                       MovementTerms& terms, double* stressLogs = nullptr);

// The movement of all eleven stations at once from the columns of the
// station tables (what CalcSwell / CalcShrink give column by column), into
// Ym; station 0's per-point movement into DeltaZ (DeltaZ[0] = 0).
void CalcStationMovements(const MovementTerms& terms, const StationTable& initialTable,
                          const StationTable& finalTable, double (&Ym)[kStations],
                          ProfileSpan DeltaZ);

}  // namespace morvik
