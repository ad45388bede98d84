#include "platform/fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <fontconfig/fontconfig.h>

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

// Whether a family is installed under that very name. The font database's
// hasFamily would first have the desktop's font configuration resolve the name
// as an alias, a round trip per name at start-up; the generic names that only
// an alias resolves come last in each substitute list and are left to the
// font matching.
static bool installed(const QString &family)
{
    static const QStringList families = QFontDatabase::families();
    return families.contains(family, Qt::CaseInsensitive);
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
    const QStringList substitutes = QFont::substitutes(family);
    QString chosen = substitutes.isEmpty() ? family : substitutes.last();
    for (const QString &substitute : substitutes) {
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

TFontConfigPreload::TFontConfigPreload()
    : FThread([] { FcInit(); })
{
}

void TFontConfigPreload::Wait()
{
    if (FThread.joinable())
        FThread.join();
}
