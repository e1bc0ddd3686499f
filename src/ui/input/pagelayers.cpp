// Page 1, "Layer Properties": the boxes of the current layer. The layer grid
// and the layer commands are in soillayers.cpp.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <climits>
#include <cmath>

#include "model/numtext.h"
#include "ui/input/frminput_p.h"
#include "ui/input/keyfilter.h"

namespace morvik {

namespace {

// The page array counts differently: this page is page[1] but tab number 2, so the two numbers
// must not be swapped.
constexpr int kLayerTab = 2;  // FocusInputControl's tab number of this page
constexpr int kBoxWidth = 64;

// Guards the narrowing cast to int16_t in bindInt: 32767 passes, while 40000 is turned down before
// it could wrap to another number.
bool FitsInt16(long long n) { return n >= SHRT_MIN && n <= SHRT_MAX; }

}  // namespace

// Creates every control first and connects the handlers last. The handlers look up curLayer when a
// signal arrives, so they are connected once and serve whichever layer is current, with no
// reconnecting when it changes.
void FrmInput::Impl::BuildLayerPage() {
    QWidget* pg = page[1];
    BuildSoilGrid(pg);

    // Current layer and its description under the grid.
    lblCurLayer = NewLabel(pg, QStringLiteral("Layer 1"), "lblCurLayer");
    QFont bold = lblCurLayer->font();
    bold.setBold(true);
    bold.setUnderline(true);
    lblCurLayer->setFont(bold);
    lblCurLayer->setGeometry(Tw(100), 96, 62, 22);
    QLabel* lblDesc = NewLabel(pg, QStringLiteral("Description :"));
    lblDesc->setGeometry(72, 96, 80, 22);
    lblDesc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtLayerDesc = NewTextBox(pg, "txtLayerDesc");
    txtLayerDesc->setGeometry(156, 96, 430 - 156, 22);

    // Each row takes two grid columns, the label in col and its box in col + 1. A second pair on
    // the same row therefore starts at col 2, as the Gs box does beside the #10 sieve box.
    auto addRow = [this](QGridLayout* grid, int row, int col, QLabel* label, QLineEdit* box) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(box);
        box->setFixedWidth(kBoxWidth);
        grid->addWidget(label, row, col);
        grid->addWidget(box, row, col + 1);
    };

    // Index properties of the layer, left column.
    auto* left = new QWidget(pg);
    // The height allows 23 pixels for each of the six rows below, 138 in all; a seventh row needs
    // a larger factor here.
    left->setGeometry(Tw(100), 126, 222, 6 * 23);
    auto* lg = new QGridLayout(left);
    lg->setContentsMargins(0, 0, 0, 0);
    lg->setHorizontalSpacing(4);
    lg->setVerticalSpacing(1);
    lblThickness = NewLabel(left, QStringLiteral("Thickness, ft :"), "lblThickness");
    txtDepth = NewBox(left, "txtDepth", KeyRule::Decimal);
    addRow(lg, 0, 0, lblThickness, txtDepth);
    txtLL = NewBox(left, "txtLL", KeyRule::Digits);
    addRow(lg, 1, 0, NewLabel(left, QStringLiteral("Liquid Limit, % :")), txtLL);
    txtPL = NewBox(left, "txtPL", KeyRule::Digits);
    addRow(lg, 2, 0, NewLabel(left, QStringLiteral("Plastic Limit, % :")), txtPL);
    txtPer200 = NewBox(left, "txtPer200", KeyRule::Decimal);
    addRow(lg, 3, 0, NewLabel(left, QStringLiteral("% Passing #200 sieve, % :")), txtPer200);
    txtPer2mic = NewBox(left, "txtPer2mic", KeyRule::Decimal);
    addRow(lg, 4, 0, NewLabel(left, QStringLiteral("% Finer than 2 micron, % :")), txtPer2mic);
    lblDUW = NewLabel(left, QStringLiteral("Dry Unit Weight, lb/ft^3 :"), "lblDUW");
    txtDUW = NewBox(left, "txtDUW", KeyRule::Decimal);
    addRow(lg, 5, 0, lblDUW, txtDUW);

