// Volume change: the suction profile at each result station, and the swell
// or shrink of one station integrated over depth (cm).
#pragma once

#include "model/project.h"
#include "profiles/depthgrid.h"
#include "profiles/envelopes.h"

namespace morvik {

using StationTable = double[kMaxPoints][kStations];

// Fills column (0..10) of table for rows 0..num: log10(10^Em[i] x
// e^(-X x 12 x 2.54 x Vx[i] / KoHo[layer])), X the station coordinate in the
// unit of Em measured from the Em point. Fails, naming the layer, when a
// layer reached has a KoHo of 0.
StepStatus CalcStationProfile(const Project& p, StationTable& table, int column,
                              ConstProfileSpan Em, ConstProfileSpan Z, ConstProfileSpan Vx,
                              int num, double X);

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

}  // namespace morvik
