// The MD's labels drawn without an outside label program: one A4 sheet, as a PDF, holding at
// their real sizes the disc label of the cartridge, the spine label of its edge and the insert
// of its case, each inside a thin cut line. Titles are drawn in a CJK font ("Noto Sans CJK JP"
// when installed, else the default font), and the type shrinks so that a full disc of 255
// tracks still fits.
//
// The case insert is a strip of 71 x 60 mm panels, folded along dashed lines: the front panel
// with the disc title on top, and below it one to three inside panels with the numbered track
// list "n. title  m:ss". A short list takes one inside panel (a card folded once); a long one
// first gets smaller type, down to a legible minimum, then columns, then a further panel
// (folded like an accordion). A title that does not fit its column is cut short with an
// ellipsis, never drawn past its box.
#pragma once

#include <string>
#include <vector>

struct LabelPdfTrack {
    std::string strTitle;  // UTF-8; empty: nothing is printed after the number
    int nSeconds = -1;     // -1: time unknown, printed as "--:--"
};

struct LabelPdfDisc {
    std::string strTitle;               // UTF-8 disc title
    int nTotalSeconds = -1;             // -1: unknown
    std::vector<LabelPdfTrack> tracks;  // track 1 first, up to 255
};

// The pieces' sizes in millimetres. Measured label and insert sizes differ a little from one
// maker's blank labels to another's; these are the ones the sheet is cut to.
namespace label_pdf_mm {
// The cartridge: 68 x 72 x 5 mm.
// Disc label: the label recess of the cartridge's face, portrait, its top left corner cut off.
inline constexpr double kDiscW = 35.7;
inline constexpr double kDiscH = 52.7;
inline constexpr double kDiscChamfer = 1.5;
// Spine label: along the cartridge's 5 mm edge.
inline constexpr double kSpineW = 58.0;
inline constexpr double kSpineH = 3.5;
// One panel of the case insert, as it lies in the case's lid.
inline constexpr double kPanelW = 71.0;
inline constexpr double kPanelH = 60.0;
inline constexpr int kMaxInsidePanels = 3;
}  // namespace label_pdf_mm

// Draws the disc label, the spine label and the case insert of one MD on a sheet (a page) and
// writes the PDF to `path`. 0, or -1 with a sentence for the user in *error (a file that cannot
// be written, no font that holds the characters ...). Needs a QGuiApplication (the caller makes
// one, on the offscreen platform when there is no display). The file is written whole or not
// at all: a failure leaves an existing file at `path` as it was.
int WriteLabelPdf(const LabelPdfDisc& disc, const std::string& path, std::string* error);
