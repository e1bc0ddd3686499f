// Page 2, "Suction at Edge of Slab": the initial and final envelope
// columns with their six stacked panels each, the constant-suction panel
// and the moisture-barrier panel.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "model/numtext.h"
#include "ui/input/frminput_p.h"
#include "ui/input/keyfilter.h"

namespace morvik {

namespace {

// Also serves as the minimum width of the read-only values in panel 4, so that they line up like
// the boxes.
constexpr int kSuctionBoxWidth = 50;

// The position in this table is the envelope number used throughout: list entry, stacked panel and
// the stored ISuctionType or FSuctionType. Reordering the names alone would make the list disagree
// with the panels and with stored projects.
const char* const kEnvelopeNames[6] = {
    "Default Dry Design Envelope", "Default Wet Design Envelope", "Tree Envelope",
    "Flower Bed Envelope",         "Constant Suction Profile",    "Measured Suction Profile"};

// The frame belongs to its parent, which deletes it, so callers keep a plain pointer.
QFrame* NewPanel(QWidget* parent, const QString& name) {
    auto* fra = new QFrame(parent);
    fra->setObjectName(name);
    fra->setFrameShape(QFrame::StyledPanel);
    fra->setFrameShadow(QFrame::Sunken);
    return fra;
}

// A drop-down list tall enough for 12 entries.
void ChangeCBOHeight(QComboBox* list) { list->setMaxVisibleItems(12); }

// Notes under the tree and flower-bed boxes, in a smaller type.
QLabel* Note(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont f = label->font();
    // pixelSize() is -1 for a font that was set in points, so each kind is reduced in its own
    // unit: 12 pixels become 11, and 10 points become 9.
    if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() - 1);
    else
        f.setPointSizeF(f.pointSizeF() * 0.9);
    label->setFont(f);
    return label;
}

}  // namespace

