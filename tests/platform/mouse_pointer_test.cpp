// The mouse pointer the note editor works from the keyboard: moved and
// read back, and a click that lands later on the widget under it, in both
// the system's pointer and our own.
#include "platform/mouse_pointer.h"

#include <QCursor>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kanolu;

namespace
{

class MousePointer : public ::testing::TestWithParam<PointerMode>
{
protected:
    void SetUp() override { setPointerModeOverride(GetParam()); }
    void TearDown() override { setPointerModeOverride(std::nullopt); }
};

} // namespace

TEST_P(MousePointer, MovesAndReadsBack)
{
    cMouse mouse;
    mouse.MoveTo(120, 80);
    EXPECT_EQ(mouse.X(), 120);
    EXPECT_EQ(mouse.Y(), 80);
    mouse.setX(30);
    EXPECT_EQ(mouse.X(), 30);
    EXPECT_EQ(mouse.Y(), 80);
    mouse.setY(45);
    EXPECT_EQ(cMouse().X(), 30); // one pointer for every instance
    EXPECT_EQ(cMouse().Y(), 45);
}

TEST_P(MousePointer, ClickLandsLaterOnTheWidgetUnderThePointer)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto *button = new QPushButton(QStringLiteral("Here"), &window);
    button->setGeometry(50, 50, 100, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    cMouse mouse;
    const QPoint centre = button->mapToGlobal(button->rect().center());
    mouse.MoveTo(centre.x(), centre.y());
    mouse.Click();
    EXPECT_EQ(clicks, 0);             // not inside the caller
    EXPECT_EQ(mouse.X(), centre.x()); // and the pointer stays
    EXPECT_EQ(mouse.Y(), centre.y());
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);

    // Outside our windows there is nothing to click.
    mouse.MoveTo(5, 5);
    mouse.Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, MousePointer,
                         ::testing::Values(PointerMode::System, PointerMode::OwnPosition),
                         [](const auto &info) {
                             return info.param == PointerMode::System ? std::string("System")
                                                                      : std::string("OwnPosition");
                         });

TEST(MousePointerOwn, TheRealPointerMovedByTheUserWins)
{
    setPointerModeOverride(PointerMode::OwnPosition);
    cMouse mouse;
    QCursor::setPos(10, 10);
    mouse.MoveTo(200, 150);
    EXPECT_EQ(mouse.X(), 200);
    QCursor::setPos(60, 70); // the user's hand on the mouse
    EXPECT_EQ(mouse.X(), 60);
    EXPECT_EQ(mouse.Y(), 70);
    setPointerModeOverride(std::nullopt);
}
