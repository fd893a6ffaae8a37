// The disc list and the single-disc view in the running program against the simulated system: a
// 300-slot changer's rows, picking and playing discs, disc titles typed in place (a slash
// included), the time display's kinds and the drops between the decks' disc views.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include "app_fixture.h"
#include "md/md_unit.h"
#include "sim/kestrel_system.h"
#include "sim/sim_md_deck.h"
#include "units/deck_document.h"
#include "views/qt/disc_drag.h"
#include "views/qt/disc_list_view.h"
#include "views/qt/disc_views_host.h"
#include "views/qt/single_disc_view.h"
#include "views/time_text.h"
#include "views/view_hints.h"

namespace {

using namespace apptest;

// The window the views live in, keeping what they asked of it.
class HostWindow final : public QWidget, public IDiscViewsHost {
public:
    std::vector<std::string> calls;
    void ViewModeChanged(const QWidget*, uint32_t mode) override { calls.push_back("mode " + std::to_string(mode)); }
    void ToggleDiscView(const QWidget*) override { calls.push_back("toggle"); }
    void SelectAllTracks(const QWidget*) override { calls.push_back("select all"); }
    int ExportCsv(uint32_t) override {
        calls.push_back("csv");
        return 0;
    }
};

class DiscViews : public AppFixture {
protected:
    std::unique_ptr<HostWindow> window;
    std::unique_ptr<CViewContext> ctx;
    std::vector<CDropHint> drops;
    ViewId listener = kNoSender;

    void Open(SimLibrary lib) {
        ASSERT_EQ(Start(std::move(lib)), StartupEnd::Running);
        window = std::make_unique<HostWindow>();
        window->resize(500, 300);
        window->show();
        ctx = std::make_unique<CViewContext>(CViewContext{*app->Doc(), *app->Hints(), app->Gate(), *app, settings});
        listener = app->Hints()->Subscribe([this](const ViewHint& h) {
            if (h.nHint == kHintDrop && h.pDrop) drops.push_back(*h.pDrop);
        });
    }
    void TearDown() override {
        if (app && listener != kNoSender) app->Hints()->Unsubscribe(listener);
        window.reset();
        AppFixture::TearDown();
    }
    template <class View>
    View* Make(uint32_t kind) {
        auto* v = new View(*ctx, kind, window.get());
        v->Place(QRect(0, 0, 500, 300));
        v->show();
        return v;
    }
    // Lets the link carry what the deck reports for `ms` milliseconds.
    void RunLink(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 100) {
            clock.SleepMs(100);
            app->LinkTick();
        }
    }
    static SimLibrary Changer300() {
        SimLibrary lib = CdChanger(300);
        SimCdDisc far;
        far.nSlot = 250;
        far.strTitle = "Far Slot";
        far.tracks = {SimTrack{600, "Only", ""}};
        lib.cdDiscs.push_back(far);
        return lib;
    }
    static QPoint CellPoint(CDisclistView* list, int disc, int x) {
        return QPoint(x, list->RowRect(disc).center().y());
    }
};

TEST_F(DiscViews, A300SlotChangerListsEverySlotAndScrollsToTheLast) {
    Open(Changer300());
    auto* list = Make<CDisclistView>(kKindCd);
    EXPECT_EQ(list->RowCount(), 300);
    EXPECT_EQ(list->ScrollHeight(), 299 * 17);
    QScrollBar* bar = list->verticalScrollBar();
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->maximum(), 299 * 17);
    EXPECT_TRUE(list->RowName(1).startsWith(QStringLiteral("001 Harbour Lights")));

    // The keyboard's cursor runs to the last slot and keeps it in sight, on a whole row.
    QApplication::setActiveWindow(window.get());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->FocusDisc(), 300);
    EXPECT_EQ(bar->value() % 17, 0);
    EXPECT_TRUE(list->viewport()->rect().intersects(list->RowRect(300)));

    // A screen reader reads the rows as a list: number, title and time; the current disc selected.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::List);
    EXPECT_EQ(iface->childCount(), 300);
    QAccessibleInterface* first = iface->child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->role(), QAccessible::ListItem);
    EXPECT_TRUE(first->state().selected);
    EXPECT_TRUE(iface->child(299)->state().focused);
    EXPECT_TRUE(iface->child(249)->text(QAccessible::Name).startsWith(QStringLiteral("250 ")));

    // A slot above 200 is picked with a click on its number: the changer goes to it.
    list->verticalScrollBar()->setValue(245 * 17);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellPoint(list, 250, 5));
    RunLink(3000);
    EXPECT_EQ(app->Doc()->Cd().GetCurrentDisc(), 250);
    EXPECT_TRUE(list->IsCurrent(250));
    EXPECT_TRUE(list->RowName(250).startsWith(QStringLiteral("250 -Unloaded Disc-")));
    // Its icon has the changer load it: the titles it brings are listed.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellPoint(list, 250, 30));
    EXPECT_EQ(list->BusyDisc(), 250);  // the changer is loading it
    RunLink(10000);
    EXPECT_EQ(list->BusyDisc(), 0);
    EXPECT_EQ(app->Doc()->Cd().GetDiscState(250), kSlotRead);
    EXPECT_TRUE(list->RowName(250).startsWith(QStringLiteral("250 Far Slot, 10'00\"")));
    EXPECT_TRUE(prompts.Shown().empty());
}

