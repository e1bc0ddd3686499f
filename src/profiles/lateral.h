// Lateral profiles: between a source profile and the profile at Em the
// logarithm of suction varies linearly with horizontal distance, point by
// point. Lateral lengths come in the unit shown (cm or ft) and enter the
// formulas as L x 12 x 2.54 in both systems.
#pragma once

#include "model/messages.h"
#include "model/project.h"
#include "profiles/depthgrid.h"

namespace morvik {

// Vx[i] = KoHo[layer of i] / (L x 12 x 2.54) x ln(10^E[i] / 10^S[i]),
// evaluated as (E[i] - S[i]) x ln 10, for
// i = 0..num. On failure (L of 0) reports "Analysis Error ( 1 - code )" and
// returns false; coefficients computed so far stay, the rest are set to 0
// (no lateral change).
bool CalcLateralGradient(const Project& p, ConstProfileSpan S, ConstProfileSpan E,
                         ConstProfileSpan Z, ProfileSpan Vx, int num, double L, MessageSink& sink);

// Edge profile Hedge and coefficients Vx from the distant source Hbar and the
// Em-point profile Hem, with p.EmUsed. BorT 0: horizontal barrier of length
// bLength; 1: tree or flower bed at distance bLength. bDepth: vertical
// barrier depth (unit shown, 0 for none), Hm the constant-suction profile.
// On failure reports "Analysis Error ( 3 - code )" and returns false; points
// not reached keep the source values (Hedge = Hbar, Vx = 0).
bool CalcEdgeProfile(const Project& p, ConstProfileSpan Hbar, ProfileSpan Hedge,
                     ConstProfileSpan Hem, ConstProfileSpan Z, ProfileSpan Vx, int num,
                     double bDepth, double bLength, int BorT, ConstProfileSpan Hm,
                     MessageSink& sink);

// destination[i] = source[i] for i = 0..num.
void CopyProfile(ProfileSpan destination, ConstProfileSpan source, int num);

// True when the envelope of the initial (or final) state applies at a
// distance from the slab edge and so is written to IAddProfile / FAddProfile:
// a Tree or Flower Bed Envelope at a distance > 0; any other kind when
// BHorLength > 0.
bool SitsAtDistance(const Project& p, bool initial);

// EmProfile by EmFSuctionType, on PointDepth[0..num].
void ChooseEmProfile(Project& p, int num);

// True when ChooseEmProfile takes the constant-suction profile (the constant
// choice, or a Tree or Flower Bed Envelope in the state chosen).
bool EmProfileIsConstant(const Project& p);

// EmUsed from the first point where the initial and final source profiles
// differ by more than 1e-5: EmCenter when the final one is drier there,
// EmEdge when wetter; unchanged when they never differ.
void ChooseEmUsed(Project& p, int num);

// Lateral step of the analysis, initial then final: IVx / FVx and, for a
// feature at a distance, IEdgeProfile / FEdgeProfile. A Tree or Flower Bed
// Envelope at zero or negative distance applies at the slab edge even with a
// horizontal barrier.
void CalcLateralStep(Project& p, int num, MessageSink& sink);

}  // namespace morvik
