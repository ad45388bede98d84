#pragma once

// What the program sets up on the application before it creates its window:
// the desktop entry it belongs to, the font substitutes, and the form's font
// as every control's default.
void PrepareApplication();
