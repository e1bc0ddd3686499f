// Presenting a failed input rule: the layer, page or measured point brought
// into view, the field focused with its text selected, and the message.
#include <QLineEdit>
#include <QRadioButton>
#include <QCheckBox>
#include <QTableWidget>

#include "ui/input/frminput_p.h"

namespace morvik {

namespace {

constexpr int kRuleZoneOutside = 8;  // chart option: no valid mineral zone
constexpr int kRuleChartGamma = 9;   // chart option: the chart gives no gamma
constexpr int kRuleMoistureIndex = 41;

}  // namespace

void FrmInput::ShowInputFailure(const InputFailure& failure) { d->PresentFailure(failure, false); }

void FrmInput::Impl::PresentFailure(const InputFailure& f, bool emCheck) {
    const QString text = Q(f.Message());
    const QString field = Q(f.field);

    // The Em button's moisture index: the message first, then the field.
    if (emCheck && f.rule == kRuleMoistureIndex) {
        Message(QMessageBox::NoIcon, QStringLiteral("Input Error!"), text);
        ShowScreen();
        q->FocusInputControl(txtThornthwaite, PageEm, 0);
        return;
    }

    ShowScreen();
    if (f.layer >= 0 && f.layer < p.LayerCount && f.layer < kMaxLayers) {
        q->ShowPage(PageLayers - 1);
        q->ShowLayer(f.layer);
        ClearSoilColumn();
        if (f.rule == kRuleZoneOutside || f.rule == kRuleChartGamma) {
            // The chart cannot give this layer's gamma: the engineer types
            // one in. The option's handler stores the user option, the box's
            // handler a gamma of 0.
            optGamma100[0]->setChecked(true);
            txtGamma100->setEnabled(true);
            txtGamma100->setText(QStringLiteral("0"));
            chkGamma100PTI->setEnabled(false);
            SetTabStop(chkGamma100PTI, false);
        }
    }

    const bool pointRule = f.point >= 0 && f.point < kMaxMPoints && f.cell != PointCell::None;
    const int side = field.contains(QLatin1String("FMSuction")) ? 1 : 0;
    if (pointRule && f.point < Points(side).Count) {
        q->ShowPage(PageSuction - 1);
        const int col = f.cell == PointCell::Depth && f.point > 0 ? 1 : 2;
        OpenPointEditor(side, f.point + 1, col);
    } else {
        QWidget* control = field.isEmpty() ? nullptr : q->findChild<QWidget*>(field);
        q->FocusInputControl(control, f.page, 0);
    }

    Message(QMessageBox::NoIcon, QStringLiteral("Input Error!"), text);
}

}  // namespace morvik
