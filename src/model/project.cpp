/*
 * Creates a project record in memory whose pages are requested up front, and puts an existing
 * record back to its starting values. Creation just runs the constructor; the reset is a separate
 * step that assigns field by field. Whatever the reset does not assign keeps its previous value,
 * so a reused record may still carry old data.
 */
#include "model/project.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace morvik {

std::unique_ptr<Project> NewProjectRecord()
{
    void* memory = ::operator new(sizeof(Project));
#ifdef MADV_POPULATE_WRITE
    // Only whole pages inside the block; a kernel without the request (before
    // Linux 5.14) refuses it and the pages fault in as they are written.
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize > 0) {
        const auto page = static_cast<std::uintptr_t>(pageSize);
        const auto start = reinterpret_cast<std::uintptr_t>(memory);
        // The start rounds up and the end rounds down, with masks that need a power-of-two page
        // size. With 4096-byte pages, a block of 0x3000 bytes at 0x1010 gives 0x2000 to 0x4000,
        // two pages.
        const std::uintptr_t first = (start + page - 1) & ~(page - 1);
        const std::uintptr_t last = (start + sizeof(Project)) & ~(page - 1);
        if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
    }
#endif
    // No unique_ptr owns the block until the constructor has finished, so if it throws the block
    // must be freed by hand.
    try {
        return std::unique_ptr<Project>(new (memory) Project());
    } catch (...) {
        ::operator delete(memory);
        throw;
    }
}

void ResetProject(Project& p, const std::string& today, const GeneralInfo& defaults)
{
    p.ProjName = defaults.ProjName;
    p.ProjDate = today;
    p.ProjNum = defaults.ProjNum;
    p.ProjEng = defaults.ProjEng;
    p.ProjGeoRep = defaults.ProjGeoRep;
    p.ProjGeoNum = defaults.ProjGeoNum;
    p.ProjGeoDate = defaults.ProjGeoDate;
    p.Units = English;
    p.LayerCount = 1;

    // Covers the whole array, not just the one layer LayerCount admits, so layers added later
    // start from these values.
    for (SoilLayer& l : p.Layers) {
        l.LayerDesc.clear();
        l.Thickness = 0;
        l.LL = 0;
        l.PL = 0;
        l.Per200 = 0;
        l.Per2mic = 0;
        l.DUW = 0;
        l.Gamma100Option = 1;
        l.Gamma100 = 0;
        l.Gamma100PTI = 0;
        l.KoDrying = 0.33;
        l.KoWetting = 0.67;
        l.Ff = 0;
        l.CoarseSoil = 0;
        l.Per10 = 0;
        l.Gs = 2.65;
        l.WUW = 0;
        l.S = 0;  // the only derived value a new project clears
    }

    p.EqSuction = 0;
    p.DepthEqSuction = 0;
    p.ISuctionType = DryEnvelope;
    p.IDDSuction = 4.5;
    p.IDWSuction = 2.9;
    p.FSuctionType = WetEnvelope;
    p.FDDSuction = 4.5;
    p.FDWSuction = 2.9;
    for (MeasuredPoints* m : {&p.IMPoints, &p.FMPoints}) {
        // The count stays within the points cleared below; the one left alone lies outside it.
        m->Count = 2;
        // Points 0..8 are cleared; point 9 keeps what it held.
        for (int i = 0; i < kMaxMPoints - 1; ++i) {
            m->Depth[i] = 0;
            m->Suction[i] = 0;
        }
    }
    p.BVerDepth = 0;
    p.IVerBarrier = 0;
    p.FVerBarrier = 0;
    p.BHorLength = 0;

    p.EmFSuctionType = EmConstantProfile;
    p.EmOption = EmUserInput;
    p.UserEmCenter = 0;
    p.UserEmEdge = 0;
    p.Thornthwaite = -101;
}

}  // namespace morvik