    // Ko and the fabric factor, right column.
    auto* fraKo = new QGroupBox(QStringLiteral("Ko"), pg);
    fraKo->setObjectName(QStringLiteral("fraKo"));
    fraKo->setGeometry(246, 122, 184, 76);
    auto* kg = new QGridLayout(fraKo);
    kg->setContentsMargins(6, 2, 6, 4);
    kg->setVerticalSpacing(1);
    kg->setColumnStretch(0, 1);
    txtKoDrying = NewBox(fraKo, "txtKoDrying", KeyRule::Decimal);
    addRow(kg, 0, 0, NewLabel(fraKo, QStringLiteral("Drying :")), txtKoDrying);
    txtKoWetting = NewBox(fraKo, "txtKoWetting", KeyRule::Decimal);
    addRow(kg, 1, 0, NewLabel(fraKo, QStringLiteral("Wetting :")), txtKoWetting);
    auto* ff = new QWidget(pg);
    ff->setGeometry(246, 210, 184, 23);
    auto* fg = new QGridLayout(ff);
    fg->setContentsMargins(6, 0, 7, 0);
    fg->setColumnStretch(0, 1);
    txtFf = NewBox(ff, "txtFf", KeyRule::Decimal);
    addRow(fg, 0, 0, NewLabel(ff, QStringLiteral("Fabric Factor (Ff) :")), txtFf);

    // Gamma0: user input or the PTI 3rd edition charts.
    auto* fraGamma = new QGroupBox(
        QStringLiteral("Suction Compression Index for 100% Fine Clay (Gamma0)"), pg);
    fraGamma->setObjectName(QStringLiteral("fraGamma100"));
    fraGamma->setGeometry(Tw(100), 270, 430 - Tw(100), 78);
    auto* gg = new QGridLayout(fraGamma);
    gg->setContentsMargins(6, 2, 6, 4);
    gg->setVerticalSpacing(0);
    optGamma100[0] = new QRadioButton(QStringLiteral("User Input :"), fraGamma);
    optGamma100[1] =
        new QRadioButton(QStringLiteral("Determine per PTI 3rd Edition Manual Charts "), fraGamma);
    txtGamma100 = NewBox(fraGamma, "txtGamma100", KeyRule::Decimal);
    // This box is placed without addRow, so it has to be given the common width by hand.
    txtGamma100->setFixedWidth(kBoxWidth);
    chkGamma100PTI = new QCheckBox(
        QStringLiteral("Modify user input gamma per PTI 3rd Edition Manual modifications"), fraGamma);
    chkGamma100PTI->setObjectName(QStringLiteral("chkGamma100PTI"));
    // The index is appended to the name, which gives optGamma1000 and optGamma1001.
    for (int k = 0; k < 2; ++k) optGamma100[k]->setObjectName(QStringLiteral("optGamma100%1").arg(k));
    gg->addWidget(optGamma100[0], 0, 0);
    gg->addWidget(txtGamma100, 0, 1);
    gg->setColumnStretch(2, 1);
    // The check box sits between the two radio buttons because it modifies the user input value
    // and is disabled along with it under the charts option.
    gg->addWidget(chkGamma100PTI, 1, 0, 1, 3);
    gg->addWidget(optGamma100[1], 2, 0, 1, 3);
    chkGamma100PTI->setContentsMargins(18, 0, 0, 0);

