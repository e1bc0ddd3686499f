// The program's own SVG pictures as icons, drawn by QSvgRenderer in the
// program itself rather than by Qt's SVG icon-engine plugin.
#pragma once

#include <QIcon>
#include <QString>

namespace morvik {

// An icon drawn from the SVG resource (":/icons/new.svg"), at whatever size
// and device pixel ratio it is asked for, each size rendered once; the
// disabled, active and selected looks come from the style, as Qt's own SVG
// icons get them. The picture is read on its first use, not here, so that
// an icon never shown (the window icon where no window manager shows it)
// costs nothing. A missing resource gives a null icon; one that is there
// but not SVG, empty pixmaps.
QIcon SvgIcon(const QString& resource);

}  // namespace morvik
