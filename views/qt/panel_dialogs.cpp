/*
 * Sends each control-panel editing entry to one dispatcher keyed by the dialog's resource number.
 * While a test watch is set, the watch's answer is the result; otherwise every entry answers
 * IDCANCEL without opening anything.
 */
#include "views/qt/panel_dialogs.h"

#include "platform/prompts.h"

namespace {

PanelDialogWatch g_watch;

// Until the editing dialogs are in, an item asks for nothing and the dialog counts as cancelled.
int Run(int dialog, const std::vector<int>& tracks) {
    // The tracks reach the watch exactly as the panel passed them.
    if (g_watch) return g_watch(dialog, tracks);
    return IDCANCEL;
}

}  // namespace

// Setting an empty function brings back the IDCANCEL answer.
void SetPanelDialogWatch(PanelDialogWatch watch) { g_watch = std::move(watch); }

int PanelMoveDialog(const CViewContext&, const std::vector<int>& tracks, QWidget*) { return Run(kDialogMove, tracks); }
int PanelEraseDialog(const CViewContext&, const std::vector<int>& tracks, QWidget*) { return Run(kDialogErase, tracks); }
int PanelCombineDialog(const CViewContext&, const std::vector<int>& tracks, QWidget*) {
    return Run(kDialogCombine, tracks);
}
int PanelDivideDialog(const CViewContext&, const std::vector<int>& tracks, QWidget*) { return Run(kDialogDivide, tracks); }
int PanelAbEraseDialog(const CViewContext&, const std::vector<int>& tracks, QWidget*) {
    return Run(kDialogAbErase, tracks);
}