    // Coarse-grained soil correction.
    auto* coarse = new QWidget(pg);
    coarse->setObjectName(QStringLiteral("fraCoarseSoil"));
    coarse->setGeometry(Tw(100), 354, 430 - Tw(100), 66);
    auto* cg = new QGridLayout(coarse);
    cg->setContentsMargins(6, 0, 6, 0);
    cg->setVerticalSpacing(1);
    chkCoarseSoil = new QCheckBox(
        QStringLiteral("Apply PTI 3rd Edition Manual Coarse-Grained Soil Correction to Gamma0"), coarse);
    chkCoarseSoil->setObjectName(QStringLiteral("chkCoarseSoil"));
    cg->addWidget(chkCoarseSoil, 0, 0, 1, 4);
    lblPer10 = NewLabel(coarse, QStringLiteral("% Passing #10 sieve :"), "lblPer10");
    txtPer10 = NewBox(coarse, "txtPer10", KeyRule::Decimal);
    addRow(cg, 1, 0, lblPer10, txtPer10);
    lblGs = NewLabel(coarse, QStringLiteral("(Gs) coarse : "), "lblGs");
    txtGs = NewBox(coarse, "txtGs", KeyRule::Decimal);
    addRow(cg, 1, 2, lblGs, txtGs);
    lblWUW = NewLabel(coarse, QStringLiteral("Wet Total Unit Weight, lb/ft^3 :"), "lblWUW");
    txtWUW = NewBox(coarse, "txtWUW", KeyRule::Decimal);
    addRow(cg, 2, 0, lblWUW, txtWUW);
    cg->setColumnStretch(2, 1);

    // ---- change handlers: each stores into the current layer at once ----
    QObject::connect(txtLayerDesc, &QLineEdit::textChanged, q, [this](const QString& text) {
        // While SuppressChange is set, text put in by code changes the box alone: nothing is
        // stored and the project is not marked as changed.
        if (!Active() || st.SuppressChange) return;
        MarkChanged();
        p.Layers[curLayer].LayerDesc = text.toStdString();
        // item() returns null for a cell that has not been created, so the description is copied
        // to the grid only where a cell exists.
        if (QTableWidgetItem* cell = flgSoil->item(curLayer, 2)) cell->setText(text);
    });
    // Thickness has its own handler instead of bindReal because it also mirrors its text into the
    // grid and starts tmrLayer.
    QObject::connect(txtDepth, &QLineEdit::textChanged, q, [this](const QString& text) {
        if (!Active() || st.SuppressChange) return;
        MarkChanged();
        // The grid shows the text as typed.
        if (QTableWidgetItem* cell = flgSoil->item(curLayer, 1)) cell->setText(text);
        const double v = ReadNumber(text.toStdString());
        // A reading that is NaN or infinite is reported and leaves Thickness at its last good
        // value, although the grid already shows the new text. The timer is not started in that
        // case.
        if (!std::isfinite(v)) {
            StoreFailed(txtDepth, kLayerTab);
            return;
        }
        p.Layers[curLayer].Thickness = v;
        // Starting a running timer begins its interval again, so quick typing keeps pushing the
        // timeout back until 1250 ms pass without a stored change.
        tmrLayer->start(1250);
    });
    // The setter returns false for a number outside the int16_t range, and the member then keeps
    // its old value. The field pointer is captured by value because the lambda outlives this
    // function.
    auto bindInt = [this](QLineEdit* box, int16_t SoilLayer::*field) {
        BindNumber(box, kLayerTab, true, [this, field](double v) {
            const long long n = RoundToInteger(v);  // halves to even: 40.5 -> 40
            if (!FitsInt16(n)) return false;
            p.Layers[curLayer].*field = static_cast<int16_t>(n);
            return true;
        });
    };
    bindInt(txtLL, &SoilLayer::LL);
    bindInt(txtPL, &SoilLayer::PL);
    // A double member takes the value as it comes, so unlike bindInt this setter has no range to
    // check and returns true.
    auto bindReal = [this](QLineEdit* box, double SoilLayer::*field) {
        BindNumber(box, kLayerTab, true, [this, field](double v) {
            p.Layers[curLayer].*field = v;
            return true;
        });
    };
    bindReal(txtPer200, &SoilLayer::Per200);
    bindReal(txtPer2mic, &SoilLayer::Per2mic);
    bindReal(txtDUW, &SoilLayer::DUW);
    bindReal(txtKoDrying, &SoilLayer::KoDrying);
    bindReal(txtKoWetting, &SoilLayer::KoWetting);
    bindReal(txtFf, &SoilLayer::Ff);
    bindReal(txtGamma100, &SoilLayer::Gamma100);
    bindReal(txtPer10, &SoilLayer::Per10);
    bindReal(txtGs, &SoilLayer::Gs);
    bindReal(txtWUW, &SoilLayer::WUW);

