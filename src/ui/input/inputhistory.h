// The input part of a project, as the input screen's Undo and Redo keep it:
// every field the user enters, none of the derived values or results.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/project.h"

namespace morvik {

struct LayerInputs {
    std::string LayerDesc;
    double Thickness = 0;
    int16_t LL = 0, PL = 0;
    double Per200 = 0, Per2mic = 0, DUW = 0;
    int16_t Gamma100Option = 0;
    double Gamma100 = 0;
    int16_t Gamma100PTI = 0;
    double KoDrying = 0, KoWetting = 0, Ff = 0;
    int16_t CoarseSoil = 0;
    double Per10 = 0, Gs = 0, WUW = 0;
    bool operator==(const LayerInputs&) const = default;
};

struct PointInputs {
    int16_t Count = 0;
    std::array<double, kMaxMPoints> Depth{}, Suction{};
    bool operator==(const PointInputs&) const = default;
};

struct ProjectInputs {
    std::array<std::string, 7> General;  // name, date, number, engineer, report by, report number, report date
    int16_t Units = 0;
    int16_t LayerCount = 0;
    std::array<LayerInputs, kMaxLayers> Layers;
    std::array<double, 20> Suction{};  // the envelope, constant-suction and barrier numbers, in a fixed order
    int16_t ISuctionType = 0, FSuctionType = 0, IVerBarrier = 0, FVerBarrier = 0;
    PointInputs IMPoints, FMPoints;
    int16_t EmFSuctionType = 0, EmOption = 0;
    double UserEmCenter = 0, UserEmEdge = 0, Thornthwaite = 0;
    std::optional<int16_t> PTIBand;
    bool operator==(const ProjectInputs&) const = default;
};

ProjectInputs TakeInputs(const Project& p);
// Puts every input back exactly as it was taken; derived values and results
// stay as they are.
void PutInputs(Project& p, const ProjectInputs& in);

}  // namespace morvik
