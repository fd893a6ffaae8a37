// The disc list through the accessibility tree: a list whose items are its rows, each read as its
// number, title and time, selected when it is the current disc, focused under the keyboard's
// cursor, with a press action that picks the disc.
#pragma once

class QWidget;

// Installs the factory that gives the disc lists their interface (once per process).
void InstallDiscListAccessibility();
// Called at the end of the list's constructor.
void ResetDiscListAccessibility(QWidget* list);
