/*
 * Shows the results of a project in a window of six tabs: a movement graph, text tables with heads
 * above them, and a design table. The constructor builds the widgets without results;
 * FillOutputScreen later puts in texts made from the project, while SetVolumeChangeHeadings and
 * DrawUnderMovement fill the top of the first tab separately. Resizing the window sizes the tab
 * widget, the frames' resize events reach eventFilter, and that runs LayoutTables and
 * PlaceStationHeads. Heads are separate labels placed by character column, so the column numbers
 * here must agree with the layout of the table texts.
 */
#include "ui/output/frmoutput.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "analysis/designpair.h"
#include "analysis/resulttables.h"
#include "model/numtext.h"
#include "ui/output/movementgraph.h"
#include "ui/qtext.h"
#include "ui/screenfont.h"

namespace morvik {

namespace {

// The index here is also the index in fraOutput_ and the tab number ShowFrame takes. The sixth
// tab, Design Parameters, is added apart from this list.
const char* const kTabNames[5] = {"Shrink / Swell", "Soil Information", "Suction Profiles",
                                  "Initial Suction Profiles", "Final Suction Profiles"};

// Where MS Sans Serif is not installed, the family resolves through the substitution made by
// InstallFontSubstitutes, so that call has to come before the headings are built.
QFont HeadingFont()
{
    QFont f(QStringLiteral("MS Sans Serif"), 12);
    f.setBold(true);
    return f;
}

// The parent owns the label. The object name is more than a tag: PlaceStationHeads finds several
// station tab labels again by it.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w,
                  int h, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop, bool wrap = false)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    l->setAlignment(align);
    l->setWordWrap(wrap);
    return l;
}

QPlainTextEdit* MakeTable(QWidget* parent, const QString& name)
{
    auto* t = new QPlainTextEdit(parent);
    t->setObjectName(name);
    t->setReadOnly(true);
    t->setFont(TableFont());
    // Wrapping would break a table row in two and put its fields out of line with the heads.
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Set after setReadOnly, which changes these flags itself. Keyboard selection lets the user
    // copy a table without the mouse.
    t->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    t->setFrameShape(QFrame::StyledPanel);
    return t;
}

// The largest size, down from the label's own, at which a one-line label
// fits its width.
void FitLabelFont(QLabel* l)
{
    // Starts from the parent's font, not the label's, because an earlier call may have shrunk the
    // label's font; this way a label that has become wider gets its larger size back.
    QFont f = l->parentWidget() ? l->parentWidget()->font() : l->font();
    // pixelSize() is -1 for a font set in points, so the size actually resolved for the screen is
    // taken instead.
    if (f.pixelSize() <= 0) f.setPixelSize(QFontInfo(f).pixelSize());
    // The smallest size tried is 8 pixels. A text too wide even at 8 keeps that size and is cut
    // off by the label.
    for (int px = f.pixelSize(); px > 7; --px) {
        f.setPixelSize(px);
        if (QFontMetricsF(f).horizontalAdvance(l->text()) <= l->width()) break;
    }
    l->setFont(f);
}

// x in the parent of a table of character column col (may be fractional).
double ColumnX(const QPlainTextEdit* t, double col)
{
    // One digit's width stands for every column, which holds only for a fixed-pitch font. Column 0
    // starts inside the frame and the document margin, and no scroll offset is counted.
    const double cw = QFontMetricsF(t->font()).horizontalAdvance(QLatin1Char('0'));
    return t->x() + t->frameWidth() + t->document()->documentMargin() + col * cw;
}

double CharWidth(const QPlainTextEdit* t)
{
    return QFontMetricsF(t->font()).horizontalAdvance(QLatin1Char('0'));
}

// A column head right-aligned to end at x, bottom-aligned above a table,
// wrapped into the lines given (they set its width).
QLabel* FieldHead(QWidget* f, const QString& name, const QString& text, const QStringList& lines, double x,
                  int top, int height)
{
    // The label inherits its parent's font, so measuring with the parent's font gives the width
    // the text will really take.
    const QFontMetricsF fm(f->font());
    double w = 0;
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    // The widest line sets the width, and word wrap then breaks the text at the intended places.
    // For "Gamma0 Mean " with lines "Gamma0" and "Mean", the label is as wide as "Gamma0" plus up
    // to 3 pixels, too narrow for both words on one line.
    const int width = int(std::ceil(w)) + 2;
    return MakeLabel(f, name, text, int(std::lround(x)) - width, top, width, height,
                     Qt::AlignRight | Qt::AlignBottom, lines.size() > 1);
}

