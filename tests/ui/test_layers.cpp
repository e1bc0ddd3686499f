// Soil layer editing: the grid, selection by grid row and by soil-column
// band, the pop-up menu and its enabling, Add, Insert and Delete.
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>

#include "inputscreen_fixture.h"

using namespace morvik;
using morvik::testing::InputScreen;
using morvik::testing::MessageCatcher;

namespace {

// A shown screen on the Layer Properties page over the given layers.
struct LayerScreen : InputScreen {
    // Layers without a given thickness get their own number: three names alone give 1, 2 and 3,
    // with LL 40, 41 and 42. The default is not zero because Add and Insert refuse to run while
    // the thickness box reads "0". The differing LL values let a test recognise a layer after it
    // has moved.
    LayerScreen(const QStringList& descs, const QList<double>& thick = {}, int16_t units = English)
        : InputScreen(1, units, [&](Project& p) {
              p.LayerCount = static_cast<int16_t>(descs.size());
              for (int k = 0; k < descs.size(); ++k) {
                  p.Layers[k].LayerDesc = descs[k].toStdString();
                  p.Layers[k].Thickness = k < thick.size() ? thick[k] : k + 1;
                  p.Layers[k].LL = static_cast<int16_t>(40 + k);
              }
          }) {}

    QTableWidget* Grid() const { return Get<QTableWidget>("flgSoil"); }
    // findChild gives null for an unknown object name, and the callers use the result unchecked,
    // so the name must match an action of the screen.
    QAction* Action(const char* name) const { return screen->findChild<QAction*>(name); }

    // Reads the stored project, whereas GridDescs reads what the table displays. Tests compare
    // both with the same list to show that the two stay in step.
    QStringList Descs() const {
        QStringList out;
        for (int k = 0; k < project->LayerCount; ++k) out << QString::fromStdString(project->Layers[k].LayerDesc);
        return out;
    }
    QStringList GridDescs() const {
        QStringList out;
        for (int r = 0; r < Grid()->rowCount(); ++r) {
            // Column 0 must hold the row's number counted from 1. A wrong number adds an extra
            // entry, which makes the caller's list comparison fail.
            if (Grid()->item(r, 0)->text() != QString::number(r + 1)) out << "bad number";
            out << Grid()->item(r, 2)->text();
        }
        return out;
    }
    // visualItemRect is in viewport coordinates, so the event goes to the viewport and not to the
    // table. The row has to be scrolled into view for the click to hit it.
    void ClickRow(int row, Qt::MouseButton button = Qt::LeftButton) const {
        const QRect r = Grid()->visualItemRect(Grid()->item(row, 1));
        QTest::mouseClick(Grid()->viewport(), button, {}, r.center());
    }
    // y counts from the top of the contents rectangle, inside the frame, to match the pixel rows
    // the column is drawn with.
    void ClickColumn(int y) const {
        QWidget* pic = Get("picInput0");
        QTest::mouseClick(pic, Qt::LeftButton, {}, pic->contentsRect().topLeft() + QPoint(150, y));
    }
    QString CurrentLabel() const { return Get<QLabel>("lblCurLayer")->text(); }
};

}  // namespace

// Mouse and key events are used where the way from widget to layer is being tested, and direct
// calls or triggered actions where just the command matters. Layer indexes count from 0
// throughout, while the label and the grid's first column count from 1.
class TestLayers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void gridShowsEveryLayer() {
        LayerScreen s({"A", "B", "C"}, {4, 6.25, 1e-5});
        QCOMPARE(s.Grid()->rowCount(), 3);
        QCOMPARE(s.Grid()->horizontalHeaderItem(0)->text(), QStringLiteral("Layer "));
        QCOMPARE(s.Grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Depth "));
        QCOMPARE(s.Grid()->item(1, 1)->text(), QStringLiteral("6.25"));
        // Very small numbers appear with a capital E and a two-digit exponent, so 1e-5 reads
        // "1E-05".
        QCOMPARE(s.Grid()->item(2, 1)->text(), QStringLiteral("1E-05"));
        QCOMPARE(s.GridDescs(), QStringList({"A", "B", "C"}));
        QCOMPARE(s.CurrentLabel(), QStringLiteral("Layer 1"));
    }

