/*
 * Checks three helpers behind the export choices. The first turns save-dialog filter strings of
 * "name|pattern|" pairs into Qt name filters. The second picks the label layout from the Ctrl and
 * Shift keys. The third tracks which label program is marked, depending on which programs are
 * installed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/export_choices.h"

TEST(ExportChoices, SaveDialogFilterInQtForm) {
    using V = std::vector<std::string>;
    // In the expected results, "*.*" shows as "*" and ";"-separated patterns are joined with
    // spaces. The name's own parenthesised part is replaced by the pattern that actually filters.
    // A name with no pattern after it ends the list.
    const struct {
        const char* filter;
        V expected;
    } cases[] = {
        {"CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||", V{"CSV Files (*.csv)", "All Files (*)"}},
        {"Text|*.txt;*.log||", V{"Text (*.txt *.log)"}},
        {"Titles (*.old)|*.tdb|", V{"Titles (*.tdb)"}},  // the pattern that filters is shown
        {"|*.csv||", V{}},                                  // an empty name ends the list
        {"", V{}},
        {"Odd|", V{"Odd (*)"}},
        {"Name only", V{}},
    };
    // The filter string is streamed with each failure so the failing case can be seen.
    for (const auto& c : cases) EXPECT_EQ(QtNameFilters(c.filter), c.expected) << c.filter;
}

TEST(ExportChoices, LabelLayoutByModifierKeys) {
    // Each case gives the keys held and the layout before and after.
    const struct {
        bool ctrl, shift;
        int before, after;
    } cases[] = {
        {true, false, 1, 0},  {false, true, 0, 1}, {false, false, 0, 0},
        {false, false, 1, 1}, {true, true, 0, 0},  {true, true, 1, 1},
    };
    // In the expected results, Ctrl alone turns layout 1 into 0 and Shift alone turns 0 into 1. No
    // key, or both keys together, leaves the layout as it was.
    for (const auto& c : cases)
        EXPECT_EQ(LabelLayoutForKeys(c.ctrl, c.shift, c.before), c.after) << c.ctrl << c.shift << c.before;
}

TEST(ExportChoices, LabelProgramMarksFollowWhatIsInstalled) {
    // The two flags after the chosen program say whether programs 1 and 2 are installed, as the
    // cases below bear out.
    CLabelProgramChoice both(2, true, true);
    EXPECT_FALSE(both.Checked(1));
    EXPECT_TRUE(both.Checked(2));
    EXPECT_TRUE(both.Click(1));
    EXPECT_TRUE(both.Checked(1));
    EXPECT_FALSE(both.Checked(2));
    EXPECT_EQ(both.Result(), 1);

    // The chosen program is not installed: no mark, and a click on it does nothing.
    CLabelProgramChoice makerOnly(2, true, false);
    EXPECT_FALSE(makerOnly.Checked(1));
    EXPECT_FALSE(makerOnly.Checked(2));
    EXPECT_FALSE(makerOnly.Click(2));
    EXPECT_EQ(makerOnly.Result(), 1);
    EXPECT_TRUE(makerOnly.Click(1));
    EXPECT_TRUE(makerOnly.Checked(1));

    // With neither program installed, every click is refused and Result still reports 1.
    CLabelProgramChoice none(1, false, false);
    EXPECT_FALSE(none.Click(1));
    EXPECT_FALSE(none.Click(2));
    EXPECT_FALSE(none.Checked(1));
    EXPECT_EQ(none.Result(), 1);

    CLabelProgramChoice printer(1, false, true);
    EXPECT_TRUE(printer.Click(2));
    EXPECT_EQ(printer.Result(), 2);
    // A program number outside 1 and 2 is refused.
    EXPECT_FALSE(printer.Click(7));
}
