// The output screen: the results of the last analysis on six tabs — the
// movement under the slab edge with its graph, the soil parameters, the
// suction profiles at the slab edge, the initial and final suction
// profiles at the eleven stations, and the design parameters of both design
// cases. Read-only; it holds no data of its own.
#pragma once

#include <QImage>
#include <QWidget>

#include "model/project.h"

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;

namespace morvik {

// Maps the fonts the screens name ("MS Sans Serif", "Courier New", "Arial")
// to installed look-alikes when the originals are missing.
void InstallFontSubstitutes();

// The font of the text tables: "Courier New" 9 pt.
QFont TableFont();

// The canvas of the movement graph: keeps its last drawing.
class MovementCanvas : public QWidget {
    Q_OBJECT
public:
    explicit MovementCanvas(QWidget* parent = nullptr);
    const QImage& image() const { return image_; }
    void Draw(const Project& p, int isSwell);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage image_;
};

class FrmOutput : public QWidget {
    Q_OBJECT
public:
    explicit FrmOutput(const Project& project, QWidget* parent = nullptr);

    // The heading row of tab 1 (lblVolChange, lblVolChangeCM, lblVolChangeIN).
    void SetVolumeChangeHeadings();
    // Clears and draws the movement graph (picOutput).
    void DrawUnderMovement(int isSwell);
    // Every label and text table from the results; lastPoint is the index of
    // the last depth point of the run being shown.
    void FillOutputScreen(int lastPoint);
    // The "Design Parameters" tab: both design cases of p.Design (called by
    // FillOutputScreen).
    void FillDesignParameters();
    // Brings frame k (0..4, 5 the design parameters) to the front and selects its tab.
    void ShowFrame(int k);

    QTabWidget* tabs() const { return tabOutput_; }
    QTableWidget* designTable() const { return flgDesign_; }
    MovementCanvas* canvas() const { return picOutput_; }

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildShrinkSwellTab(QWidget* f);
    void BuildSoilTab(QWidget* f);
    void BuildSuctionTab(QWidget* f);
    void BuildStationTab(QWidget* f, bool initial);
    void BuildDesignTab(QWidget* f);
    void PlaceStationHeads();
    void LayoutTables();

    const Project& p_;
    QTabWidget* tabOutput_ = nullptr;
    QWidget* fraOutput_[5] = {};
    MovementCanvas* picOutput_ = nullptr;
    QLabel* lblVolChange_ = nullptr;
    QLabel* lblVolChangeCM_ = nullptr;
    QLabel* lblVolChangeIN_ = nullptr;
    QLabel* lblVCChart_[3] = {};
    QLabel* lblDist0_[kStations] = {};
    QLabel* lblDist0cm_[kStations] = {};
    QLabel* suctionHeads_[7] = {};  // heads of tab 3, left to right
    QLabel* lblSP1_ = nullptr;
    QLabel* lblIAdd_ = nullptr;
    QLabel* lblFAdd_ = nullptr;
    QLabel* lblStDist_[2][kStations] = {};    // lblIDist, lblFDist
    QLabel* lblStDistCm_[2][kStations] = {};  // lblIDist_cm, lblFDist_cm
    QPlainTextEdit* rtbOutput_[6] = {};
    QLabel* lblCharts_ = nullptr;  // tab 2: the chart tables gamma_0 or Em came from
    int depthChars_ = 14;  // width of the depth columns of tabs 4 and 5
    QWidget* fraDesign_ = nullptr;       // tab 6: the design parameters
    QTableWidget* flgDesign_ = nullptr;  // the two design cases
    QLabel* lblDesign_ = nullptr;        // how the counterpart was formed
};

}  // namespace morvik