// Builds both envelope columns, then the two panels under them, and connects the handlers at the
// end. picInput[1] must exist already, since Label6 is placed on it.
void FrmInput::Impl::BuildSuctionPage() {
    QWidget* pg = page[2];
    QLabel* hi = Heading(pg, QStringLiteral("INITIAL SUCTION"), QColor(0, 128, 0));
    hi->setGeometry(Tw(100), 6, Tw(3145), 20);
    hi->setAlignment(Qt::AlignCenter);
    QLabel* hf = Heading(pg, QStringLiteral("FINAL SUCTION"), QColor(192, 0, 0));
    // The second column starts at 3345, which is the first column's left edge of 100 plus its
    // width of 3145 and a gap of 100.
    hf->setGeometry(Tw(3345), 6, Tw(3145), 20);
    hf->setAlignment(Qt::AlignCenter);
    // Both columns have to be built before the bindings below, which take their boxes out of env.
    BuildEnvelopeColumn(0);
    BuildEnvelopeColumn(1);

    // Wrapped captions let a long text share the narrow panel with its box; column 0 takes all the
    // width that the fixed box leaves.
    auto addRow = [](QGridLayout* grid, int row, QLabel* label, QLineEdit* box) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(box);
        box->setFixedWidth(kSuctionBoxWidth);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1, Qt::AlignVCenter);
    };

    // Constant suction, below the initial panels.
    fraConstSuction = NewPanel(pg, QStringLiteral("fraConstSuction"));
    // The stacked panels begin at 900 and are 3420 high, so they end at 4320 and this panel starts
    // 25 units lower. A change to the height of the stack has to be carried over to here and to
    // fraFBarrier.
    fraConstSuction->setGeometry(Tw(100), Tw(4345), Tw(3145), Tw(1850));
    auto* cg = new QGridLayout(fraConstSuction);
    cg->setContentsMargins(3, 6, 3, 6);
    cg->setColumnStretch(0, 1);
    txtEqSuction = NewBox(fraConstSuction, "txtEqSuction", KeyRule::Decimal);
    addRow(cg, 0, NewLabel(fraConstSuction, QStringLiteral("Constant Suction (pF) :")), txtEqSuction);
    lblDepthToConstantSuction = NewLabel(fraConstSuction, QStringLiteral("Depth to Constant Suction, ft :"),
                                         "lblDepthToConstantSuction");
    txtDepthEqSuction = NewBox(fraConstSuction, "txtDepthEqSuction", KeyRule::Decimal);
    addRow(cg, 1, lblDepthToConstantSuction, txtDepthEqSuction);
    // Narrower boxes leave the depth caption room for one line, so its colon
    // is not wrapped away from it.
    for (QLineEdit* box : {txtEqSuction, txtDepthEqSuction}) box->setFixedWidth(kSuctionBoxWidth - 10);
    cg->setHorizontalSpacing(3);
    cg->setVerticalSpacing(8);
    // The empty row 2 absorbs the spare height, which keeps the two input rows together at the
    // top.
    cg->setRowStretch(2, 1);

    // Moisture barriers, below the final panels.
    fraFBarrier = NewPanel(pg, QStringLiteral("fraFBarrier"));
    fraFBarrier->setGeometry(Tw(3345), Tw(4345), Tw(3145), Tw(1850));
    auto* bg = new QGridLayout(fraFBarrier);
    bg->setContentsMargins(6, 3, 6, 3);
    bg->setVerticalSpacing(1);
    bg->setColumnStretch(0, 1);
    auto underlined = [](QWidget* parent, const QString& text) {
        auto* label = new QLabel(text, parent);
        QFont f = label->font();
        f.setUnderline(true);
        label->setFont(f);
        return label;
    };
    bg->addWidget(underlined(fraFBarrier, QStringLiteral("Vertical Barrier")), 0, 0, 1, 2);
    bg->addWidget(Note(fraFBarrier, QStringLiteral("Note:  Min. depth per PTI is 30 inch (76 cm)")), 1, 0, 1, 2);
    lblVBDepth = NewLabel(fraFBarrier, QStringLiteral("Depth, ft :"), "lblVBDepth");
    txtBVerDepth = NewBox(fraFBarrier, "txtBVerDepth", KeyRule::Decimal);
    addRow(bg, 2, lblVBDepth, txtBVerDepth);
    chkIVerBarrier = new QCheckBox(QStringLiteral("Initial Profile"), fraFBarrier);
    chkIVerBarrier->setObjectName(QStringLiteral("chkIVerBarrier"));
    chkFVerBarrier = new QCheckBox(QStringLiteral("Final Profile"), fraFBarrier);
    chkFVerBarrier->setObjectName(QStringLiteral("chkFVerBarrier"));
    // The layout is created without a parent; addLayout below hands it over to the panel's grid.
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkIVerBarrier);
    checks->addWidget(chkFVerBarrier);
    bg->addLayout(checks, 3, 0, 1, 2);
    bg->addWidget(underlined(fraFBarrier, QStringLiteral("Horizontal Barrier")), 4, 0, 1, 2);
    lblHBLength = NewLabel(fraFBarrier, QStringLiteral("Length, ft :"), "lblHBLength");
    txtBHorLength = NewBox(fraFBarrier, "txtBHorLength", KeyRule::Decimal);
    addRow(bg, 5, lblHBLength, txtBHorLength);

    // The Em text sits under the edge diagram, in the diagram's own coordinates.
    Label6 = new QLabel(picInput[1]);
    Label6->setObjectName(QStringLiteral("Label6"));
    // contentsRect() skips the frame of the picture, so the offsets count from the inner corner,
    // where the drawing begins. The position is worked out once here and does not follow a later
    // change of the frame.
    Label6->setGeometry(picInput[1]->contentsRect().left() + Tw(900),
                        picInput[1]->contentsRect().top() + Tw(5820), Tw(4000), 16);

    // ---- handlers ----
    auto bindEdge = [this](QLineEdit* box, double Project::*field) {
        BindNumber(
            box, kSuctionTab, false,
            [this, field](double v) {
                p.*field = v;
                return true;
            },
            [this] { RestartSuctionTimer(); });
    };
    bindEdge(env[0].txtDDSuction, &Project::IDDSuction);
    bindEdge(env[0].txtDWSuction, &Project::IDWSuction);
    bindEdge(env[0].txtTreeSuction, &Project::ITreeSuction);
    bindEdge(env[0].txtTreeDepth, &Project::ITreeDepth);
    bindEdge(env[0].txtTreeDist, &Project::ITreeDist);
    bindEdge(env[0].txtFBSuction, &Project::IFBSuction);
    bindEdge(env[0].txtFBDepth, &Project::IFBDepth);
    bindEdge(env[0].txtFBDist, &Project::IFBDist);
    bindEdge(env[1].txtDDSuction, &Project::FDDSuction);
    bindEdge(env[1].txtDWSuction, &Project::FDWSuction);
    bindEdge(env[1].txtTreeSuction, &Project::FTreeSuction);
    bindEdge(env[1].txtTreeDepth, &Project::FTreeDepth);
    bindEdge(env[1].txtTreeDist, &Project::FTreeDist);
    bindEdge(env[1].txtFBSuction, &Project::FFBSuction);
    bindEdge(env[1].txtFBDepth, &Project::FFBDepth);
    bindEdge(env[1].txtFBDist, &Project::FFBDist);
    bindEdge(txtBVerDepth, &Project::BVerDepth);
    bindEdge(txtBHorLength, &Project::BHorLength);
    // The constant suction is also shown in panel 4 of both columns and in lblEmFEqSuction, so it
    // needs a fuller second callback than bindEdge gives. That callback reads p.EqSuction, which
    // the first one has stored.
    BindNumber(
        txtEqSuction, kSuctionTab, false,
        [this](double v) {
            p.EqSuction = v;
            return true;
        },
        [this] {
            ShowConstantLabels(0);
            ShowConstantLabels(1);
            lblEmFEqSuction->setText(SuctionText(p.EqSuction));
            RestartSuctionTimer();
        });
    // Like the constant suction above, but the text of a depth depends on the units as well.
    BindNumber(
        txtDepthEqSuction, kSuctionTab, false,
        [this](double v) {
            p.DepthEqSuction = v;
            return true;
        },
        [this] {
            ShowConstantLabels(0);
            ShowConstantLabels(1);
            lblEmFDepthEqSuction->setText(DepthText(p.DepthEqSuction, p.Units));
            RestartSuctionTimer();
        });
    // Only Active() is tested here, not SuppressChange. A setChecked from code that flips the box
    // while Active() is true therefore counts as an edit, is stored and restarts the timer.
    QObject::connect(chkIVerBarrier, &QCheckBox::toggled, q, [this](bool on) {
        if (!Active()) return;
        MarkChanged();
        p.IVerBarrier = on ? 1 : 0;
        RestartSuctionTimer();
    });
    QObject::connect(chkFVerBarrier, &QCheckBox::toggled, q, [this](bool on) {
        if (!Active()) return;
        MarkChanged();
        p.FVerBarrier = on ? 1 : 0;
        RestartSuctionTimer();
    });
}

