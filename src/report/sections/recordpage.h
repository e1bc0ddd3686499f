// A page that records what the sections draw, for the tests. Its text
// metrics are simple and fixed so that positions can be computed by hand:
// a text line is round(pt x 23) twips high and each character pt x 10 twips
// wide (a 10 pt line: 230 twips high, 100 twips a character).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/sections/reportpage.h"

namespace morvik {

struct RecordedFont {
    double pt = 10;
    bool bold = false;
    bool underline = false;
};

struct RecordedText {
    int page = 1;
    double x = 0, y = 0;  // as passed: the anchor of the alignment
    HAlign h = HAlign::Left;
    VAlign v = VAlign::Top;
    std::string text;
    RecordedFont font;
    // Left edge and top of the text as placed.
    double left = 0, top = 0, width = 0, height = 0;
};

struct RecordedLine {
    int page = 1;
    std::vector<TwipPoint> points;  // two for a line
    ReportPen pen;
};

class RecordPage : public ReportPage {
public:
    explicit RecordPage(bool colour = true) : colour_(colour) {}

    void SetFont(double pt, bool bold, bool underline) override { font_ = {pt, bold, underline}; }
    double TextWidth(const std::string& text) override;
    double TextHeight(const std::string& text) override;
    void Text(double x, double y, const std::string& text, HAlign h, VAlign v) override;
    void Line(double x1, double y1, double x2, double y2, ReportPen pen) override;
    void Polyline(const std::vector<TwipPoint>& points, ReportPen pen) override;
    bool ColorMode() override { return colour_; }
    double PageWidth() override { return 12240; }
    int PageNumber() override { return page_; }
    void NewPage() override { ++page_; ++newPages; }

    // Line height per point of font size (a taller font for paging tests).
    double heightPerPoint = 23;

    std::vector<RecordedText> texts;
    std::vector<RecordedLine> lines;
    int newPages = 0;

    // The first text equal to text (on page, when given).
    const RecordedText* Find(const std::string& text, int page = 0) const;
    // Every text on page, in drawing order.
    std::vector<const RecordedText*> OnPage(int page) const;
    // The texts of a page joined by "|".
    std::string PageText(int page) const;

private:
    RecordedFont font_;
    bool colour_;
    int page_ = 1;
};

}  // namespace morvik
