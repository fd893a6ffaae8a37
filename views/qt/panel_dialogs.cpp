#include "views/qt/panel_dialogs.h"

#include "platform/prompts.h"
#include "views/qt/md_edit_dialogs.h"

namespace {

PanelDialogWatch g_watch;

// The tests' watch sees which dialog an item asks for instead of the dialog itself.
using DialogRunner = int (*)(const CViewContext&, std::vector<int>, QWidget*);
int Run(int dialog, DialogRunner run, const CViewContext& ctx, const std::vector<int>& tracks, QWidget* parent) {
    if (g_watch) return g_watch(dialog, tracks);
    return run(ctx, tracks, parent);
}

}  // namespace

void SetPanelDialogWatch(PanelDialogWatch watch) { g_watch = std::move(watch); }

int PanelMoveDialog(const CViewContext& ctx, const std::vector<int>& tracks, QWidget* parent) {
    return Run(kDialogMove, RunMoveDialog, ctx, tracks, parent);
}
int PanelEraseDialog(const CViewContext& ctx, const std::vector<int>& tracks, QWidget* parent) {
    return Run(kDialogErase, RunEraseDialog, ctx, tracks, parent);
}
int PanelCombineDialog(const CViewContext& ctx, const std::vector<int>& tracks, QWidget* parent) {
    return Run(kDialogCombine, RunCombineDialog, ctx, tracks, parent);
}
int PanelDivideDialog(const CViewContext& ctx, const std::vector<int>& tracks, QWidget* parent) {
    return Run(kDialogDivide, RunDivideDialog, ctx, tracks, parent);
}
int PanelAbEraseDialog(const CViewContext& ctx, const std::vector<int>& tracks, QWidget* parent) {
    return Run(kDialogAbErase, RunAbEraseDialog, ctx, tracks, parent);
}
