// The soil layer grid, layer selection and the layer commands Add, Insert
// and Delete of the pop-up menu mnuSoil.
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "profiles/depthgrid.h"
#include "ui/input/frminput_p.h"

namespace morvik {

namespace {

// Pixels per length unit of the input diagrams for a total depth T: the
// axis spans T rounded up to the next 5 ft or 50 cm over 350 pixels.
double ScaleForDepth(double T, int16_t units) {
    const double step = units == English ? 5 : 50;
    return 350.0 / (step * std::ceil(T / step));
}

// The input fields of a layer (the derived values stay with the slot).
void CopyLayerInputs(SoilLayer& to, const SoilLayer& from) {
    to.LayerDesc = from.LayerDesc;
    to.Thickness = from.Thickness;
    to.LL = from.LL;
    to.PL = from.PL;
    to.Per200 = from.Per200;
    to.Per2mic = from.Per2mic;
    to.DUW = from.DUW;
    to.Gamma100Option = from.Gamma100Option;
    to.Gamma100 = from.Gamma100;
    to.Gamma100PTI = from.Gamma100PTI;
    to.KoDrying = from.KoDrying;
    to.KoWetting = from.KoWetting;
    to.Ff = from.Ff;
    to.CoarseSoil = from.CoarseSoil;
    to.Per10 = from.Per10;
    to.Gs = from.Gs;
    to.WUW = from.WUW;
}

// A new layer, added or inserted, starts as the layer of a new project.
void SetNewLayer(SoilLayer& l) {
    SoilLayer fresh;
    fresh.Gamma100Option = 1;
    fresh.KoDrying = 0.33;
    fresh.KoWetting = 0.67;
    fresh.Gs = 2.65;
    CopyLayerInputs(l, fresh);
}

}  // namespace

void FrmInput::Impl::BuildSoilGrid(QWidget* parent) {
    flgSoil = new QTableWidget(0, 3, parent);
    flgSoil->setObjectName(QStringLiteral("flgSoil"));
    flgSoil->setHorizontalHeaderLabels(
        {QStringLiteral("Layer "), QStringLiteral("Depth "), QStringLiteral("Description")});
    flgSoil->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    flgSoil->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignCenter);
    flgSoil->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignCenter);
    flgSoil->verticalHeader()->hide();
    flgSoil->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flgSoil->setSelectionBehavior(QAbstractItemView::SelectRows);
    flgSoil->setSelectionMode(QAbstractItemView::SingleSelection);
    flgSoil->setContextMenuPolicy(Qt::NoContextMenu);
    // The grid has no place in the Tab order. A click on a row makes that
    // layer current and leaves the focus in the grid, where the arrow keys
    // choose another layer and no key edits a box.
    flgSoil->setFocusPolicy(Qt::ClickFocus);
    flgSoil->setTabKeyNavigation(false);
    flgSoil->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    flgSoil->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flgSoil->horizontalHeader()->setSectionsClickable(false);
    flgSoil->horizontalHeader()->setHighlightSections(false);
    flgSoil->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    flgSoil->horizontalHeader()->setMinimumSectionSize(10);
    flgSoil->setColumnWidth(0, Tw(500));
    flgSoil->setColumnWidth(1, Tw(1000));
    flgSoil->setColumnWidth(2, Tw(3000));
    const int rowHeight = flgSoil->fontMetrics().height() + 4;
    flgSoil->verticalHeader()->setDefaultSectionSize(rowHeight);
    flgSoil->verticalHeader()->setMinimumSectionSize(rowHeight);
    flgSoil->setToolTip(QStringLiteral("Click a layer to edit it; right-click to add, insert or delete layers"));
    const int frame = 2 * flgSoil->frameWidth();
    const int scroll = flgSoil->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    flgSoil->setGeometry(Tw(100), 6, Tw(500) + Tw(1000) + Tw(3000) + frame + scroll,
                         flgSoil->horizontalHeader()->sizeHint().height() + 4 * rowHeight + frame);

    mnuSoil = new QMenu(q);
    mnuSoil->setObjectName(QStringLiteral("mnuSoil"));
    mnuAddLayer = mnuSoil->addAction(QStringLiteral("Add Layer at Bottom"));
    mnuAddLayer->setObjectName(QStringLiteral("mnuAddLayer"));
    mnuInsertLayer = mnuSoil->addAction(QStringLiteral("Inset Layer before Selected Layer"));
    mnuInsertLayer->setObjectName(QStringLiteral("mnuInsertLayer"));
    mnuDelLayer = mnuSoil->addAction(QStringLiteral("Delete Layer"));
    mnuDelLayer->setObjectName(QStringLiteral("mnuDelLayer"));
    QObject::connect(mnuAddLayer, &QAction::triggered, q, [this] { q->AddLayer(); });
    QObject::connect(mnuInsertLayer, &QAction::triggered, q, [this] { q->InsertLayer(); });
    QObject::connect(mnuDelLayer, &QAction::triggered, q, [this] { q->DeleteLayer(); });
    UpdateLayerMenu();
    // The arrow keys in the grid choose a layer; a mouse press waits for
    // its release (which may end off the rows).
    QObject::connect(flgSoil, &QTableWidget::currentCellChanged, q, [this](int row, int, int, int) {
        if (Active() && !soilGridPressed && flgSoil->hasFocus() && row >= 0 && row < p.LayerCount &&
            row != curLayer)
            q->ShowLayer(row, false);
    });
    auto* pressWatcher = new EventHook(q, {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick,
                                           QEvent::MouseButtonRelease},
                                       [this](QObject*, QEvent* e) {
                                           soilGridPressed = e->type() != QEvent::MouseButtonRelease;
                                       });
    pressWatcher->Watch(flgSoil->viewport());

    auto* gridWatcher = new EventHook(q, {QEvent::MouseButtonRelease}, [this](QObject* obj, QEvent* ev) {
        auto* e = static_cast<QMouseEvent*>(ev);
        if (obj == flgSoil->horizontalHeader()) {
            // The header row selects nothing; the right button still opens the menu.
            if (e->button() == Qt::RightButton) PopupSoilMenu(e->globalPosition().toPoint());
            return;
        }
        SoilGridReleased(e);
    });
    gridWatcher->Watch(flgSoil->viewport());
    KeepHighlightOnRightPress(flgSoil);
    gridWatcher->Watch(flgSoil->horizontalHeader());
    auto* columnWatcher = new EventHook(q, {QEvent::MouseButtonRelease}, [this](QObject*, QEvent* e) {
        SoilColumnReleased(static_cast<QMouseEvent*>(e));
    });
    columnWatcher->Watch(picInput[0]);
}

