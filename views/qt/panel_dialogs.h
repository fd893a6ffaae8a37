// The MD editing dialogs the control panel's items 12 to 16 open, one entry each: the panel calls
// only these, so the dialogs themselves can change without the panel. Each runs modally over
// `parent` for the MD's selected tracks and answers the dialog's result (IDOK, IDCANCEL).
#pragma once

#include <functional>
#include <vector>

class QWidget;
struct CViewContext;

// The dialogs by their resource numbers.
constexpr int kDialogMove = 182;
constexpr int kDialogErase = 183;
constexpr int kDialogCombine = 184;
constexpr int kDialogDivide = 185;
constexpr int kDialogAbErase = 186;

int PanelMoveDialog(const CViewContext& ctx, const std::vector<int>& tracks, QWidget* parent);
int PanelEraseDialog(const CViewContext& ctx, const std::vector<int>& tracks, QWidget* parent);
int PanelCombineDialog(const CViewContext& ctx, const std::vector<int>& tracks, QWidget* parent);
int PanelDivideDialog(const CViewContext& ctx, const std::vector<int>& tracks, QWidget* parent);
int PanelAbEraseDialog(const CViewContext& ctx, const std::vector<int>& tracks, QWidget* parent);

// For the tests: while set, the dialogs are not run; the watch is told which one was asked for
// (its resource number) with the tracks, and its answer is the dialog's result.
using PanelDialogWatch = std::function<int(int dialog, const std::vector<int>& tracks)>;
void SetPanelDialogWatch(PanelDialogWatch watch);
