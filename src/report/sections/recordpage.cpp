/*
 * Keeps each drawing call as a record stamped with the page number current at the time, so the
 * lookups at the end can filter by page. The pointers Find and OnPage return point into the texts
 * vector, so a later Text call can leave them dangling.
 */
#include "report/sections/recordpage.h"

#include <cmath>

namespace morvik {

double RecordPage::TextWidth(const std::string& text)
{
    return static_cast<double>(text.size()) * font_.pt * 10;
}

double RecordPage::TextHeight(const std::string&) { return std::round(font_.pt * heightPerPoint); }

void RecordPage::Text(double x, double y, const std::string& text, HAlign h, VAlign v)
{
    RecordedText t{page_, x, y, h, v, text, font_};
    t.width = TextWidth(text);
    t.height = TextHeight(text);
    // A 400-twip text at x 9360 gets left 8960 when right-aligned and 9160 when centred.
    t.left = h == HAlign::Left ? x : h == HAlign::Right ? x - t.width : x - t.width / 2;
    t.top = v == VAlign::Top ? y : v == VAlign::Bottom ? y - t.height : y - t.height / 2;
    texts.push_back(std::move(t));
}

void RecordPage::Line(double x1, double y1, double x2, double y2, ReportPen pen)
{
    lines.push_back({page_, {{x1, y1}, {x2, y2}}, pen});
}

void RecordPage::Polyline(const std::vector<TwipPoint>& points, ReportPen pen)
{
    lines.push_back({page_, points, pen});
}

// Page numbers start at 1, so page 0 matches a text on any page; null means no match.
const RecordedText* RecordPage::Find(const std::string& text, int page) const
{
    for (const RecordedText& t : texts)
        if (t.text == text && (page == 0 || t.page == page)) return &t;
    return nullptr;
}

std::vector<const RecordedText*> RecordPage::OnPage(int page) const
{
    std::vector<const RecordedText*> out;
    for (const RecordedText& t : texts)
        if (t.page == page) out.push_back(&t);
    return out;
}

std::string RecordPage::PageText(int page) const
{
    std::string out;
    for (const RecordedText* t : OnPage(page)) out += t->text + "|";
    return out;
}

}  // namespace morvik