// Row k of the grid shows layer k: its number, thickness and description.
void FrmInput::Impl::WriteGridRow(int k) {
    if (k < 0 || k >= flgSoil->rowCount()) return;
    const SoilLayer& l = p.Layers[k];
    const QString texts[3] = {QString::number(k + 1), BoxText(l.Thickness), Q(l.LayerDesc)};
    for (int c = 0; c < 3; ++c) {
        QTableWidgetItem* cell = flgSoil->item(k, c);
        if (!cell) {
            cell = new QTableWidgetItem;
            if (c == 0) {
                // The number column is fixed, as the header row is.
                cell->setFlags(Qt::ItemIsEnabled);
                cell->setBackground(flgSoil->palette().button());
            }
            flgSoil->setItem(k, c, cell);
        }
        cell->setText(texts[c]);
    }
}

void FrmInput::Impl::RebuildSoilGrid() {
    const int n = std::clamp<int>(p.LayerCount, 0, kMaxLayers);
    flgSoil->setRowCount(n);
    for (int k = 0; k < n; ++k) WriteGridRow(k);
}

// Add and Insert while fewer than 10 layers exist; Delete while more than one.
void FrmInput::Impl::UpdateLayerMenu() {
    mnuAddLayer->setEnabled(p.LayerCount < kMaxLayers);
    mnuInsertLayer->setEnabled(p.LayerCount < kMaxLayers);
    mnuDelLayer->setEnabled(p.LayerCount > 1);
    UpdateEditCommands();
}