// A play of a slot on a changer selects that disc; the unit plays it from its first track.
TEST_F(DiscViews, DoubleClickAndEnterPlayTheDisc) {
    Open(Changer300());
    auto* list = Make<CDisclistView>(kKindCd);
    auto plays = [&] {
        int n = 0;
        for (const auto& f : Sim().ReceivedFrames())
            if (f.size() > 4 && static_cast<uint8_t>(f[4]) == 0x50) ++n;
        return n;
    };
    const int before = plays();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, CellPoint(list, 1, 5));
    RunLink(1000);
    EXPECT_EQ(plays(), before + 1);
    list->SetFocusDisc(1);
    QTest::keyClick(list, Qt::Key_Return);
    RunLink(1000);
    EXPECT_EQ(plays(), before + 2);
    EXPECT_TRUE(prompts.Shown().empty());
}

TEST_F(DiscViews, ClickingTheCurrentDiscSelectsItsTracks) {
    Open(Changer300());
    auto* list = Make<CDisclistView>(kKindCd);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellPoint(list, 1, 5));
    EXPECT_EQ(window->calls, std::vector<std::string>{"select all"});
    // Nothing below the last row answers.
    window->calls.clear();
    list->verticalScrollBar()->setValue(299 * 17);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->RowRect(300).bottom() + 5));
    EXPECT_TRUE(window->calls.empty());
}

TEST_F(DiscViews, ACdDiscTitleWithASlashIsFiledAsTitleAndArtist) {
    Open(Changer300());
    auto* list = Make<CDisclistView>(kKindCd);
    CCdUnit& cd = app->Doc()->Cd();
    std::vector<CUpdateHint> seen;
    const ViewId id = app->Hints()->Subscribe([&](const ViewHint& h) {
        if (h.pUpdate && h.sender == list->Id()) seen.push_back(*h.pUpdate);
    });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellPoint(list, 1, 60));
    ASSERT_TRUE(list->TitleEdit()->IsOpen());
    EXPECT_EQ(list->TitleEdit()->text(), QStringLiteral("Harbour Lights"));
    list->TitleEdit()->selectAll();
    QTest::keyClicks(list->TitleEdit(), QStringLiteral("Blue Train/John Coltrane"));
    QTest::keyClick(list->TitleEdit(), Qt::Key_Return);
    app->Hints()->Unsubscribe(id);
    EXPECT_FALSE(list->TitleEdit()->IsOpen());
    std::string title, artist;
    cd.GetDiscTitle(0, title, 1);
    cd.GetDiscArtist(0, artist, 1);
    EXPECT_EQ(title, "Blue Train");
    EXPECT_EQ(artist, "John Coltrane");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].dwCode, kKindCd | 0x00010000);
    EXPECT_EQ(seen[0].dwDetail, 4u);

    // Opened again, the entry shows both, and Escape leaves them as they are.
    QTest::keyClick(list, Qt::Key_F2);
    ASSERT_TRUE(list->TitleEdit()->IsOpen());
    EXPECT_EQ(list->TitleEdit()->text(), QStringLiteral("Blue Train/John Coltrane"));
    QTest::keyClick(list->TitleEdit(), Qt::Key_Escape);
    EXPECT_FALSE(list->TitleEdit()->IsOpen());
    cd.GetDiscTitle(0, title, 1);
    EXPECT_EQ(title, "Blue Train");
}

TEST_F(DiscViews, AnMdDiscTitleWithASlashReachesTheDeckWhole) {
    Open(DemoLibrary());
    auto* disc = Make<C1DiscView>(kKindMd);
    disc->SetViewMode(0x00080000);  // kana titles
    EXPECT_EQ(window->calls, std::vector<std::string>{"mode " + std::to_string(0x00080000)});
    QTest::mouseClick(disc, Qt::LeftButton, {}, disc->TitleRect().center());
    ASSERT_TRUE(disc->TitleEdit()->IsOpen());
    disc->TitleEdit()->selectAll();
    QTest::keyClicks(disc->TitleEdit(), QStringLiteral("Side A/Side B"));
    QTest::keyClick(disc->TitleEdit(), Qt::Key_Return);
    RunLink(2000);
    EXPECT_EQ(Sim().Md()->Disc()->strKana, "Side A/Side B");
    EXPECT_EQ(disc->TitleText(), QStringLiteral("Side A/Side B"));
    EXPECT_TRUE(prompts.Shown().empty());
}

