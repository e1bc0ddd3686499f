// Measured suction points: the two point grids of the "Suction at Edge of
// Slab" page, the edit box laid over the current cell, the editing cycle and
// the point commands of the pop-up menus mnuIMSuction and mnuFMSuction.
//
// Grid rows are counted as the user sees them: row 0 is the header, row r
// shows point r - 1. The table widget has no header row of its own, so table
// row r - 1 is grid row r.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "model/numtext.h"
#include "ui/input/frminput_p.h"

namespace morvik {

namespace {

constexpr int kDepthCol = 1;
constexpr int kSuctionCol = 2;

QString SideName(int side) { return side == 0 ? QStringLiteral("Initial") : QStringLiteral("Final"); }

}  // namespace

MeasuredPoints& FrmInput::Impl::Points(int side) { return side == 0 ? p.IMPoints : p.FMPoints; }

void FrmInput::Impl::BuildPointEditor(int side) {
    EnvelopeControls& e = env[side];
    const QString x = side == 0 ? QStringLiteral("I") : QStringLiteral("F");
    e.mnuMSuction = new QMenu(q);
    e.mnuMSuction->setObjectName(QStringLiteral("mnu%1MSuction").arg(x));
    e.mnuAddPoint = e.mnuMSuction->addAction(QStringLiteral("Add Point"));
    e.mnuAddPoint->setObjectName(QStringLiteral("mnu%1AddPoint").arg(x));
    e.mnuDelPoint = e.mnuMSuction->addAction(QStringLiteral("Delete Selected Point"));
    e.mnuDelPoint->setObjectName(QStringLiteral("mnu%1DelPoint").arg(x));
    e.mnuAddPointBefore = e.mnuMSuction->addAction(QStringLiteral("Add Point Before Selected Point"));
    e.mnuAddPointBefore->setObjectName(QStringLiteral("mnu%1AddPointBefore").arg(x));
    QObject::connect(e.mnuAddPoint, &QAction::triggered, q, [this, side] { q->AddPoint(side); });
    QObject::connect(e.mnuDelPoint, &QAction::triggered, q, [this, side] { q->DeletePoint(side); });
    QObject::connect(e.mnuAddPointBefore, &QAction::triggered, q,
                     [this, side] { q->AddPointBefore(side); });

    QTableWidget* t = e.flgMSuction;
    QObject::connect(t, &QTableWidget::currentCellChanged, q,
                     [this, side](int row, int col, int, int) { PointCellChanged(side, row + 1, col); });
    QObject::connect(e.txtMSuction, &QLineEdit::textChanged, q,
                     [this, side](const QString& text) { PointTextChanged(side, text); });
    KeepHighlightOnRightPress(t);
    auto* release = new EventHook(q, {QEvent::MouseButtonRelease}, [this, side](QObject* obj, QEvent* ev) {
        auto* me = static_cast<QMouseEvent*>(ev);
        if (obj == env[side].txtMSuction) {
            // The editor sits on the selected point: the point menu, never the box's own.
            if (me->button() == Qt::RightButton && Active()) {
                pointSide = side;
                UpdatePointMenu(side);
                env[side].mnuMSuction->popup(me->globalPosition().toPoint());
            }
            return;
        }
        PointGridReleased(side, me);
    });
    release->Watch(t->viewport());
    release->Watch(e.txtMSuction);
    e.txtMSuction->setContextMenuPolicy(Qt::PreventContextMenu);
    UpdatePointMenu(side);
}

// Step 3 (cell left) and step 1 (cell entered) of the editing cycle. row is
// the grid row (1 = point 0), col the column of the new current cell.
void FrmInput::Impl::PointCellChanged(int side, int row, int col) {
    if (!Active()) return;
    EnvelopeControls& e = env[side];
    if (MoveState == -1 && row >= 1 && col >= 0) {
        // The cell left keeps what was typed; the point under the click is
        // selected next.
        StorePointText(side, e.txtMSuction->text());
        e.sel = row - 1;
        DrawSuctionDiagrams();

        if (col == 0) {
            // The point numbers are not edited: the editor stays where it was.
            OpenPointEditor(side, e.oldRow, e.oldCol);
            return;
        }
        e.cRow = row;
        e.cCol = col;
        if (row == 1 && col == kDepthCol) {
            // The surface point's depth is always 0: edit its suction instead.
            OpenPointEditor(side, 1, kSuctionCol);
            return;
        }
        ShowPointEditor(side);
        e.oldRow = e.cRow;
        e.oldCol = e.cCol;
    }
    UpdatePointMenu(side);
}

// Step 2: the box's number goes at once into the selected point and its cell.
void FrmInput::Impl::PointTextChanged(int side, const QString& text) {
    if (!Active() || env[side].txtMSuction->isHidden()) return;
    MarkChanged();
    const double v = ReadNumber(text.toStdString());
    if (!std::isfinite(v)) {
        StoreFailed(env[side].txtMSuction, kSuctionTab);
        return;
    }
    StorePointText(side, text);
    // Switching the timer on neither restarts a running count nor changes
    // its interval.
    if (!tmrSuction->isActive()) tmrSuction->start();
}

// Stores the number of text into the depth or suction of the selected point
// (by the column of the editor's cell) and shows it in that cell.
void FrmInput::Impl::StorePointText(int side, const QString& text) {
    EnvelopeControls& e = env[side];
    MeasuredPoints& m = Points(side);
    const double v = ReadNumber(text.toStdString());
    if (!std::isfinite(v) || e.sel < 0 || e.sel >= kMaxMPoints) return;
    if (e.oldCol == kDepthCol)
        m.Depth[e.sel] = v;
    else if (e.oldCol == kSuctionCol)
        m.Suction[e.sel] = v;
    else
        return;
    if (QTableWidgetItem* cell = e.flgMSuction->item(e.oldRow - 1, e.oldCol)) cell->setText(BoxText(v));
}

// The edit box over the current cell (cRow, cCol), filled with the value of
// that cell while hidden (so filling stores nothing), then shown, focused and
// its text selected.
void FrmInput::Impl::ShowPointEditor(int side) {
    EnvelopeControls& e = env[side];
    const MeasuredPoints& m = Points(side);
    e.txtMSuction->hide();
    MoveTextBox(e.flgMSuction, e.txtMSuction);
    const int i = std::clamp(e.cRow - 1, 0, kMaxMPoints - 1);
    e.txtMSuction->setText(BoxText(e.cCol == kDepthCol ? m.Depth[i] : m.Suction[i]));
    e.sel = i;
    e.txtMSuction->show();
    e.txtMSuction->setFocus(Qt::OtherFocusReason);
    e.txtMSuction->selectAll();
}

// Moves the editor to a cell by program (row 1..Count, column 1 or 2).
void FrmInput::Impl::OpenPointEditor(int side, int row, int col) {
    EnvelopeControls& e = env[side];
    const int saved = MoveState;
    MoveState = 0;
    e.txtMSuction->hide();
    e.flgMSuction->setCurrentCell(row - 1, col);
    e.cRow = e.oldRow = row;
    e.cCol = e.oldCol = col;
    ShowPointEditor(side);
    MoveState = saved;
    UpdatePointMenu(side);
}

// The editor of a freshly filled grid: on the surface point's suction.
void FrmInput::Impl::ResetPointEditor(int side) {
    EnvelopeControls& e = env[side];
    e.cRow = e.oldRow = 1;
    e.cCol = e.oldCol = kSuctionCol;
    e.sel = 0;
    const int saved = MoveState;
    MoveState = 0;
    e.txtMSuction->hide();
    e.txtMSuction->setText(BoxText(Points(side).Suction[0]));
    if (e.flgMSuction->rowCount() > 0) e.flgMSuction->setCurrentCell(0, kSuctionCol);
    MoveTextBox(e.flgMSuction, e.txtMSuction);
    if (e.flgMSuction->rowCount() > 0) e.txtMSuction->show();
    MoveState = saved;
    UpdatePointMenu(side);
}

// The menu follows the editor's row: no insert or delete at the surface
// point, no add at ten points, no delete below two points.
void FrmInput::Impl::UpdatePointMenu(int side) {
    EnvelopeControls& e = env[side];
    const int n = Points(side).Count;
    bool add = true;
    bool del = true;
    bool before = true;
    if (e.cRow <= 1) {
        del = false;
        before = false;
    } else if (e.cRow >= kMaxMPoints) {
        add = false;
        before = false;
    }
    if (n <= 2) del = false;
    if (n >= kMaxMPoints) add = before = false;
    e.mnuAddPoint->setEnabled(add);
    e.mnuDelPoint->setEnabled(del);
    e.mnuAddPointBefore->setEnabled(before);
    UpdateEditCommands();
}

// Left button: the suction diagrams at once (on both grids alike); right
// button: the point menu.
void FrmInput::Impl::PointGridReleased(int side, QMouseEvent* ev) {
    if (!Active()) return;
    if (ev->button() == Qt::LeftButton) {
        DrawSuctionDiagrams();
        // A click that entered no cell (a point number) leaves the typing
        // in the edit box.
        QLineEdit* box = env[side].txtMSuction;
        if (!box->isHidden() && !box->hasFocus()) {
            box->setFocus(Qt::OtherFocusReason);
            box->selectAll();
        }
    } else if (ev->button() == Qt::RightButton) {
        // The point under the click is selected first (its editor opens on
        // the cell; on a point number, on its suction), so the menu's
        // commands act on the point clicked.
        QTableWidget* t = env[side].flgMSuction;
        const QModelIndex at = t->indexAt(ev->position().toPoint());
        if (at.isValid()) {
            const int col = at.column() == 0 ? kSuctionCol : at.column();
            if (t->currentRow() != at.row() || t->currentColumn() != col) t->setCurrentCell(at.row(), col);
        }
        pointSide = side;
        UpdatePointMenu(side);
        env[side].mnuMSuction->popup(ev->globalPosition().toPoint());
    }
}

// ---------------------------------------------------------------- commands

int FrmInput::SelectedPoint(int side) const { return d->env[side == 0 ? 0 : 1].sel; }

void FrmInput::AddPoint(int side) {
    side = side == 0 ? 0 : 1;
    MeasuredPoints& m = d->Points(side);
    if (m.Count >= kMaxMPoints || m.Count < 1) return;
    d->BeginStep(QStringLiteral("Add %1 Point").arg(SideName(side)));
    d->MarkChanged();
    d->StorePointText(side, d->env[side].txtMSuction->text());
    // The new last point repeats the one before it until its depth is changed.
    m.Count += 1;
    m.Depth[m.Count - 1] = m.Depth[m.Count - 2];
    m.Suction[m.Count - 1] = m.Suction[m.Count - 2];
    d->FillMeasuredGrid(side);
    d->OpenPointEditor(side, m.Count, kDepthCol);
    d->DrawSuctionDiagrams();
    d->CommitPending();
}

void FrmInput::AddPointBefore(int side) {
    side = side == 0 ? 0 : 1;
    EnvelopeControls& e = d->env[side];
    MeasuredPoints& m = d->Points(side);
    if (e.sel == 0) {
        d->Message(QMessageBox::NoIcon, QString(), QStringLiteral("Cannot add point before first point"));
        return;
    }
    if (m.Count >= kMaxMPoints || e.sel < 0 || e.sel >= m.Count) return;
    d->BeginStep(QStringLiteral("Add %1 Point Before Point %2").arg(SideName(side)).arg(e.sel + 1));
    d->MarkChanged();
    // The selected point and the ones below move down; the new point at the
    // selected place repeats it.
    m.Count += 1;
    for (int i = m.Count - 1; i > e.sel; --i) {
        m.Depth[i] = m.Depth[i - 1];
        m.Suction[i] = m.Suction[i - 1];
    }
    d->FillMeasuredGrid(side);
    d->MoveTextBox(e.flgMSuction, e.txtMSuction);
    d->DrawSuctionDiagrams();
    d->UpdatePointMenu(side);
    d->CommitPending();
}

void FrmInput::DeletePoint(int side) {
    side = side == 0 ? 0 : 1;
    EnvelopeControls& e = d->env[side];
    MeasuredPoints& m = d->Points(side);
    if (e.sel == 0) {
        d->Message(QMessageBox::NoIcon, QString(), QStringLiteral("First point may not be deleted"));
        return;
    }
    // A profile keeps at least two points (the menu entry is disabled then).
    if (m.Count <= 2 || e.sel < 0 || e.sel >= m.Count) return;
    d->BeginStep(QStringLiteral("Delete %1 Point %2").arg(SideName(side)).arg(e.sel + 1));
    d->MarkChanged();
    for (int i = e.sel; i < m.Count - 1; ++i) {
        m.Depth[i] = m.Depth[i + 1];
        m.Suction[i] = m.Suction[i + 1];
    }
    m.Count -= 1;
    const int now = e.sel - 1;
    d->FillMeasuredGrid(side);
    d->OpenPointEditor(side, now + 1, now == 0 ? kSuctionCol : kDepthCol);
    d->DrawSuctionDiagrams();
    d->CommitPending();
}

}  // namespace morvik
