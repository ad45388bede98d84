#include "platform/fonts.h"

#include <QFontDatabase>
#include <QHash>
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

// Whether a family is installed, asked of the font database once per name:
// each question has the desktop's font configuration resolve the name as an
// alias, and the stored families share their substitutes.
static bool installed(const QString &family)
{
    static QHash<QString, bool> known;
    auto answer = known.constFind(family);
    if (answer == known.constEnd())
        answer = known.insert(family, QFontDatabase::hasFamily(family));
    return *answer;
}

// The family a stored family is drawn with. Naming it directly, rather than
// leaving it to the substitution table, lets stored families that share a
// substitute share one loaded font too.
static QString drawnFamily(const QString &family)
{
    static QHash<QString, QString> drawn;
    auto known = drawn.constFind(family);
    if (known != drawn.constEnd())
        return *known;
    QString chosen = family;
    for (const QString &substitute : QFont::substitutes(family)) {
        if (installed(substitute)) {
            chosen = substitute;
            break;
        }
    }
    drawn.insert(family, chosen);
    return chosen;
}

QFont StoredFont(const QString &family, int height, bool bold)
{
    QFont font(drawnFamily(family));
    // A positive height counts the internal leading too; without a metric of the
    // original face to subtract it from, both signs take the pixel size as given.
    font.setPixelSize(height < 0 ? -height : height);
    font.setBold(bold);
    return font;
}
