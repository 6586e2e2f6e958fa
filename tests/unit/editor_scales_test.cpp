// The note editor's scales, beat texts, grid lines and pane layout.
#include "editor/model/grid.h"
#include "editor/model/layout.h"
#include "editor/model/scales.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace kanolu;

namespace
{

// Ten twips a character: enough to tell crowded labels from spread ones.
double charWidth(const QString &text, bool)
{
    return 10.0 * static_cast<double>(text.size());
}

} // namespace

TEST(EditorScales, WidthsAreCappedForLongTunes)
{
    const PaneWidths shortTune = initWidths(163.63f, 1500, 10000);
    EXPECT_FLOAT_EQ(shortTune.twipsPerSec, 1500);
    EXPECT_EQ(shortTune.pictureWidth, 245745);
    EXPECT_TRUE(shortTune.scrollShown);
    EXPECT_EQ(shortTune.scrollMax, 32767);
    EXPECT_FLOAT_EQ(shortTune.scrollUnit, (245745.0f - 10000.0f) / 32767.0f);
    EXPECT_EQ(shortTune.smallChange, 1500);

    const PaneWidths longTune = initWidths(301.2f, 1500, 10000);
    EXPECT_EQ(longTune.pictureWidth, 245745);
    EXPECT_NEAR(longTune.twipsPerSec, 1500.0 * 245745 / 452100, 0.01);

    // A tune that fits needs no scroll bar; the viewport keeps its width
    // and the pictures widen to it.
    const PaneWidths fits = initWidths(4.2f, 1500, 10000);
    EXPECT_FALSE(fits.scrollShown);
    EXPECT_FLOAT_EQ(fits.twipsPerSec, 1500);
    EXPECT_EQ(fits.viewportWidth, 10000);
    EXPECT_EQ(fits.pictureWidth, 10000);
    // A picture as wide as the viewport fits; a twip wider scrolls by one.
    EXPECT_FALSE(initWidths(4.2f, 1500, 6600).scrollShown);
    const PaneWidths justOver = initWidths(4.2f, 1500, 6599);
    EXPECT_TRUE(justOver.scrollShown);
    EXPECT_EQ(justOver.scrollMax, 1);
    EXPECT_EQ(justOver.pictureWidth, 6600);
}

TEST(EditorScales, PlaybackFactor)
{
    EXPECT_FLOAT_EQ(setPlaybackFactor(0), 1.0f);
    EXPECT_FLOAT_EQ(setPlaybackFactor(4), 2.0f);
    EXPECT_FLOAT_EQ(setPlaybackFactor(-4), 0.5f);
}

TEST(EditorScales, TimesToBeatTexts)
{
    const std::pair<float, const char *> cases[] = {
        {10.0015f, "21"}, {10.497f, "22"}, {10.03f, "21.1"}, {10.25f, "21.4"}, {10.46f, "21.7"}, {0, "1"},
    };
    for (const auto &[time, text] : cases)
        EXPECT_EQ(convertTimeToBeatStr(time, 120), QString::fromLatin1(text)) << time;
}

TEST(EditorScales, BeatTextsToTimes)
{
    EXPECT_FLOAT_EQ(convertBeatToTime(QStringLiteral("21.4"), 120), 10.25f);
    EXPECT_FLOAT_EQ(convertBeatToTime(QStringLiteral("21"), 120), 10.0f);
    EXPECT_FLOAT_EQ(convertBeatToTime(QStringLiteral(" 3.7 "), 60), 2.875f);
    EXPECT_EQ(convertBeatToTime(QStringLiteral("21"), 0), -1);
    // Only one eighth digit 0 to 7 names a place in a beat.
    for (const char *notABeat : {"3.8", "3.45", "3.", ".4", "", "x", "3.4.1", "-2", "3,4"}) {
        int16_t b = 9, s = 9;
        EXPECT_FALSE(getBeatInfo(QString::fromLatin1(notABeat), b, s)) << notABeat;
        EXPECT_EQ(b, 0);
        EXPECT_EQ(s, 0);
        EXPECT_EQ(convertBeatToTime(QString::fromLatin1(notABeat), 120), -1) << notABeat;
    }
}

TEST(EditorScales, MovingABeatPosition)
{
    int16_t b = 0, s = 0;
    EXPECT_FLOAT_EQ(beatChange(QStringLiteral("3.7"), 4, false, 8, b, s), 4.3f);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(s, 3);
    EXPECT_FLOAT_EQ(beatChange(QStringLiteral("3.1"), 4, true, 8, b, s), 2.5f);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(s, 5);
}

