/*
 * Builds the POI panel's widgets and wires them to a PoiController, which does the work; the panel
 * forwards clicks and mirrors the controller's signals. The search, cancel and export buttons, the
 * context menu and the close label call controller methods. RowsReset and rowsAdded keep lstPOI's
 * items in step with Rows(), whose entries the delegate paints by row index. RefreshState rereads
 * the controller's searching and placing state to choose which buttons show and are enabled. It
 * runs at construction, on each state signal and before the context menu opens.
 */
#include "poi_panel.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "app/widgets/progress_bar_ex.h"
#include "engine/settings/settings.h"
#include "poi_controller.h"
#include "poi_row_delegate.h"

namespace app {

PoiPanel::PoiPanel(PoiController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    auto* grid = new QGridLayout(this);
    lblPOICount = new QLabel(QStringLiteral("POI下载"), this);
    lblPOICount->setObjectName(QStringLiteral("lblPOICount"));
    lbl4 = new QLabel(QStringLiteral("X"), this);
    lbl4->setObjectName(QStringLiteral("lbl4"));
    lbl4->setToolTip(QStringLiteral("关闭"));
    lbl4->setCursor(Qt::PointingHandCursor);
    // The close label has no click signal; eventFilter turns its mouse release into ClosePanel.
    lbl4->installEventFilter(this);
    edtKeyWord = new QLineEdit(QStringLiteral("酒店"), this);
    edtKeyWord->setObjectName(QStringLiteral("edtKeyWord"));
    edtKeyWord->setToolTip(QStringLiteral("可输入多个关键字，用“$”隔开，最多10个关键字"));
    edtQueryTag = new QLineEdit(this);
    edtQueryTag->setObjectName(QStringLiteral("edtQueryTag"));
    btnSearchPOIs = new QPushButton(QStringLiteral("搜索"), this);
    btnSearchPOIs->setObjectName(QStringLiteral("btnSearchPOIs"));
    actPOIExport = new QAction(QStringLiteral("导出"), this);
    actPOIExport->setObjectName(QStringLiteral("actPOIExport"));
    btnPOIExport = new QPushButton(QStringLiteral("导出"), this);
    btnPOIExport->setObjectName(QStringLiteral("btnPOIExport"));
    btnPOICancel = new QPushButton(QStringLiteral("取消"), this);
    btnPOICancel->setObjectName(QStringLiteral("btnPOICancel"));
    // Cancel, progress bar and notice start hidden; RefreshState and noticeChanged show them
    // later.
    btnPOICancel->hide();
    pbPOI = new TProgressBar(this);
    pbPOI->setObjectName(QStringLiteral("pbPOI"));
    pbPOI->hide();
    lblPOINotice = new QLabel(this);
    lblPOINotice->setObjectName(QStringLiteral("lblPOINotice"));
    lblPOINotice->setWordWrap(true);
    lblPOINotice->hide();
    lstPOI = new QListWidget(this);
    lstPOI->setObjectName(QStringLiteral("lstPOI"));
    // The delegate paints each row from controller_.Rows() by index, so an item's own text is
    // never drawn.
    lstPOI->setItemDelegate(new PoiRowDelegate(controller_, lstPOI));
    // Uniform sizes let the view take one row's size hint for all rows.
    lstPOI->setUniformItemSizes(true);
    lstPOI->setContextMenuPolicy(Qt::CustomContextMenu);
    pmPOI = new QMenu(this);
    pmPOI->setObjectName(QStringLiteral("pmPOI"));
    // This menu item has no object name. It is enabled only just before the menu pops up.
    QAction* exportItem = pmPOI->addAction(QStringLiteral("导出..."));
    actAllPOI2Map = pmPOI->addAction(QStringLiteral("在地图显示"));
    actAllPOI2Map->setObjectName(QStringLiteral("actAllPOI2Map"));
    // Actions given to AddClearMapAction come after this separator.
    pmPOI->addSeparator();

    grid->addWidget(lblPOICount, 0, 0, 1, 2);
    grid->addWidget(lbl4, 0, 2, Qt::AlignRight);
    grid->addWidget(edtKeyWord, 1, 0, 1, 3);
    grid->addWidget(edtQueryTag, 2, 0, 1, 3);
    grid->addWidget(btnSearchPOIs, 3, 0);
    grid->addWidget(pbPOI, 3, 0);  // over the search button while searching
    grid->addWidget(btnPOIExport, 3, 1);
    grid->addWidget(btnPOICancel, 3, 1);  // same place as the export button
    grid->addWidget(lblPOINotice, 4, 0, 1, 3);
    grid->addWidget(lstPOI, 5, 0, 1, 3);
    grid->setRowStretch(5, 1);

    connect(btnSearchPOIs, &QPushButton::clicked, this,
            [this] { controller_.Search(edtKeyWord->text(), edtQueryTag->text()); });
    connect(btnPOICancel, &QPushButton::clicked, &controller_, &PoiController::Cancel);
    // A disabled action ignores trigger, so the button also honours actPOIExport's state.
    connect(btnPOIExport, &QPushButton::clicked, actPOIExport, &QAction::trigger);
    connect(actPOIExport, &QAction::triggered, &controller_, &PoiController::Export);
    connect(exportItem, &QAction::triggered, &controller_, &PoiController::Export);
    connect(actAllPOI2Map, &QAction::triggered, &controller_, &PoiController::AllPOI2Map);
    connect(lstPOI, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { controller_.RowClick(lstPOI->row(item)); });
    connect(lstPOI, &QWidget::customContextMenuRequested, this,
            [this, exportItem](const QPoint& pos) {
                // Refreshed first because rows may have arrived since the last state signal.
                RefreshState();
                exportItem->setEnabled(controller_.CanExport());
                pmPOI->popup(lstPOI->viewport()->mapToGlobal(pos));
            });
    connect(&controller_, &PoiController::searchStateChanged, this, &PoiPanel::RefreshState);
    // Cancel hides the button at once. The export button comes back when the search's end
    // refreshes the state.
    connect(&controller_, &PoiController::cancelHidden, btnPOICancel, &QWidget::hide);
    connect(&controller_, &PoiController::rowsReset, lstPOI, &QListWidget::clear);
    connect(&controller_, &PoiController::rowsAdded, this, &PoiPanel::AddRows);
    connect(&controller_, &PoiController::titleChanged, lblPOICount, &QLabel::setText);
    connect(&controller_, &PoiController::noticeChanged, this, [this](const QString& notice) {
        lblPOINotice->setText(notice);
        lblPOINotice->setVisible(!notice.isEmpty());
    });
    const auto showProgress = [this](int position, int max) {
        // A position past its maximum raises the maximum: with 95 places the maximum is 4 but the
        // fifth page brings position 5.
        pbPOI->setMaximum(std::max(max, position));
        pbPOI->setValue(position);
    };
    connect(&controller_, &PoiController::progressChanged, this, showProgress);
    connect(&controller_, &PoiController::placeProgress, this, showProgress);
    connect(&controller_, &PoiController::placingChanged, this, &PoiPanel::RefreshState);
    RefreshState();
}

void PoiPanel::AddClearMapAction(QAction* action) {
    pmPOI->addAction(action);
}

void PoiPanel::SelectMarkerRow(const QString& id) {
    const int row = controller_.MarkerRow(id);
    if (row >= 0) {
        lstPOI->setCurrentRow(row);
    }
}

void PoiPanel::AddRows(int first, int count) {
    const auto& rows = controller_.Rows();
    // Stops at the end of Rows() even if the count reaches past it.
    for (int i = first; i < first + count && i < static_cast<int>(rows.size()); ++i) {
        lstPOI->addItem(QString::fromStdString(rows[static_cast<std::size_t>(i)].uid));
    }
}

void PoiPanel::RefreshState() {
    const bool searching = controller_.Searching();
    btnSearchPOIs->setEnabled(!searching);
    btnPOICancel->setVisible(searching);
    btnPOIExport->setVisible(!searching);
    // Over the search button while a search runs or the rows go on the map.
    const bool busy = searching || controller_.Placing();
    // The bar is reset only as it comes into view, so each run starts from zero and a running one
    // is not reset.
    if (busy && pbPOI->isHidden()) {
        pbPOI->setValue(0);
        pbPOI->CaptionLabel()->setText(QStringLiteral("0.00%"));
        pbPOI->raise();
    }
    pbPOI->setVisible(busy);
    actAllPOI2Map->setEnabled(controller_.CanAllPOI2Map());
    actPOIExport->setEnabled(controller_.CanExport());
    btnPOIExport->setEnabled(controller_.CanExport());
    lstPOI->viewport()->update();
}

bool PoiPanel::eventFilter(QObject* watched, QEvent* event) {
    // lblCloseNavClick on the POI panel.
    if (watched == lbl4 && event->type() == QEvent::MouseButtonRelease) {
        controller_.ClosePanel();
        // The release is consumed so the label handles it no further.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace app
