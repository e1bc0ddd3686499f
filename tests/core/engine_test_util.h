// Shared helpers of the engine tests: projects built in code and a chart
// library of plain function pointers answering fixed values.
#pragma once

#include <cmath>
#include <memory>

#include "model/project.h"
#include "profiles/lookuplib.h"

namespace morvik::testing {

// Chart answers of the fake library (feet) and the arguments it last saw.
struct FakeCharts {
    double emPTICenter = 0, emPTIEdge = 0;
    // CalcEmModified: TMI chart values and diffusion chart values.
    double tmiCenter = 0, tmiEdge = 0, udCenter = 0, udEdge = 0;
    int32_t lastTmi = -999, lastBand = -999;
    double lastAlpha[2] = {0, 0};
    int modifiedCalls = 0;
};
inline FakeCharts& Charts() {
    static FakeCharts c;
    return c;
}

extern "C" inline double FakeCalcGamma100(int32_t, double, double) { return 0.05; }
extern "C" inline double FakeCalcEmPTI(int32_t tmi, double* center, double* edge, int32_t band) {
    Charts().lastTmi = tmi;
    Charts().lastBand = band;
    *center = Charts().emPTICenter;
    *edge = Charts().emPTIEdge;
    return 0;
}
extern "C" inline double FakeCalcEmModified(int32_t tmi, double* cT, double* eT, double alpha,
                                            double* cU, double* eU) {
    FakeCharts& c = Charts();
    c.lastTmi = tmi;
    c.lastAlpha[c.modifiedCalls++ % 2] = alpha;
    *cT = c.tmiCenter;
    *eT = c.tmiEdge;
    *cU = c.udCenter;
    *eU = c.udEdge;
    return 0;
}

inline LookupLibrary FakeLibrary() {
    Charts() = FakeCharts{};
    LookupLibrary lib;
    lib.State = LookupState::Loaded;
    lib.CalcGamma100 = FakeCalcGamma100;
    lib.CalcEmPTI = FakeCalcEmPTI;
    lib.CalcEmModified = FakeCalcEmModified;
    return lib;
}

// A user-gamma layer (no PTI modification) of the given thickness.
inline SoilLayer UserLayer(double thickness, int16_t LL, int16_t PL, double per200, double per2mic,
                           double gamma100, double duw) {
    SoilLayer l;
    l.Thickness = thickness;
    l.LL = LL;
    l.PL = PL;
    l.Per200 = per200;
    l.Per2mic = per2mic;
    l.DUW = duw;
    l.Gamma100Option = 0;
    l.Gamma100 = gamma100;
    l.KoDrying = 0.33;
    l.KoWetting = 0.67;
    l.Ff = 1.0;
    l.Gs = 2.65;
    return l;
}

// A one-layer English project of 15 ft that passes the input rules: constant
// suction 3.8 pF at 9 ft, initial dry 4.5 pF, final wet 2.9 pF, user Em 8 ft.
inline std::unique_ptr<Project> BaseProject() {
    auto p = std::make_unique<Project>();
    p->Units = English;
    p->LayerCount = 1;
    p->Layers[0] = UserLayer(15, 50, 20, 80, 40, 0.2, 100);
    p->EqSuction = 3.8;
    p->DepthEqSuction = 9;
    p->ISuctionType = DryEnvelope;
    p->IDDSuction = 4.5;
    p->FSuctionType = WetEnvelope;
    p->FDWSuction = 2.9;
    p->EmFSuctionType = EmConstantProfile;
    p->EmOption = EmUserInput;
    p->UserEmCenter = 8;
    p->UserEmEdge = 8;
    p->Thornthwaite = 0;
    return p;
}

// Uniform grid Z[i] = step x i and the constant-suction profile on it.
inline void UniformGrid(double* Z, double* Hm, int num, double step, double EqS) {
    for (int i = 0; i <= num; ++i) {
        Z[i] = step * i;
        Hm[i] = std::log10(std::pow(10.0, EqS) - Z[i]);
    }
}

}  // namespace morvik::testing
