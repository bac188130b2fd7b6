// The POI panel's widgets follow the search and act through the controller.
#include "app/poi/poi_panel.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "app/places/fake_text_dialogs.h"
#include "app/places/fake_web.h"
#include "app/poi/poi_controller.h"
#include "app/settings/skin_manager.h"
#include "app/support/fake_services.h"
#include "app/widgets/progress_bar_ex.h"
#include "engine/settings/settings.h"
#include "geodata/search/poi_searcher.h"

namespace {

class PoiPanelTest : public testplaces::FakeWebTest {
  protected:
    void SetUp() override {
        FakeWebTest::SetUp();
        settings = std::make_unique<engine::TSettings>(engine::SettingsPaths{
            temp / "settings.ini", temp / "out", temp / "Cache", temp / "CefCache"});
        settings->SetStrSetting(engine::StrSetting::BaiduAK, "own");
        settings->SetBoolSetting(engine::BoolSetting::AutoCreatePOIMarker, false);
        nlohmann::json results = nlohmann::json::array();
        for (int i = 0; i < 3; ++i) {
            results.push_back({{"uid", "u" + std::to_string(i)},
                               {"name", "店" + std::to_string(i)},
                               {"location", {{"lat", 39.9}, {"lng", 116.4}}}});
        }
        auto answer = testplaces::JsonBody(
            nlohmann::json{{"status", 0}, {"total", 3}, {"results", results}}.dump());
        answer.delay = std::chrono::milliseconds(100);
        server.SetAnswer(ServerPath(geodata::TPOISearcher::RequestUrl({})), answer);
        controller =
            std::make_unique<app::PoiController>(fake.services, dialogs, *settings, cacheDir);
        panel = std::make_unique<app::PoiPanel>(*controller);
        panel->show();
    }
    void TearDown() override {
        panel.reset();
        controller.reset();
        FakeWebTest::TearDown();
    }

