// The update-all-views broadcast with its sender, the decks' hints reaching the views, the
// document's copies of link notifications, and the windows' texts that go with them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deck_fixture.h"
#include "shell/model_info.h"
#include "views/stop_recording.h"
#include "views/time_text.h"
#include "views/view_hints.h"

TEST(ViewHints, EveryViewButTheSenderIsTold) {
    CViewHints hints;
    std::vector<std::string> got;
    const ViewId a = hints.Subscribe([&](const ViewHint& h) { got.push_back("a" + std::to_string(h.nHint)); });
    const ViewId b = hints.Subscribe([&](const ViewHint& h) { got.push_back("b" + std::to_string(h.nHint)); });

    // The sender is skipped. A CUpdateHint arrives as nHint 1, a CDropHint as 2, and RepaintAll
    // sends 0 to every view in subscription order.
    hints.UpdateAllViews(a, CUpdateHint{0x02080000, 11});
    EXPECT_EQ(got, std::vector<std::string>{"b1"});
    got.clear();
    CDropHint drop;
    drop.nOperation = kDropMoveInMd;
    hints.UpdateAllViews(b, drop);
    EXPECT_EQ(got, std::vector<std::string>{"a2"});
    got.clear();
    hints.RepaintAll();
    EXPECT_EQ(got, (std::vector<std::string>{"a0", "b0"}));
}

TEST(ViewHints, AViewThatLeavesWhileOthersAreToldIsNotToldAfterwards) {
    CViewHints hints;
    std::vector<int> got;
    ViewId second = 0;
    hints.Subscribe([&](const ViewHint&) {
        got.push_back(1);
        hints.Unsubscribe(second);  // the first view closes the second one
        hints.Subscribe([&](const ViewHint&) { got.push_back(3); });
    });
    second = hints.Subscribe([&](const ViewHint&) { got.push_back(2); });
    hints.RepaintAll();
    // A view unsubscribed during delivery is skipped, and a view subscribed during delivery is not
    // told in the same round.
    EXPECT_EQ(got, std::vector<int>{1});
}

TEST(ViewHints, AHintAddressesAViewByUnitKindAndViewBits) {
    EXPECT_TRUE(HintAddresses({0x02080000, 4}, kKindMd, kViewTrackList));
    // From these cases, 0x19 passes alongside 0x08, 0x10 fails, and a top byte of 0x01 fails.
    EXPECT_TRUE(HintAddresses({0x02190000, 4}, kKindMd, kViewTrackList));
    EXPECT_FALSE(HintAddresses({0x01080000, 4}, kKindMd, kViewTrackList));
    EXPECT_FALSE(HintAddresses({0x02100000, 4}, kKindMd, kViewTrackList));
}

class DocumentHints : public DeckFixture {};

TEST_F(DocumentHints, TheDecksHintsReachTheViewsWithoutASender) {
    Run(DemoLibrary());
    std::vector<ViewHint> got;
    std::vector<uint32_t> details;  // the hint object lives only while it is delivered
    CViewHints hints(*doc);
    // Hints that come from the document carry kNoSender, so no view is skipped.
    hints.Subscribe([&](const ViewHint& h) {
        EXPECT_EQ(h.sender, kNoSender);
        got.push_back(h);
        details.push_back(h.pUpdate ? h.pUpdate->dwDetail : 0);
    });
    doc->UpdateAllViews(CUpdateHint{0x02080000, 4});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].nHint, kHintUpdate);
    EXPECT_EQ(details[0], 4u);
}

TEST_F(DocumentHints, EveryLinkNotificationIsCopiedAndActivationsReachTheBar) {
    CDeckDocument d(host, folder);
    // Both messages are copied to the host, and only 0xA000 is also passed on to the main view.
    d.OnUserMessage({0x0105, 0x0420});
    d.OnUserMessage({0xA000, 1});
    ASSERT_EQ(host.notifyCopies.size(), 2u);
    EXPECT_EQ(host.notifyCopies[0].wParam, 0x0105u);
    ASSERT_EQ(host.mainViewMessages.size(), 1u);
    EXPECT_EQ(host.mainViewMessages[0].wParam, 0xA000u);
}

