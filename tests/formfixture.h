#pragma once

// Shared set-up for the tests that drive the real main window.
#include "app/Main.h"
#include "app/Startup.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

inline std::unique_ptr<TfrmMain> shownForm()
{
    static const bool fontsRegistered = (PrepareApplication(), true);
    Q_UNUSED(fontsRegistered);
    auto form = std::make_unique<TfrmMain>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("main window not exposed");
    return form;
}

// Shows a page the way the page switch does it, without going through the bar.
inline void showPage(TfrmMain &form, int page)
{
    form.pcMode->setCurrentIndex(page);
    form.pcModeChange(form.pcMode);
}

inline TListBox *listOnShow(TfrmMain &form)
{
    return TfrmMain::PageListBox(form.pcMode->currentWidget());
}

inline QString selectedRow(TListBox *listBox)
{
    const int index = listBox->ItemIndex();
    return index < 0 ? QString() : listBox->Items().at(index);
}