// Lines of the station tables end in two blanks. The horizontal scroll bar is
// offered only when the visible characters do not fit.
void FitScrollBar(QPlainTextEdit* t)
{
    const QFontMetricsF fm(t->font());
    double widest = 0;
    const QStringList lines = t->toPlainText().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        qsizetype n = line.size();
        while (n > 0 && line.at(n - 1) == QLatin1Char(' ')) --n;
        widest = std::max(widest, fm.horizontalAdvance(line.left(n)));
    }
    // The vertical scroll bar's width is set aside even when the bar is not shown, so its
    // appearing cannot cover the last column.
    const int scrollBar = t->verticalScrollBar()->sizeHint().width();
    const double room = t->width() - 2 * t->frameWidth() - 2 * t->document()->documentMargin() - scrollBar;
    t->setHorizontalScrollBarPolicy(widest <= room ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

}  // namespace

// Gives each missing family the first installed one of its likes. An installed family is left
// alone, and with none of the likes present Qt's own font matching decides. The substitutions hold
// for the whole process.
void InstallFontSubstitutes()
{
    const QStringList families = QFontDatabase::families();
    auto subst = [&](const QString& name, const QStringList& likes) {
        if (families.contains(name)) return;
        for (const QString& l : likes)
            if (families.contains(l)) {
                QFont::insertSubstitution(name, l);
                return;
            }
    };
    subst(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                            QStringLiteral("DejaVu Sans")});
    subst(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    subst(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
}

QFont TableFont()
{
    QFont f(QStringLiteral("Courier New"), 9);
    // The hint and the fixed pitch steer Qt to a monospaced font if the family itself is not
    // found; ColumnX and the blank-padded table rows depend on equal character widths.
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

// ---- the graph canvas ----

MovementCanvas::MovementCanvas(QWidget* parent)
    : QWidget(parent), image_(kGraphWidth, kGraphHeight, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("picOutput"));
    setFixedSize(kGraphWidth, kGraphHeight);
    // A new QImage has undefined pixels, so without this a paint before the first Draw would show
    // garbage.
    image_.fill(Qt::white);
}

// Draws into the stored image, not on the screen. update() then asks for a paintEvent, which
// copies the image, so later repaints need neither the project nor a new drawing.
void MovementCanvas::Draw(const Project& p, int isSwell)
{
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawUnderMovement(painter, p, isSwell, font());
    painter.end();
    update();
}

void MovementCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
    painter.setPen(QColor(160, 160, 160));
    // A one-pixel pen covers one pixel more than the given width and height, hence the less 1 to
    // keep the right and bottom edges inside the widget. The border goes on the widget only and is
    // not part of image_.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

// ---- the screen ----

FrmOutput::FrmOutput(const Project& project, QWidget* parent) : QWidget(parent), p_(project)
{
    setObjectName(QStringLiteral("frmOutput"));
    setWindowTitle(QStringLiteral("Output"));
    // Comes before any font is set or measured: the builders below already use character widths to
    // place heads.
    InstallFontSubstitutes();
    setFont(ScreenFont());

    tabOutput_ = new QTabWidget(this);
    tabOutput_->setObjectName(QStringLiteral("tabOutput"));
    for (int k = 0; k < 5; ++k) {
        fraOutput_[k] = new QWidget;
        fraOutput_[k]->setObjectName(QStringLiteral("fraOutput(%1)").arg(k));
        // The frames are plain widgets without a layout, so their resize events are caught here to
        // place their children by hand. The design tab has a layout of its own and needs no
        // filter.
        fraOutput_[k]->installEventFilter(this);
        tabOutput_->addTab(fraOutput_[k], QString::fromLatin1(kTabNames[k]));
    }
    // The builders fill all slots of rtbOutput_ and the head arrays, which LayoutTables uses
    // without checking. They must have run before a frame's resize event is handled.
    BuildShrinkSwellTab(fraOutput_[0]);
    BuildSoilTab(fraOutput_[1]);
    BuildSuctionTab(fraOutput_[2]);
    BuildStationTab(fraOutput_[3], true);
    BuildStationTab(fraOutput_[4], false);
    fraDesign_ = new QWidget;
    fraDesign_->setObjectName(QStringLiteral("fraDesign"));
    tabOutput_->addTab(fraDesign_, QStringLiteral("Design Parameters"));
    BuildDesignTab(fraDesign_);
    resize(785, 500);
}

// Builds the first tab with fixed positions. LayoutTables does not resize anything here; only the
// station heads move, and the middle chart caption has its font fitted.
void FrmOutput::BuildShrinkSwellTab(QWidget* f)
{
    lblVolChange_ = MakeLabel(f, QStringLiteral("lblVolChange"), QStringLiteral("Volume Change :"),
                              Px(420), Px(240), Px(2400), Px(330), Qt::AlignRight | Qt::AlignVCenter);
    lblVolChangeCM_ = MakeLabel(f, QStringLiteral("lblVolChangeCM"), QString(), Px(2940), Px(240),
                                Px(1800), Px(330), Qt::AlignCenter);
    lblVolChangeIN_ = MakeLabel(f, QStringLiteral("lblVolChangeIN"), QString(), Px(4980), Px(240),
                                Px(1800), Px(330), Qt::AlignCenter);
    for (QLabel* l : {lblVolChange_, lblVolChangeCM_, lblVolChangeIN_}) l->setFont(HeadingFont());

    picOutput_ = new MovementCanvas(f);
    picOutput_->move(Px(540), Px(660));

    lblVCChart_[0] = MakeLabel(f, QStringLiteral("lblVCChart(0)"), QString(), Px(1020) - 18, Px(4560),
                               Px(1260) + 6, Px(420), Qt::AlignHCenter | Qt::AlignTop, true);
    lblVCChart_[1] = MakeLabel(f, QStringLiteral("lblVCChart(1)"), QString(), Px(2280), Px(4680),
                               Px(9360 - 2280) - 4, Px(240), Qt::AlignCenter);
    lblVCChart_[2] = MakeLabel(f, QStringLiteral("lblVCChart(2)"), QString(), Px(9360), Px(4680),
                               Px(1300), Px(240), Qt::AlignLeft | Qt::AlignVCenter);

    rtbOutput_[0] = MakeTable(f, QStringLiteral("rtbOutput(0)"));
    rtbOutput_[0]->setGeometry(Px(1140), Px(5520), Px(9690), Px(615));
    // The table is sized for its rows and needs no vertical bar.
    rtbOutput_[0]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row labels end a few pixels before the table's border.
    MakeLabel(f, QStringLiteral("lblInches"), QStringLiteral("inches"), Px(120), Px(5580), Px(1000) - 4,
              Px(225), Qt::AlignRight | Qt::AlignVCenter);
    MakeLabel(f, QStringLiteral("lblCm"), QStringLiteral("cm"), Px(120), Px(5820), Px(1000) - 4, Px(225),
              Qt::AlignRight | Qt::AlignVCenter);

    // The x of 0 is provisional: PlaceStationHeads centres each pair over its station column. Only
    // the heights and the width of 60 set here remain.
    for (int i = 0; i < kStations; ++i) {
        lblDist0_[i] = MakeLabel(f, QStringLiteral("lblDist0(%1)").arg(i), QString(), 0, Px(5040), 60,
                                 Px(240), Qt::AlignCenter);
        lblDist0cm_[i] = MakeLabel(f, QStringLiteral("lblDist0_cm(%1)").arg(i), QString(), 0, Px(5280) - 3,
                                   60, Px(240), Qt::AlignCenter);
    }
}

// The slots do not follow the screen order: rtbOutput_[2] is the upper table and rtbOutput_[1] the
// lower one. Their width of 740 lasts until LayoutTables fits them to the frame.
void FrmOutput::BuildSoilTab(QWidget* f)
{
    rtbOutput_[2] = MakeTable(f, QStringLiteral("rtbOutput(2)"));
    // The upper table ends a few pixels above the lower table's title.
    rtbOutput_[2]->setGeometry(Px(105), Px(600), 740, Px(3150) - 8 - Px(600) - 3);
    rtbOutput_[1] = MakeTable(f, QStringLiteral("rtbOutput(1)"));
    rtbOutput_[1]->setGeometry(Px(120), Px(3840), 740, 160);

    // Upper table heads (top 120), each right-aligned over its field.
    struct Head { const char* text; double endCol; QStringList lines; };
    // endCol is the character column where the field ends, and lines is the same text split as it
    // should wrap. A field moved in SoilParamsTable needs its endCol changed here: GammaH Mean,
    // Shrink and Swell end at 24, 33 and 42, nine columns apart.
    const Head upper[] = {
        {"Layer", 4, {"Layer"}},
        {"Gamma0 Mean ", 15, {"Gamma0", "Mean"}},
        {"GammaH Mean ", 24, {"GammaH", "Mean"}},
        {"GammaH Shrink ", 33, {"GammaH", "Shrink"}},
        {"GammaH Swell ", 42, {"GammaH", "Swell"}},
        {"      Alpha Mean", 53, {"      Alpha", "Mean"}},
        {"Alpha Shrink ", 62, {"Alpha", "Shrink"}},
        {"Alpha Swell ", 71, {"Alpha", "Swell"}},
        {"P", 83, {"P"}},
        {"KoHo", 93, {"KoHo"}},
        {"S", 103, {"S"}}};
    int n = 0;
    // Heads are placed once and not again on resize, since their position depends on the table's
    // left edge and font, which stay as they are. Each label runs from the common top to 3 pixels
    // above the table.
    for (const Head& h : upper)
        FieldHead(f, QStringLiteral("lblSoilHead(%1)").arg(n++), QString::fromLatin1(h.text), h.lines,
                  ColumnX(rtbOutput_[2], h.endCol), Px(120), rtbOutput_[2]->y() - Px(120) - 3);

    // Lower table: its title, rule and heads.
    auto* title = MakeLabel(f, QStringLiteral("lblGammaTitle"),
                            QStringLiteral("PTI 3rd Edition Gamma100 Determination"), Px(3480), Px(3150) - 8,
                            Px(9600 - 3480), Px(210) + 2, Qt::AlignHCenter | Qt::AlignBottom);
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    auto* rule = new QFrame(f);
    rule->setObjectName(QStringLiteral("linGamma"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setGeometry(Px(3480), Px(3360), Px(9600 - 3480), 1);

    // These columns must match GammaDeterminationTable. The last head wraps into three lines,
    // which sets the height needed between lowerTop and the table.
    const Head lower[] = {
        {"Layer", 4, {"Layer"}},
        {"% Fine Clay ( %fc )", 15, {"% Fine Clay", "( %fc )"}},
        {"Plasticity Index (PI)", 28, {"Plasticity", "Index (PI)"}},
        {"PI / %fc", 39, {"PI / %fc"}},
        {"Liquid Limit (LL)", 54, {"Liquid Limit", "(LL)"}},
        {"LL / %fc", 63, {"LL / %fc"}},
        {"Zone Chart", 75, {"Zone", "Chart"}},
        {"Gamma0 Mean ", 86, {"Gamma0", "Mean"}},
        {"Coarse-Grained Soil Correction Factor", 101, {"Coarse-Grained", "Soil Correction", "Factor"}}};
    n = 0;
    const int lowerTop = Px(3210) - 6;
    for (const Head& h : lower)
        FieldHead(f, QStringLiteral("lblGammaHead(%1)").arg(n++), QString::fromLatin1(h.text), h.lines,
                  ColumnX(rtbOutput_[1], h.endCol), lowerTop, rtbOutput_[1]->y() - lowerTop - 3);

    // Under the lower table, when the run took values from chart tables.
    lblCharts_ = MakeLabel(f, QStringLiteral("lblCharts"), QString(), rtbOutput_[1]->x(), 0, 740, 0);
    lblCharts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stays hidden with no height until FillOutputScreen finds chart tables to name; LayoutTables
    // then makes room for it under the lower table.
    lblCharts_->hide();
}

void FrmOutput::BuildSuctionTab(QWidget* f)
{
    rtbOutput_[3] = MakeTable(f, QStringLiteral("rtbOutput(3)"));
    rtbOutput_[3]->move(Px(225), Px(960));

    // The heads stand bottom-aligned above the table, each centred over its
    // column (PlaceHeads).
    static const char* const names[7] = {"lblSP1", "lblSP2", "lblSPConst", "lblSP3",
                                         "lblSPDeltaZ", "lblIAdd", "lblFAdd"};
    static const char* const texts[7] = {"\nDepth\n(cm)", "Initial Suction\nProfile\n(pF)", "Constant Suction",
                                         "Final Suction\nProfile\n(pF)", "delta  Z", "", ""};
    // Twelve table characters wide, about the distance between neighbouring column centres in
    // PlaceStationHeads. With top 6 and height Px(960) - 8, the heads end 2 pixels above the
    // table.
    const int width = int(12 * CharWidth(rtbOutput_[3]));
    for (int k = 0; k < 7; ++k)
        suctionHeads_[k] = MakeLabel(f, QString::fromLatin1(names[k]), QString::fromLatin1(texts[k]), 0, 6, width,
                                     Px(960) - 8, Qt::AlignHCenter | Qt::AlignBottom, true);
    // These three point to labels already in suctionHeads_, because FillOutputScreen sets their
    // texts from the project. The other four keep the texts given above.
    lblSP1_ = suctionHeads_[0];
    lblIAdd_ = suctionHeads_[5];
    lblFAdd_ = suctionHeads_[6];
}

// Builds one of the two station tabs, which differ only in wording, table slot and label names.
// The initial state uses index 0 and slot 4, the final state index 1 and slot 5.
void FrmOutput::BuildStationTab(QWidget* f, bool initial)
{
    const int s = initial ? 0 : 1;
    const QString state = initial ? QStringLiteral("Initial") : QStringLiteral("Final");
    const QString I = initial ? QStringLiteral("I") : QStringLiteral("F");
    QPlainTextEdit* t = MakeTable(f, QStringLiteral("rtbOutput(%1)").arg(initial ? 4 : 5));
    rtbOutput_[initial ? 4 : 5] = t;
    t->move(Px(100), Px(1250));

    // The labels made from here to the depth heads are not kept in members. PlaceStationHeads
    // looks them up by these names and uses the result at once, so a name changed here must be
    // changed there too. Their x and widths are provisional.
    MakeLabel(f, QStringLiteral("lbl%1Edge").arg(I), state + QStringLiteral(" Suction Profile at Slab Edge"),
              0, Px(180) - 6, 90, Px(600) + 2, Qt::AlignHCenter | Qt::AlignBottom, true);
    MakeLabel(f, QStringLiteral("lbl%1Em").arg(I), state + QStringLiteral(" Suction Profile at Em"), 0,
              Px(360) - 6, 90, Px(420) + 2, Qt::AlignHCenter | Qt::AlignBottom, true);
    QString dashes = QStringLiteral("--------------------------------");
    MakeLabel(f, QStringLiteral("lbl%1Span").arg(I),
              QStringLiteral("|") + dashes + QStringLiteral("  ") + state +
                  QStringLiteral(" Suction Profiles at Distance X from edge of slab  ") + dashes +
                  QStringLiteral("|"),
              0, Px(420), 100, Px(240), Qt::AlignCenter);
    // The height is chosen so that the label ends 2 pixels above the table: Px(840) - 20 plus
    // Px(1250) - Px(840) + 18 is Px(1250) - 2.
    MakeLabel(f, QStringLiteral("lbl%1DepthCm").arg(I), QStringLiteral("Depth (cm)"), 0, Px(840) - 20, 40,
              Px(1250) - Px(840) + 18, Qt::AlignHCenter | Qt::AlignBottom, true);
    MakeLabel(f, QStringLiteral("lbl%1DepthFt").arg(I), QStringLiteral("Depth (ft)"), 0, Px(840) - 20, 40,
              Px(1250) - Px(840) + 18, Qt::AlignHCenter | Qt::AlignBottom, true);
    for (int i = 0; i < kStations; ++i) {
        lblStDist_[s][i] = MakeLabel(f, QStringLiteral("lbl%1Dist(%2)").arg(I).arg(i), QString(), 0,
                                     Px(780), 60, Px(240), Qt::AlignCenter);
        lblStDistCm_[s][i] = MakeLabel(f, QStringLiteral("lbl%1Dist_cm(%2)").arg(I).arg(i), QString(), 0,
                                       Px(1020) - 3, 60, Px(240), Qt::AlignCenter);
    }
}

void FrmOutput::BuildDesignTab(QWidget* f)
{
    auto* title = new QLabel(QStringLiteral("PTI Design Parameters"), f);
    title->setObjectName(QStringLiteral("lblDesignTitle"));
    title->setFont(HeadingFont());
    // Two rows for the two design cases and eight columns; FillDesignParameters writes exactly
    // these cells, so a new column has to be added in both places.
    flgDesign_ = new QTableWidget(2, 8, f);
    flgDesign_->setObjectName(QStringLiteral("flgDesign"));
    flgDesign_->setHorizontalHeaderLabels({QStringLiteral("Design case"), QStringLiteral("em (ft)"),
                                           QStringLiteral("em (cm)"), QStringLiteral("ym (in)"),
                                           QStringLiteral("ym (cm)"), QStringLiteral("Final envelope"),
                                           QStringLiteral("Analysis"), QStringLiteral("Status")});
    flgDesign_->verticalHeader()->hide();
    flgDesign_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flgDesign_->setSelectionMode(QAbstractItemView::NoSelection);
    flgDesign_->setFocusPolicy(Qt::NoFocus);
    flgDesign_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flgDesign_->horizontalHeader()->setStretchLastSection(true);
    // The notes of the cases and how the counterpart was formed, under the table.
    lblDesign_ = new QLabel(f);
    lblDesign_->setObjectName(QStringLiteral("lblDesign"));
    lblDesign_->setWordWrap(true);
    lblDesign_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* units = new QLabel(QStringLiteral("em: edge moisture variation distance of the case, less a horizontal "
                                            "barrier as the report prints it. ym: movement at the slab edge, given "
                                            "as its size. The project's own analysis is in bold."),
                             f);
    units->setObjectName(QStringLiteral("lblDesignUnits"));
    units->setWordWrap(true);
    auto* column = new QVBoxLayout(f);
    column->setContentsMargins(Px(120), Px(120), Px(120), Px(120));
    column->setSpacing(Px(150));
    column->addWidget(title);
    column->addWidget(flgDesign_);
    column->addWidget(lblDesign_);
    column->addWidget(units);
    // Takes up the spare height, so the table and its notes stay together at the top.
    column->addStretch(1);
}

// Rewrites the whole design table from p_.Design, so it can be called again after each run.
// Without a computed pair the rows still show their case name and "not computed", with the other
// cells and the notes left empty.
void FrmOutput::FillDesignParameters()
{
    const DesignPair& d = p_.Design;
    QStringList notes;
    for (int row = 0; row < 2; ++row) {
        // The screen order is fixed here, centre lift first; Rows is indexed by the case and not
        // by the row.
        const DesignCase c = row == 0 ? CentreLift : EdgeLift;
        const DesignRow& r = d.Rows[c];
        const bool values = d.Computed && DesignRowHasValues(r);
        // Blanks the cell when the row has no values, so a failed case does not show a zero that
        // looks like a result. The value passed in is worked out either way.
        auto number = [&](double v, const char* pattern) {
            return values ? Q(FormatNumber(v, pattern)) : QString();
        };
        QString status = QStringLiteral("not computed");
        if (d.Computed) {
            switch (r.Status) {
                case DesignStatus::Ok: status = QStringLiteral("ok"); break;
                case DesignStatus::NoMovement: status = QStringLiteral("no movement"); break;
                // The movement came out the other way, so the text names the lift that is missing:
                // a centre lift row reads "no centre lift".
                case DesignStatus::OtherMovement:
                    status = c == CentreLift ? QStringLiteral("no centre lift") : QStringLiteral("no edge lift");
                    break;
                case DesignStatus::InputFailed: status = QStringLiteral("input error"); break;
                case DesignStatus::Stopped: status = QStringLiteral("stopped"); break;
            }
            if (!r.Note.empty()) notes << Q(DesignCaseName(c)) + QStringLiteral(": ") + Q(r.Note);
        }
        const QString cells[8] = {
            Q(DesignCaseName(c)),
            number(DesignEmFt(p_, r), "0.00"),
            number(DesignEmCm(p_, r), "0.0"),
            number(DesignYmIn(r), "0.00"),
            number(DesignYmCm(r), "0.00"),
            d.Computed ? Q(EnvelopeName(r.Envelope)) : QString(),
            !d.Computed ? QString() : r.Own ? QStringLiteral("this project") : QStringLiteral("counterpart"),
            status,
        };
        for (int col = 0; col < 8; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            item->setTextAlignment(col >= 1 && col <= 4 ? Qt::AlignRight | Qt::AlignVCenter
                                                        : Qt::AlignLeft | Qt::AlignVCenter);
            if (d.Computed && r.Own) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            // The table takes ownership of the item and deletes the one it replaces, so refilling
            // does not leak.
            flgDesign_->setItem(row, col, item);
        }
    }
    flgDesign_->resizeColumnsToContents();
    // Extra room for the right-aligned numbers, added after the fit to contents, which would
    // otherwise undo it.
    for (int col = 1; col <= 4; ++col)
        flgDesign_->setColumnWidth(col, flgDesign_->columnWidth(col) + Px(150));
    flgDesign_->resizeRowsToContents();
    // Just the header and the two cases: no empty rows below them.
    flgDesign_->setFixedHeight(flgDesign_->horizontalHeader()->sizeHint().height() + flgDesign_->rowHeight(0) +
                               flgDesign_->rowHeight(1) + 2 * flgDesign_->frameWidth());
    if (d.Computed) notes << Q(DesignCounterpartText(p_));
    lblDesign_->setText(notes.join(QLatin1Char('\n')));
}

// Reacts to a resize of any of the five hand-placed frames, then passes the event on, so the frame
// still handles it itself.
bool FrmOutput::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        for (QWidget* f : fraOutput_)
            if (watched == f) LayoutTables();
    return QWidget::eventFilter(watched, event);
}

void FrmOutput::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The tab strip: client width less 100 twips, client height less 200
    // twips, centred horizontally, at the top.
    const int w = std::max(0, width() - Px(100));
    const int h = std::max(0, height() - Px(200));
    tabOutput_->setGeometry((width() - w) / 2, 0, w, h);
}

// Fits the tables on tabs 2 to 5 to the size of the first frame, which stands for all of them,
// then the scroll bars and heads that depend on it. A frame without a size yet is skipped.
// isHidden is asked rather than isVisible, because the chart label also counts as not visible
// while another tab is in front.
void FrmOutput::LayoutTables()
{
    QWidget* f0 = fraOutput_[0];
    const int fw = f0->width(), fh = f0->height();
    if (fw <= 0 || fh <= 0) return;
    // Tab 2 and 3 tables run to the frame's right and bottom.
    rtbOutput_[2]->resize(std::max(100, fw - rtbOutput_[2]->x() - 6), rtbOutput_[2]->height());
    // The chart lines, when shown, take the bottom of tab 2 under the lower table.
    const int chartsHeight = lblCharts_->isHidden() ? 0 : lblCharts_->height() + 4;
    // The table gives up the chart label's height plus a gap of 4. In a frame 400 high with the
    // table at 250 and a label of 30, it gets 400 - 250 - 6 - 34 = 110; the lower limit of 60 wins
    // in small frames.
    rtbOutput_[1]->resize(std::max(100, fw - rtbOutput_[1]->x() - 6),
                          std::max(60, fh - rtbOutput_[1]->y() - 6 - chartsHeight));
    lblCharts_->setGeometry(rtbOutput_[1]->x(), rtbOutput_[1]->y() + rtbOutput_[1]->height() + 4,
                            rtbOutput_[1]->width(), lblCharts_->height());
    rtbOutput_[3]->resize(std::max(100, fw - rtbOutput_[3]->x() - 6),
                          std::max(60, fh - rtbOutput_[3]->y() - 6));
    // Tabs 4 and 5: the frame less 225 wide, less 1350 high.
    // Tabs 4 and 5: the frame less 1350 twips high; as wide as the frame
    // allows, so that all eleven stations show beside the scroll bar.
    for (int k : {4, 5})
        rtbOutput_[k]->resize(std::max(100, fw - rtbOutput_[k]->x() - 6), std::max(60, fh - Px(1350)));
    // The room for text has just changed, so the choice of scroll bar is made again for each
    // table.
    for (QPlainTextEdit* t : rtbOutput_) FitScrollBar(t);
    PlaceStationHeads();
}

// Places heads from the tables' left edges and character widths. It reads depthChars_, the number
// of columns before the first station: 14 for English units, 13 otherwise.
void FrmOutput::PlaceStationHeads()
{
    // Heads stand centred over their column of the table below: 8 characters
    // per station (a 6-character number and 2 spaces).
    auto centre = [](QLabel* l, double x) {
        l->move(int(std::lround(x - l->width() / 2.0)), l->y());
    };
    // Tab 3: the depth column is one character narrower in metric units.
    static const double suctionCentres[7] = {3, 14.5, 26.5, 38.5, 51, 63.5, 75.5};
    // Only half the shift applies to the depth head, because its column loses a character and its
    // middle moves by half of that: 3 becomes 2.5. The columns after it move a full character,
    // such as 14.5 to 13.5.
    const double metricShift = depthChars_ == 14 ? 0 : -1;
    for (int k = 0; k < 7; ++k)
        centre(suctionHeads_[k], ColumnX(rtbOutput_[3], suctionCentres[k] + (k == 0 ? metricShift / 2 : metricShift)));
    // A wide depth head centred on a narrow first column could start left of the frame.
    if (suctionHeads_[0]->x() < 2) suctionHeads_[0]->move(2, suctionHeads_[0]->y());

    for (int i = 0; i < kStations; ++i) {
        // The 3 is the middle of a six-character number: station 0 is centred at column 3 and
        // station 1 at 11. This table has no depth column to add.
        const double x = ColumnX(rtbOutput_[0], 8.0 * i + 3);
        centre(lblDist0_[i], x);
        centre(lblDist0cm_[i], x);
    }
    for (int s = 0; s < 2; ++s) {
        QPlainTextEdit* t = rtbOutput_[4 + s];
        QWidget* f = fraOutput_[3 + s];
        const QString I = s == 0 ? QStringLiteral("I") : QStringLiteral("F");
        for (int i = 0; i < kStations; ++i) {
            // With a depth part of 14 columns, station 0 is centred at 17 and station 1 at 25.
            const double x = ColumnX(t, depthChars_ + 8.0 * i + 3);
            centre(lblStDist_[s][i], x);
            centre(lblStDistCm_[s][i], x);
        }
        QLabel* edge = f->findChild<QLabel*>(QStringLiteral("lbl%1Edge").arg(I));
        QLabel* em = f->findChild<QLabel*>(QStringLiteral("lbl%1Em").arg(I));
        QLabel* span = f->findChild<QLabel*>(QStringLiteral("lbl%1Span").arg(I));
        // The caption covers stations 1 to 9, leaving one column free before the first of them and
        // reaching to one column before station 10. With 14 depth columns it runs from 21 to 93.
        const double spanLeft = ColumnX(t, depthChars_ + 8 - 1), spanRight = ColumnX(t, depthChars_ + 80 - 1);
        span->setGeometry(int(spanLeft), span->y(), int(spanRight - spanLeft), span->height());
        // Must follow setGeometry, because the font is fitted to the width just given.
        FitLabelFont(span);
        // The heads of the first and last station stand beside the span's
        // caption, not under it: the first ends where the caption starts,
        // the last starts where it ends.
        const int edgeRight = int(spanLeft) - 3;
        // At most 90 wide, and narrower when the space is short so that the label starts no
        // further left than 2: with edgeRight at 70 the width is 68.
        const int edgeWidth = std::min(90, edgeRight - 2);
        edge->setGeometry(edgeRight - edgeWidth, edge->y(), edgeWidth, edge->height());
        const int emLeft = int(std::ceil(spanRight)) + 3;
        // Takes the rest of the frame less 2 pixels, but at least 40, even if that runs past the
        // frame's edge.
        em->setGeometry(emLeft, em->y(), std::max(40, f->width() - 2 - emLeft), em->height());
        QLabel* dcm = f->findChild<QLabel*>(QStringLiteral("lbl%1DepthCm").arg(I));
        QLabel* dft = f->findChild<QLabel*>(QStringLiteral("lbl%1DepthFt").arg(I));
        // The cm field is 5 or 4 characters wide, then come 2 blanks and a 5-character ft field,
        // whose middle is 2.5 further. In English units the heads are centred at 2.5 and 9.5.
        const double cmWidth = depthChars_ == 14 ? 5 : 4;
        centre(dcm, ColumnX(t, cmWidth / 2));
        centre(dft, ColumnX(t, cmWidth + 2 + 2.5));
    }
    FitLabelFont(lblVCChart_[1]);
}

// Separate from FillOutputScreen, which leaves these three headings and the graph alone, so a
// caller showing new results needs all three calls.
void FrmOutput::SetVolumeChangeHeadings()
{
    lblVolChange_->setText(Q(VolChangeText(p_)));
    lblVolChangeCM_->setText(Q(VolChangeCMText(p_)));
    lblVolChangeIN_->setText(Q(VolChangeINText(p_)));
}

void FrmOutput::DrawUnderMovement(int isSwell)
{
    picOutput_->Draw(p_, isSwell);
}

// Copies the project's current results into the tabs. Texts go in before the layout steps, since
// the scroll bars are chosen from the lines and the caption fonts from the text.
void FrmOutput::FillOutputScreen(int lastPoint)
{
    (void)lastPoint;  // the tables cover the project's LastPoint, set by the run before filling
    // Tab 1: captions, station heads, the movement table.
    for (int k = 0; k < 3; ++k) lblVCChart_[k]->setText(Q(MovementCaption(p_, k)));
    for (int i = 0; i < kStations; ++i) {
        lblDist0_[i]->setText(Q(StationHeadFt(p_, i)));
        lblDist0cm_[i]->setText(Q(StationHeadCm(p_, i)));
    }
    rtbOutput_[0]->setPlainText(Q(MovementTable(p_)));

    // Tab 3.
    lblSP1_->setText(Q(SuctionDepthHead(p_)));
    lblIAdd_->setText(Q(IAddLabel(p_)));
    lblFAdd_->setText(Q(FAddLabel(p_)));
    rtbOutput_[3]->setPlainText(Q(SuctionProfilesTable(p_)));

    // Tab 2.
    rtbOutput_[2]->setPlainText(Q(SoilParamsTable(p_)));
    rtbOutput_[1]->setPlainText(Q(GammaDeterminationTable(p_)));
    const QString charts = Q(ChartsUsedText(p_));
    lblCharts_->setText(charts.isEmpty() ? QString() : QStringLiteral("Chart tables used: ") + charts);
    lblCharts_->setVisible(!charts.isEmpty());
    // The label does not wrap, so its line breaks give its height: two breaks make three lines,
    // plus 2 pixels. Visibility and height are both set before LayoutTables, which reserves room
    // from them.
    lblCharts_->resize(lblCharts_->width(), lblCharts_->fontMetrics().lineSpacing() * (int(charts.count('\n')) + 1) + 2);
    LayoutTables();

    // Tabs 4 and 5.
    depthChars_ = p_.Units == English ? 14 : 13;
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < kStations; ++i) {
            lblStDist_[s][i]->setText(Q(StationHeadFt(p_, i)));
            lblStDistCm_[s][i]->setText(Q(StationHeadCm(p_, i)));
        }
    rtbOutput_[4]->setPlainText(Q(IStationTable(p_)));
    rtbOutput_[5]->setPlainText(Q(FStationTable(p_)));
    for (QPlainTextEdit* t : rtbOutput_) FitScrollBar(t);
    PlaceStationHeads();

    // Tab 6.
    FillDesignParameters();
}

void FrmOutput::ShowFrame(int k)
{
    // Out-of-range numbers go to the nearest tab: with six tabs, -1 shows the first and 9 the
    // last, Design Parameters.
    tabOutput_->setCurrentIndex(std::clamp(k, 0, tabOutput_->count() - 1));
}

}  // namespace morvik