void FrmInput::ShowLayer(int k, bool focusDescription) {
    if (k < 0 || k >= d->p.LayerCount || k >= kMaxLayers) return;
    d->st.SuppressChange = 1;
    d->curLayer = static_cast<int16_t>(k);
    d->lblCurLayer->setText(QStringLiteral("Layer %1").arg(k + 1));
    const SoilLayer& l = d->p.Layers[k];
    d->FillLayerBoxes(l);
    if (focusDescription) {
        d->txtLayerDesc->setFocus(Qt::OtherFocusReason);
        d->txtLayerDesc->deselect();
    }
    d->ShowGamma(l, true, true);
    d->ShowCoarse(l, true);
    d->flgSoil->selectRow(k);
    d->RefreshTabStops(1);
    d->DrawSoilColumn(true);
    d->st.SuppressChange = 0;
}

// The boxes of a new current layer, as Add and Insert show it.
// The boxes are filled without storing back: what a layer holds (a gamma
// typed under User Input and kept while the charts option is chosen, its
// flag) stays as it was.
void FrmInput::Impl::ShowNewLayer(bool emptyGamma) {
    lblCurLayer->setText(QStringLiteral("Layer %1").arg(curLayer + 1));
    const SoilLayer& l = p.Layers[curLayer];
    st.SuppressChange = 1;
    FillLayerBoxes(l);
    ShowGamma(l, emptyGamma, true);
    ShowCoarse(l, true);
    st.SuppressChange = 0;
    RefreshTabStops(1);
}

// Add and Insert refuse while the layer shown has a thickness of "0"; an
// empty box passes.
bool FrmInput::Impl::RefuseZeroThickness() {
    if (txtDepth->text() != QLatin1String("0")) return false;
    Message(QMessageBox::NoIcon, QString(), QStringLiteral("Depth of Layer can not be zero"));
    txtDepth->setFocus(Qt::OtherFocusReason);
    return true;
}

void FrmInput::AddLayer() {
    if (d->p.LayerCount >= kMaxLayers) return;
    if (d->RefuseZeroThickness()) return;
    d->BeginStep(QStringLiteral("Add Layer"));
    d->MarkChanged();
    d->p.LayerCount += 1;
    d->curLayer = static_cast<int16_t>(d->p.LayerCount - 1);
    d->flgSoil->setRowCount(d->p.LayerCount);
    d->UpdateLayerMenu();
    SetNewLayer(d->p.Layers[d->curLayer]);
    d->WriteGridRow(d->curLayer);
    d->ShowNewLayer(true);
    d->WriteGridRow(d->curLayer);
    d->flgSoil->selectRow(d->curLayer);
    d->tmrLayer->stop();
    d->DrawSoilColumn(false);  // the new layer has no height to highlight yet
    // The thickness is typed next: it replaces the 0 shown.
    d->txtDepth->setFocus(Qt::OtherFocusReason);
    d->txtDepth->selectAll();
    d->CommitPending();
}

void FrmInput::InsertLayer() {
    if (d->p.LayerCount >= kMaxLayers) return;
    if (d->RefuseZeroThickness()) return;
    d->BeginStep(QStringLiteral("Insert Layer %1").arg(d->curLayer + 1));
    d->MarkChanged();
    Project& p = d->p;
    p.LayerCount += 1;
    for (int i = p.LayerCount - 1; i > d->curLayer; --i) CopyLayerInputs(p.Layers[i], p.Layers[i - 1]);
    SetNewLayer(p.Layers[d->curLayer]);
    d->flgSoil->setRowCount(p.LayerCount);
    d->UpdateLayerMenu();
    d->ShowNewLayer(false);
    d->txtDepth->setFocus(Qt::OtherFocusReason);
    d->txtDepth->selectAll();
    d->RebuildSoilGrid();
    d->flgSoil->selectRow(d->curLayer);
    d->tmrLayer->stop();
    d->DrawSoilColumn(true);
    d->CommitPending();
}

