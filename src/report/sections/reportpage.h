// The page the report sections draw on: one narrow interface in twips (1/1440
// inch) from the top-left corner of the printable area. One implementation
// paints with QPainter on any paged device (printer, PDF, preview); another
// records the calls for the tests. The sections never see which one it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvik {

// Horizontal placing of a text relative to its x: its left edge, its right
// edge or its middle lies at x.
enum class HAlign { Left, Right, Center };
// Vertical placing relative to its y: the top of the text line, its middle
// or its bottom lies at y.
enum class VAlign { Top, Middle, Bottom };

// Dash pattern of a pen; the curves of a monochrome report are told apart by it.
enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot };

// A pen: width in device pixels of the printer (mapped to a proportional
// thickness by the painting page), a colour 0xRRGGBB and a dash pattern.
struct ReportPen {
    int width = 4;
    uint32_t rgb = 0x000000;
    PenStyle style = PenStyle::Solid;
};

struct TwipPoint {
    double x = 0;
    double y = 0;
};

class ReportPage {
public:
    virtual ~ReportPage() = default;

    // The report font at pt points, bold and underlined as given; the font's
    // name is the job's and never changes within it.
    virtual void SetFont(double pt, bool bold, bool underline) = 0;
    // Width and height of text in the current font, twips.
    virtual double TextWidth(const std::string& text) = 0;
    virtual double TextHeight(const std::string& text) = 0;
    // Text in the current font with a transparent background.
    virtual void Text(double x, double y, const std::string& text, HAlign h = HAlign::Left,
                      VAlign v = VAlign::Top) = 0;
    virtual void Line(double x1, double y1, double x2, double y2, ReportPen pen) = 0;
    virtual void Polyline(const std::vector<TwipPoint>& points, ReportPen pen) = 0;
    // True when the printer prints in colour.
    virtual bool ColorMode() = 0;
    // Paper width in twips (the centring rule of the page frame uses it).
    virtual double PageWidth() = 0;
    // Number of the page being drawn, 1 for the first page of the job.
    virtual int PageNumber() = 0;
    // Ends the page; the next drawing starts a new one. A job that ends
    // right after NewPage has no empty page at its end.
    virtual void NewPage() = 0;
};

}  // namespace morvik
