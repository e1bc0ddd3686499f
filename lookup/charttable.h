// The chart tables' file format: the nine tables, their column names, the
// limits that keep an accepted table to a few MB, and the reader that turns
// a table's text into an Em curve or a gamma_0 grid. The chart-lookup library
// answers from what it reads; morvik-cli writes tables (charts import) and
// reads them back before it places them, and draws them (charts plot).
//
// Text: UTF-8 or ASCII, lines ended by CR LF, LF or CR, an optional
// byte-order mark; '#' lines before the values name the source; blank lines
// are skipped; cells are separated by commas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morvik::charttable {

inline constexpr std::uintmax_t kMaxTableBytes = 4u * 1024u * 1024u;
inline constexpr size_t kMaxLineBytes = 16 * 1024;  // one line of a table
inline constexpr size_t kMaxRows = 1000;            // rows of values (the header row not counted)
inline constexpr size_t kMaxColumns = 500;          // cells in a row, the first one included
inline constexpr size_t kMaxSourceLines = 100;      // '#' lines kept

enum TableIndex { kPti2 = 0, kPti3Tmi = 1, kPti3Alpha = 2, kZone1 = 3 };
inline constexpr int kZones = 6;
inline constexpr int kTables = 3 + kZones;

struct TableLayout {
    const char* kind;   // "em_pti2", the name used on the command line
    const char* file;   // "em_pti2.csv"
    const char* title;  // what the chart is
    // Em tables: the column names, x first; a gamma_0 grid has none.
    std::vector<const char*> columns;
};

// The nine tables by TableIndex.
const TableLayout& Layout(int table);
// The table of a kind ("em_pti3_tmi", "gamma0_zone2") or of a file name; -1 if none.
int TableOfKind(const std::string& kind);
int TableOfFile(const std::string& file);
inline bool IsGrid(int table) { return table >= kZone1; }

// A piecewise-linear curve: strictly increasing x, one or more y columns.
struct Curve {
    std::vector<double> x;
    std::vector<std::vector<double>> y;  // y[column][row]
};

// A gamma_0 chart: columns LL/%fc, rows PI/%fc, NaN where the chart is blank.
struct Grid {
    std::vector<double> ll;
    std::vector<double> pi;
    std::vector<double> v;  // row-major: v[row * ll.size() + col]
    double At(size_t row, size_t col) const { return v[row * ll.size() + col]; }
};

// One table as read: its source lines and its curve or its grid.
struct Table {
    int index = -1;
    std::vector<std::string> sources;  // the '#' lines, as written
    Curve curve;                       // Em tables
    Grid grid;                         // gamma_0 tables
    size_t rows = 0;                   // rows of values
};

// Reads the table `table` from bytes; name is the file named in messages.
// Returns "" or the reason ("name:line: reason" or "name: reason").
std::string ParseTable(int table, const std::string& name, const std::string& bytes, Table& out);

// Reads the file at path (a regular file of at most kMaxTableBytes) and
// parses it as ParseTable does; messages name path.
std::string ReadTable(int table, const std::string& path, Table& out);

// The whole cell must be one finite number ("12", "-3.5", "1e-3", "+2").
bool ParseNumber(const std::string& cell, double& value);

// A cell without the blanks and tabs around it.
std::string Trim(const std::string& s);

// s with A..Z as a..z (column and curve names match in any case).
std::string Lower(std::string s);

}  // namespace morvik::charttable
