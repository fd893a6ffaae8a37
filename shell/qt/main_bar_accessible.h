// The main bar through the accessibility tree: the bar is a tool bar whose children are its
// painted controls (the deck selector, the disc, track and time fields, the transport and window
// buttons), each with its name, role, text, state and rectangle on the screen, and a press
// action for the buttons.
#pragma once

class QWidget;

// Installs the factory that gives the bar its interface (once per process).
void InstallMainBarAccessibility();
// Called at the end of the bar's constructor.
void ResetMainBarAccessibility(QWidget* bar);
// Tells a listening screen reader that the bar's texts changed.
void NotifyMainBarTextChanged(QWidget* bar);
