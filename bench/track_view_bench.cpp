// The track list's painting: one full repaint of the list showing a 255-track MD disc (the view
// of a usual window, 15 rows, scrolled to the middle), the same list painted whole (all 255 rows
// into one tall image), and one row's repaint, at scale 1 and 2. The rows are drawn by the
// track list's own drawer into an image the size of the view, as the window system's backing
// store is painted: every title converted from code page 932 and laid out on every paint, since
// the list keeps no copy of them.
//
// The disc's titles are kanji titles of seven bytes ("曲名" and the number), the list in kanji
// mode; every eighth row is selected and every twelfth highlighted.
//
// usage: bench_track_view_bench [google benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "md/md_unit.h"
#include "text/cp932.h"
#include "tests/recording_deck_host.h"
#include "units/deck_document.h"
#include "views/qt/track_drawer.h"

namespace {

constexpr int kRows = 255;
constexpr int kVisibleRows = 15;
constexpr int kWidth = 329;  // a 400 px window's list, less its scroll bar

struct Deck {
    RecordingDeckHost host;
    std::unique_ptr<CDeckDocument> doc;

    Deck() {
        doc = std::make_unique<CDeckDocument>(host, "/nonexistent-tessaline-bench");
        CMdUnit& md = doc->Md();
        md.m_nDisc = 1;
        CDiscRecord& rec = md.m_records[1];
        rec.InitSets(2);
        std::string name;
        Utf8ToCp932("曲名", name, nullptr);
        for (int t = 1; t <= kRows; ++t) {
            rec.InsertTrack(t);
            char num[8];
            std::snprintf(num, sizeof num, "%03d", t);
            rec.SetText(0, t + 1, 1, name + num);
            rec.SetTime(t, static_cast<uint16_t>(((t % 9) + 1) << 8 | (t * 7) % 60));
            uint16_t attr = 0;
            if (t % 8 == 0) attr |= kTrackSelected;
            if (t % 12 == 0) attr |= 0x0100;
            rec.SetAttr(t, attr);
        }
    }
};

Deck& TheDeck() {
    static Deck deck;
    return deck;
}

TrackPaintState State(int height, int scrollY) {
    TrackPaintState s;
    s.nWidth = kWidth;
    s.nHeight = height;
    s.nScrollY = scrollY;
    s.nRowCount = kRows;
    s.dwMode = kKanjiMode;
    s.bMd = true;
    return s;
}

QImage Canvas(int height, double dpr) {
    QImage img(QSize(qRound(kWidth * dpr), qRound(height * dpr)), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    return img;
}

void BM_FullRepaint(benchmark::State& state) {
    const double dpr = state.range(0) / 2.0;
    CTrackDrawer drawer(TheDeck().doc->Md());
    const int height = 4 + kTrackRowH * kVisibleRows;
    const TrackPaintState s = State(height, kTrackRowH * 120);
    QImage img = Canvas(height, dpr);
    for (auto _ : state) {
        QPainter p(&img);
        drawer.PaintAll(p, s);
    }
    state.SetLabel("scale " + std::to_string(dpr).substr(0, 3));
}

void BM_AllRowsRepaint(benchmark::State& state) {
    const double dpr = state.range(0) / 2.0;
    CTrackDrawer drawer(TheDeck().doc->Md());
    const int height = kTrackRowH * kRows + 4;
    const TrackPaintState s = State(height, 0);
    QImage img = Canvas(height, dpr);
    for (auto _ : state) {
        QPainter p(&img);
        drawer.PaintAll(p, s);
    }
    state.SetLabel("scale " + std::to_string(dpr).substr(0, 3));
}

void BM_RowRepaint(benchmark::State& state) {
    const double dpr = state.range(0) / 2.0;
    CTrackDrawer drawer(TheDeck().doc->Md());
    const int height = 4 + kTrackRowH * kVisibleRows;
    const TrackPaintState s = State(height, kTrackRowH * 120);
    QImage img = Canvas(height, dpr);
    const QRect row = CTrackDrawer::RowRect(s, 128);
    for (auto _ : state) {
        QPainter p(&img);
        p.setClipRect(row);
        drawer.PaintRow(p, s, 128);
    }
    state.SetLabel("scale " + std::to_string(dpr).substr(0, 3));
}

BENCHMARK(BM_FullRepaint)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllRowsRepaint)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowRepaint)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
