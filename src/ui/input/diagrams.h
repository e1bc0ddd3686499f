// What the three diagram boxes of the input screen show. The screen owns
// one InputDiagrams (a child named "InputDiagrams", made at the first
// redraw); each box paints its description whenever it is exposed.
#pragma once

#include <QObject>

#include "analysis/inputdiagrams.h"

class QFrame;

namespace morvik {

class InputDiagrams : public QObject {
    Q_OBJECT
public:
    InputDiagrams(QObject* parent, QFrame* const boxes[3]);
    bool eventFilter(QObject* obj, QEvent* e) override;

    // Box k (0 the soil column, 1 the edge diagram, 2 the Em diagram) shows d.
    void Show(int k, DiagramDescription d);
    const DiagramDescription& Picture(int k) const { return picture[k]; }

    // The suction diagrams' working copy and the Em of the last edge redraw.
    DiagramWork work;

private:
    QFrame* box[3] = {};
    DiagramDescription picture[3];
};

}  // namespace morvik
