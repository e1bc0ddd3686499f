// Writing a project file: the layout from the record, in Windows-1252 or,
// where a text needs it, in UTF-8; the bytes reach the disk through the one
// writer (SaveFile).
#include "model/projectfile.h"

#include "model/projectfile_p.h"

namespace morvik {

namespace {

using namespace filelayout;

// Turns a project record into the text of a project file and hands it to SaveFile. WriteLayout
// puts out the sections in the order ReadSections takes them, with WriteLayer and WritePoints for
// the repeated parts, and a LineWriter gathers the CR LF lines. Lines carry no names, so their
// order is the format, and a change here needs the same change in the reader. The pass runs to its
// end even after a bad value; ProjectFileText then checks what the writer noted: an error drops
// the text, and needsUtf8 calls for a second pass in UTF-8.
struct LineWriter {
    std::string out;
    FileError error;
    bool utf8 = false;       // texts in UTF-8
    bool needsUtf8 = false;  // a text that Windows-1252 cannot hold, or whose
                             // Windows-1252 line would read back as UTF-8

    void Refuse(int number, const std::string& description)
    {
        // The first refusal stands, so the message names the earliest bad value in layout order.
        if (!error) error = {number, description, 0};
    }
    void Text(const std::string& s)
    {
        std::string line;
        line.reserve(s.size());
        for (size_t i = 0; i < s.size();) {
            char32_t c = 0;
            const size_t len = DecodeUtf8(s, i, c);
            if (len == 0) {
                // Only one byte is skipped, so decoding picks up again at the next byte that
                // starts a character.
                line += '?';  // not a character: nothing to keep
                ++i;
                continue;
            }
            if (utf8) {
                line.append(s, i, len);
            } else {
                const std::optional<char> b = Cp1252Of(c);
                // The '?' put in for a missing character never reaches a file: needsUtf8 makes
                // ProjectFileText drop this output.
                needsUtf8 = needsUtf8 || !b;
                line += b.value_or('?');
            }
            i += len;
        }
        // The whole line is tested, because TextOfLine also decides the encoding line by line.
        if (!utf8) needsUtf8 = needsUtf8 || IsUtf8Text(line);
        // A line break inside a text would push every later value down a line. Each such byte
        // becomes a space, so "a\r\nb" is written as "a", two spaces, "b".
        for (char& c : line)
            if (c == '\r' || c == '\n') c = ' ';
        out += line;
        out += "\r\n";
    }
    void Real(double v, const What& what)
    {
        if (!std::isfinite(v)) Refuse(kErrOverflow, "Overflow: " + what.Words() + " is not a finite number.");
        // Rounded to 15 digits, a value this close to the largest double
        // (1.7976931348623157E+308) would read back as an overflow; it is
        // written one step of the 15th digit nearer zero.
        if (std::isfinite(v) && std::fabs(v) > kLargestFileReal)
            out += v < 0 ? "-1.79769313486231E+308 " : " 1.79769313486231E+308 ";
        else
            out += FileReal(v);
        out += "\r\n";
    }
    void Integer(long long v) { out += FileInteger(v) + "\r\n"; }
    // Limits match those the reader applies. An envelope type of 6 is refused as "outside 0..5";
    // its line is still added, but the error keeps the text from being returned.
    void Integer(long long v, const What& what, int lo, int hi)
    {
        if (v < lo || v > hi)
            Refuse(kErrInvalidValue, "Invalid value: " + what.Words() + " is " + std::to_string(v) +
                                         ", outside " + std::to_string(lo) + ".." +
                                         std::to_string(hi) + ".");
        Integer(v);
    }
};

void WriteLayer(LineWriter& w, const SoilLayer& l, int i)
{
    const auto of = OfLayer(i);
    w.Text(l.LayerDesc);
    w.Real(l.Thickness, of("the thickness"));
    // The two limits go out unchecked, as ReadLayer sets no range for them either.
    w.Integer(l.LL);
    w.Integer(l.PL);
    w.Real(l.Per200, of("the percent passing #200"));
    w.Real(l.Per2mic, of("the percent finer than 2 micron"));
    w.Real(l.DUW, of("the dry unit weight"));
    w.Integer(l.Gamma100Option, of("the gamma option"), 0, 1);
    // ReadLayer decides from the option line whether these two lines follow, so both sides must
    // test the same value. A layer takes 13 lines with option 0 and 11 with option 1.
    if (l.Gamma100Option == 0) {
        w.Real(l.Gamma100, of("the user gamma"));
        w.Integer(l.Gamma100PTI, of("the PTI modification flag"), 0, 1);
    }
    w.Real(l.KoDrying, of("Ko for drying"));
    w.Real(l.KoWetting, of("Ko for wetting"));
    w.Real(l.Ff, of("the fabric factor"));
}

void WritePoints(LineWriter& w, const MeasuredPoints& m, const PointWords& words)
{
    w.Integer(m.Count, words.count, 1, kMaxMPoints);
    // A count out of range has been refused above but writing goes on, so the loop must not index
    // the arrays with it.
    int n = m.Count >= 1 && m.Count <= kMaxMPoints ? m.Count : 0;
    // Depth and suction alternate: 3 points make 7 lines, the count included.
    for (int i = 0; i < n; ++i) {
        w.Real(m.Depth[i], {"the depth", words.of, i + 1});
        w.Real(m.Suction[i], {"the suction", words.of, i + 1});
    }
}

void WriteLayout(LineWriter& w, const Project& p, FileSection section)
{
    // ReadLayout compares the first line with this one; without it the file would be read as
    // version 1.0.
    w.Text(kHeader);
    if (HasGeneral(section)) {
        for (const std::string* s : {&p.ProjName, &p.ProjDate, &p.ProjNum, &p.ProjEng,
                                     &p.ProjGeoRep, &p.ProjGeoNum, &p.ProjGeoDate})
            w.Text(*s);
        w.Integer(p.Units, "the unit system", 0, 1);
    }
    // Guards the array as in WritePoints, and serves both the layer loop and the coarse-grain
    // block at the end.
    int layers = p.LayerCount >= 1 && p.LayerCount <= kMaxLayers ? p.LayerCount : 0;
    if (HasLayers(section)) {
        // ReadSections needs this line to convert the layers into the units of the project that
        // receives them.
        if (section == SectionLayers) w.Integer(p.Units, "the unit system", 0, 1);
        w.Integer(p.LayerCount, "the number of layers", 1, kMaxLayers);
        for (int i = 0; i < layers; ++i) WriteLayer(w, p.Layers[i], i);
    }
    // All these lines are written whatever the envelope types are, since ReadSuction reads them
    // unconditionally.
    if (HasSuction(section)) {
        w.Real(p.EqSuction, "the constant suction");
        w.Real(p.DepthEqSuction, "the depth to constant suction");
        w.Integer(p.ISuctionType, "the initial envelope type", 0, 5);
        w.Real(p.IDDSuction, "the initial dry-envelope suction");
        w.Real(p.IDWSuction, "the initial wet-envelope suction");
        w.Real(p.ITreeSuction, "the initial tree suction");
        w.Real(p.ITreeDepth, "the initial root depth");
        w.Real(p.ITreeDist, "the initial tree distance");
        w.Real(p.IFBSuction, "the initial flower-bed suction");
        w.Real(p.IFBDepth, "the initial flower-bed wetting depth");
        w.Real(p.IFBDist, "the initial flower-bed distance");
        WritePoints(w, p.IMPoints, kInitialPoints);
        w.Integer(p.FSuctionType, "the final envelope type", 0, 5);
        w.Real(p.FDDSuction, "the final dry-envelope suction");
        w.Real(p.FDWSuction, "the final wet-envelope suction");
        w.Real(p.FTreeSuction, "the final tree suction");
        w.Real(p.FTreeDepth, "the final root depth");
        w.Real(p.FTreeDist, "the final tree distance");
        w.Real(p.FFBSuction, "the final flower-bed suction");
        w.Real(p.FFBDepth, "the final flower-bed wetting depth");
        w.Real(p.FFBDist, "the final flower-bed distance");
        WritePoints(w, p.FMPoints, kFinalPoints);
        w.Real(p.BVerDepth, "the vertical barrier depth");
        w.Integer(p.IVerBarrier, "the initial vertical barrier flag", 0, 1);
        w.Integer(p.FVerBarrier, "the final vertical barrier flag", 0, 1);
        w.Real(p.BHorLength, "the horizontal barrier length");
    }
    if (HasEm(section)) {
        w.Integer(p.EmFSuctionType, "the suction profile at Em", 0, 2);
        w.Integer(p.EmOption, "the Em method", 0, 2);
        w.Real(p.UserEmCenter, "the user Em for centre lift");
        w.Real(p.UserEmEdge, "the user Em for edge lift");
        // An unset band still takes a line, left empty, so that the moisture index stays on the
        // line after it.
        if (p.PTIBand)
            w.Integer(*p.PTIBand, "the Em band location", 0, 2);
        else
            w.out += "\r\n";
        w.Real(p.Thornthwaite, "the Thornthwaite moisture index");
    }
    // This block stays last: ReadCoarseBlock accepts a file that ends just before it as one
    // without the correction.
    if (HasLayers(section)) {
        for (int i = 0; i < layers; ++i) {
            const SoilLayer& l = p.Layers[i];
            const auto of = OfLayer(i);
            w.Integer(l.CoarseSoil, of("the coarse-grain correction flag"), 0, 1);
            // With the flag at 0, values still held in the record are not saved, and reading the
            // file clears them.
            if (l.CoarseSoil == 1) {
                w.Real(l.Per10, of("the percent passing #10"));
                w.Real(l.Gs, of("the coarse-fraction specific gravity"));
                w.Real(l.WUW, of("the wet total unit weight"));
            }
        }
    }
}

}  // namespace

FileText ProjectFileText(const Project& p, FileSection section)
{
    if (!IsKnownSection(section))
        return {{}, {kErrInvalidCall, "Invalid procedure call or argument: unknown file section " +
                                          std::to_string(section), 0}};
    LineWriter w;
    WriteLayout(w, p, section);
    // Refusals depend on the numbers and not on the encoding, so a record that passes here meets
    // none in the UTF-8 pass.
    if (w.error) return {{}, w.error};
    // A character Windows-1252 has none for ("Ω", "日"), or Windows-1252
    // text that happens to be valid UTF-8 ("Ã©", which would read back as
    // "é"): such a file is written in UTF-8, marked by a byte-order mark,
    // so that every text reads back as written.
    if (w.needsUtf8) {
        LineWriter u;
        u.utf8 = true;
        WriteLayout(u, p, section);
        return {"\xEF\xBB\xBF" + u.out, {}};
    }
    return {std::move(w.out), {}};
}

FileError WriteProjectFile(const std::string& path, FileSection section, const Project& p, const SaveRules& rules)
{
    // The text is complete before the disk is touched, so a refused project leaves an existing
    // file as it was.
    FileText text = ProjectFileText(p, section);
    if (text.error) return text.error;
    // The result can carry a warning alone, when the file is in place but its folder could not be
    // synced.
    return SaveFile(path, text.bytes, rules);
}

}  // namespace morvik
