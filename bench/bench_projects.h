// Projects the benchmarks share. The largest project the input rules allow:
// ten layers, a depth grid of about a thousand points, a ten-point measured
// initial profile under a vertical barrier, a final dry envelope beyond a
// horizontal barrier. User gamma and user Em, so no chart library is needed.
// The regression test pins the results of the same project.
#pragma once

#include <memory>
#include <string>

#include "model/project.h"

namespace morvik {

inline std::unique_ptr<Project> LargestProject() {
    auto p = std::make_unique<Project>();
    p->Units = Metric;
    p->LayerCount = kMaxLayers;
    for (int i = 0; i < kMaxLayers; ++i) {
        SoilLayer& L = p->Layers[i];
        L.LayerDesc = "Layer " + std::to_string(i + 1);
        L.Thickness = 499;  // off the 5 cm step: every boundary adds a grid point
        L.LL = static_cast<int16_t>(45 + i);
        L.PL = 20;
        L.Per200 = 80;
        L.Per2mic = 35 + i;
        L.DUW = 16;
        L.Gamma100Option = 0;
        L.Gamma100 = 0.15 + 0.01 * i;
        L.Gamma100PTI = static_cast<int16_t>(i % 2);
        L.KoDrying = 0.33;
        L.KoWetting = 0.67;
        L.Ff = 1.2;
        L.CoarseSoil = static_cast<int16_t>(i == 9);
        L.Per10 = 90;
        L.Gs = 2.65;
        L.WUW = 19;
    }
    p->EqSuction = 4.0;
    p->DepthEqSuction = 4935;  // 987 steps and 9 boundaries: 997 points
    p->ISuctionType = MeasuredEnvelope;
    p->IMPoints.Count = kMaxMPoints;
    for (int k = 0; k < kMaxMPoints; ++k) {
        p->IMPoints.Depth[k] = 490.0 * k;
        p->IMPoints.Suction[k] = 3.0 + 0.1 * k;
    }
    p->FSuctionType = DryEnvelope;
    p->FDDSuction = 4.5;
    p->IDDSuction = 4.5, p->IDWSuction = 2.9, p->FDWSuction = 2.9;
    p->FMPoints.Count = 2;
    p->BVerDepth = 120;
    p->IVerBarrier = 1;
    p->FVerBarrier = 1;
    p->BHorLength = 150;
    p->EmOption = EmUserInput;
    p->UserEmCenter = 600;
    p->UserEmEdge = 450;
    p->Thornthwaite = 0;
    return p;
}

}  // namespace morvik
