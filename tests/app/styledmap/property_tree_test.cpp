// The wizard's tree grid draws its tree lines and grid lines itself: the plain style draws none.
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/styledmap/property_tree.h"

namespace {

using styledmap::PropertyTree;

// Colours as the screen shows them: a channel may round by a step.
bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

// True when one of the pixels from `from` along `step` for `count` pixels has the colour.
bool AnyPixel(const QImage& image, QPoint from, QPoint step, int count, const QColor& colour) {
    for (int i = 0; i < count; ++i) {
        const QPoint p = from + step * i;
        if (image.valid(p) && Near(image.pixelColor(p), colour)) {
            return true;
        }
    }
    return false;
}

TEST(PropertyTree, RowsOfTwentyPixelsWithTreeAndGridLines) {
    PropertyTree tree;
    tree.setColumnCount(2);
    tree.header()->resizeSection(0, 160);
    tree.resize(304, 300);
    auto* first = new QTreeWidgetItem(&tree, {"信息点", ""});
    for (const char* child : {"旅游", "商业", "政府"}) {
        new QTreeWidgetItem(first, {QString::fromUtf8(child), ""});
    }
    auto* last = new QTreeWidgetItem(&tree, {"水域", ""});
    tree.expandAll();
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    const QImage image = tree.viewport()->grab().toImage();

    const QRect top = tree.visualItemRect(first);
    const QRect child = tree.visualItemRect(first->child(1));
    for (const QRect& row : {top, child, tree.visualItemRect(last)}) {
        EXPECT_EQ(row.height(), PropertyTree::kRowHeight);
    }
    // A grid line under each row across both columns, and one between the columns.
    const QColor grid = tree.GridLineColour();
    EXPECT_TRUE(Near(image.pixelColor(200, top.bottom()), grid));
    EXPECT_TRUE(Near(image.pixelColor(tree.header()->sectionSize(0) + 60, child.bottom()), grid));
    EXPECT_TRUE(
        Near(image.pixelColor(tree.header()->sectionSize(0) - 1, child.center().y()), grid));
    // The child's dotted line runs down from its parent and across to its text; the top rows'
    // line joins the first to the last through the children's rows.
    const QColor line = tree.TreeLineColour();
    ASSERT_FALSE(Near(line, tree.palette().color(QPalette::Base)));
    ASSERT_FALSE(Near(grid, tree.palette().color(QPalette::Base)));
    const int indent = tree.indentation();
    const int childLevel = indent + indent / 2;
    EXPECT_TRUE(AnyPixel(image, {childLevel, child.top()}, {0, 1}, 4, line));
    EXPECT_TRUE(
        AnyPixel(image, {childLevel + 2, child.top() + child.height() / 2}, {1, 0}, 4, line));
    EXPECT_TRUE(AnyPixel(image, {indent / 2, child.top()}, {0, 1}, 4, line));
    EXPECT_FALSE(
        AnyPixel(image, {indent / 2, tree.visualItemRect(last).bottom() - 3}, {0, 1}, 3, line))
        << "no line below the last row";
}

}  // namespace
