/*
 * Holds the export dialogs' choices that need no window. A filter string is turned into Qt name
 * filters, a modifier key picks the label layout, and CLabelProgramChoice keeps the label program
 * check marks consistent with what is installed.
 */
#include "views/export_choices.h"

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

}  // namespace

std::vector<std::string> QtNameFilters(std::string_view filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= filter.size()) {
        const std::size_t bar = filter.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? filter.size() : bar;
        parts.emplace_back(filter.substr(start, end - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string_view name = Trim(parts[i]);
        if (name.empty()) break;
        if (name.back() == ')') {
            const std::size_t open = name.rfind('(');
            if (open != std::string_view::npos) name = Trim(name.substr(0, open));
        }
        std::string patterns;
        std::string_view rest = parts[i + 1];
        while (!rest.empty()) {
            const std::size_t semi = rest.find(';');
            std::string_view one = Trim(rest.substr(0, semi));
            rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
            if (one.empty()) continue;
            if (one == "*.*") one = "*";
            if (!patterns.empty()) patterns += ' ';
            patterns += one;
        }
        if (patterns.empty()) patterns.push_back('*');
        std::string shown(name);
        if (!shown.empty()) shown += ' ';
        shown += '(';
        shown.append(patterns);
        shown += ')';
        out.push_back(std::move(shown));
    }
    return out;
}

int LabelLayoutForKeys(bool ctrl, bool shift, int layout) {
    if (ctrl && !shift) return 0;
    if (shift && !ctrl) return 1;
    return layout;
}

CLabelProgramChoice::CLabelProgramChoice(int chosen, bool makerInstalled, bool printerInstalled)
    : m_nChosen(chosen), m_bInstalled{makerInstalled, printerInstalled} {}

bool CLabelProgramChoice::Installed(int program) const {
    // Only 1 and 2 are programs; any other number is never installed, checked or clickable.
    return (program == 1 || program == 2) && m_bInstalled[program - 1];
}

bool CLabelProgramChoice::Checked(int program) const { return program == m_nChosen && Installed(program); }

bool CLabelProgramChoice::Click(int program) {
    if (!Installed(program) || program == m_nChosen) return false;
    m_nChosen = program;
    return true;
}

// The result is 1 whenever program 2 is not both chosen and installed, even if the maker is not
// installed either.
int CLabelProgramChoice::Result() const { return Checked(2) ? 2 : 1; }
