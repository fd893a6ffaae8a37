// What the disc views ask of the sub-window that hosts them. The window finds nothing else of
// theirs; the views find their window by walking up their parents.
#pragma once

#include <cstdint>

class QWidget;

class IDiscViewsHost {
public:
    virtual ~IDiscViewsHost() = default;
    // A view's title display mode changed: the other views of its half follow.
    virtual void ViewModeChanged(const QWidget* sender, uint32_t mode) = 0;
    // The disc area of the sender's half shows the other disc view.
    virtual void ToggleDiscView(const QWidget* from) = 0;
    // The track list of the sender's half selects every track.
    virtual void SelectAllTracks(const QWidget* sender) = 0;
    // "Save to CSV FILE...": the track list of the deck as a CSV file.
    virtual int ExportCsv(uint32_t unitKind) = 0;
};

// The host of `view`: the first of its parents that is one; null when none is.
IDiscViewsHost* FindDiscViewsHost(const QWidget* view);