    // Both buttons share one parent, so checking one unchecks the other and both emit toggled.
    // Only the button that went on is passed along, which gives one call for each choice.
    for (int k = 0; k < 2; ++k)
        QObject::connect(optGamma100[k], &QRadioButton::toggled, q, [this, k](bool on) {
            if (on) Gamma100Clicked(k);
        });
    QObject::connect(chkGamma100PTI, &QCheckBox::toggled, q, [this](bool on) {
        if (!Active() || st.SuppressChange) return;
        MarkChanged();
        p.Layers[curLayer].Gamma100PTI = on ? 1 : 0;
    });
    // The signal's own state is dropped, since CoarseSoilClicked reads the check box itself.
    QObject::connect(chkCoarseSoil, &QCheckBox::toggled, q, [this] { CoarseSoilClicked(); });
}

// The boxes of one layer, from the description down to the fabric factor.
void FrmInput::Impl::FillLayerBoxes(const SoilLayer& l) {
    // A setText that alters the text emits textChanged, so the handlers may run during the fill.
    // curLayer must already point at the layer shown, or the description and thickness handlers
    // could write into another one.
    txtLayerDesc->setText(Q(l.LayerDesc));
    txtDepth->setText(BoxText(l.Thickness));
    txtLL->setText(BoxText(l.LL));
    txtPL->setText(BoxText(l.PL));
    txtPer200->setText(BoxText(l.Per200));
    txtPer2mic->setText(BoxText(l.Per2mic));
    txtDUW->setText(BoxText(l.DUW));
    txtKoDrying->setText(BoxText(l.KoDrying));
    txtKoWetting->setText(BoxText(l.KoWetting));
    txtFf->setText(BoxText(l.Ff));
}

// Gamma controls of a layer. Under the charts option the box and the check
// box are disabled and, when emptyWhenCharts, emptied and unticked.
void FrmInput::Impl::ShowGamma(const SoilLayer& l, bool emptyWhenCharts, bool touchTabStops) {
    // Any option other than 0 is shown as the charts option.
    const bool user = l.Gamma100Option == 0;
    optGamma100[user ? 0 : 1]->setChecked(true);
    // Without emptyWhenCharts a charts layer still shows its stored Gamma0, only greyed out.
    if (user || !emptyWhenCharts) {
        txtGamma100->setText(BoxText(l.Gamma100));
        chkGamma100PTI->setChecked(l.Gamma100PTI != 0);
    } else {
        txtGamma100->clear();
        // Unticking emits toggled, and that handler stores 0 in the current layer's Gamma100PTI
        // unless Active() is false or SuppressChange is set. A caller that wants the stored flag
        // kept must have one of these in force.
        chkGamma100PTI->setChecked(false);
    }
    txtGamma100->setEnabled(user);
    chkGamma100PTI->setEnabled(user);
    if (touchTabStops) {
        // A disabled control also leaves the Tab order. The two radio buttons are not touched
        // here; Gamma100Clicked and SetLayerTabStops see to them.
        SetTabStop(txtGamma100, user);
        SetTabStop(chkGamma100PTI, user);
    }
}

// Coarse-grained correction of a layer: the three boxes are filled either
// way and enabled, with their labels, only while the correction is on.
void FrmInput::Impl::ShowCoarse(const SoilLayer& l, bool touchTabStops) {
    const bool on = l.CoarseSoil != 0;
    // If this flips the box, toggled calls CoarseSoilClicked. When the call comes from
    // CoarseSoilClicked itself, the box already has this state, no signal follows and the two do
    // not loop.
    chkCoarseSoil->setChecked(on);
    txtPer10->setText(BoxText(l.Per10));
    txtGs->setText(BoxText(l.Gs));
    txtWUW->setText(BoxText(l.WUW));
    for (QWidget* w : {static_cast<QWidget*>(txtPer10), static_cast<QWidget*>(txtGs),
                       static_cast<QWidget*>(txtWUW), static_cast<QWidget*>(lblPer10),
                       static_cast<QWidget*>(lblGs), static_cast<QWidget*>(lblWUW)})
        w->setEnabled(on);
    if (touchTabStops)
        for (QWidget* w : {static_cast<QWidget*>(txtPer10), static_cast<QWidget*>(txtGs),
                           static_cast<QWidget*>(txtWUW)})
            SetTabStop(w, on);
}

