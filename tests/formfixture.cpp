/*
 * Builds the form before InitForm, and destroys it before clearing the message-box handler.
 */
#include "formfixture.h"

#include "platform/messagebox.h"

void TFormTest::init()
{
    form = shownForm();
    InitForm();
}

void TFormTest::cleanup()
{
    form.reset();
    SetMessageBoxHandler(nullptr);
}