void FrmInput::DeleteLayer() {
    Project& p = d->p;
    if (p.LayerCount <= 1) return;
    d->BeginStep(QStringLiteral("Delete Layer %1").arg(d->curLayer + 1));
    d->MarkChanged();
    for (int i = d->curLayer; i <= p.LayerCount - 2; ++i) CopyLayerInputs(p.Layers[i], p.Layers[i + 1]);
    p.LayerCount -= 1;
    d->UpdateLayerMenu();
    d->curLayer = static_cast<int16_t>(std::max(d->curLayer - 1, 0));
    d->flgSoil->setRowCount(p.LayerCount);
    d->lblCurLayer->setText(QStringLiteral("Layer %1").arg(d->curLayer + 1));
    const SoilLayer& l = p.Layers[d->curLayer];
    d->st.SuppressChange = 1;  // the layer now current keeps its values
    d->FillLayerBoxes(l);
    d->ShowGamma(l, true, true);
    d->ShowCoarse(l, false);
    d->st.SuppressChange = 0;
    d->RefreshTabStops(1);
    d->txtLayerDesc->setFocus(Qt::OtherFocusReason);
    d->RebuildSoilGrid();
    d->flgSoil->selectRow(d->curLayer);
    d->tmrLayer->stop();
    d->DrawSoilColumn(true);
    d->CommitPending();
}

void FrmInput::Impl::PopupSoilMenu(const QPoint& globalPos) {
    UpdateLayerMenu();
    mnuSoil->popup(globalPos);
}

// Either button on a layer row makes that layer current, the focus staying
// in the grid; the right button then opens the layer menu, whose commands act
// on the layer clicked.
void FrmInput::Impl::SoilGridReleased(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
    const int row = flgSoil->rowAt(static_cast<int>(e->position().y()));
    if (row >= 0 && row < p.LayerCount) {
        if (Active()) {
            q->ShowLayer(row, false);
            flgSoil->setFocus(Qt::MouseFocusReason);
        }
        if (e->button() == Qt::RightButton) PopupSoilMenu(e->globalPosition().toPoint());
        return;
    }
    if (e->button() == Qt::RightButton) {
        PopupSoilMenu(e->globalPosition().toPoint());
        return;
    }
    // A press that ended off every row (below the last layer, or dragged
    // away) shows no other layer: the highlight returns to the current one.
    flgSoil->selectRow(curLayer);
}

// A left click on the soil column selects the first layer, from the top,
// whose band holds the click (both band edges included, so a click on a
// boundary selects the upper layer).
// The right button selects the same way, then opens the layer menu.
void FrmInput::Impl::SoilColumnReleased(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
    const bool menu = e->button() == Qt::RightButton;
    const double T = CalcTotalDepth(p);
    if (T == 0) {
        if (menu) PopupSoilMenu(e->globalPosition().toPoint());
        return;
    }
    const LayerRows rows = CalcLayerRange(p, ScaleForDepth(T, p.Units));
    // Picture coordinates start inside the box's border.
    const int y = static_cast<int>(std::floor(e->position().y())) - picInput[0]->contentsRect().top();
    for (int k = 0; k < p.LayerCount && k < kMaxLayers; ++k) {
        if (rows[k][0] <= y && y <= rows[k][1]) {
            q->ShowLayer(k, !menu);
            break;
        }
    }
    if (menu) PopupSoilMenu(e->globalPosition().toPoint());
}

}  // namespace morvik