TEST(EditorGrid, TimeGridAtNormalSpeed)
{
    const Grid g = drawTimeLines(10.2f, 1.0f, 1500, charWidth);
    ASSERT_EQ(g.lines.size(), 21u);
    EXPECT_FLOAT_EQ(g.lines[0].x, 300);
    EXPECT_FLOAT_EQ(g.lines[1].x, 1050);
    EXPECT_TRUE(g.lines[0].solid);
    EXPECT_FALSE(g.lines[1].solid);
    EXPECT_TRUE(g.lines[20].solid);
    ASSERT_EQ(g.labels.size(), 21u);
    EXPECT_EQ(g.labels[1].text, QStringLiteral("0.5"));
    EXPECT_EQ(g.labels[20].text, QStringLiteral("10.0"));
    EXPECT_FLOAT_EQ(g.labels[1].x, 1050 - 15);
    EXPECT_TRUE(g.labels[1].tick);
}

TEST(EditorGrid, TimeGridSpacingBySpeed)
{
    // Spacing in playback seconds; a factor on a threshold takes the next row.
    const std::pair<float, float> cases[] = {{0.4f, 1.0f},  {0.5f, 1.0f},   {1.5f, 0.333333f}, {2.0f, 0.25f},
                                             {2.75f, 0.2f}, {4.0f, 0.125f}, {5.0f, 0.1f},      {0.17f, 3.0f}};
    for (const auto &[factor, interval] : cases) {
        const Grid g = drawTimeLines(30.2f, factor, 1000, charWidth);
        ASSERT_GE(g.lines.size(), 2u);
        EXPECT_NEAR(g.lines[1].x - g.lines[0].x, interval * factor * 1000, 0.01) << factor;
    }
    // Every third line of a third of a second is a whole second.
    const Grid thirds = drawTimeLines(300.2f, 1.75f, 100, charWidth);
    for (size_t i = 0; i < thirds.lines.size(); ++i)
        ASSERT_EQ(thirds.lines[i].solid, i % 3 == 0) << i;
}

TEST(EditorGrid, AnyLengthEndsAtTheLongestTimeLine)
{
    // Lengths a float can no longer step through by a grid interval.
    const Grid longestTime = drawTimeLines(301.2f, 1.0f, 10, charWidth);
    const Grid longestBeats = drawBeatLines(301.2f, 120, 10, charWidth);
    for (const float length : {3.0e7f, 4.5e9f}) {
        EXPECT_EQ(drawTimeLines(length, 1.0f, 10, charWidth).lines.size(), longestTime.lines.size())
            << length;
        EXPECT_EQ(drawBeatLines(length, 120, 10, charWidth).lines.size(), longestBeats.lines.size())
            << length;
    }
    EXPECT_EQ(longestTime.lines.size(), 603u); // 0 to 301 s every half second
}

TEST(EditorGrid, CrowdedLabelsThinOnlyOnLongTunes)
{
    // At 10 twips a second, labels of a long tune crowd: every other one.
    const Grid longTune = drawTimeLines(120.2f, 1.0f, 10, charWidth);
    EXPECT_EQ(longTune.labels.size(), (longTune.lines.size() + 1) / 2);
    const Grid shortTune = drawTimeLines(99.2f, 1.0f, 10, charWidth);
    EXPECT_EQ(shortTune.labels.size(), shortTune.lines.size());
}

TEST(EditorGrid, BeatGrids)
{
    const Grid g120 = drawBeatLines(10.2f, 120, 1500, charWidth);
    EXPECT_EQ(g120.lines.size(), 41u);
    EXPECT_FLOAT_EQ(g120.lastBeatPos, 21);
    EXPECT_EQ(g120.labels[1].text, QStringLiteral(".4"));
    EXPECT_TRUE(g120.labels[1].italic);
    EXPECT_FALSE(g120.lines[1].solid);
    EXPECT_EQ(g120.labels[2].text, QStringLiteral("2"));

    auto subLabels = [](const Grid &g) {
        QStringList texts;
        for (const GridLabel &l : g.labels)
            if (l.italic && !texts.contains(l.text))
                texts << l.text;
        return texts;
    };
    EXPECT_EQ(subLabels(drawBeatLines(10.2f, 30, 1500, charWidth)),
              (QStringList{".1", ".2", ".3", ".4", ".5", ".6", ".7"}));
    EXPECT_EQ(subLabels(drawBeatLines(10.2f, 60, 1500, charWidth)), (QStringList{".2", ".4", ".6"}));
    EXPECT_TRUE(subLabels(drawBeatLines(10.2f, 200, 1500, charWidth)).isEmpty());
    // 60 a minute to 11.8 s: the last line is the third of beat 12.
    EXPECT_FLOAT_EQ(drawBeatLines(11.8f, 60, 1500, charWidth).lastBeatPos, 12.6f);
}

