/*
 * Turns a file-dialog choice into a source for the PC's drive, then opens that source as the PC-CD
 * deck's disc. PcDiscSourceFor picks the source, and OpenPcDisc checks that the drive and the deck
 * exist and that the MD deck is idle. It then points the drive at the source, opens it and
 * initialises the deck, and returns the first failure.
 */
#include "shell/pc_disc_open.h"

#include <filesystem>

#include "platform/audio_cd.h"
#include "units/deck_document.h"
#include "units/pc_cd_drive.h"
#include "units/pc_cd_unit.h"

namespace fs = std::filesystem;

std::string PcDiscSourceFor(const std::string& chosen) {
    std::error_code ec;
    // The error_code overload keeps a missing path from throwing; such a path counts as not a
    // folder.
    if (fs::is_directory(chosen, ec)) return chosen;
    std::string ext = fs::path(chosen).extension().string();
    // Lower-cases ASCII only, so "Disc.CUE" still matches ".cue".
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ext == ".m3u" || ext == ".m3u8" || ext == ".cue") return chosen;
    return fs::path(chosen).parent_path().string();
}

PcDiscOpenResult OpenPcDisc(CDeckDocument& doc, const std::string& source) {
    PcDiscOpenResult res;
    CPcCdDrive* drive = doc.PcDrive();
    CPcCdUnit* pc = doc.PcCd();
    if (!drive || !pc) {
        res.nCode = kCdErrCannotOpen;
        res.strReason = "the program runs without the PC's drive";
        return res;
    }
    if (doc.MdRecState() != 0) {
        res.nCode = kCdErrInUse;
        res.strReason = "the MD deck is recording or dubbing; stop it before opening other files";
        return res;
    }
    // Read before Open so that it reports the state from before this call.
    res.bFirstOpen = !drive->IsOpen();
    drive->SetDevice(source);
    if (int r = drive->Open()) {
        res.nCode = r;
        res.strReason = drive->Reason();
        return res;
    }
    if (int r = pc->Initialise()) {
        res.nCode = r;
        res.strReason = "the PC-CD deck cannot read the files (" + std::to_string(r) + ")";
    }
    return res;
}