    void gridClickShowsTheLayer() {
        LayerScreen s({"A", "B", "C"});
        // Row 2 is the third layer, so the label reads "Layer 3" and LL is 40 + 2 = 42.
        s.ClickRow(2);
        QCOMPARE(s.screen->CurrentLayer(), 2);
        QCOMPARE(s.CurrentLabel(), QStringLiteral("Layer 3"));
        QCOMPARE(s.Box("txtLayerDesc")->text(), QStringLiteral("C"));
        QCOMPARE(s.Box("txtLL")->text(), QStringLiteral("42"));
        // The focus stays in the grid, where Delete edits nothing.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s.Grid()));
        // If the focus had moved to the description box, this key could have removed text from
        // "C".
        QTest::keyClick(s.Grid(), Qt::Key_Delete);
        QCOMPARE(s.project->Layers[2].LayerDesc, std::string("C"));
        QCOMPARE(s.marks, 0);  // showing a layer writes nothing back
        // The flag must be back at 0 once the layer is shown; the typing below then checks that
        // edits reach the project again.
        QCOMPARE(s.state.SuppressChange, int16_t(0));
        // Typing now stores into layer 3 and its grid row.
        s.Type("txtLayerDesc", "Shale");
        QCOMPARE(s.project->Layers[2].LayerDesc, std::string("Shale"));
        QCOMPARE(s.Grid()->item(2, 2)->text(), QStringLiteral("Shale"));
        // The leading number is taken and the rest ignored, so "2.5x" stores 2.5. The grid shows
        // the stored number and not the typed text.
        s.Type("txtDepth", "2.5x");
        QCOMPARE(s.project->Layers[2].Thickness, 2.5);
        QCOMPARE(s.Grid()->item(2, 1)->text(), QStringLiteral("2.5"));
        // The header row selects nothing.
        QHeaderView* header = s.Grid()->horizontalHeader();
        // The header is a widget of its own with its own viewport, so clicking it needs a separate
        // event target. Layer 3 has to stay current.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(20, header->height() / 2));
        QCOMPARE(s.screen->CurrentLayer(), 2);
    }

    void rightClickOpensTheMenu() {
        LayerScreen s({"A"});
        auto* menu = s.Get<QMenu>("mnuSoil");
        s.ClickRow(0, Qt::RightButton);
        // The menu may open only once the event loop runs, so its visibility is polled and not
        // checked once.
        QTRY_VERIFY(menu->isVisible());
        // Hidden before the next click; otherwise the second check could pass on the menu still
        // open from the first.
        menu->hide();
        QTest::mouseClick(s.Get("picInput0"), Qt::RightButton, {}, QPoint(100, 100));
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
    }

