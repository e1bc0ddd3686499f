/*
 * Builds a font from families tried in order, with a sans-serif hint for when none of them is
 * installed.
 */
#include "ui/screenfont.h"

#include <QStringList>

namespace morvik {

QFont ScreenFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                   QStringLiteral("Helvetica"), QStringLiteral("Nimbus Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    return f;
}

}  // namespace morvik
