// The track list through the accessibility tree (AT-SPI for a screen reader): the list is a list
// whose children are its rows, each named by its number, title and time, with its selected and
// focused state and its rectangle on the screen. The list says when the focus row moves.
#pragma once

class CTrackView;

// Installs the factory that gives every track list its interface (once per process).
void InstallTrackViewAccessibility();
// Called at the end of the list's constructor.
void ResetTrackViewAccessibility(CTrackView* view);
