#include "app/Main.h"

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent)
{
    resize(549, 339);
}
