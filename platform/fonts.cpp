#include "platform/fonts.h"

#include <QStringList>

void RegisterFontSubstitutes()
{
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                              QStringLiteral("Sans Serif")};
    const QStringList mono = {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                              QStringLiteral("Monospace")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Small Fonts"), sans);
    QFont::insertSubstitutions(QStringLiteral("Courier New"), mono);
    QFont::insertSubstitutions(QStringLiteral("Courier"), mono);
}

// The family a stored family is drawn with. Naming it directly, rather than
// leaving it to the substitution table, lets stored families that share a
// substitute share one loaded font too.
static QString drawnFamily(const QString &family)
{
    const QStringList substitutes = QFont::substitutes(family);
    return substitutes.isEmpty() ? family : substitutes.first();
}

QFont StoredFont(const QString &family, int height, bool bold)
{
    QFont font(drawnFamily(family));
    // A positive height counts the internal leading too; without a metric of the
    // original face to subtract it from, both signs take the pixel size as given.
    font.setPixelSize(height < 0 ? -height : height);
    font.setBold(bold);
    if (family.startsWith(QLatin1String("Courier")))
        font.setStyleHint(QFont::TypeWriter);
    else
        font.setStyleHint(QFont::SansSerif);
    return font;
}