TEST(EditorLayout, PanesShareTheHeight)
{
    const std::array<bool, 5> all{false, true, true, true, true};
    // Free height 9000 with four panes: one screen.
    PaneLayout p = layoutPanes(all, 9000 + 360 + 225 + 15 + 15, 225);
    EXPECT_EQ(p.freeHeight, 9000);
    EXPECT_EQ(p.paneHeight, 2385);
    EXPECT_FALSE(p.twoScreens);
    EXPECT_EQ(p.paneTop, (std::array<double, 5>{0, 360, 2775, 5190, 7605}));
    EXPECT_EQ(p.hsbTop, 9375);

    // Free height 6000: two screens, two panes each.
    const double playbackTop = 6000 + 360 + 225 + 15 + 15;
    p = layoutPanes(all, playbackTop, 225);
    EXPECT_TRUE(p.twoScreens);
    EXPECT_EQ(p.paneHeight, 2970);
    EXPECT_EQ(p.trackScreen, (std::array<int16_t, 5>{-1, 1, 1, 2, 2}));
    EXPECT_EQ(p.paneTop, (std::array<double, 5>{0, 360, 3360, 360, 3360}));
    EXPECT_EQ(p.hsbTop, playbackTop - 225 - 15);

    // Three melodic panes and 5000: the third alone on screen 2.
    p = layoutPanes({false, true, true, true, false}, 5000 + 360 + 225 + 90 + 15, 225);
    EXPECT_EQ(p.paneHeight, 2410);
    EXPECT_EQ(p.trackScreen, (std::array<int16_t, 5>{-1, 1, 1, 2, -1}));

    // One melodic pane takes at most four fifths.
    p = layoutPanes({false, false, true, false, false}, 9000 + 360 + 225 + 90 + 15, 225);
    EXPECT_EQ(p.paneHeight, 7200);
    EXPECT_EQ(p.paneTop[2], 360);

    // The rhythm pane alone keeps its own height.
    p = layoutPanes({false, false, false, false, true}, 9000 + 360 + 225 + 90 + 15, 225);
    EXPECT_EQ(p.paneTop[4], 360);
    EXPECT_EQ(p.hsbTop, 360 + 1755 + 90);
}

TEST(EditorLayout, NoteRectangles)
{
    const double noteHeight = 135;
    const double H = pictureHeightOf(1, noteHeight);
    EXPECT_EQ(H, 135 * 128);
    QRectF r = noteRectangle(1, 0, 0.5f, 127, H, noteHeight, 1500);
    EXPECT_DOUBLE_EQ(r.left(), 300);
    EXPECT_DOUBLE_EQ(r.width(), 750);
    EXPECT_DOUBLE_EQ(r.top(), 0);
    EXPECT_DOUBLE_EQ(noteRectangle(1, 0, 1, 0, H, noteHeight, 1500).top(), H - noteHeight);
    // Rhythm slot 1's row lies at the top of its 1350-twip picture.
    EXPECT_NEAR(noteRectangle(4, 0, 1, 21, 1350, noteHeight, 1500).top(), (1350 - 135) / 22.0, 1e-9);
}

TEST(EditorLayout, PaneUnderThePointerIsOneThatIsShown)
{
    std::array<QRect, 5> rects{};
    rects[1] = rects[3] = QRect(100, 50, 400, 200); // screen 1 and screen 2 alike
    rects[2] = QRect(100, 250, 400, 200);           // touching track 1's
    const std::array<bool, 5> used{false, true, true, true, false};
    const std::array<int16_t, 5> screens{-1, 1, 1, 2, -1};
    EXPECT_EQ(whichTrackAt({150, 60}, rects, used, screens, 1), 1);
    EXPECT_EQ(whichTrackAt({150, 60}, rects, used, screens, 2), 3);
    EXPECT_EQ(whichTrackAt({150, 260}, rects, used, screens, 2), -1);
    EXPECT_EQ(whichTrackAt({100, 50}, rects, used, screens, 1), 1);  // the edge pixel
    EXPECT_EQ(whichTrackAt({150, 250}, rects, used, screens, 1), 2); // where they touch
    EXPECT_EQ(whichTrackAt({99, 60}, rects, used, screens, 1), -1);
}
