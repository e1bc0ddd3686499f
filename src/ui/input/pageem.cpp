// Page 3, "Suction at Em": the Em method with its boxes, and the suction
// profile assumed at Em.
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <algorithm>

#include "model/numtext.h"
#include "ui/input/frminput_p.h"
#include "ui/input/keyfilter.h"

namespace morvik {

namespace {

constexpr int kEmTab = 4;  // FocusInputControl's tab number of this page

// Names of the envelopes as the Em-profile panels give them.
const char* const kEmEnvelopeNames[6] = {
    "Default Dry Suction Envelope", "Default Wet Suction Envelope", "Tree Envelope",
    "Flower Bed Envelope",          "Constant Suction Profile",     "Measured Suction Profile"};

}  // namespace

QLabel* Heading(QWidget* parent, const QString& text, const QColor& color) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

void FrmInput::Impl::BuildEmPage() {
    QWidget* pg = page[3];
    QLabel* hEm = Heading(pg, QStringLiteral(" Em Distance"), Qt::black);
    hEm->setGeometry(Tw(100), 6, Tw(3145), 20);
    hEm->setAlignment(Qt::AlignCenter);
    QLabel* hAt = Heading(pg, QStringLiteral("Suction At Em"), QColor(0, 0, 255));
    hAt->setGeometry(Tw(3345), 6, Tw(3145), 20);
    hAt->setAlignment(Qt::AlignCenter);

    // The Em method frame. Positions inside it are the frame's own.
    fraEm = new QGroupBox(QStringLiteral("Edge moisture variation distance, ft :"), pg);
    fraEm->setObjectName(QStringLiteral("fraEm"));
    // The frame reaches a little further left than the panels to hold its captions.
    fraEm->setGeometry(4, 30, Tw(3345) - 4 - 6, 385);
    const char* options[3] = {"User Input", "Determine Per PTI 2nd Edition Manual",
                              "Determine Per 3rd Edition PTI Manual"};
    const int optionTop[3] = {22, 94, 196};
    for (int k = 0; k < 3; ++k) {
        optEm[k] = new QRadioButton(QString::fromLatin1(options[k]), fraEm);
        optEm[k]->setObjectName(QStringLiteral("optEm%1").arg(k));
        // As wide as the frame's inside allows: the 2nd-edition caption
        // needs all of it.
        optEm[k]->setGeometry(3, optionTop[k], fraEm->width() - 3 - 2, 20);
    }
    auto place = [](QLabel* label, QWidget* box, int top) {
        label->setGeometry(Tw(165), top, Tw(1455) - Tw(165) - 4, 22);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setGeometry(Tw(1455), top, 62, 22);
    };
    lblUserEmCenter = NewLabel(fraEm, QStringLiteral("Em Center :"), "lblUserEmCenter");
    txtUserEmCenter = NewBox(fraEm, "txtUserEmCenter", KeyRule::Decimal);
    place(lblUserEmCenter, txtUserEmCenter, 44);
    lblUserEmEdge = NewLabel(fraEm, QStringLiteral("Em Edge :"), "lblUserEmEdge");
    txtUserEmEdge = NewBox(fraEm, "txtUserEmEdge", KeyRule::Decimal);
    place(lblUserEmEdge, txtUserEmEdge, 68);
    lblPTIBand = NewLabel(fraEm, QStringLiteral("Calculate Em at :"), "lblPTIBand");
    cboPTIBand = new QComboBox(fraEm);
    cboPTIBand->setObjectName(QStringLiteral("cboPTIBand"));
    cboPTIBand->addItems({QStringLiteral("Top of Band"), QStringLiteral("Center of Band"),
                          QStringLiteral("Bottom of Band")});
    place(lblPTIBand, cboPTIBand, 118);
    lblPTIBand->setGeometry(2, 118, Tw(1455) - 6, 22);
    cboPTIBand->setGeometry(Tw(1455), 118, 108, cboPTIBand->sizeHint().height());
    lblThornthwaite = NewLabel(fraEm, QStringLiteral("Thornthwaite Moisture Index :"), "lblThornthwaite");
    lblThornthwaite->setWordWrap(true);
    txtThornthwaite = NewBox(fraEm, "txtThornthwaite", KeyRule::SignedDigits);
    cmdCalcEm = new QPushButton(QStringLiteral("Calculate Em Now"), fraEm);
    cmdCalcEm->setObjectName(QStringLiteral("cmdCalcEm"));
    cmdCalcEm->setGeometry(40, 268, Tw(3145) - 80, 26);

    QLabel* capCL = NewLabel(fraEm, QStringLiteral("Em - Center Lift"));
    capCL->setGeometry(10, 310, 100, 20);
    lblEmCL = NewLabel(fraEm, kNotCalculated, "lblEmCL");
    lblEmCL->setGeometry(112, 310, Tw(3145) - 118, 20);
    QLabel* capEL = NewLabel(fraEm, QStringLiteral("Em - Edge Lift"));
    capEL->setGeometry(10, 334, 100, 20);
    lblEmEL = NewLabel(fraEm, kNotCalculated, "lblEmEL");
    lblEmEL->setGeometry(112, 334, Tw(3145) - 118, 20);
    for (QLabel* v : {lblEmCL, lblEmEL}) {
        QFont f = v->font();
        f.setBold(true);
        v->setFont(f);
    }
    // The moisture index starts under the 3rd-edition option; the methods
    // move it from there.
    ArrangeEm(EmPTI3rd, true);
    ArrangeEm(EmUserInput, true);

    // The suction profile at Em.
    cboEmFSuction = new QComboBox(pg);
    cboEmFSuction->setObjectName(QStringLiteral("cboEmFSuction"));
    cboEmFSuction->addItems({QStringLiteral("Initial Profile"), QStringLiteral("Final Profile"),
                             QStringLiteral("Constant Suction Profile")});
    cboEmFSuction->setGeometry(Tw(3345), 30, Tw(3145), cboEmFSuction->sizeHint().height());
    cboEmFSuction->setMaxVisibleItems(12);
    stkEmFSuction = new QStackedWidget(pg);
    stkEmFSuction->setObjectName(QStringLiteral("stkEmFSuction"));
    stkEmFSuction->setGeometry(Tw(3345), Tw(1300), Tw(3145), Tw(4915));
    const char* assumed[3] = {
        "Suction Profile at Em is assumed to be the Initial Suction Profile at Edge of Slab",
        "Suction Profile at Em is assumed to be the Final Suction Profile at Edge of Slab",
        "Suction Profile at Em is assumed to be a constant suction value"};
    for (int k = 0; k < 3; ++k) {
        fraEmFSuction[k] = new QFrame(stkEmFSuction);
        fraEmFSuction[k]->setObjectName(QStringLiteral("fraEmFSuction%1").arg(k));
        fraEmFSuction[k]->setFrameShape(QFrame::StyledPanel);
        fraEmFSuction[k]->setFrameShadow(QFrame::Sunken);
        stkEmFSuction->addWidget(fraEmFSuction[k]);
        auto* g = new QGridLayout(fraEmFSuction[k]);
        g->setContentsMargins(8, 10, 8, 8);
        g->setVerticalSpacing(10);
        QLabel* text = NewLabel(fraEmFSuction[k], QString::fromLatin1(assumed[k]));
        text->setWordWrap(true);
        g->addWidget(text, 0, 0, 1, 2);
        if (k < 2) {
            g->addWidget(NewLabel(fraEmFSuction[k], k == 0 ? QStringLiteral("Initial Suction Profile :")
                                                           : QStringLiteral("Final Suction Profile :")),
                         1, 0, 1, 2);
            QLabel*& name = k == 0 ? lblEmSuctionInitial : lblEmSuctionFinal;
            name = NewLabel(fraEmFSuction[k], QString(), k == 0 ? "lblEmSuctionInitial" : "lblEmSuctionFinal");
            QFont f = name->font();
            f.setBold(true);
            name->setFont(f);
            name->setContentsMargins(12, 0, 0, 0);
            g->addWidget(name, 2, 0, 1, 2);
            g->setRowStretch(3, 1);
        } else {
            QLabel* cap = NewLabel(fraEmFSuction[k], QStringLiteral("Constant Suction (pF) :"));
            cap->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            lblEmFEqSuction = NewLabel(fraEmFSuction[k], QString(), "lblEmFEqSuction");
            lblEmDTCS = NewLabel(fraEmFSuction[k], QString(), "lblEmDTCS");
            lblEmDTCS->setWordWrap(true);
            lblEmDTCS->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            lblEmFDepthEqSuction = NewLabel(fraEmFSuction[k], QString(), "lblEmFDepthEqSuction");
            for (QLabel* v : {lblEmFEqSuction, lblEmFDepthEqSuction}) v->setMinimumWidth(56);
            g->setColumnStretch(0, 1);
            g->addWidget(cap, 1, 0);
            g->addWidget(lblEmFEqSuction, 1, 1);
            g->addWidget(lblEmDTCS, 2, 0);
            g->addWidget(lblEmFDepthEqSuction, 2, 1);
            g->setRowStretch(3, 1);
        }
    }

    // ---- handlers ----
    // An Em option acts when it becomes the chosen one, however it was
    // chosen: a click (also one that activates the window), the arrow keys
    // or Space. Focus alone chooses nothing, so tabbing onto the chosen
    // option or clicking beside it leaves the project as it is.
    for (int k = 0; k < 3; ++k)
        QObject::connect(optEm[k], &QRadioButton::toggled, q, [this, k](bool on) {
            if (on) EmOptionChosen(k);
        });

    BindNumber(txtUserEmCenter, kEmTab, false, [this](double v) {
        p.UserEmCenter = v;
        return true;
    });
    BindNumber(txtUserEmEdge, kEmTab, false, [this](double v) {
        p.UserEmEdge = v;
        return true;
    });
    BindNumber(txtThornthwaite, kEmTab, false, [this](double v) {
        p.Thornthwaite = v;
        return true;
    });
    // A pick stores the band even when it is the entry already shown (the
    // first pick of a project sets a band that was never set).
    auto storeBand = [this](int k) {
        if (!Active() || k < 0 || showingBand) return;
        MarkChanged();
        p.PTIBand = static_cast<int16_t>(k);
    };
    QObject::connect(cboPTIBand, &QComboBox::currentIndexChanged, q, storeBand);
    QObject::connect(cboPTIBand, &QComboBox::activated, q, storeBand);
    QObject::connect(cboEmFSuction, &QComboBox::currentIndexChanged, q,
                     [this](int k) { EmProfileClicked(k); });
    QObject::connect(cmdCalcEm, &QPushButton::clicked, q, [this] { CalcEmNow(); });
}

void FrmInput::Impl::EmOptionChosen(int k) {
    if (!Active() || k == p.EmOption) return;  // the project's method already
    MarkChanged();
    p.EmUsed = 0;
    DiagramEmUsed() = 0;
    Label6->clear();  // the Em of the other method no longer applies
    p.EmOption = static_cast<int16_t>(k);
    if (!optEm[k]->isChecked()) optEm[k]->setChecked(true);
    ArrangeEm(k, false);
    lblEmCL->setText(kNotCalculated);
    lblEmEL->setText(kNotCalculated);
}

// Enabling, filling and placement of the Em controls for an Em method.
void FrmInput::Impl::ArrangeEm(int option, bool fromFill) {
    const bool user = option == EmUserInput;
    const bool band = option == EmPTI2nd;
    for (QWidget* w : {static_cast<QWidget*>(txtUserEmCenter), static_cast<QWidget*>(txtUserEmEdge),
                       static_cast<QWidget*>(lblUserEmCenter), static_cast<QWidget*>(lblUserEmEdge)})
        w->setEnabled(user);
    lblPTIBand->setEnabled(band);
    cboPTIBand->setEnabled(band);
    lblThornthwaite->setEnabled(!user);
    txtThornthwaite->setEnabled(!user);
    cmdCalcEm->setEnabled(!user);
    if (user) {
        txtUserEmCenter->setText(BoxText(p.UserEmCenter));
        txtUserEmEdge->setText(BoxText(p.UserEmEdge));
    } else {
        txtThornthwaite->setText(BoxText(p.Thornthwaite));
    }
    if (band) {
        // Under the 2nd-edition option, beside the band list.
        lblThornthwaite->setGeometry(Tw(165), Tw(2340), Tw(1455) - Tw(165) - 4, 30);
        txtThornthwaite->setGeometry(Tw(1455), Tw(2415), 62, 22);
    } else if (option == EmPTI3rd) {
        // Under the 3rd-edition option.
        lblThornthwaite->setGeometry(Tw(165), Tw(3315), Tw(1455) - Tw(165) - 4, 30);
        txtThornthwaite->setGeometry(Tw(1455), Tw(3375), 62, 22);
    }
    lblThornthwaite->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The band list always shows the band the project holds (the first entry
    // for a band never picked), whichever method is chosen; showing it stores
    // nothing.
    (void)fromFill;
    showingBand = true;
    cboPTIBand->setCurrentIndex(std::clamp<int>(p.PTIBand.value_or(0), 0, 2));
    showingBand = false;
    SetEmTabStops();
}

void FrmInput::Impl::SetEmTabStops() {
    int option = 0;
    for (int k = 0; k < 3; ++k)
        if (optEm[k]->isChecked()) option = k;
    for (int k = 0; k < 3; ++k) SetTabStop(optEm[k], k == option);
    SetTabStop(txtUserEmCenter, option == EmUserInput);
    SetTabStop(txtUserEmEdge, option == EmUserInput);
    SetTabStop(cboPTIBand, option == EmPTI2nd);
    SetTabStop(txtThornthwaite, option != EmUserInput);
    SetTabStop(cmdCalcEm, option != EmUserInput);
    SetTabStop(cboEmFSuction, true);
}

void FrmInput::Impl::FillEm() {
    lblEmCL->setText(kNotCalculated);
    lblEmEL->setText(kNotCalculated);
    const int option = std::clamp<int>(p.EmOption, 0, 2);
    optEm[option]->setChecked(true);
    // All three boxes show their values, whichever method is chosen, so a
    // later change of method never shows an earlier project's value.
    txtUserEmCenter->setText(BoxText(p.UserEmCenter));
    txtUserEmEdge->setText(BoxText(p.UserEmEdge));
    txtThornthwaite->setText(BoxText(p.Thornthwaite));
    ArrangeEm(option, true);
    const int profile = std::clamp<int>(p.EmFSuctionType, 0, 2);
    cboEmFSuction->setCurrentIndex(profile);
    stkEmFSuction->setCurrentIndex(profile);
    SetEmProfileLabel(false);
    SetUnitLabels();
}

void FrmInput::Impl::EmProfileClicked(int k) {
    if (!Active() || k < 0) return;
    MarkChanged();
    p.EmFSuctionType = static_cast<int16_t>(k);
    stkEmFSuction->setCurrentIndex(k);
    DrawEmSuctionDiagram();
    SetEmProfileLabel(false);
}

// The label of the Em-profile panel in front. Seen from the tab strip, a
// final tree, flower-bed or constant envelope reads "Constant Suction Envelope".
void FrmInput::Impl::SetEmProfileLabel(bool fromTab) {
    switch (p.EmFSuctionType) {
    case EmInitialProfile:
        lblEmSuctionInitial->setText(
            QString::fromLatin1(kEmEnvelopeNames[std::clamp<int>(p.ISuctionType, 0, 5)]));
        break;
    case EmFinalProfile: {
        const int t = std::clamp<int>(p.FSuctionType, 0, 5);
        QString text = QString::fromLatin1(kEmEnvelopeNames[t]);
        if (fromTab && t >= TreeEnvelope && t <= ConstantEnvelope)
            text = QStringLiteral("Constant Suction Envelope");
        else if (t == TreeEnvelope)
            text = QStringLiteral("Tree Suction Envelope");
        lblEmSuctionFinal->setText(text);
        break;
    }
    case EmConstantProfile:
        lblEmFEqSuction->setText(SuctionText(p.EqSuction));
        lblEmFDepthEqSuction->setText(DepthText(p.DepthEqSuction, p.Units));
        break;
    default: break;
    }
}

}  // namespace morvik
