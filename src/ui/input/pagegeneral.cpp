// Page 0, "General Information": the seven project texts and the unit system.
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/numtext.h"
#include "model/units.h"
#include "ui/input/frminput_p.h"
#include "ui/input/keyfilter.h"

namespace morvik {

void FrmInput::Impl::BuildGeneralPage() {
    QWidget* pg = page[0];
    auto* form = new QWidget(pg);
    form->setGeometry(Tw(600), Tw(450), Tw(9000), Tw(3600));
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);

    struct Row {
        const char* label;
        const char* name;
        QLineEdit** box;
    };
    const Row rows[] = {
        {"Project Name : ", "txtProjName", &txtProjName},
        {"Project Date : ", "txtProjDate", &txtProjDate},
        {"Project Number : ", "txtProjNum", &txtProjNum},
        {"Project Engineer : ", "txtProjEng", &txtProjEng},
        {"Geotechnical Report By : ", "txtProjGeoRep", &txtProjGeoRep},
        {"Report Number : ", "txtProjGeoNum", &txtProjGeoNum},
        {"Report Date : ", "txtProjGeoDate", &txtProjGeoDate},
    };
    int r = 0;
    for (const Row& row : rows) {
        QLabel* label = NewLabel(form, QString::fromLatin1(row.label));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *row.box = NewTextBox(form, row.name);
        label->setBuddy(*row.box);
        grid->addWidget(label, r, 0);
        grid->addWidget(*row.box, r, 1);
        // The texts are copied into the project before a save or an
        // analysis; typing only marks the project changed.
        QObject::connect(*row.box, &QLineEdit::textChanged, q, [this] {
            if (Active()) MarkChanged();
        });
        ++r;
    }
    // The date rows keep their boxes short, with the Today button beside the project date.
    txtProjDate->setFixedWidth(Tw(2400));
    txtProjGeoDate->setFixedWidth(Tw(2400));
    cmbDate = new QPushButton(QStringLiteral("&Today"), form);
    cmbDate->setObjectName(QStringLiteral("cmbDate"));
    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(6);
    grid->removeWidget(txtProjDate);
    dateRow->addWidget(txtProjDate);
    dateRow->addWidget(cmbDate);
    dateRow->addStretch(1);
    grid->addLayout(dateRow, 1, 1);
    QObject::connect(cmbDate, &QPushButton::clicked, q, [this] {
        const QDate today = QDate::currentDate();
        txtProjDate->setText(Q(FormatDate(today.year(), today.month(), today.day())));
    });

    auto* fraUnits = new QGroupBox(QStringLiteral("Units"), pg);
    fraUnits->setObjectName(QStringLiteral("fraUnits"));
    fraUnits->setGeometry(Tw(600) + Tw(2100), Tw(450) + Tw(3600) + Tw(300), Tw(3600), Tw(1150));
    auto* units = new QVBoxLayout(fraUnits);
    const char* captions[2] = {"Metric (cm, N, etc.)", "English (ft, lb, etc.)"};
    for (int k = 0; k < 2; ++k) {
        optUnits[k] = new QRadioButton(QString::fromLatin1(captions[k]), fraUnits);
        optUnits[k]->setObjectName(QStringLiteral("optUnits%1").arg(k));
        units->addWidget(optUnits[k]);
        QObject::connect(optUnits[k], &QRadioButton::clicked, q, [this, k] { UnitsClicked(k); });
    }
}

void FrmInput::Impl::FillGeneral() {
    txtProjName->setText(Q(p.ProjName));
    txtProjDate->setText(Q(p.ProjDate));
    txtProjNum->setText(Q(p.ProjNum));
    txtProjEng->setText(Q(p.ProjEng));
    txtProjGeoRep->setText(Q(p.ProjGeoRep));
    txtProjGeoNum->setText(Q(p.ProjGeoNum));
    txtProjGeoDate->setText(Q(p.ProjGeoDate));
    optUnits[p.Units == Metric ? 0 : 1]->setChecked(true);
}

// A click on a unit option converts every stored length and unit weight
// into the new system and shows the converted values.
void FrmInput::Impl::UnitsClicked(int index) {
    if (!Active() || index == p.Units) return;  // the project's system already
    BeginStep(index == Metric ? QStringLiteral("Switch to Metric Units") : QStringLiteral("Switch to English Units"));
    MarkChanged();
    SwitchUnits(p, static_cast<int16_t>(index));
    ShowUnitValues();
    RefreshTabStops(0);
    CommitPending();
}

// After a change of unit system: the captions of the new system and every
// converted value the screen shows.
void FrmInput::Impl::ShowUnitValues() {
    SetUnitLabels();

    for (int k = 0; k < p.LayerCount && k < kMaxLayers; ++k) WriteGridRow(k);
    const SoilLayer& l = p.Layers[curLayer];
    txtDepth->setText(BoxText(l.Thickness));
    txtDUW->setText(BoxText(l.DUW));
    txtWUW->setText(BoxText(l.WUW));

    txtDepthEqSuction->setText(BoxText(p.DepthEqSuction));
    env[0].txtTreeDepth->setText(BoxText(p.ITreeDepth));
    env[1].txtTreeDepth->setText(BoxText(p.FTreeDepth));
    env[0].txtFBDepth->setText(BoxText(p.IFBDepth));
    env[1].txtFBDepth->setText(BoxText(p.FFBDepth));
    txtBVerDepth->setText(BoxText(p.BVerDepth));
    env[0].txtTreeDist->setText(BoxText(p.ITreeDist));
    env[1].txtTreeDist->setText(BoxText(p.FTreeDist));
    env[0].txtFBDist->setText(BoxText(p.IFBDist));
    env[1].txtFBDist->setText(BoxText(p.FFBDist));
    txtBHorLength->setText(BoxText(p.BHorLength));
    txtUserEmCenter->setText(BoxText(p.UserEmCenter));
    txtUserEmEdge->setText(BoxText(p.UserEmEdge));
    // The depth labels change their form with the system even when the
    // number stays the same (0 in metric, 0.0 in English).
    ShowConstantLabels(0);
    ShowConstantLabels(1);
    lblEmFDepthEqSuction->setText(DepthText(p.DepthEqSuction, p.Units));

    for (int side = 0; side < 2; ++side) {
        FillMeasuredGrid(side);
        const MeasuredPoints& m = side == 0 ? p.IMPoints : p.FMPoints;
        EnvelopeControls& e = env[side];
        if (e.oldCol == 1 && e.oldRow >= 1 && e.oldRow <= m.Count)
            e.txtMSuction->setText(BoxText(m.Depth[e.oldRow - 1]));
    }
}

}  // namespace morvik