TEST(TimeTexts, FormatsAndLabelsOfTheTimeKinds) {
    EXPECT_EQ(DiscTimeText(125, false), "02'05\"");
    // The flag widens the minutes to three digits and also widens the dashes shown for -1. The bar
    // format uses a colon, and its OrZero form shows zeros instead of dashes.
    EXPECT_EQ(DiscTimeText(125, true), "002'05\"");
    EXPECT_EQ(DiscTimeText(6005, false), "100'05\"");  // a minimum width, never a cut
    EXPECT_EQ(DiscTimeText(-1, false), "--'--\"");
    EXPECT_EQ(DiscTimeText(-1, true), "---'--\"");
    EXPECT_EQ(BarTimeText(-1), "---:--");
    EXPECT_EQ(BarTimeTextOrZero(-1), "000:00");
    EXPECT_STREQ(TimeKindLabel(kTimeTrackRemain), "Track Remain:");
    EXPECT_STREQ(TimeKindLabel(kTimeTotal), "Total Time:");
    // The command of every time kind maps back to the same kind.
    for (int kind = kTimeTotal; kind <= kTimeTrackRemain; ++kind)
        EXPECT_EQ(TimeKindOfCommand(TimeKindCommand(kind)), kind);
    EXPECT_EQ(TimeKindCommand(kTimeRemain), 32778);
    // kTimeRemain is offered only when the flag is true.
    EXPECT_FALSE(TimeKindAvailable(kTimeRemain, false));
    EXPECT_TRUE(TimeKindAvailable(kTimeRemain, true));
}

TEST(StopRecordingQuestion, IsAskedOnlyWhileARegistrationWaitsAndTheMdRecords) {
    // No question is asked without a waiting registration, or while the MD state is 0x0100.
    EXPECT_FALSE(StopRecordingQuestion(false, 0x0400));
    EXPECT_FALSE(StopRecordingQuestion(true, 0x0100));
    const auto recording = StopRecordingQuestion(true, 0x0480);
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->strText, "Stop recording?");
    EXPECT_EQ(recording->strCaption, "Dubbing to MD deck");
    EXPECT_EQ(recording->buttons, MbButtons::YesNo);
    EXPECT_EQ(recording->nDefault, IDNO);
    EXPECT_EQ(recording->modality, MbModality::Task);
    EXPECT_EQ(StopRecordingQuestion(true, 0x0500)->strText, "Stop dubbing registration?");

    int stops = 0;
    auto no = [](const MessageBoxRequest&) { return IDNO; };
    auto yes = [](const MessageBoxRequest&) { return IDYES; };
    // Answering No returns false without stopping, and Yes stops once and returns true. With no
    // registration waiting nothing is asked, the result is true, and stop is not called, so the
    // count stays 1.
    EXPECT_FALSE(ConfirmStopRecording(true, 0x0400, no, [&] { ++stops; }));
    EXPECT_TRUE(ConfirmStopRecording(true, 0x0400, yes, [&] { ++stops; }));
    EXPECT_TRUE(ConfirmStopRecording(false, 0x0400, no, [&] { ++stops; }));
    EXPECT_EQ(stops, 1);
}

TEST(ModelInfo, ShowsNoModelEveryAddressUnknownAndNoPresets) {
    const std::string text = ModelInfoText();
    // The text is matched byte for byte: a prefix through rfind at 0, a middle part through find,
    // and the end through ends_with, which needs C++20.
    EXPECT_EQ(text.rfind("Model Nmae = \"\"\r\n\r\nI2C_ADDR_CD1  = 0xff\r\n", 0), 0u);
    EXPECT_NE(text.find("I2C_ADDR_PCCD = 0xff\r\n\r\nTuner Infomation\r\nFM_Preset_MAX = 0\r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("SW_Preset_MAX = 0\r\n"));
}
