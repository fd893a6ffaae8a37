// The decisions behind the export dialogs that need no window: the save dialog's filter in Qt's
// form, the label layout a modifier key picks, and the label program selection's check marks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A filter in the "Name (*.ext)|*.ext|Other|*.a;*.b||" form as Qt's name filters, one per pair:
// "Name (*.ext)", "Other (*.a *.b)". The patterns shown are the ones that filter (Qt reads them
// from the parentheses), "*.*" becomes "*" so that names without a dot are listed too, and a
// name's own parenthesised patterns are replaced by the pair's. The list ends at an empty name.
std::vector<std::string> QtNameFilters(std::string_view filter);

// The label layout after the label command: Ctrl picks the label-sheet template (0), Shift the
// MD label template (1); without either, or with both, the layout stays as it was.
int LabelLayoutForKeys(bool ctrl, bool shift, int layout);

// The label program selection: 1 the label maker, 2 the smart label printer. A program's mark is
// checked when it is the chosen one and installed; a click chooses only an installed program.
class CLabelProgramChoice {
public:
    CLabelProgramChoice(int chosen, bool makerInstalled, bool printerInstalled);
    bool Checked(int program) const;
    bool Installed(int program) const;
    // True when the click changed the choice.
    bool Click(int program);
    // What the dialog ends with: the program whose mark is checked, 1 when neither is.
    int Result() const;

private:
    int m_nChosen;
    bool m_bInstalled[2];
};