// Shows the first layer of the project, so p.Layers must hold at least one entry.
void FrmInput::Impl::FillLayers() {
    RebuildSoilGrid();
    UpdateLayerMenu();
    // Set before the boxes are filled, because their handlers store into p.Layers[curLayer].
    curLayer = 0;
    lblCurLayer->setText(QStringLiteral("Layer 1"));
    const SoilLayer& l = p.Layers[0];
    FillLayerBoxes(l);
    ShowGamma(l, false, true);
    ShowCoarse(l, true);
    // Row 0 can be selected only after RebuildSoilGrid has laid out the rows.
    flgSoil->selectRow(0);
    SetUnitLabels();
}

// k is both the button's index and the stored option: 0 for user input, 1 for the charts. The
// early return keeps a button checked by ShowGamma from marking the project as changed when the
// layer already has that option.
void FrmInput::Impl::Gamma100Clicked(int k) {
    if (!Active() || st.SuppressChange) return;
    SoilLayer& l = p.Layers[curLayer];
    if (l.Gamma100Option == k) return;  // the layer's option already
    MarkChanged();
    l.Gamma100Option = static_cast<int16_t>(k);
    const bool user = k == 0;
    // ShowGamma may have emptied the box while the charts option was on, so the stored value is
    // put back. Going to the charts leaves the stored Gamma100 untouched.
    if (user) txtGamma100->setText(BoxText(l.Gamma100));
    txtGamma100->setEnabled(user);
    chkGamma100PTI->setEnabled(user);
    SetTabStop(txtGamma100, user);
    SetTabStop(chkGamma100PTI, user);
    // Only the chosen radio button is a Tab stop, so Tab meets the pair once.
    SetTabStop(optGamma100[0], user);
    SetTabStop(optGamma100[1], !user);
}

void FrmInput::Impl::CoarseSoilClicked() {
    if (!Active() || st.SuppressChange) return;
    MarkChanged();
    SoilLayer& l = p.Layers[curLayer];
    // Stored before ShowCoarse runs, because that method takes the on or off state from the layer
    // and not from the check box.
    l.CoarseSoil = chkCoarseSoil->isChecked() ? 1 : 0;
    ShowCoarse(l, true);
}

// Works from the state of the controls, not from the layer, so the radio buttons and the coarse
// check box must be up to date before the call.
void FrmInput::Impl::SetLayerTabStops() {
    for (QWidget* w : {static_cast<QWidget*>(txtLayerDesc), static_cast<QWidget*>(txtDepth),
                       static_cast<QWidget*>(txtLL), static_cast<QWidget*>(txtPL),
                       static_cast<QWidget*>(txtPer200), static_cast<QWidget*>(txtPer2mic),
                       static_cast<QWidget*>(txtDUW), static_cast<QWidget*>(chkCoarseSoil),
                       static_cast<QWidget*>(txtKoDrying), static_cast<QWidget*>(txtKoWetting),
                       static_cast<QWidget*>(txtFf)})
        SetTabStop(w, true);
    // The box and the modification check box are stops only under user input, which matches when
    // ShowGamma enables them.
    const bool user = optGamma100[0]->isChecked();
    SetTabStop(optGamma100[0], user);
    SetTabStop(txtGamma100, user);
    SetTabStop(chkGamma100PTI, user);
    SetTabStop(optGamma100[1], !user);
    const bool coarse = chkCoarseSoil->isChecked();
    SetTabStop(txtPer10, coarse);
    SetTabStop(txtGs, coarse);
    SetTabStop(txtWUW, coarse);
}

}  // namespace morvik