TEST_F(DiscViews, TimeKindsOfACdAndTheMd) {
    Open(Changer300());
    auto* cdView = Make<C1DiscView>(kKindCd);
    CCdUnit& cd = app->Doc()->Cd();
    EXPECT_EQ(cdView->TimeLabel(), QStringLiteral("Total Time:"));
    EXPECT_EQ(cdView->TimeValue().toStdString(), DiscTimeText(cd.GetTime(0, 0), false));
    EXPECT_NE(cdView->TimeValue(), QStringLiteral("--'--\""));

    // The menu: four kinds, the current one checked, the recording time grayed on a CD.
    std::unique_ptr<QMenu> menu(cdView->BuildTimeMenu(nullptr));
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Remain Time"));
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isChecked());
    cdView->OnTimeCommand(32778);
    EXPECT_EQ(cdView->TimeKind(), 0);

    cd.m_nTrack = 2;
    cd.m_wState |= kStateTrackValid;
    cd.m_nElapsed = 62;
    cdView->OnTimeCommand(32780);
    EXPECT_EQ(cdView->TimeLabel(), QStringLiteral("Elapsed Time:"));
    EXPECT_EQ(cdView->TimeValue(), QStringLiteral("01'02\""));
    cdView->OnTimeCommand(32781);
    EXPECT_EQ(cdView->TimeLabel(), QStringLiteral("Track Remain:"));
    EXPECT_EQ(cdView->TimeValue(), QStringLiteral("02'00\""));  // 182 - 62 seconds
    cd.m_records[1].SetTime(2, 0xFFFF);  // a length the unit never gave
    EXPECT_EQ(cdView->TimeValue(), QStringLiteral("--'--\""));

    auto* mdView = Make<C1DiscView>(kKindMd);
    CMdUnit& md = app->Doc()->Md();
    mdView->OnTimeCommand(32778);
    EXPECT_EQ(mdView->TimeLabel(), QStringLiteral("Remain Time:"));
    EXPECT_EQ(mdView->TimeValue().size(), 7);  // "mmm'ss\""
    md.m_nTrack = 1;
    md.m_wState |= kStateTrackValid;
    md.m_records[md.GetCurrentDisc()].SetTime(1, 0xFFFF);
    mdView->OnTimeCommand(32781);
    EXPECT_EQ(mdView->TimeValue(), QStringLiteral("---'--\""));
}

TEST_F(DiscViews, DiscKeysStepThroughTheChanger) {
    Open(Changer300());
    auto* view = Make<C1DiscView>(kKindCd);
    ASSERT_TRUE(view->NextKey()->isVisible());
    QTest::mouseClick(view->NextKey(), Qt::LeftButton);
    RunLink(3000);
    EXPECT_EQ(app->Doc()->Cd().GetCurrentDisc(), 2);
    EXPECT_EQ(app->Doc()->Cd().GetPlayState(), 0);  // the CD steps without playing
    QTest::mouseClick(view->PrevKey(), Qt::LeftButton);
    RunLink(3000);
    EXPECT_EQ(app->Doc()->Cd().GetCurrentDisc(), 1);
    QTest::mouseClick(view->PrevKey(), Qt::LeftButton);  // at the first slot: nothing
    RunLink(1000);
    EXPECT_EQ(app->Doc()->Cd().GetCurrentDisc(), 1);

    // The MD holds one disc: no pair of keys.
    auto* md = Make<C1DiscView>(kKindMd);
    EXPECT_FALSE(md->NextKey()->isVisible());
    EXPECT_FALSE(md->PrevKey()->isVisible());
}

TEST_F(DiscViews, ACdDiscDroppedOnTheMdsViewsRegistersTheWholeDisc) {
    Open(Changer300());
    auto* cdList = Make<CDisclistView>(kKindCd);
    auto* mdList = Make<CDisclistView>(kKindMd);
    auto* mdDisc = Make<C1DiscView>(kKindMd);

    QMimeData mime;
    mime.setData(QString::fromLatin1(kDiscDragMime), EncodeDiscDrag(CDiscDrag{kKindCd, kViewDiscList, 250}));
    // The drag enters a view and is dropped there (as the window system delivers it).
    auto dropOn = [&](QWidget* target, const QMimeData& data) {
        QDragEnterEvent enter(QPoint(60, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(60, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    };
    ASSERT_TRUE(dropOn(mdList->viewport(), mime));
    EXPECT_EQ(mdList->property(kPropDropResult).toInt(), 1);
    ASSERT_TRUE(cdList->FinishDiscDrag(250, mdList->viewport()));
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].nOperation, kDropRegisterDisc);
    EXPECT_EQ(drops[0].nOperandA, 250);
    EXPECT_EQ(drops[0].nOperandB, 1);
    EXPECT_EQ(drops[0].dwSourceDeck, kKindCd);
    EXPECT_EQ(drops[0].dwTargetDeck, kKindMd);

    // The single-disc view takes it onto the MD's current disc.
    ASSERT_TRUE(dropOn(mdDisc, mime));
    EXPECT_EQ(mdDisc->property(kPropDropResult).toInt(), 1);
    // The MD's own disc is not taken by its own views.
    QMimeData own;
    own.setData(QString::fromLatin1(kDiscDragMime), EncodeDiscDrag(CDiscDrag{kKindMd, kViewDiscList, 1}));
    EXPECT_FALSE(dropOn(mdDisc, own));
    // A CD list takes no drops at all.
    EXPECT_FALSE(cdList->acceptDrops());
}

}  // namespace
