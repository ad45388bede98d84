#pragma once

#include "platform/fonts.h"
#include "platform/listbox.h"
#include "platform/syscolors.h"

// The look every lookup list of the window shares: the tooltip colours, the
// stored fixed-pitch font, rows of 20 pixels, and its page's caption as the
// name a screen reader says.
inline void SetLookupListLook(TListBox *List, const QString &AccessibleName)
{
    List->SetColor(SysColor::InfoBk());
    List->SetFontColor(SysColor::InfoText());
    List->setAccessibleName(AccessibleName);
    List->setFont(StoredFont(QStringLiteral("Courier New"), -13));
    List->SetItemHeight(20);
}