// One column of envelope panels: side 0 initial (I names), 1 final (F names).
void FrmInput::Impl::BuildEnvelopeColumn(int side) {
    // The two columns have the same layout and differ in position, in the letter within the object
    // names and in the colour of the point editor. The panels are filled in envelope order, 0 to
    // 5.
    QWidget* pg = page[2];
    EnvelopeControls& e = env[side];
    const QString x = side == 0 ? QStringLiteral("I") : QStringLiteral("F");
    // Puts the column's letter between the two parts: name("txt", "TreeDist") gives txtITreeDist
    // for side 0 and txtFTreeDist for side 1. The result is a temporary byte array, so its
    // constData() may only be used within the same call expression.
    auto name = [&x](const char* a, const char* b) {
        return (QString::fromLatin1(a) + x + QString::fromLatin1(b)).toLatin1();
    };
    const int left = side == 0 ? Tw(100) : Tw(3345);

    e.cboSuction = new QComboBox(pg);
    e.cboSuction->setObjectName(QString::fromLatin1(name("cbo", "Suction")));
    // The first entry added makes the list select index 0. The list is not connected yet, so this
    // does not reach EnvelopeClicked.
    for (const char* entry : kEnvelopeNames) e.cboSuction->addItem(QString::fromLatin1(entry));
    e.cboSuction->setGeometry(left, 30, Tw(3145), e.cboSuction->sizeHint().height());
    ChangeCBOHeight(e.cboSuction);

    e.stack = new QStackedWidget(pg);
    e.stack->setObjectName(QString::fromLatin1(name("stk", "Suction")));
    e.stack->setGeometry(left, Tw(900), Tw(3145), Tw(3420));
    // Panels are added in envelope order so that the page number of the stack equals the type,
    // which EnvelopeClicked and FillSuction rely on.
    for (int k = 0; k < 6; ++k) {
        e.fra[k] = NewPanel(e.stack, QString::fromLatin1(name("fra", "Suction")) + QString::number(k));
        e.stack->addWidget(e.fra[k]);
    }

    // Common layout of the input panels: the captions take the spare width and the boxes stay at
    // the right edge.
    auto grid = [](QFrame* fra) {
        auto* g = new QGridLayout(fra);
        g->setContentsMargins(6, 8, 6, 6);
        g->setVerticalSpacing(6);
        g->setHorizontalSpacing(4);
        g->setColumnStretch(0, 1);
        return g;
    };
    auto addRow = [](QGridLayout* g, int row, QLabel* label, QLineEdit* box) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(box);
        box->setFixedWidth(kSuctionBoxWidth);
        g->addWidget(label, row, 0);
        g->addWidget(box, row, 1, Qt::AlignVCenter);
    };
    auto heading = [](QWidget* parent) {
        auto* label = new QLabel(QStringLiteral("Suction Value at Surface"), parent);
        label->setAlignment(Qt::AlignCenter);
        QFont f = label->font();
        f.setUnderline(true);
        label->setFont(f);
        return label;
    };

    // 0 dry, 1 wet: the surface suction.
    {
        QGridLayout* g = grid(e.fra[0]);
        g->addWidget(heading(e.fra[0]), 0, 0, 1, 2);
        e.txtDDSuction = NewBox(e.fra[0], name("txt", "DDSuction").constData(), KeyRule::Decimal);
        addRow(g, 1, NewLabel(e.fra[0], QStringLiteral("Dry (pF) :")), e.txtDDSuction);
        // An empty stretching row below the last input keeps the contents at the top of the panel;
        // the other panels built with grid() do the same.
        g->setRowStretch(2, 1);
    }
    {
        QGridLayout* g = grid(e.fra[1]);
        g->addWidget(heading(e.fra[1]), 0, 0, 1, 2);
        e.txtDWSuction = NewBox(e.fra[1], name("txt", "DWSuction").constData(), KeyRule::Decimal);
        addRow(g, 1, NewLabel(e.fra[1], QStringLiteral("Wet (pF) :")), e.txtDWSuction);
        g->setRowStretch(2, 1);
    }
    // 2 tree.
    {
        QGridLayout* g = grid(e.fra[2]);
        e.txtTreeSuction = NewBox(e.fra[2], name("txt", "TreeSuction").constData(), KeyRule::Decimal);
        addRow(g, 0, NewLabel(e.fra[2], QStringLiteral("Maximum Suction Due to Tree , pF :")),
               e.txtTreeSuction);
        e.lblTreeDepth = NewLabel(e.fra[2], QString(), name("lbl", "TreeDepth").constData());
        e.txtTreeDepth = NewBox(e.fra[2], name("txt", "TreeDepth").constData(), KeyRule::Decimal);
        addRow(g, 1, e.lblTreeDepth, e.txtTreeDepth);
        e.lblTreeDist = NewLabel(e.fra[2], QString(), name("lbl", "TreeDist").constData());
        // The distance may be negative, as the notes below explain, so this box accepts a sign.
        // The suction and depth boxes use the unsigned rule.
        e.txtTreeDist = NewBox(e.fra[2], name("txt", "TreeDist").constData(), KeyRule::SignedDecimal);
        addRow(g, 2, e.lblTreeDist, e.txtTreeDist);
        g->addWidget(Note(e.fra[2], QStringLiteral("Positive Number = Tree roots away from edge of slab")),
                     3, 0, 1, 2);
        g->addWidget(Note(e.fra[2], QStringLiteral("Negative Number = Tree roots extend under slab")), 4,
                     0, 1, 2);
        g->addWidget(Note(e.fra[2], QStringLiteral("Zero = tree roots stop at edge of slab")), 5, 0, 1, 2);
        g->setRowStretch(6, 1);
    }
    // 3 flower bed.
    {
        QGridLayout* g = grid(e.fra[3]);
        e.txtFBSuction = NewBox(e.fra[3], name("txt", "FBSuction").constData(), KeyRule::Decimal);
        addRow(g, 0, NewLabel(e.fra[3], QStringLiteral("Maximum Suction Due to Flower Bed, pF :")),
               e.txtFBSuction);
        e.lblFBDepth = NewLabel(e.fra[3], QString(), name("lbl", "FBDepth").constData());
        e.txtFBDepth = NewBox(e.fra[3], name("txt", "FBDepth").constData(), KeyRule::Decimal);
        addRow(g, 1, e.lblFBDepth, e.txtFBDepth);
        e.lblFBDist = NewLabel(e.fra[3], QString(), name("lbl", "FBDist").constData());
        // Signed for the same reason as the tree distance: a wetting zone under the slab is
        // entered as a negative number.
        e.txtFBDist = NewBox(e.fra[3], name("txt", "FBDist").constData(), KeyRule::SignedDecimal);
        addRow(g, 2, e.lblFBDist, e.txtFBDist);
        g->addWidget(Note(e.fra[3], QStringLiteral("Positive Number = Wetting Zone away from edge of slab")),
                     3, 0, 1, 2);
        g->addWidget(Note(e.fra[3], QStringLiteral("Negative Number = Wetting Zone extends under slab")),
                     4, 0, 1, 2);
        g->addWidget(Note(e.fra[3], QStringLiteral("Zero = Wetting Zone stops at edge of slab")), 5, 0, 1,
                     2);
        g->setRowStretch(6, 1);
    }
    // 4 constant: read-only display of the constant-suction inputs.
    {
        QGridLayout* g = grid(e.fra[4]);
        QLabel* cap = NewLabel(e.fra[4], QStringLiteral("Constant Suction (pF) :"));
        cap->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The values are labels, not boxes, because this panel only repeats what is typed in
        // fraConstSuction. ShowConstantLabels fills them.
        e.lblEqSuction = NewLabel(e.fra[4], QString(), name("lbl", "EqSuction").constData());
        e.lblDTCS = NewLabel(e.fra[4], QString(), name("lbl", "DTCS").constData());
        e.lblDTCS->setWordWrap(true);
        e.lblDTCS->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e.lblDepthEqSuction = NewLabel(e.fra[4], QString(), name("lbl", "DepthEqSuction").constData());
        // The labels start out empty, and the minimum width keeps their column from collapsing.
        for (QLabel* v : {e.lblEqSuction, e.lblDepthEqSuction}) v->setMinimumWidth(kSuctionBoxWidth);
        g->addWidget(cap, 0, 0);
        g->addWidget(e.lblEqSuction, 0, 1);
        g->addWidget(e.lblDTCS, 1, 0);
        g->addWidget(e.lblDepthEqSuction, 1, 1);
        g->setRowStretch(2, 1);
    }
    // 5 measured points: the grid and the edit box laid over its current cell.
    {
        QFrame* fra = e.fra[5];
        // The grid starts without rows; FillMeasuredGrid adds one for each point in use.
        e.flgMSuction = new QTableWidget(0, 3, fra);
        QTableWidget* t = e.flgMSuction;
        t->setObjectName(QString::fromLatin1(name("flg", "MSuction")));
        t->setHorizontalHeaderLabels(
            {QStringLiteral("Point"), QStringLiteral("Depth"), QStringLiteral("Suction")});
        for (int c = 0; c < 3; ++c) t->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignCenter);
        t->verticalHeader()->hide();
        // The cells cannot be edited in place, because typing goes to txtMSuction, which lies over
        // the current cell. With selection off as well, the grid still has a current cell but does
        // not highlight it.
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionMode(QAbstractItemView::NoSelection);
        t->setContextMenuPolicy(Qt::NoContextMenu);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->horizontalHeader()->setSectionsClickable(false);
        t->horizontalHeader()->setHighlightSections(false);
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        t->horizontalHeader()->setMinimumSectionSize(10);
        // These three widths are added up again in the grid's geometry below, and the two places
        // must change together. Each is converted on its own there too, so rounding cannot make
        // the sum differ from the columns.
        t->setColumnWidth(0, Tw(500));
        t->setColumnWidth(1, Tw(1000));
        t->setColumnWidth(2, Tw(1000));
        // All ten points fit the grid's height, so it never scrolls away
        // from under its edit box.
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        const int header = t->horizontalHeader()->sizeHint().height();
        // Shares the height left under the header among the ten rows, but never goes below the
        // height of the text plus 2. With 160 pixels left each row gets 16; if the font is 17
        // high, 19 is used instead.
        const int rowHeight = std::max(t->fontMetrics().height() + 2,
                                       (Tw(2895) - header - 2 * t->frameWidth()) / kMaxMPoints);
        // The minimum is lowered or raised along with the default, since a header does not make a
        // section smaller than its minimum.
        t->verticalHeader()->setMinimumSectionSize(rowHeight);
        t->verticalHeader()->setDefaultSectionSize(rowHeight);
        // When the font forces taller rows than Tw(2895) has room for, the grid grows to fit the
        // header and all rows. Otherwise the last points would be cut off, as there is no scroll
        // bar.
        t->setGeometry(Tw(150), 8, Tw(500) + 2 * Tw(1000) + 2 * t->frameWidth(),
                       std::max(Tw(2895), header + kMaxMPoints * rowHeight + 2 * t->frameWidth()));

        // The box is a child of the panel, not of the grid, so MoveTextBox has to work in the
        // panel's coordinates.
        e.txtMSuction = new QLineEdit(fra);
        e.txtMSuction->setObjectName(QString::fromLatin1(name("txt", "MSuction")));
        // This box is made directly and not by NewBox, so its key filter is installed here.
        InstallKeyFilter(e.txtMSuction, KeyRule::Decimal, false);
        // Without a frame of its own the text area fills the whole cell that the box covers.
        e.txtMSuction->setFrame(false);
        e.txtMSuction->setAlignment(Qt::AlignCenter);
        QPalette pal = e.txtMSuction->palette();
        // Light green for the initial points, light red for the final ones.
        pal.setColor(QPalette::Base, side == 0 ? QColor(0xC0, 0xFF, 0xC0) : QColor(0xFF, 0xC0, 0xC0));
        e.txtMSuction->setPalette(pal);

        // The box follows its cell whenever the grid is shown or laid out anew.
        auto* hook = new EventHook(q, {QEvent::Show, QEvent::Resize, QEvent::LayoutRequest},
                                   [this, side](QObject*, QEvent*) {
                                       MoveTextBox(env[side].flgMSuction, env[side].txtMSuction);
                                   });
        // Both the grid and its viewport are watched, because MoveTextBox uses the position of
        // each and the viewport can be laid out separately from the grid.
        hook->Watch(t);
        hook->Watch(t->viewport());
        // Called once the grid and its edit box are both stored in env[side].
        BuildPointEditor(side);
    }

    // Connected after the list has been filled, so building the page does not count as choosing an
    // envelope.
    QObject::connect(e.cboSuction, &QComboBox::currentIndexChanged, q,
                     [this, side](int k) { EnvelopeClicked(side, k); });
}