    testmainwindow::FakeServices fake;
    testplaces::FakeTextDialogs dialogs;
    std::unique_ptr<engine::TSettings> settings;
    std::unique_ptr<app::PoiController> controller;
    std::unique_ptr<app::PoiPanel> panel;
};

TEST_F(PoiPanelTest, NamesAndFirstState) {
    for (const char* name : {"lblPOICount", "lbl4", "edtKeyWord", "edtQueryTag", "btnSearchPOIs",
                             "btnPOIExport", "btnPOICancel", "pbPOI", "lstPOI", "pmPOI",
                             "actPOIExport", "actAllPOI2Map", "lblPOINotice"}) {
        EXPECT_NE(panel->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_EQ(panel->lblPOICount->text(), QStringLiteral("POI下载"));
    EXPECT_EQ(panel->lbl4->text(), QStringLiteral("X"));
    EXPECT_EQ(panel->lbl4->toolTip(), QStringLiteral("关闭"));
    EXPECT_EQ(panel->edtKeyWord->text(), QStringLiteral("酒店"));
    EXPECT_FALSE(panel->btnPOICancel->isVisible());
    EXPECT_FALSE(panel->pbPOI->isVisible());
    EXPECT_FALSE(panel->lblPOINotice->isVisible());
    EXPECT_FALSE(panel->actPOIExport->isEnabled());
    // The list's pop-up offers no export while there is nothing to export.
    emit panel->lstPOI->customContextMenuRequested(QPoint(5, 5));
    ASSERT_FALSE(panel->pmPOI->actions().isEmpty());
    EXPECT_EQ(panel->pmPOI->actions().front()->text(), QStringLiteral("导出..."));
    EXPECT_FALSE(panel->pmPOI->actions().front()->isEnabled());
    panel->pmPOI->close();
}

TEST_F(PoiPanelTest, SearchShowsProgressThenRows) {
    QTest::mouseClick(panel->btnSearchPOIs, Qt::LeftButton);
    EXPECT_FALSE(panel->btnSearchPOIs->isEnabled());
    EXPECT_TRUE(panel->btnPOICancel->isVisible());
    EXPECT_TRUE(panel->pbPOI->isVisible());
    EXPECT_EQ(panel->pbPOI->CaptionLabel()->text(), QStringLiteral("0.00%"));
    EXPECT_FALSE(panel->actAllPOI2Map->isEnabled());
    ASSERT_TRUE(testplaces::WaitFor([&] { return !controller->Searching(); }));
    EXPECT_TRUE(panel->btnSearchPOIs->isEnabled());
    EXPECT_FALSE(panel->btnPOICancel->isVisible());
    EXPECT_FALSE(panel->pbPOI->isVisible());
    EXPECT_TRUE(panel->actAllPOI2Map->isEnabled());
    EXPECT_TRUE(panel->actPOIExport->isEnabled());
    emit panel->lstPOI->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(panel->pmPOI->actions().front()->isEnabled());
    panel->pmPOI->close();
    ASSERT_EQ(panel->lstPOI->count(), 3);
    EXPECT_EQ(panel->lstPOI->item(1)->text(), QStringLiteral("u1"));
    EXPECT_GE(panel->lstPOI->visualItemRect(panel->lstPOI->item(1)).height(), 61);
    EXPECT_EQ(panel->lblPOICount->text(), QStringLiteral("POI下载 [3]"));

    const QRect second = panel->lstPOI->visualItemRect(panel->lstPOI->item(1));
    QTest::mouseClick(panel->lstPOI->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_FALSE(fake.page.scripts.isEmpty());
    EXPECT_TRUE(fake.page.scripts.back().startsWith(QStringLiteral("addNewMarker(1,")));
    panel->SelectMarkerRow(QStringLiteral("2"));
    EXPECT_EQ(panel->lstPOI->currentRow(), 2);
    panel->SelectMarkerRow(QStringLiteral("7"));
    EXPECT_EQ(panel->lstPOI->currentRow(), 2);

    // All rows on the map: the bar counts the rows over the search button until they are all
    // placed.
    panel->actAllPOI2Map->trigger();
    EXPECT_TRUE(panel->pbPOI->isVisible());
    EXPECT_EQ(panel->pbPOI->maximum(), 3);
    EXPECT_EQ(panel->pbPOI->value(), 1) << "row 0 goes on the map at once";
    EXPECT_TRUE(panel->btnSearchPOIs->geometry().contains(panel->pbPOI->geometry()));
    ASSERT_TRUE(testplaces::WaitFor([&] { return !controller->Placing(); }));
    EXPECT_FALSE(panel->pbPOI->isVisible());
    EXPECT_TRUE(fake.page.scripts.back().startsWith(QStringLiteral("addNewMarker(2,")));
}

TEST_F(PoiPanelTest, AFailedSearchIsSaidInThePanelUntilTheNextSearch) {
    server.SetAnswer(ServerPath(geodata::TPOISearcher::RequestUrl({})),
                     testplaces::JsonBody("Internal Server Error", 500));
    QTest::mouseClick(panel->btnSearchPOIs, Qt::LeftButton);
    ASSERT_TRUE(testplaces::WaitFor([&] { return !controller->Searching(); }));
    EXPECT_TRUE(panel->lblPOINotice->isVisible());
    EXPECT_TRUE(panel->lblPOINotice->text().startsWith(QStringLiteral("POI搜索失败")));
    EXPECT_TRUE(fake.messages.shown.empty());

    auto answer = testplaces::JsonBody(R"({"status":0,"total":1,"results":[{"uid":"u"}]})");
    answer.delay = std::chrono::milliseconds(100);
    server.SetAnswer(ServerPath(geodata::TPOISearcher::RequestUrl({})), answer);
    QTest::mouseClick(panel->btnSearchPOIs, Qt::LeftButton);
    EXPECT_FALSE(panel->lblPOINotice->isVisible());
    ASSERT_TRUE(testplaces::WaitFor([&] { return !controller->Searching(); }));
    EXPECT_FALSE(panel->lblPOINotice->isVisible());
    EXPECT_EQ(panel->lstPOI->count(), 1);
}

// The pixel rows of a drawn row of the list, from its top: blank, text (ink in the left part
// only, where the lines are written) or a frame or focus line (ink across the row). The first
// and last two columns are left out: the focus rectangle's sides lie there.
enum class PixelRow { Blank, Text, Rule };

std::vector<PixelRow> ClassifyRows(const QImage& image, const QRect& rect) {
    // The box's colour, taken at the right end where no text reaches.
    const QColor fill = image.pixelColor(rect.right() - 2, rect.center().y());
    std::vector<PixelRow> rows;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        bool left = false;
        bool right = false;
        for (int x = rect.left() + 2; x <= rect.right() - 2; ++x) {
            if (image.pixelColor(x, y) != fill) {
                (x < rect.left() + rect.width() * 3 / 4 ? left : right) = true;
            }
        }
        rows.push_back(right ? PixelRow::Rule : left ? PixelRow::Text : PixelRow::Blank);
    }
    return rows;
}

// The runs of text rows, first and last pixel row each, of a drawn row; and whether every run
// has a blank pixel row above and below it inside the row.
struct TextRuns {
    std::vector<std::pair<int, int>> runs;
    bool apart = true;
};

TextRuns FindTextRuns(const std::vector<PixelRow>& rows) {
    TextRuns found;
    const auto at = [&](int y) {
        return y < 0 || y >= static_cast<int>(rows.size()) ? PixelRow::Rule
                                                           : rows[static_cast<std::size_t>(y)];
    };
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        if (at(y) != PixelRow::Text) {
            continue;
        }
        if (at(y - 1) == PixelRow::Text) {
            found.runs.back().second = y;
        } else {
            found.apart = found.apart && at(y - 1) == PixelRow::Blank;
            found.runs.push_back({y, y});
        }
        if (at(y + 1) != PixelRow::Text) {
            found.apart = found.apart && at(y + 1) == PixelRow::Blank;
        }
    }
    return found;
}

// How many pixel rows a text's ink takes when drawn alone, in a font and colours.
int InkHeight(const QString& text, const QFont& font, const QColor& pen, const QColor& fill) {
    QImage image(600, 120, QImage::Format_RGB32);
    image.fill(fill);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(pen);
        painter.drawText(10, 80, text);
    }
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != fill) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// Each row of a three-place answer shows its four lines whole, apart from each other and from
// the row's frame and focus line, in the plain style and in every skin, in the desktop's face
// and in a smaller and a larger one. A face that fits the 14-pixel line pitch keeps the 61-pixel
// row.
TEST_F(PoiPanelTest, EveryRowShowsItsFourLinesWholeInEveryStyle) {
    nlohmann::json results = nlohmann::json::array();
    const char* const tags[] = {"酒店;快捷酒店", "美食;中餐厅", "购物;超市"};
    for (int i = 0; i < 3; ++i) {
        results.push_back({{"uid", "u" + std::to_string(i)},
                           {"name", "嘉里大酒店(Jgy)" + std::to_string(i)},
                           {"address", "光华路1号[B座]"},
                           {"telephone", "(010)6561-234" + std::to_string(i)},
                           {"detail_info", {{"tag", tags[i]}}},
                           {"location", {{"lat", 39.9}, {"lng", 116.4}}}});
    }
    server.SetAnswer(ServerPath(geodata::TPOISearcher::RequestUrl({})),
                     testplaces::JsonBody(
                         nlohmann::json{{"status", 0}, {"total", 3}, {"results", results}}.dump()));
    QTest::mouseClick(panel->btnSearchPOIs, Qt::LeftButton);
    ASSERT_TRUE(testplaces::WaitFor([&] { return !controller->Searching(); }));
    ASSERT_EQ(panel->lstPOI->count(), 3);
    QListWidget& list = *panel->lstPOI;
    list.setCurrentRow(1);  // drawn selected, with the focus rectangle
    panel->resize(420, 600);

    app::SkinManager skins;
    skins.LoadSkins(QStringLiteral(VANTOREL_SOURCE_DIR "/resources/skins"));
    const QStringList styles = skins.StyleNames();
    ASSERT_GE(styles.size(), 4);
    const int desktop = QFontInfo(QApplication::font()).pixelSize();
    for (const QString& style : styles) {
        ASSERT_TRUE(skins.TrySetStyle(style));
        for (const int pixels : {10, desktop, 16}) {
            SCOPED_TRACE(style.toStdString() + " " + std::to_string(pixels) + " px");
            QFont face = QApplication::font();
            face.setPixelSize(pixels);
            list.setFont(face);
            QApplication::processEvents();
            if (pixels == 10) {
                EXPECT_EQ(list.visualItemRect(list.item(0)).height(), 61)
                    << "a face that fits keeps the row's height";
            }
            const QImage shot = list.viewport()->grab().toImage();
            for (int row = 0; row < 3; ++row) {
                SCOPED_TRACE("row " + std::to_string(row));
                const QRect rect = list.visualItemRect(list.item(row));
                ASSERT_TRUE(shot.rect().contains(rect));
                const TextRuns found = FindTextRuns(ClassifyRows(shot, rect));
                EXPECT_TRUE(found.apart) << "a line touches another, the frame or the focus line";
                if (found.runs.size() != 4u) {
                    ADD_FAILURE() << found.runs.size() << " runs of ink in place of four lines";
                    continue;
                }
                const auto& place = controller->Rows()[static_cast<std::size_t>(row)];
                const QString lines[] = {
                    QStringLiteral("名称：") + QString::fromStdString(place.name),
                    QStringLiteral("地址：") + QString::fromStdString(place.address),
                    QStringLiteral("电话：") + QString::fromStdString(place.telephone),
                    QStringLiteral("标签：") + QString::fromStdString(place.detail.tag)};
                const QPalette& pal = list.palette();
                const bool selected = row == 1;
                const QColor pen = pal.color(selected ? QPalette::HighlightedText : QPalette::Text);
                const QColor fill = pal.color(selected ? QPalette::Highlight : QPalette::Base);
                for (int line = 0; line < 4; ++line) {
                    const auto [top, bottom] = found.runs[static_cast<std::size_t>(line)];
                    EXPECT_EQ(bottom - top + 1, InkHeight(lines[line], list.font(), pen, fill))
                        << "line " << line << " drawn whole";
                }
            }
        }
    }
    skins.TrySetStyle(QStringLiteral("Windows"));
}

TEST_F(PoiPanelTest, CloseLabel) {
    QTest::mouseClick(panel->lbl4, Qt::LeftButton);
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_FALSE(settings->GetBoolSetting(engine::BoolSetting::ShowPOISearchBar));
}

}  // namespace
