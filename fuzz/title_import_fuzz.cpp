// Arbitrary bytes read as a title file for every kind of target, then previewed against a disc
// with titles: whatever a file holds, the parse and the preview must end with titles or
// problems, never outside their buffers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "units/disc_record.h"
#include "export/title_import.h"

namespace {

// A disc of 12 tracks with titles of both kinds, so that the preview compares and counts room.
const CDiscRecord& Disc() {
    static const CDiscRecord record = [] {
        CDiscRecord r;
        r.InitSets(2);
        r.SetText(0, 0, 1, "\x89\xc4");
        r.SetText(1, 0, 1, "DISC");
        for (int t = 1; t <= 12; ++t) {
            r.SetText(0, t + 1, 1, "\x83\x6e" + std::to_string(t));
            r.SetText(1, t + 1, 1, "T" + std::to_string(t));
        }
        return r;
    }();
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (ImportTarget target : {ImportTarget::MdKana, ImportTarget::MdKanji, ImportTarget::Cd}) {
        const ImportedTitles titles = ParseTitleImport(bytes, target);
        PreviewTitleImport(titles, Disc(), 12, target, 300);
        PreviewTitleImport(titles, Disc(), 0, target, 0);
    }
    return 0;
}
