/*
 * Copies a project's input fields into a ProjectInputs snapshot and writes such a snapshot back.
 * TakeInputs and PutInputs mirror each other, so a new input needs a line in both, or an entry in
 * a shared field list, as well as a member in the snapshot. Values pass through unchecked and
 * nothing is recalculated or redrawn here.
 */
#include "ui/input/inputhistory.h"

namespace morvik {

namespace {

// The numbers of the edge-of-slab page, one list for taking and putting back.
template <class P>
auto SuctionFields(P& p)
{
    // The position in this list is the index in ProjectInputs::Suction: EqSuction is 0 and
    // BHorLength is 19. The loops run to the list's size, so the 20 entries must match the length
    // of that array.
    return std::array{&p.EqSuction,   &p.DepthEqSuction, &p.IDDSuction, &p.IDWSuction, &p.ITreeSuction,
                      &p.ITreeDepth,  &p.ITreeDist,      &p.IFBSuction, &p.IFBDepth,   &p.IFBDist,
                      &p.FDDSuction,  &p.FDWSuction,     &p.FTreeSuction, &p.FTreeDepth, &p.FTreeDist,
                      &p.FFBSuction,  &p.FFBDepth,       &p.FFBDist,    &p.BVerDepth,  &p.BHorLength};
}

// P is deduced as const Project when taking and as Project when putting back, so one list yields
// pointers to read or to write through.
template <class P>
auto GeneralFields(P& p)
{
    return std::array{&p.ProjName, &p.ProjDate, &p.ProjNum, &p.ProjEng, &p.ProjGeoRep, &p.ProjGeoNum, &p.ProjGeoDate};
}

// Copies every slot, also those past Count, so leftover values there are restored too and count
// when two snapshots are compared.
PointInputs TakePoints(const MeasuredPoints& m)
{
    PointInputs out;
    out.Count = m.Count;
    for (int i = 0; i < kMaxMPoints; ++i) {
        out.Depth[i] = m.Depth[i];
        out.Suction[i] = m.Suction[i];
    }
    return out;
}

void PutPoints(MeasuredPoints& m, const PointInputs& in)
{
    m.Count = in.Count;
    for (int i = 0; i < kMaxMPoints; ++i) {
        m.Depth[i] = in.Depth[i];
        m.Suction[i] = in.Suction[i];
    }
}

}  // namespace

ProjectInputs TakeInputs(const Project& p)
{
    ProjectInputs in;
    const auto general = GeneralFields(p);
    for (size_t i = 0; i < general.size(); ++i) in.General[i] = *general[i];
    in.Units = p.Units;
    in.LayerCount = p.LayerCount;
    // Layers past LayerCount are taken as well, so what their slots hold survives a round trip.
    for (int k = 0; k < kMaxLayers; ++k) {
        const SoilLayer& l = p.Layers[k];
        // The values are matched to LayerInputs by position, so they must keep its declaration
        // order; two swapped doubles would still compile.
        in.Layers[k] = {l.LayerDesc, l.Thickness, l.LL,       l.PL,        l.Per200, l.Per2mic,   l.DUW,
                        l.Gamma100Option,        l.Gamma100, l.Gamma100PTI, l.KoDrying, l.KoWetting, l.Ff,
                        l.CoarseSoil,            l.Per10,    l.Gs,          l.WUW};
    }
    const auto suction = SuctionFields(p);
    for (size_t i = 0; i < suction.size(); ++i) in.Suction[i] = *suction[i];
    in.ISuctionType = p.ISuctionType;
    in.FSuctionType = p.FSuctionType;
    in.IVerBarrier = p.IVerBarrier;
    in.FVerBarrier = p.FVerBarrier;
    in.IMPoints = TakePoints(p.IMPoints);
    in.FMPoints = TakePoints(p.FMPoints);
    in.EmFSuctionType = p.EmFSuctionType;
    in.EmOption = p.EmOption;
    in.UserEmCenter = p.UserEmCenter;
    in.UserEmEdge = p.UserEmEdge;
    in.Thornthwaite = p.Thornthwaite;
    in.PTIBand = p.PTIBand;
    return in;
}

void PutInputs(Project& p, const ProjectInputs& in)
{
    const auto general = GeneralFields(p);
    for (size_t i = 0; i < general.size(); ++i) *general[i] = in.General[i];
    p.Units = in.Units;
    p.LayerCount = in.LayerCount;
    for (int k = 0; k < kMaxLayers; ++k) {
        SoilLayer& l = p.Layers[k];
        // Assigned member by member, so whatever else the SoilLayer holds is left alone.
        const LayerInputs& s = in.Layers[k];
        l.LayerDesc = s.LayerDesc;
        l.Thickness = s.Thickness;
        l.LL = s.LL;
        l.PL = s.PL;
        l.Per200 = s.Per200;
        l.Per2mic = s.Per2mic;
        l.DUW = s.DUW;
        l.Gamma100Option = s.Gamma100Option;
        l.Gamma100 = s.Gamma100;
        l.Gamma100PTI = s.Gamma100PTI;
        l.KoDrying = s.KoDrying;
        l.KoWetting = s.KoWetting;
        l.Ff = s.Ff;
        l.CoarseSoil = s.CoarseSoil;
        l.Per10 = s.Per10;
        l.Gs = s.Gs;
        l.WUW = s.WUW;
    }
    const auto suction = SuctionFields(p);
    for (size_t i = 0; i < suction.size(); ++i) *suction[i] = in.Suction[i];
    p.ISuctionType = in.ISuctionType;
    p.FSuctionType = in.FSuctionType;
    p.IVerBarrier = in.IVerBarrier;
    p.FVerBarrier = in.FVerBarrier;
    PutPoints(p.IMPoints, in.IMPoints);
    PutPoints(p.FMPoints, in.FMPoints);
    p.EmFSuctionType = in.EmFSuctionType;
    p.EmOption = in.EmOption;
    p.UserEmCenter = in.UserEmCenter;
    p.UserEmEdge = in.UserEmEdge;
    p.Thornthwaite = in.Thornthwaite;
    // The band is optional; an unset one is put back as unset.
    p.PTIBand = in.PTIBand;
}

}  // namespace morvik
