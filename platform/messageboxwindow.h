#pragma once

// Shows the plain message box on the screen: the application's display name as
// caption, the text, one OK button, modal, centred on the screen.
void InstallWindowMessageBox();