    // A right click on another row first makes that layer current and
    // highlighted, so the command picked from the menu acts on the layer
    // clicked, which the user sees highlighted.
    void rightClickActsOnTheHighlightedLayer_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("rightRow");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("label");
        // Deleting index 2 of A, B, C, D leaves A, B, D and makes the layer above current, index
        // 1, which is "Layer 2".
        QTest::newRow("first current, delete the third clicked") << 0 << 2 << "mnuDelLayer"
                                                               << QStringList{"A", "B", "D"} << "Layer 2";
        QTest::newRow("third current, delete the first clicked") << 2 << 0 << "mnuDelLayer"
                                                               << QStringList{"B", "C", "D"} << "Layer 1";
        // The new layer takes index 3 and pushes D to index 4, so the label reads "Layer 4" for
        // the empty layer and not for D.
        QTest::newRow("second current, insert before the fourth clicked")
            << 1 << 3 << "mnuInsertLayer" << QStringList{"A", "B", "C", "", "D"} << "Layer 4";
    }
    void rightClickActsOnTheHighlightedLayer() {
        QFETCH(int, current);
        QFETCH(int, rightRow);
        QFETCH(QString, command);
        QFETCH(QStringList, after);
        QFETCH(QString, label);
        LayerScreen s({"A", "B", "C", "D"});
        s.ClickRow(current);
        // Reads the selection model, which is what the user sees highlighted, separately from
        // CurrentLayer. The two could drift apart, so both are checked.
        auto highlighted = [&] {
            QList<int> rows;
            for (const QModelIndex& i : s.Grid()->selectionModel()->selectedRows()) rows << i.row();
            return rows;
        };
        QCOMPARE(highlighted(), QList<int>{current});

        // The press, the release and the menu, as the user does it.
        const QPoint at = s.Grid()->visualItemRect(s.Grid()->item(rightRow, 1)).center();
        QTest::mousePress(s.Grid()->viewport(), Qt::RightButton, {}, at);
        // The press by itself must leave the old row highlighted; the new row is expected once the
        // button is released and the menu is open.
        QCOMPARE(highlighted(), QList<int>{current});
        QTest::mouseRelease(s.Grid()->viewport(), Qt::RightButton, {}, at);
        auto* menu = s.Get<QMenu>("mnuSoil");
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(highlighted(), QList<int>{rightRow});
        QCOMPARE(s.Grid()->currentRow(), rightRow);
        QCOMPARE(s.screen->CurrentLayer(), rightRow);
        QCOMPARE(s.CurrentLabel(), QStringLiteral("Layer %1").arg(rightRow + 1));

        // The temporary byte array lives until the end of this statement, which is long enough for
        // the lookup by name.
        QAction* a = s.Action(command.toLatin1().constData());
        // The entry is clicked at its place in the open menu and not triggered from code, so the
        // command runs as it does for the user, with the layer the right click left current.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(s.Descs(), after);
        QCOMPARE(s.GridDescs(), after);
        QCOMPARE(s.CurrentLabel(), label);
        // After the command the highlight must follow the new current layer, which may sit in a
        // different row from the one clicked.
        QCOMPARE(highlighted(), QList<int>{s.screen->CurrentLayer()});
    }

    // A left press that ends off every row leaves the current layer highlighted.
    void pressDraggedOffTheRowsKeepsTheCurrentLayer() {
        LayerScreen s({"A", "B"});
        QWidget* vp = s.Grid()->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, s.Grid()->visualItemRect(s.Grid()->item(1, 1)).center());
        // Two rows do not reach down to the viewport's lower edge, so a point 2 pixels above it is
        // off the rows.
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(10, vp->height() - 2));
        // The press was on row 1 while layer 0 was current, so the highlight has to end on row 0
        // again, in step with the layer shown.
        QCOMPARE(s.screen->CurrentLayer(), 0);
        QCOMPARE(s.Grid()->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(s.Grid()->selectionModel()->selectedRows()[0].row(), 0);
    }

    // The soil column selects by band; a boundary row belongs to the upper layer.
    void soilColumnClick_data() {
        QTest::addColumn<int>("units");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("selected");  // -1: nothing
        // 100 + 280 cm: axis 400 cm, 0.875 px/cm; boundary at 122.5 -> row 122, bottom 367.5 -> 368.
        QTest::newRow("metric, inside the upper layer") << int(Metric) << 100.0 << 280.0 << 60 << 0;
        // A pixel row is 35 for the surface plus the depth times 350 divided by the axis length.
        // For 100 cm on a 400 cm axis that is 35 + 87.5 = 122.5. Halves round to the even number,
        // so this boundary falls on 122 and the bottom, 367.5, on 368.
        QTest::newRow("metric, on the boundary") << int(Metric) << 100.0 << 280.0 << 122 << 0;
        QTest::newRow("metric, just below it") << int(Metric) << 100.0 << 280.0 << 123 << 1;
        // The bottom line still belongs to the last layer; one pixel further down, at 369, a click
        // selects nothing.
        QTest::newRow("metric, on the bottom line") << int(Metric) << 100.0 << 280.0 << 368 << 1;
        QTest::newRow("metric, below the last layer") << int(Metric) << 100.0 << 280.0 << 369 << -1;
        // 4 + 8.5 ft: axis 15 ft, 23.33 px/ft; boundary at 128.33 -> row 128.
        QTest::newRow("English, on the boundary") << int(English) << 4.0 << 8.5 << 128 << 0;
        QTest::newRow("English, just below it") << int(English) << 4.0 << 8.5 << 129 << 1;
        // The surface at pixel 35 belongs to the first layer, and 34 is already outside the soil.
        QTest::newRow("English, on the surface row") << int(English) << 4.0 << 8.5 << 35 << 0;
        QTest::newRow("English, above the surface") << int(English) << 4.0 << 8.5 << 34 << -1;
    }
    void soilColumnClick() {
        QFETCH(int, units);
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(int, y);
        QFETCH(int, selected);
        LayerScreen s({"A", "B", "C"}, {top, bottom, 0}, static_cast<int16_t>(units));
        // The third layer stays in the array but lies beyond the count, so a click must not find
        // it.
        s.project->LayerCount = 2;
        // The count was changed directly in the project, so the screen has to be refilled before
        // the clicks.
        s.screen->FillInputScreen(SectionLayers);
        s.ClickRow(1);  // start from layer 2 so a miss shows
        s.ClickColumn(y);
        // A miss leaves the starting layer, index 1, current.
        QCOMPARE(s.screen->CurrentLayer(), selected < 0 ? 1 : selected);
    }

    void columnClickWithoutDepthSelectsNothing() {
        LayerScreen s({"A", "B"}, {0, 0});
        s.ClickRow(1);
        // Pixel 35 is the surface row, where a layer with depth would be hit. With a total
        // thickness of 0 there is no band to hit, so layer 2 stays current.
        s.ClickColumn(35);
        QCOMPARE(s.screen->CurrentLayer(), 1);
    }

    // Insert puts a new layer before the current one; Delete makes the layer
    // above current (the new top when the top layer goes).
    void insertAndDelete_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("currentAfter");
        QTest::newRow("insert before A") << "insert" << 0 << QStringList{"", "A", "B", "C"} << 0;
        // The new layer takes the current index 1 and B moves to 2, so the index stays the same
        // while the layer behind it changes.
        QTest::newRow("insert before B") << "insert" << 1 << QStringList{"A", "", "B", "C"} << 1;
        QTest::newRow("insert before C") << "insert" << 2 << QStringList{"A", "B", "", "C"} << 2;
        QTest::newRow("delete A") << "delete" << 0 << QStringList{"B", "C"} << 0;
        // Deleting B at index 1 makes A current. For A at index 0 there is no layer above, so the
        // index stays 0 and B, the new top, is shown.
        QTest::newRow("delete B") << "delete" << 1 << QStringList{"A", "C"} << 0;
        QTest::newRow("delete C") << "delete" << 2 << QStringList{"A", "B"} << 1;
        QTest::newRow("add after C") << "add" << 2 << QStringList{"A", "B", "C", ""} << 3;
        // Add appends at the end whichever layer is shown, so the new layer has index 3 here as
        // well as with C shown.
        QTest::newRow("add with A shown") << "add" << 0 << QStringList{"A", "B", "C", ""} << 3;
    }
    void insertAndDelete() {
        QFETCH(QString, command);
        QFETCH(int, current);
        QFETCH(QStringList, after);
        QFETCH(int, currentAfter);
        LayerScreen s({"A", "B", "C"});
        // Gives layer A values of its own, so the checks below can tell whether the whole layer
        // moved and not just its description.
        s.project->Layers[0].CoarseSoil = 1;
        s.project->Layers[0].Per10 = 95;
        s.ClickRow(current);
        QAction* act = s.Action(command == "insert" ? "mnuInsertLayer" : command == "add" ? "mnuAddLayer" : "mnuDelLayer");
        // Triggering a disabled action does nothing, so the enabled state is checked first to make
        // a failure easier to place.
        QVERIFY(act->isEnabled());
        act->trigger();
        QCOMPARE(s.Descs(), after);
        QCOMPARE(s.GridDescs(), after);
        QCOMPARE(s.screen->CurrentLayer(), currentAfter);
        QCOMPARE(s.CurrentLabel(), QStringLiteral("Layer %1").arg(currentAfter + 1));
        QCOMPARE(s.Box("txtLayerDesc")->text(), after[currentAfter]);
        QVERIFY(s.marks > 0);
        // Layers keep all their inputs when they move.
        const int a = after.indexOf("A");
        // After "delete A" the index is -1 and there is nothing to check. After "insert before A"
        // it is 1, and the values must have moved there with the layer.
        if (a >= 0) {
            QCOMPARE(s.project->Layers[a].LL, int16_t(40));
            QCOMPARE(s.project->Layers[a].CoarseSoil, int16_t(1));
            QCOMPARE(s.project->Layers[a].Per10, 95.0);
        }
        if (command != "delete") {
            // The new layer: the values of a new project's layer, the charts
            // option, its boxes shown and the focus on its thickness.
            const SoilLayer& n = s.project->Layers[currentAfter];
            QCOMPARE(n.Thickness, 0.0);
            QCOMPARE(n.LL, int16_t(0));
            QCOMPARE(n.Gamma100Option, int16_t(1));
            QCOMPARE(n.KoDrying, 0.33);
            QCOMPARE(n.KoWetting, 0.67);
            QCOMPARE(n.Gs, 2.65);
            QCOMPARE(n.CoarseSoil, int16_t(0));
            QCOMPARE(s.Box("txtDepth")->text(), QStringLiteral("0"));
            QCOMPARE(s.Box("txtDepth")->selectedText(), QStringLiteral("0"));  // typing replaces it
            // The new layer uses the charts option after both commands, yet the disabled gamma box
            // differs: Add leaves it empty and Insert shows "0".
            QCOMPARE(s.Box("txtGamma100")->text(), command == "add" ? QString() : QStringLiteral("0"));
            QVERIFY(!s.Box("txtGamma100")->isEnabled());
            // The two adjacent literals join into one object name, "optGamma1001", the button for
            // option 1.
            QVERIFY(s.Get<QRadioButton>("optGamma100" "1")->isChecked());
            // The coarse soil correction is off in a new layer, so its boxes must be disabled even
            // when the layer shown before, A, had it on.
            QVERIFY(!s.Box("txtPer10")->isEnabled());
            QCOMPARE(QApplication::focusWidget(), s.Box("txtDepth"));
            QCOMPARE(s.Grid()->item(currentAfter, 1)->text(), QStringLiteral("0"));
        } else {
            // Delete puts the focus on the description of the layer that is now current, while Add
            // and Insert put it on the thickness still to be typed.
            QCOMPARE(QApplication::focusWidget(), s.Box("txtLayerDesc"));
        }
    }

    // Insert on B, then Delete: back to A, B, C with A current.
    void insertThenDeleteRestores() {
        LayerScreen s({"A", "B", "C"});
        s.ClickRow(1);
        // The new layer becomes current at index 1, so the Delete that follows removes it and not
        // B. The layer above, A, is current afterwards, and the selection does not return to B.
        s.screen->InsertLayer();
        QCOMPARE(s.CurrentLabel(), QStringLiteral("Layer 2"));
        s.screen->DeleteLayer();
        QCOMPARE(s.Descs(), QStringList({"A", "B", "C"}));
        QCOMPARE(s.CurrentLabel(), QStringLiteral("Layer 1"));
    }

    void menuEnablingFollowsTheLayerCount_data() {
        QTest::addColumn<int>("layers");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("addBefore");
        QTest::addColumn<bool>("delBefore");
        QTest::addColumn<bool>("addAfter");
        QTest::addColumn<bool>("delAfter");
        QTest::newRow("1 layer, Add") << 1 << "add" << true << false << true << true;
        QTest::newRow("10 layers, Delete") << 10 << "delete" << false << true << true << true;
        // Inserting into 9 layers gives 10, the limit, so Add and Insert are switched off. At the
        // other end, 2 layers less one leaves a single layer, which cannot be deleted.
        QTest::newRow("9 layers, Insert") << 9 << "insert" << true << true << false << true;
        QTest::newRow("2 layers, Delete") << 2 << "delete" << true << true << true << false;
    }
    void menuEnablingFollowsTheLayerCount() {
        QFETCH(int, layers);
        QFETCH(QString, command);
        QFETCH(bool, addBefore);
        QFETCH(bool, delBefore);
        QFETCH(bool, addAfter);
        QFETCH(bool, delAfter);
        QStringList descs;
        // Ten layers give the names A to J. Their default thicknesses are not zero, so Add and
        // Insert are not refused here for another reason.
        for (int k = 0; k < layers; ++k) descs << QString(QChar('A' + k));
        LayerScreen s(descs);
        QCOMPARE(s.Action("mnuAddLayer")->isEnabled(), addBefore);
        // Add and Insert both raise the count by one, so they share the same expected state.
        QCOMPARE(s.Action("mnuInsertLayer")->isEnabled(), addBefore);
        QCOMPARE(s.Action("mnuDelLayer")->isEnabled(), delBefore);
        if (command == "add") s.screen->AddLayer();
        if (command == "insert") s.screen->InsertLayer();
        if (command == "delete") s.screen->DeleteLayer();
        QCOMPARE(s.Action("mnuAddLayer")->isEnabled(), addAfter);
        QCOMPARE(s.Action("mnuInsertLayer")->isEnabled(), addAfter);
        QCOMPARE(s.Action("mnuDelLayer")->isEnabled(), delAfter);
    }

    void zeroThicknessIsRefused() {
        LayerScreen s({"A"});
        // Created before the commands, so that a message raised by the first Add would be caught
        // too.
        MessageCatcher catcher;
        // Layer A has thickness 1, so this Add goes through and leaves the new layer current with
        // "0" in its thickness box.
        s.screen->AddLayer();
        QCOMPARE(s.project->LayerCount, int16_t(2));
        QVERIFY(catcher.shown.isEmpty());
        // A second Add without typing a thickness: the new layer reads "0".
        s.screen->AddLayer();
        QCOMPARE(s.project->LayerCount, int16_t(2));
        QCOMPARE(catcher.shown.size(), 1);
        QCOMPARE(catcher.shown[0].text, QStringLiteral("Depth of Layer can not be zero"));
        QCOMPARE(catcher.shown[0].icon, QMessageBox::NoIcon);
        // A refusal puts the focus on the box that has to be corrected.
        QCOMPARE(s.screen->focusWidget(), s.Box("txtDepth"));
        // Insert is held to the same check as Add: the count stays at 2 and a second message
        // appears.
        s.screen->InsertLayer();
        QCOMPARE(s.project->LayerCount, int16_t(2));
        QCOMPARE(catcher.shown.size(), 2);
        // An emptied box does not stop it; "0.0" is not the text "0" either.
        s.Type("txtDepth", "");
        s.screen->AddLayer();
        QCOMPARE(s.project->LayerCount, int16_t(3));
        // The check looks at the box's text, so "0.0" passes although its value is zero. The count
        // goes from 3 to 4 with no third message.
        s.Type("txtDepth", "0.0");
        s.screen->InsertLayer();
        QCOMPARE(s.project->LayerCount, int16_t(4));
        QCOMPARE(catcher.shown.size(), 2);
    }

    // Showing a layer under the charts option empties and unticks the gamma
    // controls; Delete then stores those shown values.
    void gammaControlsFollowTheLayer() {
        LayerScreen s({"A", "B"});
        // These values are set behind the screen's back; the click on row 0 below is what brings
        // them into the controls.
        s.project->Layers[0].Gamma100Option = 0;
        s.project->Layers[0].Gamma100 = 0.17;
        s.project->Layers[0].Gamma100PTI = 1;
        s.project->Layers[1].Gamma100 = 0.2;
        s.ClickRow(0);
        QCOMPARE(s.Box("txtGamma100")->text(), QStringLiteral("0.17"));
        QVERIFY(s.Box("txtGamma100")->isEnabled());
        // The second layer keeps the charts option, so its box must be emptied and disabled even
        // though 0.2 is stored for it.
        s.ClickRow(1);
        QCOMPARE(s.Box("txtGamma100")->text(), QString());
        QVERIFY(!s.Box("txtGamma100")->isEnabled());
        QCOMPARE(s.project->Layers[1].Gamma100, 0.2);  // only shown, not stored
        // The user option enables the box and refills it from the layer.
        QTest::mouseClick(s.Get("optGamma100" "0"), Qt::LeftButton);
        QCOMPARE(s.project->Layers[1].Gamma100Option, int16_t(0));
        // The 0.2 comes back from the project, which works because emptying the box on display did
        // not overwrite the stored value.
        QCOMPARE(s.Box("txtGamma100")->text(), QStringLiteral("0.2"));
        QVERIFY(s.Box("txtGamma100")->isEnabled());
        // The coarse correction enables its boxes and their Tab stops.
        QTest::mouseClick(s.Get("chkCoarseSoil"), Qt::LeftButton);
        QCOMPARE(s.project->Layers[1].CoarseSoil, int16_t(1));
        QVERIFY(s.Box("txtWUW")->isEnabled());
        // Tab has to lead from the check box to the first of the boxes it has just enabled.
        QTest::keyClick(s.Get("chkCoarseSoil"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.Box("txtPer10"));
    }
};

// The class carries Q_OBJECT in a source file, so its generated moc code is included after it.
QTEST_MAIN(TestLayers)
#include "test_layers.moc"