void FrmInput::Impl::EnvelopeClicked(int side, int type) {
    // The list reports -1 when it has no current entry, and that is neither an envelope nor a
    // panel.
    if (!Active() || type < 0) return;
    MarkChanged();
    (side == 0 ? p.ISuctionType : p.FSuctionType) = static_cast<int16_t>(type);
    SetEnvelopeTabStops(side, type);
    // Panel 4 gets its current values before it comes to the front.
    if (type == ConstantEnvelope) ShowConstantLabels(side);
    env[side].stack->setCurrentIndex(type);
    // A choice from the list is complete in one step, so the diagrams are drawn at once. Typed
    // values go through the timer instead, as each key changes them.
    DrawSuctionDiagrams();
}

// The boxes of one column that take part in Tab moves: those of its envelope.
void FrmInput::Impl::SetEnvelopeTabStops(int side, int type) {
    // The order of this array matters: positions 2 to 4 are the tree boxes and 5 to 7 the flower
    // bed boxes, and the switch below picks them by index.
    EnvelopeControls& e = env[side];
    QWidget* boxes[] = {e.txtDDSuction, e.txtDWSuction, e.txtTreeSuction, e.txtTreeDepth,
                        e.txtTreeDist,  e.txtFBSuction, e.txtFBDepth,     e.txtFBDist,
                        e.txtMSuction};
    // All stops are cleared first, so whatever the previous envelope was, only the boxes of the
    // new one remain in the Tab order.
    for (QWidget* w : boxes) SetTabStop(w, false);
    switch (type) {
    case DryEnvelope: SetTabStop(e.txtDDSuction, true); break;
    case WetEnvelope: SetTabStop(e.txtDWSuction, true); break;
    case TreeEnvelope:
        for (QWidget* w : {boxes[2], boxes[3], boxes[4]}) SetTabStop(w, true);
        break;
    case FlowerBedEnvelope:
        for (QWidget* w : {boxes[5], boxes[6], boxes[7]}) SetTabStop(w, true);
        break;
    case MeasuredEnvelope: SetTabStop(e.txtMSuction, true); break;
    // The constant envelope ends up here: its panel has only labels, so no box of this column is a
    // stop.
    default: break;
    }
}

