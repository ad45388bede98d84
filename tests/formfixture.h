#pragma once

// Shared set-up for the tests that drive the real main window.
#include "app/Main.h"
#include "app/Startup.h"

#include <QLineEdit>
#include <QObject>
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

// Shows a page, finds Row in its list and selects it; the list, or nullptr
// when the page's list has no such row.
inline TListBox *selectRowOnPage(TfrmMain &form, int page, const QString &row)
{
    showPage(form, page);
    TListBox *list = listOnShow(form);
    const int index = list ? int(list->Items().indexOf(row)) : -1;
    if (index < 0)
        return nullptr;
    list->SetItemIndex(index);
    return list;
}

// The base of the tests that drive the main window: a form made and shown
// anew for each test function, and no message-box handler left behind.
class TFormTest : public QObject
{
    Q_OBJECT

protected:
    // Runs after the form is shown, before each test function.
    virtual void InitForm() {}

    std::unique_ptr<TfrmMain> form;

private slots:
    void init();
    void cleanup();
};