// Panel 4 of a column: the constant suction with two decimals, the depth
// with one decimal in English and none in metric.
void FrmInput::Impl::ShowConstantLabels(int side) {
    // Reads the stored values, not the input boxes, so a caller that handles typing must store the
    // number first.
    env[side].lblEqSuction->setText(SuctionText(p.EqSuction));
    env[side].lblDepthEqSuction->setText(DepthText(p.DepthEqSuction, p.Units));
}

// Each call starts the 1250 ms afresh. With calls at 0, 500 and 1000 ms, the timeout comes at 2250
// ms and not at 1250.
void FrmInput::Impl::RestartSuctionTimer() { tmrSuction->start(1250); }

// Copies the project into the controls of the page. Setting a box, a check box or the list emits
// its change signal when the content differs, so the handlers connected above can run during the
// fill.
void FrmInput::Impl::FillSuction() {
    const int16_t types[2] = {p.ISuctionType, p.FSuctionType};
    for (int side = 0; side < 2; ++side) {
        // The limit keeps the index within the six panels: a stored type of 9 selects panel 5, and
        // -1 selects panel 0.
        const int type = std::clamp<int>(types[side], 0, 5);
        env[side].cboSuction->setCurrentIndex(type);
        // The stack is set directly, because the list emits no signal when its index stays the
        // same and EnvelopeClicked does nothing while Active() is false.
        env[side].stack->setCurrentIndex(type);
    }
    env[0].txtDDSuction->setText(BoxText(p.IDDSuction));
    env[0].txtDWSuction->setText(BoxText(p.IDWSuction));
    env[0].txtTreeSuction->setText(BoxText(p.ITreeSuction));
    env[0].txtTreeDepth->setText(BoxText(p.ITreeDepth));
    env[0].txtTreeDist->setText(BoxText(p.ITreeDist));
    env[0].txtFBSuction->setText(BoxText(p.IFBSuction));
    env[0].txtFBDepth->setText(BoxText(p.IFBDepth));
    env[0].txtFBDist->setText(BoxText(p.IFBDist));
    env[1].txtDDSuction->setText(BoxText(p.FDDSuction));
    env[1].txtDWSuction->setText(BoxText(p.FDWSuction));
    env[1].txtTreeSuction->setText(BoxText(p.FTreeSuction));
    env[1].txtTreeDepth->setText(BoxText(p.FTreeDepth));
    env[1].txtTreeDist->setText(BoxText(p.FTreeDist));
    env[1].txtFBSuction->setText(BoxText(p.FFBSuction));
    env[1].txtFBDepth->setText(BoxText(p.FFBDepth));
    env[1].txtFBDist->setText(BoxText(p.FFBDist));
    txtEqSuction->setText(BoxText(p.EqSuction));
    txtDepthEqSuction->setText(BoxText(p.DepthEqSuction));
    txtBVerDepth->setText(BoxText(p.BVerDepth));
    txtBHorLength->setText(BoxText(p.BHorLength));
    // Any stored value other than 0 shows as ticked.
    chkIVerBarrier->setChecked(p.IVerBarrier != 0);
    chkFVerBarrier->setChecked(p.FVerBarrier != 0);
    // Done explicitly, since setText with an unchanged text emits nothing and the labels would
    // then keep the values of the previous fill.
    ShowConstantLabels(0);
    ShowConstantLabels(1);
    for (int side = 0; side < 2; ++side) {
        // The rows must be in place before the editor is reset, as it needs a cell to open on.
        FillMeasuredGrid(side);
        // The editor opens on the suction of the surface point.
        ResetPointEditor(side);
    }
    // The earlier Em text does not belong to the values just filled in.
    Label6->clear();
    SetUnitLabels();
}

// Rows of a measured-point grid: number, depth and suction of each point in use.
void FrmInput::Impl::FillMeasuredGrid(int side) {
    const MeasuredPoints& m = side == 0 ? p.IMPoints : p.FMPoints;
    QTableWidget* t = env[side].flgMSuction;
    // The row count stays within 0 and kMaxMPoints whatever Count holds, so with a limit of ten a
    // Count of 12 shows ten rows and -1 shows none.
    const int n = std::clamp<int>(m.Count, 0, kMaxMPoints);
    // Rows removed here move the current cell; that is no edit.
    const int saved = MoveState;
    // Set to 0 while the rows change and put back at the end. An early return added in between
    // would have to restore it too.
    MoveState = 0;
    t->setRowCount(n);
    for (int r = 0; r < n; ++r) {
        // Points are numbered from 1 on screen, while the arrays start at 0: row 0 shows point 1
        // with Depth[0] and Suction[0].
        const QString texts[3] = {QString::number(r + 1), BoxText(m.Depth[r]), BoxText(m.Suction[r])};
        for (int c = 0; c < 3; ++c) {
            // Cells left from an earlier fill are reused and only get new text. Alignment, flags
            // and colours are set once, when a cell is created.
            QTableWidgetItem* cell = t->item(r, c);
            if (!cell) {
                cell = new QTableWidgetItem;
                cell->setTextAlignment(Qt::AlignCenter);
                if (c == 0) {
                    // The number column is fixed: it never becomes the current cell.
                    cell->setFlags(Qt::NoItemFlags);
                    cell->setBackground(t->palette().button());
                    cell->setForeground(t->palette().buttonText());
                }
                // The table owns the cell from here on and deletes it when its row is removed.
                t->setItem(r, c, cell);
            }
            cell->setText(texts[c]);
        }
    }
    // Goes back to the value found on entry and not to a fixed one, so a caller that had already
    // set MoveState keeps its setting.
    MoveState = saved;
}

// Lays the edit box exactly over the grid's current cell (hidden when the
// grid has no current cell); showing it is the caller's.
void FrmInput::Impl::MoveTextBox(QTableWidget* grid, QLineEdit* box) {
    // The grid and the box must share a parent, because the rectangle computed here is in the
    // coordinates of the grid's parent.
    const QModelIndex cell = grid->currentIndex();
    if (!cell.isValid()) {
        box->hide();
        return;
    }
    const QRect r = grid->visualRect(cell);
    // visualRect() counts from the viewport, which lies inside the grid below the header. With the
    // grid at (10, 8), the viewport at (1, 21) and the cell at (33, 16), the box goes to (44, 45).
    const QPoint origin = grid->geometry().topLeft() + grid->viewport()->geometry().topLeft();
    box->setGeometry(QRect(origin + r.topLeft(), r.size()));
    // Box and grid are siblings, so the box has to be raised to lie above the grid and not behind
    // it.
    box->raise();
}

}  // namespace morvik
